// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/history.h"

#include "quiz/answer_round.h"
#include "quiz/answer_text.h"
#include "quiz/countdown.h"
#include "quiz/quiz.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

using Kind = HistoryEvent::Kind;

// Turns what happens in a quiz into a list of events, and events into journal lines and back.
// History listens to the quiz, its answer round, its stakes and the countdown, builds events with
// made() and adds them with append(). Undo and redo remove nothing: they flip the undone mark on
// earlier events, found by index through undoable_ and redoable_, and add an event of their own.
// The signals' order matters: judged, roundScored and stakesRevealed must come before their
// changeRecorded, which picks up the index they left. HistoryJournal keeps one JSON line per
// event, and from_journal replays the marks.
constexpr std::array<std::pair<Kind, const char*>, 29> KIND_KEYS{{
    {Kind::Buzz, "buzz"},
    {Kind::Follow, "follow"},
    {Kind::FalseStart, "false-start"},
    {Kind::Right, "right"},
    {Kind::Wrong, "wrong"},
    {Kind::Edit, "edit"},
    {Kind::Stake, "stake"},
    {Kind::Mode, "mode"},
    {Kind::Undo, "undo"},
    {Kind::Redo, "redo"},
    {Kind::QuestionShown, "question"},
    {Kind::AnswerShown, "answer"},
    {Kind::TimerStarted, "timer-start"},
    {Kind::TimerStopped, "timer-stop"},
    {Kind::TimerExpired, "timer-expired"},
    {Kind::RoundOpened, "round-open"},
    {Kind::RoundClosed, "round-close"},
    {Kind::RoundReopened, "round-reopen"},
    {Kind::Answer, "answer"},
    {Kind::AnswerTyped, "answer-typed"},
    {Kind::AnswerLate, "answer-late"},
    {Kind::Marked, "mark"},
    {Kind::RoundScored, "round-scored"},
    {Kind::RoundRight, "round-right"},
    {Kind::RoundWrong, "round-wrong"},
    {Kind::StakesAsked, "stakes-asked"},
    {Kind::StakeSecret, "stake-secret"},
    {Kind::StakesRevealed, "stakes-revealed"},
    {Kind::StakeShown, "stake-shown"},
}};

// Far more than any contest writes; a larger journal is not read past this.
constexpr qint64 JOURNAL_LIMIT = 64 << 20;

// Which kinds belong to a team. from_line() refuses a line whose kind and team disagree, and add()
// drops the team of a kind not listed here, so a new kind with a team has to be added or it falls
// to the default and its lines are refused.
bool has_team(Kind kind)
{
    switch (kind) {
    case Kind::Buzz:
    case Kind::Follow:
    case Kind::FalseStart:
    case Kind::Right:
    case Kind::Wrong:
    case Kind::Edit:
    case Kind::Stake:
    case Kind::Answer:
    case Kind::AnswerTyped:
    case Kind::AnswerLate:
    case Kind::Marked:
    case Kind::RoundRight:
    case Kind::RoundWrong:
    case Kind::StakeSecret:
    case Kind::StakeShown:
        return true;
    default:
        return false;
    }
}

// What undo takes back as one step, by its first event.
bool heads_group(Kind kind)
{
    return kind == Kind::RoundScored || kind == Kind::StakesRevealed;
}

// Maps the mark to HistoryEvent's own constants rather than to the enum's number, so reordering
// the enum does not change what the numbers in a journal mean.
Score mark_value(marking::Mark mark)
{
    switch (mark) {
    case marking::Mark::Right:
        return HistoryEvent::MARK_RIGHT;
    case marking::Mark::Wrong:
        return HistoryEvent::MARK_WRONG;
    case marking::Mark::Unsure:
        break;
    }
    return HistoryEvent::MARK_UNSURE;
}

