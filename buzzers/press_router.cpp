// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/press_router.h"

#include "buzzers/buzzer_check.h"
#include "quiz/buzzer_desk.h"

// Names each source for display and passes presses on: the check, if one is set, is offered a
// press first, and the desk gets it only when the check declines.
PressSource PressSource::keyboard(int team)
{
    // Team 0 shows as 1, and team 9 as (9 + 1) % 10 = 0.
    return {Kind::Keyboard, QStringLiteral("Kunci %1").arg((team + 1) % 10)};
}

PressSource PressSource::controller(int controller, int button)
{
    return {Kind::Controller,
            QStringLiteral("Pengontrol %1 tombol %2").arg(controller + 1).arg(button + 1)};
}

PressSource PressSource::serial(const QString& port_path)
{
    return {Kind::Serial, QStringLiteral("Serial %1").arg(port_path)};
}

PressSource PressSource::phone(const QString& team_name)
{
    return {Kind::Phone, QStringLiteral("HP %1").arg(team_name)};
}

void PressRouter::press(int team, PressTime at, const PressSource& source)
{
    // A true from offer ends the press here, so it cannot reach the desk as well.
    if (check_ && check_->offer(team, source.name)) return;
    desk_.press(team, at,
                source.kind == PressSource::Kind::Keyboard ? BuzzerDesk::Arrival::InOrder
                                                           : BuzzerDesk::Arrival::Racing,
                source.player);
}
