// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class ControlPanel;
class ControllerBuzzers;
class Quiz;

// Puts the controllers on the control panel: their status line at its foot and "Atur Bel…"
// (F2) in its menu "Bel".
void install_controller_buzzers(ControllerBuzzers& controllers, const Quiz& quiz,
                                ControlPanel& panel);

// Opens "Atur Bel" over the control panel, without waiting for it to close.
void open_buzzer_setup(ControllerBuzzers& controllers, const Quiz& quiz, ControlPanel& panel);
