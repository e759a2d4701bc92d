// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Every sound the hall hears, named by its moment rather than by its file.
enum class Cue {
    Buzzer,  // a team buzzed in; the countdown ran out
    Correct, // "Benar"
    Wrong,   // "Salah"
    Switch,  // the question or the answer is shown; the mode is switched
};

// The cue's file in assets/sounds.
QString cue_file_name(Cue cue);
