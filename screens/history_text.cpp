// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/history_text.h"

#include "screens/style.h"

#include <QDateTime>

#include <cmath>

using namespace style;

namespace history_text {

namespace {

using Kind = HistoryEvent::Kind;

QString signed_number(Score value)
{
    return value > 0 ? QStringLiteral("+%1").arg(value) : QString::number(value);
}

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
        return text(EVENT_EDIT).arg(event.value - event.change).arg(event.value);
    case Kind::Stake:
        return text(EVENT_STAKE).arg(event.value);
    case Kind::Mode:
        return text(event.value ? EVENT_MODE_WAGER : EVENT_MODE_ORDINARY);
    case Kind::Undo:
    case Kind::Redo: {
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
    }
    return {};
}

} // namespace

QString signed_seconds(std::chrono::nanoseconds delay)
{
    const auto hundredths = std::llround(std::chrono::duration<double>(delay).count() * 100);
    const long long magnitude = std::llabs(hundredths);
    return QStringLiteral("%1%2,%3")
        .arg(hundredths < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QStringList header()
{
    QStringList columns;
    for (const char* column : HISTORY_COLUMNS)
        columns << text(column);
    return columns;
}

QStringList row(const QList<HistoryEvent>& events, qsizetype index, const QList<Team>& teams)
{
    const HistoryEvent& event = events.at(index);
    // An undo or redo belongs to the team of what it took back.
    const HistoryEvent& subject =
        event.of >= 0 && event.of < events.size() ? events.at(event.of) : event;
    QStringList cells(COLUMN_COUNT);
    cells[TIME] = QDateTime::fromMSecsSinceEpoch(event.at_ms).toString(QStringLiteral("HH:mm:ss"));
    cells[QUESTION] = event.question > 0 ? QString::number(event.question) : QString();
    cells[EVENT] = what(event, events);
    if (subject.team >= 0 && subject.team < teams.size()) cells[TEAM] = teams[subject.team].name;
    if (event.is_score()) {
        cells[CHANGE] = signed_number(event.change);
        cells[SCORE] = QString::number(event.value);
    }
    if (event.undone) cells[UNDONE] = text(TEXT_UNDONE_MARK);
    return cells;
}

} // namespace history_text
