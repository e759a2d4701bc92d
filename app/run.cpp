#include "app/run.h"

#include "app/velundra_app.h"

#include <QApplication>

int run_velundra(const AppServices& services)
{
    VelundraApp::prepare_toolkit();
    VelundraApp app(services);
    if (!app.start()) return 0;
    return QApplication::exec();
}