// A whole number from a journal line, or nothing when it is of another type, has a fraction or
// lies outside lowest to highest. A missing key counts as 0, since to_line() leaves zeros out, but
// only where 0 is itself in range.
std::optional<qint64> whole(const QJsonObject& o, const char* key, qint64 lowest, qint64 highest)
{
    const QJsonValue value = o.value(QLatin1String(key));
    if (value.isUndefined())
        return 0 >= lowest && 0 <= highest ? std::optional<qint64>(0) : std::nullopt;
    if (!value.isDouble()) return std::nullopt;
    // The fallback toInteger() gives for a number that is no whole 64-bit one, such as 2.5. No
    // caller's range reaches down to it, so it cannot hide a real value.
    constexpr qint64 none = std::numeric_limits<qint64>::min();
    const qint64 number = value.toInteger(none);
    if (number == none || number < lowest || number > highest) return std::nullopt;
    return number;
}

} // namespace

namespace history {

// One event as compact JSON without a newline. Compact output escapes line breaks inside the text,
// so an event stays on a single line and from_journal() can split at '\n'.
QByteArray to_line(const HistoryEvent& event)
{
    QJsonObject o{{QStringLiteral("t"), qint64{event.at_ms}},
                  {QStringLiteral("q"), event.question}};
    for (const auto& [kind, key] : KIND_KEYS)
        if (kind == event.kind) o.insert(QStringLiteral("k"), QLatin1String(key));
    // Fields at their default are left out to keep lines short. Team 0 and event 0 are real, so
    // those two are tested against -1 and not against 0.
    if (event.team >= 0) o.insert(QStringLiteral("team"), event.team);
    if (event.change != 0) o.insert(QStringLiteral("change"), qint64{event.change});
    if (event.value != 0) o.insert(QStringLiteral("value"), qint64{event.value});
    if (event.gap_us != 0) o.insert(QStringLiteral("gap_us"), qint64{event.gap_us});
    if (event.of >= 0) o.insert(QStringLiteral("of"), event.of);
    if (!event.text.isEmpty()) o.insert(QStringLiteral("text"), event.text);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The indexes one undo or redo marks: the head alone, or with a group the members right behind it.
// With RoundScored at 5, RoundRight at 6, RoundWrong at 7 and Buzz at 8, head 5 gives 5, 6, 7. The
// head is returned even when it is out of range, so callers that index with the result must have
// checked it.
QList<int> taken_back_with(const QList<HistoryEvent>& events, int head)
{
    QList<int> taken{head};
    if (head < 0 || head >= events.size() || !heads_group(events[head].kind)) return taken;
    const Kind member =
        events[head].kind == Kind::RoundScored ? Kind::RoundRight : Kind::StakeShown;
    // Members are recognised only by following their head without a gap, so nothing may be
    // appended between a head and its members.
    for (int i = head + 1; i < events.size() && events[i].in_group(); ++i) {
        const bool fits = member == Kind::StakeShown ? events[i].kind == Kind::StakeShown
                                                     : events[i].kind == Kind::RoundRight ||
                                                           events[i].kind == Kind::RoundWrong;
        if (!fits) break;
        taken.append(i);
    }
    return taken;
}

// Reads a line whole or not at all: one field of the wrong type or out of range refuses the event,
// so no half-filled event reaches the list. team_count is that of the present quiz, and a line
// naming a team beyond it is refused too.
std::optional<HistoryEvent> from_line(QByteArrayView line, int team_count)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject o = document.object();
    HistoryEvent event;
    const QString key = o.value(QStringLiteral("k")).toString();
    bool known = false;
    for (const auto& [kind, name] : KIND_KEYS)
        if (key == QLatin1String(name)) {
            event.kind = kind;
            known = true;
        }
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const auto at = whole(o, "t", 0, most);
    const auto question = whole(o, "q", 0, std::numeric_limits<int>::max());
    const auto team = whole(o, "team", -1, team_count - 1);
    // Twice the limit, because that is the distance between two values at opposite ends of the
    // range allowed for "value".
    const auto change = whole(o, "change", -2 * SCORE_LIMIT, 2 * SCORE_LIMIT);
    const auto value = whole(o, "value", -SCORE_LIMIT, SCORE_LIMIT);
    const auto gap = whole(o, "gap_us", -most, most);
    const auto of = whole(o, "of", -1, std::numeric_limits<int>::max());
    // An answer is cleaned again as it is read: the journal is a file like any other.
    const QJsonValue text = o.value(QStringLiteral("text"));
    const bool text_fits =
        text.isUndefined() || (text.isString() && answer_text::clean(text.toString()).ok());
    if (!known || !at || !question || !team || !change || !value || !gap || !of || !text_fits)
        return std::nullopt;
    // The cleaned text is kept, not the one in the file, so both checks above and the stored value
    // rest on the same cleaning.
    if (text.isString()) event.text = answer_text::clean(text.toString()).text;
    event.at_ms = *at;
    event.question = static_cast<int>(*question);
    // whole() gives 0 for a missing key, which here would mean the first team; only contains()
    // tells the two apart. The same goes for "of" below.
    event.team = o.contains(QStringLiteral("team")) ? static_cast<int>(*team) : -1;
    if (has_team(event.kind) != (event.team >= 0)) return std::nullopt;
    event.change = *change;
    event.value = *value;
    event.gap_us = *gap;
    event.of = o.contains(QStringLiteral("of")) ? static_cast<int>(*of) : -1;
    // Undo and Redo must name the event they act on, and no other kind may: from_journal() takes
    // an "of" of 0 or more as the sign of an undo or redo.
    if ((event.kind == Kind::Undo || event.kind == Kind::Redo) != (event.of >= 0))
        return std::nullopt;
    return event;
}

// Rebuilds the list line by line and applies each undo and redo as it comes, so the last one
// decides: Right at 0, an Undo of 0, then a Redo of 0 leaves event 0 not undone. A line that
// cannot be read is skipped and the rest still count.
QList<HistoryEvent> from_journal(const QByteArray& bytes, int team_count)
{
    QList<HistoryEvent> events;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = bytes.indexOf('\n', start);
        // What follows the last newline is a line whose write was cut short.
        if (end < 0) break;
        std::optional<HistoryEvent> event =
            from_line(QByteArrayView(bytes).sliced(start, end - start), team_count);
        // Moved on before any continue below, or a skipped line would be read again without end.
        start = end + 1;
        if (!event) continue;
        // "of" is an index into the list built so far, so it is checked before it is used. An undo
        // or redo that points forward, at another undo or redo, at a Buzz or at a group's member
        // is dropped without touching a mark.
        if (event->of >= 0) {
            // Only an earlier event that undo could take back.
            if (event->of >= events.size() || events[event->of].of >= 0 ||
                events[event->of].kind == Kind::Buzz || events[event->of].in_group())
                continue;
            for (const int taken : taken_back_with(events, event->of))
                events[taken].undone = event->kind == Kind::Undo;
        }
        events.append(*event);
    }
    return events;
}

} // namespace history

