// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QString>

class BuzzerCheck;
class BuzzerDesk;

// Where a press comes from, and the name "Uji Bel" shows for it.
struct PressSource {
    enum class Kind { Keyboard, Controller, Serial, Phone };
    Kind kind;
    QString name;
    // The place on the team's roster of the player this source is (from 0), where it names one:
    // a controller's button or a serial box's line given to a player, a phone its player chose.
    int player = -1;

    // The same source, naming a player.
    PressSource for_player(int position) const
    {
        PressSource named = *this;
        named.player = position;
        return named;
    }

    // "Kunci 2": the key's own digit, the tenth team's 0.
    static PressSource keyboard(int team);
    // "Pengontrol 1 tombol 3", both counted from 0 here and from 1 on the panel.
    static PressSource controller(int controller, int button);
    // "Serial /dev/ttyACM0".
    static PressSource serial(const QString& port_path);
    // "HP Beta".
    static PressSource phone(const QString& team_name);
};

// The one way from every buzzer to the desk. While "Uji Bel" runs a press goes to the check,
// which lights its team's tile and buzzes nobody; else to the desk, which judges it by when it
// was made when it may come late (controllers, serial boxes, phones: each on a thread or a
// network of its own), and in the order it is handled when it comes with the Space and the
// clicks (the keys). A press is handed on at once, on the caller's stack.
class PressRouter {
public:
    explicit PressRouter(BuzzerDesk& desk)
        : desk_(desk)
    {
    }
    PressRouter(const PressRouter&) = delete;
    PressRouter& operator=(const PressRouter&) = delete;

    void set_check(BuzzerCheck* check) { check_ = check; }
    // What the sources show of the lock (the lamps, the phones' screens) and the reset.
    BuzzerDesk& desk() const { return desk_; }

    void press(int team, PressTime at, const PressSource& source);

private:
    BuzzerDesk& desk_;
    BuzzerCheck* check_ = nullptr;
};
