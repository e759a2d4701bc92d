// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/screen_feed.h"

#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "screens/style.h"

#include <QColor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace {

QString hex(const QColor& colour)
{
    return colour.name(QColor::HexRgb);
}

QJsonObject look()
{
    return {
        {QStringLiteral("title"), style::text(style::TITLE_AUDIENCE)},
        {QStringLiteral("bg"), hex(style::BLACK)},
        {QStringLiteral("caption"), hex(style::COLOR_INFO_TEXT)},
        {QStringLiteral("question"), hex(style::COLOR_QUESTION_TEXT)},
        {QStringLiteral("answer"), hex(style::COLOR_ANSWER_TEXT)},
        {QStringLiteral("stake"), hex(style::COLOR_WAGER_TEXT)},
        {QStringLiteral("buzz"), hex(style::COLOR_ACTIVE)},
        {QStringLiteral("timer"), hex(style::RED)},
        {QStringLiteral("font"), QString::fromLatin1(style::FONT_DISPLAY_INFO.family)},
        {QStringLiteral("timer_font"), QString::fromLatin1(style::FONT_TIMER.family)},
    };
}

QByteArray compact(const QJsonObject& message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

} // namespace

ScreenFeed::ScreenFeed(const Quiz& quiz, const Countdown& countdown, QObject* parent)
    : QObject(parent)
    , quiz_(quiz)
    // The audience window's count shows "00" until the countdown first ticks.
    , timer_(countdown.seconds() == 0 ? style::text(style::TEXT_COUNT_AT_START)
                                      : QString::number(countdown.seconds()))
{
    screen_ = screen_now();
    teams_ = teams_now();
    for (auto signal :
         {&Quiz::questionChanged, &Quiz::revealChanged, &Quiz::buzzerReset, &Quiz::snapshotChanged})
        connect(&quiz, signal, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::captionChanged, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::scoreChanged, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::stakeChanged, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::modeChanged, this, &ScreenFeed::schedule);
    connect(&quiz, &Quiz::buzzedIn, this, &ScreenFeed::schedule);
    connect(&countdown, &Countdown::secondsChanged, this, [this](Score seconds) {
        timer_ = QString::number(seconds);
        schedule();
    });
}

QJsonObject ScreenFeed::screen_now() const
{
    const Question& question = quiz_.current_question();
    return {
        {QStringLiteral("caption"), quiz_.caption()},
        {QStringLiteral("question"), quiz_.question_shown() ? question.tanya : QString()},
        {QStringLiteral("answer"), quiz_.answer_shown()
                                       ? style::text(style::TEXT_ANSWER_SHOWN).arg(question.jawab)
                                       : QString()},
        {QStringLiteral("picture"), QString()},
        {QStringLiteral("timer"), timer_},
        {QStringLiteral("mode"),
         quiz_.wagering_mode() ? QStringLiteral("pertaruhan") : QStringLiteral("biasa")},
        {QStringLiteral("standings"), QJsonValue::Null},
    };
}

QList<ScreenFeed::TeamShown> ScreenFeed::teams_now() const
{
    QList<TeamShown> shown;
    for (int i = 0; i < quiz_.team_count(); ++i) {
        const Team& team = quiz_.team(i);
        shown.append({team.name, hex(QColor::fromString(team.orig_color)),
                      QString::number(team.score),
                      team.stake_status == StakeStatus::Set
                          ? style::text(style::TEXT_STAKE_SHOWN).arg(team.wager)
                          : QString(),
                      quiz_.buzzed_team() == i});
    }
    return shown;
}

QJsonObject ScreenFeed::team_json(const TeamShown& team)
{
    return {
        {QStringLiteral("name"), team.name},   {QStringLiteral("colour"), team.colour},
        {QStringLiteral("score"), team.score}, {QStringLiteral("stake"), team.stake},
        {QStringLiteral("buzz"), team.buzz},
    };
}

QByteArray ScreenFeed::snapshot() const
{
    QJsonArray teams;
    for (const TeamShown& team : teams_)
        teams.append(team_json(team));
    return compact({
        {QStringLiteral("t"), QStringLiteral("snap")},
        {QStringLiteral("v"), PROTOCOL_VERSION},
        {QStringLiteral("seq"), static_cast<qint64>(seq_)},
        {QStringLiteral("look"), look()},
        {QStringLiteral("screen"), screen_},
        {QStringLiteral("teams"), teams},
    });
}

void ScreenFeed::schedule()
{
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            pending_ = false;
            update();
        },
        Qt::QueuedConnection);
}

void ScreenFeed::update()
{
    const QJsonObject screen = screen_now();
    QJsonObject screen_change;
    for (auto it = screen.begin(); it != screen.end(); ++it)
        if (screen_.value(it.key()) != it.value()) screen_change.insert(it.key(), it.value());

    const QList<TeamShown> teams = teams_now();
    QJsonArray teams_change;
    for (qsizetype i = 0; i < teams.size(); ++i) {
        const QJsonObject now = team_json(teams.at(i));
        const QJsonObject before = i < teams_.size() ? team_json(teams_.at(i)) : QJsonObject();
        QJsonObject change;
        for (auto it = now.begin(); it != now.end(); ++it)
            if (before.value(it.key()) != it.value()) change.insert(it.key(), it.value());
        if (change.isEmpty()) continue;
        change.insert(QStringLiteral("i"), static_cast<int>(i));
        teams_change.append(change);
    }
    if (screen_change.isEmpty() && teams_change.isEmpty()) return;

    screen_ = screen;
    teams_ = teams;
    ++seq_;
    QJsonObject message{{QStringLiteral("t"), QStringLiteral("chg")},
                        {QStringLiteral("seq"), static_cast<qint64>(seq_)}};
    if (!screen_change.isEmpty()) message.insert(QStringLiteral("screen"), screen_change);
    if (!teams_change.isEmpty()) message.insert(QStringLiteral("teams"), teams_change);
    emit changed(compact(message));
}