// Connects to the signals with this as context, so the connections end with the History. The quiz
// is kept by reference and has to outlive the calls made on it here.
History::History(Quiz& quiz, Countdown& countdown, WallClock wall_clock)
    : quiz_(quiz)
    , wall_clock_(std::move(wall_clock))
{
    // Calling an empty std::function throws, and made() calls the clock for each event.
    if (!wall_clock_) wall_clock_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
    connect(&quiz, &Quiz::buzzedIn, this, [this](int team) { append(made(Kind::Buzz, team)); });
    // The signal carries only the team, so the delay is looked up in the quiz's list. It is cut to
    // whole microseconds, 1,500 ns becoming 1, and stays 0 if the team is not listed.
    connect(&quiz, &Quiz::latePressed, this, [this](int team) {
        HistoryEvent event = made(Kind::Follow, team);
        for (const Quiz::LatePress& late : quiz_.late_presses())
            if (late.team == team)
                event.gap_us =
                    std::chrono::duration_cast<std::chrono::microseconds>(late.delay).count();
        append(event);
    });
    connect(&quiz, &Quiz::pressRefused, this, [this](int team, Refusal why) {
        if (why == Refusal::FalseStart) false_start(team);
    });
    connect(&quiz, &Quiz::judged, this, [this](const Change& change) {
        HistoryEvent event =
            made(change.verdict == Change::Verdict::Wrong ? Kind::Wrong : Kind::Right, change.team);
        event.change = change.delta;
        event.value = change.value;
        // Taken before the append, so it is the index the event is about to get. recorded() puts
        // it on the undo stack.
        last_judgement_ = static_cast<int>(events_.size());
        append(event);
    });
    connect(&quiz, &Quiz::changeRecorded, this, &History::recorded);
    connect(&quiz, &Quiz::changeUndone, this, [this] { take_back(true); });
    connect(&quiz, &Quiz::changeRedone, this, [this] { take_back(false); });
    connect(&quiz, &Quiz::questionShown, this, [this] { append(made(Kind::QuestionShown)); });
    connect(&quiz, &Quiz::answerShown, this, [this] { append(made(Kind::AnswerShown)); });
    connect(&countdown, &Countdown::started, this, [this](Score seconds) {
        HistoryEvent event = made(Kind::TimerStarted);
        event.value = seconds;
        append(event);
    });
    connect(&countdown, &Countdown::stopped, this, [this](Score seconds) {
        HistoryEvent event = made(Kind::TimerStopped);
        event.value = seconds;
        append(event);
    });
    connect(&countdown, &Countdown::expired, this, [this] { append(made(Kind::TimerExpired)); });
    follow_round(quiz.round());
    follow_stakes(quiz.stakes());
    connect(&quiz, &Quiz::roundScored, this, [this](const QList<Change>& changes) {
        HistoryEvent head = made(Kind::RoundScored);
        // Counts only the right answers: three teams scored with two of them right give 2.
        head.value = std::count_if(changes.cbegin(), changes.cend(), [](const Change& c) {
            return c.verdict == Change::Verdict::Right;
        });
        // The head's index alone stands for the whole group on the undo stack; taken_back_with()
        // finds the members from it.
        last_group_ = static_cast<int>(events_.size());
        append(head);
        for (const Change& change : changes) {
            HistoryEvent event =
                made(change.verdict == Change::Verdict::Right ? Kind::RoundRight : Kind::RoundWrong,
                     change.team);
            event.change = change.delta;
            event.value = change.value;
            event.text = quiz_.round().answer(change.team).text;
            append(event);
        }
    });
    connect(&quiz, &Quiz::stakesRevealed, this, [this](const QList<Change>& changes) {
        HistoryEvent head = made(Kind::StakesRevealed);
        head.value = changes.size();
        last_group_ = static_cast<int>(events_.size());
        append(head);
        for (const Change& change : changes) {
            HistoryEvent event = made(Kind::StakeShown, change.team);
            event.value = change.value;
            append(event);
        }
    });
}

