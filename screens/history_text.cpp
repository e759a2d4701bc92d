// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/history_text.h"

#include "quiz/marking.h"
#include "screens/style.h"

#include <QDateTime>

#include <cmath>

using namespace style;

namespace history_text {

namespace {

using Kind = HistoryEvent::Kind;

// A gain gets an explicit plus sign, a loss keeps the minus that number() writes, and zero has no
// sign: 50 gives "+50", -50 gives "-50", 0 gives "0".
QString signed_number(Score value)
{
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

// An answer as it came: a choice's with its letter.
QString answer_of(const HistoryEvent& event)
{
    // The value counts options from 1 while option_letter() counts from 0, so 2 is passed on as 1.
    // A value outside the range means no option, and the text stands alone. Letter and text go
    // into one arg() call, so a "%1" within the answer is not filled in.
    if (event.value >= 1 && event.value <= marking::MAX_OPTIONS)
        return text(EVENT_OPTION)
            .arg(marking::option_letter(static_cast<int>(event.value) - 1), event.text);
    return event.text;
}

// Any value but the two known marks reads as unsure.
QString mark_of(Score value)
{
    return text(value == HistoryEvent::MARK_RIGHT   ? MARK_RIGHT
                : value == HistoryEvent::MARK_WRONG ? MARK_WRONG
                                                    : MARK_UNSURE);
}

// The list of events is needed only for an undo or redo, which names the event it points at.
QString what(const HistoryEvent& event, const QList<HistoryEvent>& events)
{
    switch (event.kind) {
    case Kind::Buzz:
        return text(EVENT_BUZZ);
    case Kind::Follow:
        return text(EVENT_FOLLOW).arg(signed_seconds(std::chrono::microseconds{event.gap_us}));
    case Kind::FalseStart:
        return text(EVENT_FALSE_START);
    case Kind::Right:
        return text(EVENT_RIGHT);
    case Kind::Wrong:
        return text(EVENT_WRONG);
    case Kind::Edit:
        // The event holds the new score and the change, so the old score is worked out: a value of
        // 150 with a change of 50 shows 100, then 150.
        return text(EVENT_EDIT).arg(event.value - event.change).arg(event.value);
    case Kind::Stake:
        return text(EVENT_STAKE).arg(event.value);
    case Kind::Mode:
        return text(event.value ? EVENT_MODE_WAGER : EVENT_MODE_ORDINARY);
    case Kind::Undo:
    case Kind::Redo: {
        // Only a target that points at no other event is described, so the call goes one level
        // deep at most and cannot circle. Otherwise the target's text stays empty.
        const QString target = event.of >= 0 && event.of < events.size() && events[event.of].of < 0
                                   ? what(events[event.of], events)
                                   : QString();
        return text(event.kind == Kind::Undo ? EVENT_UNDO : EVENT_REDO).arg(target);
    }
    case Kind::QuestionShown:
        return text(EVENT_QUESTION_SHOWN);
    case Kind::AnswerShown:
        return text(EVENT_ANSWER_SHOWN);
    case Kind::TimerStarted:
        return text(EVENT_TIMER_STARTED).arg(event.value);
    case Kind::TimerStopped:
        return text(EVENT_TIMER_STOPPED).arg(event.value);
    case Kind::TimerExpired:
        return text(EVENT_TIMER_EXPIRED);
    case Kind::RoundOpened:
        return text(EVENT_ROUND_OPENED);
    case Kind::RoundClosed:
        return text(event.value == HistoryEvent::CLOSED_BY_TIME        ? EVENT_ROUND_CLOSED_TIME
                    : event.value == HistoryEvent::CLOSED_BY_MOVING_ON ? EVENT_ROUND_CLOSED_MOVED
                                                                       : EVENT_ROUND_CLOSED);
    case Kind::RoundReopened:
        return text(EVENT_ROUND_REOPENED);
    case Kind::Answer:
        return text(EVENT_ANSWER).arg(answer_of(event));
    case Kind::AnswerTyped:
        return text(EVENT_ANSWER_TYPED).arg(answer_of(event));
    case Kind::AnswerLate:
        return text(EVENT_ANSWER_LATE).arg(event.text);
    case Kind::Marked:
        return text(EVENT_MARKED).arg(mark_of(event.value));
    case Kind::RoundScored:
        return text(EVENT_ROUND_SCORED).arg(event.value);
    case Kind::RoundRight:
    case Kind::RoundWrong:
        return text(event.kind == Kind::RoundRight ? EVENT_ROUND_RIGHT : EVENT_ROUND_WRONG)
            .arg(event.text.isEmpty() ? text(EVENT_ROUND_NO_ANSWER) : event.text);
    case Kind::StakesAsked:
        return text(EVENT_STAKES_ASKED);
    case Kind::StakeSecret:
        return text(EVENT_STAKE_SECRET);
    case Kind::StakesRevealed:
        return text(EVENT_STAKES_REVEALED);
    case Kind::StakeShown:
        return text(EVENT_STAKE).arg(event.value);
    }
    // Reached only by a kind that no case names. With no default label, a compiler can warn about
    // one left out.
    return {};
}

} // namespace

QString signed_seconds(std::chrono::nanoseconds delay)
{
    // Rounding comes before the split into seconds and fraction, so that it carries over: 1.996 s
    // becomes 200 and reads "+2,00".
    const auto hundredths = std::llround(std::chrono::duration<double>(delay).count() * 100);
    // The sign is written separately, since -35 / 100 is 0 and would lose it; this way -0.35 s
    // reads "-0,35".
    const long long magnitude = std::llabs(hundredths);
    return QStringLiteral("%1%2,%3")
        .arg(hundredths < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// The order must match the column indexes that row() fills.
QStringList header()
{
    QStringList columns;
    for (const char* column : HISTORY_COLUMNS)
        columns << text(column);
    return columns;
}

// The index must lie within events; the teams only supply the name.
QStringList row(const QList<HistoryEvent>& events, qsizetype index, const QList<Team>& teams)
{
    const HistoryEvent& event = events.at(index);
    // An undo or redo belongs to the team of what it took back.
    const HistoryEvent& subject =
        event.of >= 0 && event.of < events.size() ? events.at(event.of) : event;
    // Every cell starts empty, so a column that does not apply stays blank.
    QStringList cells(COLUMN_COUNT);
    cells[TIME] = QDateTime::fromMSecsSinceEpoch(event.at_ms).toString(QStringLiteral("HH:mm:ss"));
    cells[QUESTION] = event.question > 0 ? QString::number(event.question) : QString();
    cells[EVENT] = what(event, events);
    if (subject.team >= 0 && subject.team < teams.size()) cells[TEAM] = teams[subject.team].name;
    // For other kinds the value means something else, such as an option's number or a mark, and
    // must not appear as a score.
    if (event.is_score()) {
        cells[CHANGE] = signed_number(event.change);
        cells[SCORE] = QString::number(event.value);
    }
    if (event.undone) cells[UNDONE] = text(TEXT_UNDONE_MARK);
    return cells;
}

} // namespace history_text
