// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/hall_cues.h"

#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "sound/cue_player.h"

// Turns signals of the quiz and the countdown into sound cues; the connections made here are all
// it does, and they end when this object is destroyed.
HallCues::HallCues(const Quiz& quiz, const Countdown& countdown, CuePlayer& cues, QObject* parent)
    : QObject(parent)
{
    CuePlayer* player = &cues;
    // Both lambdas copy what they need, since they run after the constructor's locals are gone.
    auto play = [player](Cue cue) { return [player, cue] { player->play(cue); }; };
    connect(&quiz, &Quiz::buzzedIn, this, play(Cue::Buzzer));
    connect(&quiz, &Quiz::answerJudged, this, [player](int, bool is_correct) {
        player->play(is_correct ? Cue::Correct : Cue::Wrong);
    });
    connect(&quiz, &Quiz::modeToggled, this, play(Cue::Switch));
    connect(&quiz, &Quiz::questionShown, this, play(Cue::Switch));
    connect(&quiz, &Quiz::answerShown, this, play(Cue::Switch));
    connect(&countdown, &Countdown::expired, this, play(Cue::Buzzer));
}