void History::follow_round(const AnswerRound& round)
{
    connect(&round, &AnswerRound::opened, this, [this] { append(made(Kind::RoundOpened)); });
    connect(&round, &AnswerRound::reopened, this, [this] { append(made(Kind::RoundReopened)); });
    connect(&round, &AnswerRound::closed, this, [this](AnswerRound::Closing why) {
        HistoryEvent event = made(Kind::RoundClosed);
        event.value = why == AnswerRound::Closing::TimeUp  ? HistoryEvent::CLOSED_BY_TIME
                      : why == AnswerRound::Closing::Moved ? HistoryEvent::CLOSED_BY_MOVING_ON
                                                           : HistoryEvent::CLOSED_BY_OPERATOR;
        append(event);
    });
    connect(&round, &AnswerRound::answerTaken, this, [this](int team) {
        const TeamAnswer& answer = quiz_.round().answer(team);
        HistoryEvent event = made(answer.typed ? Kind::AnswerTyped : Kind::Answer, team);
        event.text = answer.text;
        // Stored one higher, so option 0 becomes 1 and stays distinct from the 0 that to_line()
        // leaves out.
        event.value = answer.option + 1;
        append(event);
    });
    // A phone that keeps sending after the close is heard once a second: its last answer is on
    // the operator's table whatever the history kept.
    connect(&round, &AnswerRound::answerLate, this, [this](int team, int question) {
        const AnswerRound::Record* late = quiz_.round().round_of(question);
        HistoryEvent event = made(Kind::AnswerLate, team);
        // spaced() comes last because it notes the time when it says yes: an answer with no record
        // must not use up the team's turn.
        if (!late || team >= late->answers.size() || !spaced(last_late_, team, event.at_ms))
            return;
        // made() filled in the question on show now, while a late answer belongs to the one it was
        // sent for; index 2 is written as question 3.
        event.question = question + 1;
        event.text = late->answers.at(team).late_text;
        append(event);
    });
    connect(&round, &AnswerRound::markSet, this, [this](int team) {
        HistoryEvent event = made(Kind::Marked, team);
        event.value = mark_value(quiz_.round().answer(team).mark);
        append(event);
    });
}

