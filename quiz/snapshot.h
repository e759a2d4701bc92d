// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/rules.h"
#include "quiz/types.h"

#include <QList>
#include <QString>
#include <QStringList>

// One team's part of the standings.
struct TeamStanding {
    Score score = 0;
    Score wager = 0;
    StakeStatus stake_status = StakeStatus::Untouched;

    bool operator==(const TeamStanding&) const = default;
};

// The scores, the stakes and the mode, with whether the mode was ever switched (the team groups
// look different from then on): what undo and redo move between.
struct Standings {
    QList<TeamStanding> teams;
    bool wagering_mode = false;
    bool mode_switched = false;

    bool operator==(const Standings&) const = default;
};

// What the operator made of the quiz, as the recovery file keeps it. What the audience sees of
// the question, the buzzer lock and the countdown belong to the moment and are not kept.
struct QuizSnapshot {
    QStringList names;
    Standings standings;
    int current_q_index = 0;
    QString caption;
    ContestRules rules;

    bool operator==(const QuizSnapshot&) const = default;
};

// A change that undo would take back, as the control panel tells it: a judgement (Score), a score
// typed over (Edit), a stake or a mode switch.
struct Change {
    enum class Kind { Score, Edit, Stake, Mode };
    Kind kind = Kind::Score;
    int team = -1;
    Score delta = 0; // how far the score moved
    Score value = 0; // the new score, or the new stake
    // A judgement's: right or wrong.
    enum class Verdict { None, Right, Wrong };
    Verdict verdict = Verdict::None;
    // A judgement in the wager mode: the stake was won or lost.
    bool staked = false;
};
