// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QString>

#include <array>
#include <optional>

class QSettings;

// One button of one controller as it is known from one run to the next: the controller's GUID,
// which of the connected controllers with that GUID it is (identical encoders share a GUID), and
// the button's index from 0.
struct ButtonRef {
    QString guid;
    int ordinal = 0;
    int button = 0;

    friend bool operator==(const ButtonRef&, const ButtonRef&) = default;
};

// A team's buzzer on a controller, with the controller's name so that it can be shown while the
// controller is unplugged.
struct Binding {
    ButtonRef button;
    QString controller_name;
};

// Which controller button buzzes which team. Until anything has been bound, button n of the
// first controller buzzes team n (the zero set-up); from the first binding on, only bindings
// count, even once they are all removed again.
class ButtonMap {
public:
    // The team a pressed button buzzes among team_count teams, or -1. first_controller is the
    // controller connected longest (its button is ignored), if any.
    int team_for(const ButtonRef& pressed, const std::optional<ButtonRef>& first_controller,
                 int team_count) const;

    bool zero_setup() const { return !configured_; }
    const std::optional<Binding>& binding(int team) const;

    // Turns the zero set-up of the given first controller into bindings of its own, so that
    // changing one team's buzzer leaves the others where they were. Nothing once configured.
    void settle_zero_setup(const Binding& first_controller, int team_count, int button_count);
    // The button becomes the team's buzzer, taken from any team that had it.
    void bind(int team, const Binding& binding);
    void remove(int team);

    // Entries that make no sense (a team, GUID or button out of range, a button given twice) are
    // left out.
    void load(QSettings& settings);
    void save(QSettings& settings) const;

    static constexpr int MAX_BUTTONS = 256; // SDL numbers a joystick's buttons with a byte
    static constexpr int MAX_ORDINAL = 63;

private:
    std::array<std::optional<Binding>, MAX_TEAMS> bindings_;
    bool configured_ = false;
};