void History::follow_stakes(const SecretStakes& stakes)
{
    connect(&stakes, &SecretStakes::asked, this, [this] { append(made(Kind::StakesAsked)); });
    connect(&stakes, &SecretStakes::staked, this, [this](int team) {
        HistoryEvent event = made(Kind::StakeSecret, team);
        const StakeRequest& request = quiz_.stakes().request();
        if (team < request.stakes.size()) event.value = request.stakes[team].value_or(0);
        append(event);
    });
}

// Whether enough time has passed since the team's last kept event, noting the new time if so. A
// refused event leaves the time alone, so a steady stream still gets a row at intervals. False
// starts and late answers each bring their own list. The team must be one of the quiz's, since it
// indexes the list.
bool History::spaced(QList<std::int64_t>& last_at, int team, std::int64_t at_ms)
{
    if (last_at.size() < quiz_.team_count())
        last_at.resize(quiz_.team_count(), std::numeric_limits<std::int64_t>::min());
    std::int64_t& last = last_at[team];
    // The lowest value means no event yet and is tested first, as subtracting it would overflow.
    // If the wall clock was set back, at_ms is below last and the event is kept; otherwise the
    // team would stay silent until the clock caught up.
    if (last != std::numeric_limits<std::int64_t>::min() && at_ms >= last &&
        at_ms - last < FALSE_START_SPACING_MS)
        return false;
    last = at_ms;
    return true;
}

HistoryEvent History::made(Kind kind, int team) const
{
    HistoryEvent event;
    event.at_ms = wall_clock_();
    // Questions count from 1 here, leaving 0 to mean that the quiz has none.
    event.question = quiz_.questions().isEmpty() ? 0 : quiz_.current_q_index() + 1;
    event.kind = kind;
    event.team = team;
    return event;
}

// Each false start, however soon after the last; but without a false start's time, a hall of
// phones pressing twenty times a second while the buzzers are closed would fill the history and
// its journal, so within a second of a team's last one a press is only counted in "Menyusul".
void History::false_start(int team)
{
    const HistoryEvent event = made(Kind::FalseStart, team);
    if (spaced(last_false_start_, team, event.at_ms)) append(event);
}

