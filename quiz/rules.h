// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QString>

// What a wrong answer does to the buzzers.
enum class Rebound {
    Reopen,    // the operator resets and everyone may buzz again
    LockWrong, // the team judged wrong stays out until the question changes
    PassOn,    // the next team in the press order takes the turn at once
};

// How this contest is played. The defaults are the program's behaviour before any rule was
// chosen: 100 for a right answer, 50 off for a wrong one, a 10-second countdown, buzzers always
// open and a wrong answer reopening them.
struct ContestRules {
    // The limits that the rules dialog and the settings hold to.
    static constexpr Score MAX_POINTS = 1'000'000'000;
    static constexpr int MAX_SECONDS = 3600;

    QString name;
    Score points_right = DEFAULT_SCORE_WIN;
    Score points_wrong = -DEFAULT_SCORE_LOSE; // deducted; 0: no deduction
    int countdown_seconds = 10;
    bool buzz_only_while_running = false;
    int false_start_seconds = 3; // 0: a press while closed is ignored, without a block
    Rebound rebound = Rebound::Reopen;
    int answer_seconds = 0; // 0: the countdown does not start on a buzz
    // "Jawaban tulis salah dikurangi": at "Nilai Semua", a wrong or missing answer to a written or
    // multiple-choice question loses what a wrong buzzer answer would.
    bool written_wrong_deducted = false;

    bool operator==(const ContestRules&) const = default;

    // Within the limits; false for rules no dialog could give.
    bool valid() const;
    // What a right or a wrong answer to a question moves the score by. A question's own points
    // replace the right answer's; its wrong answer loses the rules' share of them, rounded
    // toward zero.
    Score right_points(const Question& question) const;
    Score wrong_points(const Question& question) const;
    int seconds_for(const Question& question) const;
};

// The rebound rules by the names the settings and the recovery file keep them under.
QString rebound_key(Rebound rebound);
bool rebound_from_key(const QString& key, Rebound* rebound);
