// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/buzzer_check.h"

// Gates presses during a buzzer check: start and stop flip one flag and signal only a real change,
// and while it is set, offer takes a press and passes it on through pressed. The static functions
// build the source names.
void BuzzerCheck::start()
{
    if (running_) return;
    running_ = true;
    emit started();
}

void BuzzerCheck::stop()
{
    if (!running_) return;
    running_ = false;
    emit stopped();
}

bool BuzzerCheck::offer(int team, const QString& source)
{
    if (!running_) return false;
    emit pressed(team, source);
    return true;
}

QString BuzzerCheck::key_source(int team)
{
    // The key's own digit: the tenth team's is 0.
    return QStringLiteral("Kunci %1").arg((team + 1) % 10);
}

QString BuzzerCheck::controller_source(int controller, int button)
{
    // Both arguments count from 0, so controller 0 and button 2 read "Pengontrol 1 tombol 3".
    return QStringLiteral("Pengontrol %1 tombol %2").arg(controller + 1).arg(button + 1);
}

QString BuzzerCheck::phone_source(const QString& team_name)
{
    return QStringLiteral("HP %1").arg(team_name);
}

QString BuzzerCheck::serial_source(const QString& port)
{
    return QStringLiteral("Serial %1").arg(port);
}
