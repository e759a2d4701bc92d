// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>

// Scores and stakes are 64-bit so that no realistic quiz (and no absurd dialog entry) wraps around.
using Score = std::int64_t;

// A judgement's points while the contest's rules are their defaults.
inline constexpr Score DEFAULT_SCORE_WIN = 100;
inline constexpr Score DEFAULT_SCORE_LOSE = -50;

// The largest score or stake in either direction: the number dialogs accept no more, and sums
// stop there, so a score never wraps and always fits its label.
inline constexpr Score SCORE_LIMIT = 999'999'999'999'999;

inline constexpr int MIN_TEAMS = 2;
inline constexpr int MAX_TEAMS = 10;

// A team's colour belongs to the team from setup on: its panel returns to it after a buzz.
inline constexpr std::array<const char*, 7> TEAM_COLORS{"#ffcccc", "#ccffcc", "#ccccff", "#ffffcc",
                                                        "#ffccff", "#ccffff", "#e0e0e0"};

// Where a team's stake stands; the control panel's stake button shows each differently.
enum class StakeStatus {
    Untouched, // never set since the start
    Set,       // waiting for the team's next judgement (a stake of 0 counts as none)
    Used,      // taken by a judgement
    Cleared,   // cleared by a mode switch
};

struct Team {
    QString name;
    Score score = 0;
    Score wager = 0; // 0: no stake set
    StakeStatus stake_status = StakeStatus::Untouched;
    QString orig_color;
    QString shortcut; // the key text that buzzes the team in
};

// Team number n (from 1) with the name typed at setup, kept as typed; an empty name, or one of
// blanks only, becomes "Tim n".
Team make_team(int number, const QString& typed_name);

// When a buzzer was pressed, on the steady clock: the source's own time of the press where it
// gives one, otherwise when the press reached the program.
using PressTime = std::chrono::steady_clock::time_point;

// Why the buzzer desk refused a press.
enum class Refusal : std::uint8_t {
    FalseStart,  // made while the buzzers were closed
    Penalty,     // made while the team served a false start's time
    LockedOut,   // the team was judged wrong and is kept out until the question changes
    BeforeReset, // made before the last reset, and only arrived after it
    AnswerRound, // made while every team answers a written or multiple-choice question
};

// A picture or a clip named by a question file. The path is the file's own text until the reader
// resolves it against the question file's folder; fault holds why the member cannot be used
// where the file already shows it (a member that is not a text), and the path is then empty.
struct MediaRef {
    QString path;
    QString fault;

    bool named() const { return !path.isEmpty() || !fault.isEmpty(); }
};

// How a question is answered: by the first team to buzz in, or by every team at once on the
// phones (or typed by the operator), in writing or by choosing an option.
enum class AnswerKind : std::uint8_t {
    Buzzer,  // no "jenis"
    Written, // "jenis": "tulis"
    Choice,  // "jenis": "pilihan"
};

struct Question {
    QString tanya;
    // As the file gives it; for a choice, the right option's text or its letter.
    QString jawab;
    Score points = 0;          // "poin": a right answer's points; 0: the contest's
    int seconds = 0;           // "waktu": the countdown's seconds; 0: the contest's
    MediaRef gambar{};         // shown with the question
    MediaRef gambar_jawaban{}; // shown with the answer
    MediaRef suara{};          // played with the question
    AnswerKind kind = AnswerKind::Buzzer;
    QStringList pilihan{};    // a choice's options, 2 to 6, as written; empty otherwise
    int right_option = -1;    // a choice's right option, from 0; -1 otherwise
    QStringList jawab_lain{}; // other written answers that count as right
    // Why a member other than the media could not be used ("poin bukan bilangan bulat
    // positif"): the question goes on without it.
    QStringList faults{};

    bool has_media() const { return gambar.named() || gambar_jawaban.named() || suara.named(); }
    // Every team answers it at once, in an answer round.
    bool is_answered_by_all() const { return kind != AnswerKind::Buzzer; }
};
