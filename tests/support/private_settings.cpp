// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Compiled into every test program: each settings file that it opens by default lies in a
// directory of its own, made before anything can read the user's.
#include <QSettings>
#include <QTemporaryDir>

namespace {

struct PrivateSettings {
    PrivateSettings()
    {
        for (auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            for (auto scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, dir.path());
    }
    QTemporaryDir dir;
};
const PrivateSettings private_settings;

} // namespace
