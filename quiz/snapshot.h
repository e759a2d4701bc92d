// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/marking.h"
#include "quiz/rules.h"
#include "quiz/types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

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

// Where a question's answer round stands. None: no round (a buzzer question, or one not shown
// yet). Open: answers are taken. Closed: by the countdown's end, "Tutup Jawaban", the cursor
// leaving the question, or a crash; the operator judges. Scored: "Nilai Semua" has given the
// points; only undo takes it back to Closed.
enum class RoundState : std::uint8_t { None, Open, Closed, Scored };

// One team's answer in a round: the last one taken before the close, its mark, and the last one
// refused as late.
struct TeamAnswer {
    bool given = false;
    // Cleaned (answer_text::clean); of a choice, the option's text as the question gave it.
    QString text;
    int option = -1;        // of a choice: the option chosen, from 0
    std::int64_t at_ms = 0; // when it was taken, in milliseconds since the epoch
    bool typed = false;     // typed by the operator
    marking::Mark mark = marking::Mark::Wrong;
    bool overridden = false; // the operator's mark, not the marking's
    // After the close: never counted, only shown.
    QString late_text;
    std::int64_t late_at_ms = 0;
    int late_count = 0;

    bool operator==(const TeamAnswer&) const = default;
};

// A question's answer round.
struct RoundRecord {
    int question = -1; // from 0
    AnswerKind kind = AnswerKind::Written;
    RoundState state = RoundState::None;
    int reopens_left = 1;
    std::int64_t opened_at_ms = 0;
    QList<TeamAnswer> answers; // one per team

    bool operator==(const RoundRecord&) const = default;
};

// "Taruhan Rahasia": each team's stake as it came, hidden until "Buka Taruhan", with the highest
// each could stake when they were asked.
struct StakeRequest {
    bool asking = false;
    QList<std::optional<Score>> stakes;
    QList<Score> highest;

    bool operator==(const StakeRequest&) const = default;
};

// What the operator made of the quiz, as the recovery file keeps it. What the audience sees of
// the question, the buzzer lock and the countdown belong to the moment and are not kept.
struct QuizSnapshot {
    QStringList names;
    Standings standings;
    int current_q_index = 0;
    QString caption;
    ContestRules rules;
    // Every answer round so far, by question; an open one is kept open and restored closed.
    QList<RoundRecord> rounds;
    StakeRequest stakes;

    bool operator==(const QuizSnapshot&) const = default;
};

// A change that undo would take back, as the control panel tells it: a judgement (Score), a score
// typed over (Edit), a stake, a mode switch, "Nilai Semua" on an answer round (Round: value is how
// many teams were right) or "Buka Taruhan" (Stakes: value is how many stakes it set). Round and
// Stakes belong to no one team.
struct Change {
    enum class Kind { Score, Edit, Stake, Mode, Round, Stakes };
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