// Adds an event from outside the signals. A team kind with an unknown team is ignored, and a team
// given for any other kind becomes -1, which keeps the event readable by from_line().
void History::add(Kind kind, int team)
{
    if (has_team(kind) && !quiz_.has_team(team)) return;
    append(made(kind, has_team(kind) ? team : -1));
}

// Replaces the whole list. The indexes kept for undo point into the old one, so they are all
// forgotten: restored events keep their undone marks, but take_back() cannot reach them.
void History::restore(QList<HistoryEvent> events)
{
    events_ = std::move(events);
    last_judgement_ = -1;
    last_group_ = -1;
    undoable_.clear();
    redoable_.clear();
    emit restored();
}

void History::append(const HistoryEvent& event)
{
    events_.append(event);
    emit added(events_.constLast());
}

// Puts the index of a new change on the undo stack. A new change ends what could be redone, so the
// redo stack is emptied first, whatever the kind.
void History::recorded(const Change& change)
{
    redoable_.clear();
    HistoryEvent event;
    switch (change.kind) {
    case Change::Kind::Score:
        // Its event is there already, from the judgement.
        if (last_judgement_ >= 0) undoable_.append(last_judgement_);
        return;
    case Change::Kind::Edit:
        event = made(Kind::Edit, change.team);
        event.change = change.delta;
        event.value = change.value;
        break;
    case Change::Kind::Stake:
        event = made(Kind::Stake, change.team);
        event.value = change.value;
        break;
    case Change::Kind::Mode:
        event = made(Kind::Mode);
        event.value = quiz_.wagering_mode() ? 1 : 0;
        break;
    case Change::Kind::Round:
    case Change::Kind::Stakes:
        // Its events are there already, from the step itself.
        if (last_group_ >= 0) undoable_.append(last_group_);
        return;
    }
    undoable_.append(static_cast<int>(events_.size()));
    append(event);
}

// Moves one index between the stacks and marks its events. With 3 and 7 undoable, an undo takes 7,
// marks it and its group, leaves 7 redoable and appends an Undo whose "of" is 7.
void History::take_back(bool undo)
{
    QList<int>& from = undo ? undoable_ : redoable_;
    QList<int>& to = undo ? redoable_ : undoable_;
    // Happens after restore(), when the quiz may take back a change this list holds no index for;
    // no row is added then.
    if (from.isEmpty()) return;
    const int target = from.takeLast();
    to.append(target);
    for (const int taken : history::taken_back_with(events_, target)) {
        events_[taken].undone = undo;
        emit markChanged(taken);
    }
    HistoryEvent event = made(undo ? Kind::Undo : Kind::Redo, events_[target].team);
    // The event's own team is shown in the row; has_team() holds the journal to its kinds.
    event.team = -1;
    event.of = target;
    append(event);
}

HistoryJournal::HistoryJournal(QString path, store::Writer* writer)
{
    // Without a writer given, the journal makes and owns one; a writer passed in stays the
    // caller's.
    if (!writer) writer = (own_writer_ = std::make_unique<store::Writer>()).get();
    store::File::Options options;
    options.way = store::File::Way::Lines;
    options.what = QStringLiteral("the history");
    file_ = std::make_unique<store::File>(*writer, std::move(path), std::move(options));
}

HistoryJournal::~HistoryJournal() = default;

// Empty both for an empty file and for one that cannot be opened. If the limit cuts a line in two,
// its first part has no newline and from_journal() drops it.
QByteArray HistoryJournal::read() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.read(JOURNAL_LIMIT);
}

void HistoryJournal::append(const HistoryEvent& event)
{
    QByteArray line = history::to_line(event);
    // The newline marks the line as complete: from_journal() ignores whatever has none after it.
    line.append('\n');
    file_->append(std::move(line));
}

// Once the file is gone, read() has nothing to open and gives empty bytes, from which
// from_journal() makes an empty list.
void HistoryJournal::clear()
{
    file_->remove();
}

void HistoryJournal::flush()
{
    file_->flush();
}
