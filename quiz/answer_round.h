// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/marking.h"
#include "quiz/rules.h"
#include "quiz/snapshot.h"
#include "quiz/types.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>

class Countdown;
class Quiz;

// Answer rounds and secret stakes: every team answers at once.
//
// A written ("tulis") or multiple-choice ("pilihan") question is answered by every team in its
// round: "TAMPILKAN SOAL" (Quiz::show_question) opens it, the countdown runs the question's time,
// and the round closes at its end, by "Tutup Jawaban" (close()) or when the cursor leaves the
// question; "Buka Lagi" (reopen()) opens it once more, once. Each team has one answer: the last
// one taken before the close; later ones are refused and kept as late, never counted. Each answer
// is marked as it comes (marking.h); the operator may set any mark; Quiz::score_round() ("Nilai
// Semua") gives the points of every mark in one undoable step. While a question has a round, in
// any state, the buzzers are closed: the desk refuses every press as Refusal::AnswerRound, which
// is no false start. The quiz owns one AnswerRound and one SecretStakes (Quiz::round(),
// Quiz::stakes()); each keeps its state and says every change on its signals, as the quiz does.
//
// How the rest of the program uses them:
// - The phones (net/, buzzers/): on opened() and reopened(), send every joined phone the question
//   (Quiz::current_question(): tanya, kind, pilihan lettered by marking::option_letter) and the
//   countdown's seconds; pass each team's message to submit() or submit_option() with the
//   question the phone showed, and answer the phone by the Outcome (Late: "Waktu habis"). On
//   answerTaken(team), show every phone of that team answer(team).text; a phone that (re)joins is
//   sent the same, and the closed state. The phones check the token or device key and the message
//   budget before calling; the round checks nothing of who is asking. For the stakes: on
//   SecretStakes::asked(), ask each team's phones for a whole number up to highest(team), pass it
//   to SecretStakes::submit(); on staked(team), tell that team's phones it was received.
// - The operator's table "Jawaban Tim": one row per team from answer(team) (text shown as plain
//   text, at_ms - opened_at_ms() or the time of day, the mark, typed, the late answer), redrawn on
//   answerTaken, answerLate, markSet and answersChanged; its clicks call set_mark(), its field
//   type_for(); it is shown while state() is Open, Closed or Scored. The actions: close(),
//   reopen(), Quiz::score_round(), enabled by can_close(), can_reopen(), can_score() on
//   stateChanged() and markSet(). Stakes typed for a team without phones go to
//   SecretStakes::type_for() and stay hidden like the others.
// - The audience window and the browser screen (HallView): while is_open(), "Jawaban masuk:
//   answered_count() / team count" and a mark on each panel whose answer(team).given, never the
//   text; the options under the question, lettered. On Quiz::answerShown ("LIHAT JAWABAN"), the
//   right answer (right_answer_text()) and each team's text on its panel; once state() is Scored,
//   ✓ or ✗ from answer(team).mark beside it. For the stakes, "Taruhan masuk: staked_count() /
//   team count" while asking(); the amounts only once revealed, as the quiz's own stakes.
// - The results (PDF, CSV): rounds() holds every round of the contest with its answers and
//   marks; the history holds the same as it happened (HistoryEvent::Kind::Answer and after), and
//   is what a resumed contest's results are made from for the rounds scored before the crash.
// - The recovery file keeps rounds() and the stake request in the QuizSnapshot; Quiz::restore()
//   brings a round that was open back closed, with one reopen left, for the operator to reopen
//   or judge.
class AnswerRound final : public QObject {
    Q_OBJECT

public:
    using State = RoundState;
    using Answer = TeamAnswer;
    using Record = RoundRecord;

    // "Buka Lagi" is allowed this many times per round.
    static constexpr int REOPENS = 1;

    // Why a round closed.
    enum class Closing : std::uint8_t {
        TimeUp,   // the countdown ran out
        Operator, // "Tutup Jawaban"
        Moved,    // the cursor left the question
    };
    Q_ENUM(Closing)

    // What became of an answer given.
    enum class Outcome : std::uint8_t {
        Taken,   // it is the team's answer now
        Same,    // it was the team's answer already: nothing changed
        Late,    // the round is closed (or scored): kept as late, never counted
        NoRound, // the question has no round, or it was never opened
        Unfit,   // empty, too long (answer_text.h), or no option of the question
        NoTeam,
        Judged, // typed by the operator after "Nilai Semua": undo it first
    };

    explicit AnswerRound(Quiz& quiz);

    // The round of the question under the cursor.
    State state() const;
    bool is_open() const { return state() == State::Open; }
    // True while the question under the cursor has a round in any state: no buzzer counts.
    bool closes_buzzers() const { return state() != State::None; }
    // The question of the round (from 0), or -1.
    int question() const;
    std::int64_t opened_at_ms() const;
    int reopens_left() const;
    // One team's answer; an empty one (not given) without a round.
    const Answer& answer(int team) const;
    // Teams whose answer is in.
    int answered_count() const;
    // Teams whose mark is "?".
    int undecided_count() const;

