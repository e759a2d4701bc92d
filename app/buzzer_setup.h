// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class AudienceWindow;
class BuzzerCheck;
class ControlPanel;
class ControllerBuzzers;
class Quiz;
class SerialBuzzers;

// Puts the controllers and the serial box on the control panel: their status lines at its foot
// and "Atur Bel…" (F2) in its menu "Bel".
void install_controller_buzzers(ControllerBuzzers& controllers, SerialBuzzers& serial,
                                const Quiz& quiz, ControlPanel& panel);

// Opens "Atur Bel" over the control panel, without waiting for it to close.
void open_buzzer_setup(ControllerBuzzers& controllers, SerialBuzzers& serial, const Quiz& quiz,
                       ControlPanel& panel);

// "Uji Bel" (F9) in the menu "Bel": while it runs, both windows show the check's panel, and
// Escape or F9 ends it.
void install_buzzer_check(BuzzerCheck& check, const Quiz& quiz, ControlPanel& panel,
                          AudienceWindow& audience);
