// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"
#include "store/writer.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class AnswerRound;
class Countdown;
class Quiz;
class SecretStakes;
struct Change;

// One thing that happened in the contest, at its wall-clock time, on the question then under the
// cursor. Small and flat: a long contest keeps thousands of them.
struct HistoryEvent {
    enum class Kind : std::uint8_t {
        Buzz,       // team has the floor
        Follow,     // team pressed after the winner, gap_us later
        FalseStart, // team pressed while the buzzers were closed
        Right,      // a judgement: change, and the new score in value
        Wrong,
        Edit,  // the operator's Edit: value - change -> value
        Stake, // value: the stake set
        Mode,  // value: 1 into the wager mode, 0 out of it
        Undo,  // of: the event taken back
        Redo,  // of: the event made again
        QuestionShown,
        AnswerShown,
        TimerStarted, // value: the count it started from
        TimerStopped, // value: the count it stopped at
        TimerExpired,
        // An answer round: opened; closed (value: CLOSED_BY_*); opened once more.
        RoundOpened,
        RoundClosed,
        RoundReopened,
        // A team's answer as it came: text, and of a choice the option from 1 in value. From a
        // phone, typed by the operator, or after the close (never counted).
        Answer,
        AnswerTyped,
        AnswerLate,
        Marked, // the operator's mark for team: value MARK_*
        // "Nilai Semua" (value: how many teams were right), followed at once by one RoundRight or
        // RoundWrong per team (change, the new score in value, the answer in text): undo takes
        // them back together.
        RoundScored,
        RoundRight,
        RoundWrong,
        // "Taruhan Rahasia"; a team's hidden stake as it came (value); "Buka Taruhan" (value: how
        // many), followed at once by one StakeShown per stake it set (value), taken back together.
        StakesAsked,
        StakeSecret,
        StakesRevealed,
        StakeShown,
    };
    static constexpr Score CLOSED_BY_OPERATOR = 0;
    static constexpr Score CLOSED_BY_TIME = 1;
    static constexpr Score CLOSED_BY_MOVING_ON = 2;
    static constexpr Score MARK_UNSURE = 0;
    static constexpr Score MARK_RIGHT = 1;
    static constexpr Score MARK_WRONG = 2;

    std::int64_t at_ms = 0; // milliseconds since the epoch
    int question = 0;       // from 1
    Kind kind = Kind::Buzz;
    int team = -1;
    Score change = 0;
    Score value = 0;
    std::int64_t gap_us = 0;
    int of = -1;
    bool undone = false;
    // An answer, as kept (answer_text.h); empty for every other kind.
    QString text;

    bool operator==(const HistoryEvent&) const = default;

    // Judgements and edits: what a protest asks about.
    bool is_score() const
    {
        return kind == Kind::Right || kind == Kind::Wrong || kind == Kind::Edit ||
               kind == Kind::RoundRight || kind == Kind::RoundWrong;
    }
    // One of the events that the step before it (RoundScored, StakesRevealed) made.
    bool in_group() const
    {
        return kind == Kind::RoundRight || kind == Kind::RoundWrong || kind == Kind::StakeShown;
    }
};

namespace history {

// One line of the journal (JSON, without its newline), and back. Reading trusts nothing in it.
QByteArray to_line(const HistoryEvent& event);
std::optional<HistoryEvent> from_line(QByteArrayView line, int team_count);
// The events that undo takes back with events[head]: head itself, and the group that follows a
// "Nilai Semua" or a "Buka Taruhan".
QList<int> taken_back_with(const QList<HistoryEvent>& events, int head);
// The events of a journal's bytes in order, with the undo marks put back. A line that cannot be
// read (the torn last one of a write cut short) is left out.
QList<HistoryEvent> from_journal(const QByteArray& bytes, int team_count);

} // namespace history

// Every event of the contest, in order. It follows the quiz and the countdown by their signals;
// what they do not know of is added by whoever decides it.
class History final : public QObject {
    Q_OBJECT

public:
    using WallClock = std::function<std::int64_t()>;
    // Of one team's false starts, one in this many milliseconds is kept; so too of its late
    // answers.
    static constexpr std::int64_t FALSE_START_SPACING_MS = 1000;

    // wall_clock: milliseconds since the epoch; empty: the system's clock.
    History(Quiz& quiz, Countdown& countdown, WallClock wall_clock = {});

    const QList<HistoryEvent>& events() const { return events_; }
    void add(HistoryEvent::Kind kind, int team);
    // A resumed contest's events, from its journal, in place of any kept so far.
    void restore(QList<HistoryEvent> events);

signals:
    void added(const HistoryEvent& event);
    // The undo mark of events()[index] changed.
    void markChanged(int index);
    void restored();

private:
    HistoryEvent made(HistoryEvent::Kind kind, int team = -1) const;
    void false_start(int team);
    // Whether a team's event is kept: not within the spacing of its last one in last.
    bool spaced(QList<std::int64_t>& last, int team, std::int64_t at_ms);
    void follow_round(const AnswerRound& round);
    void follow_stakes(const SecretStakes& stakes);
    void append(const HistoryEvent& event);
    void recorded(const Change& change);
    void take_back(bool undo);

    Quiz& quiz_;
    WallClock wall_clock_;
    QList<HistoryEvent> events_;
    // The events that undo and redo would take back and make again, as the quiz's own lists.
    QList<int> undoable_;
    QList<int> redoable_;
    int last_judgement_ = -1;
    // The head of the last "Nilai Semua" or "Buka Taruhan".
    int last_group_ = -1;
    // Per team: the wall-clock time of its last false start kept, and of its last late answer.
    QList<std::int64_t> last_false_start_;
    QList<std::int64_t> last_late_;
};

// The history on disk, beside the recovery file: one line per event, appended by the writer's
// thread so that a buzz never waits for the disk. As before this journal had a writer of its
// own, each append reaches the kernel, not the disk: the recovery file is what is synced.
class HistoryJournal final {
public:
    // writer: the thread that writes it; null: one of its own.
    explicit HistoryJournal(QString path, store::Writer* writer = nullptr);
    ~HistoryJournal();
    HistoryJournal(const HistoryJournal&) = delete;
    HistoryJournal& operator=(const HistoryJournal&) = delete;

    const QString& path() const { return file_->path(); }
    // What the file holds now; empty when there is none.
    QByteArray read() const;
    // Queues an event's line.
    void append(const HistoryEvent& event);
    // A new contest: whatever the file held goes.
    void clear();
    // Returns once everything queued is on disk (or has failed).
    void flush();
    // Whether the writes reach the disk, with its signal.
    store::File& file() { return *file_; }

private:
    std::unique_ptr<store::Writer> own_writer_;
    std::unique_ptr<store::File> file_;
};