    bool can_close() const { return state() == State::Open; }
    bool can_reopen() const { return state() == State::Closed && reopens_left() > 0; }
    // Closed, and no mark left at "?": the operator has decided every near miss.
    bool can_score() const { return state() == State::Closed && undecided_count() == 0; }

    // Every round of the contest, by question.
    QList<Record> rounds() const { return rounds_.values(); }
    // The round of a question (from 0), or null.
    const Record* round_of(int question) const;

    // From a team's phone: a written answer, or for a choice its letter or text; question: the
    // question the phone showed (from 0), -1 for the one under the cursor. An answer to a round
    // that is over is late there.
    Outcome submit(int team, const QString& given, int question = -1);
    // A choice's option, from 0.
    Outcome submit_option(int team, int option, int question = -1);
    // Typed by the operator for a team (without phones, or that answered on paper): taken while
    // the round is open or closed, never late.
    Outcome type_for(int team, const QString& typed);
    // The operator's mark for a team, answer or none, while open or closed. False when refused
    // or it is that mark already by the operator.
    bool set_mark(int team, marking::Mark mark);
    // "Tutup Jawaban".
    bool close();
    // "Buka Lagi".
    bool reopen();

    // The time answers are stamped with; empty: the system's clock.
    void set_wall_clock(std::function<std::int64_t()> clock);
    // The round's countdown: opening and reopening start it at the question's time (or the
    // rules'), closing stops it, and its end closes the round. STOP only pauses the round.
    void use_countdown(Countdown& countdown);

    // The right answer as the hall reads it: "B. Bandung" for a choice, else the answer.
    static QString right_answer_text(const Question& question);

signals:
    // The round under the cursor is another one, or in another state.
    void stateChanged();
    void opened();
    void closed(AnswerRound::Closing why);
    void reopened();
    // A team's answer was taken (answer(team).typed says by whom).
    void answerTaken(int team);
    // A team's answer came after the close of the round of question (the one under the cursor,
    // or one the phone still showed); it is round_of(question)->answers[team].late_text.
    void answerLate(int team, int question);
    // The operator set a team's mark.
    void markSet(int team);
    // Every answer may differ: another bank was read (marks made again), or the round under the
    // cursor is another one.
    void answersChanged();
    // Something that the snapshot keeps changed.
    void changed();

private:
    friend class Quiz;

    // Called by the quiz.
    void open_current();
    void leave(int question);
    void cursor_moved();
    void bank_replaced();
    void clear();
    bool set_scored(int question, bool scored);
    void restore(const QList<Record>& kept);

    Record* current();
    const Record* current() const;
    const Question* question_of(const Record& record) const;
    marking::Mark auto_mark(const Record& record, const Answer& answer) const;
    Outcome give(int team, const QString& given, std::optional<int> option, int question,
                 bool typed);
    void close_because(Closing why);
    std::int64_t now() const;

    Quiz& quiz_;
    QMap<int, Record> rounds_;
    std::function<std::int64_t()> clock_;
};

// "Taruhan Rahasia" in the wager mode: every team's stake is asked at once and kept hidden, from
// the hall and from the operator, until Quiz::reveal_stakes() ("Buka Taruhan") sets them all in
// one undoable step. A stake is a whole number from 0 to the team's score, or to the question's
// points when the score is lower; the bounds are fixed when asked.
class SecretStakes final : public QObject {
    Q_OBJECT

public:
    enum class Outcome : std::uint8_t {
        Taken,
        Same,
        NotAsked,
        OutOfRange,
        NoTeam,
    };

    explicit SecretStakes(Quiz& quiz);

    bool asking() const { return request_.asking; }
    bool has_staked(int team) const;
    int staked_count() const;
    // The highest stake the team may give; 0 while not asking.
    Score highest(int team) const;
    bool can_reveal() const { return asking() && staked_count() > 0; }
    const StakeRequest& request() const { return request_; }

    // From a team's phone; the last one before "Buka Taruhan" counts.
    Outcome submit(int team, Score amount);
    // Typed by the operator for a team without phones, under the same rule.
    Outcome type_for(int team, Score amount);
    // The request ends without setting any stake.
    void cancel();

signals:
    void asked();
    // A team's stake came (or changed); its amount stays hidden.
    void staked(int team);
    // The request ended: revealed (the stakes are set) or cancelled.
    void ended(bool revealed);
    void changed();

private:
    friend class Quiz;

    bool ask(QList<Score> highest);
    // The stakes given, per team, and the request ended.
    QList<std::optional<Score>> take();
    void restore(const StakeRequest& kept, int team_count);

    Quiz& quiz_;
    StakeRequest request_;
};
