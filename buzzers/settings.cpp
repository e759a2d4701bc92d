// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/settings.h"

#include <QSettings>

// Makes a new QSettings object at each call, owned by the caller; all of them share one file.
std::unique_ptr<QSettings> buzzer_settings()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("velundra"), QStringLiteral("velundra"));
}
