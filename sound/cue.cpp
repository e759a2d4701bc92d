// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/cue.h"

// Gives each cue its bare file name, to which CuePlayer::path_of() adds the folder.
QString cue_file_name(Cue cue)
{
    switch (cue) {
    case Cue::Buzzer:
        return QStringLiteral("buzzer.wav");
    case Cue::Correct:
        return QStringLiteral("correct.wav");
    case Cue::Wrong:
        return QStringLiteral("wrong.wav");
    case Cue::Switch:
        return QStringLiteral("switch.wav");
    }
    // Reached only by a value outside the enumerators.
    return {};
}
