// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/run.h"

#include "app/velundra_app.h"

#include <QApplication>

// set_serial must come before start(), which builds the serial buzzers from those options; a false
// start() skips the event loop and destroys app on return.
int run_velundra(const AppServices& services, const QString& question_file,
                 const SerialBinding* serial)
{
    VelundraApp::prepare_toolkit();
    VelundraApp app(services, question_file);
    if (serial) app.set_serial({nullptr, *serial});
    if (!app.start()) return 0;
    return QApplication::exec();
}
