// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_session.h"

#include "buzzers/phone_roster.h"
#include "net/hall_server.h"
#include "quiz/types.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace std::chrono_literals;

namespace {

WsSession::Message compact(const QJsonObject& object)
{
    return std::make_shared<const std::string>(
        QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

// A whole number from lowest to highest, exactly as JSON gives it.
std::optional<double> whole(const QJsonValue& value, double lowest, double highest)
{
    // A number written as a string is refused, not converted.
    if (!value.isDouble()) return std::nullopt;
    const double number = value.toDouble();
    // Both limits are allowed: 2.0 passes as 2, while 2.5 does not. Callers rely on this range
    // when they cast the result to an integer type.
    if (!std::isfinite(number) || number != std::floor(number) || number < lowest ||
        number > highest)
        return std::nullopt;
    return number;
}

// No bank holds this many questions, and no question more options.
constexpr double MAX_QUESTION = 1e6;
// Options count from 0 and the limit is included, so this allows 26 of them.
constexpr double MAX_OPTION = 25;
// Beyond any score the program keeps (quiz/types.h).
constexpr double MAX_STAKE = 1e15;
// Beyond any number of teams.
constexpr double MAX_TEAM_NUMBER = 1e6;

} // namespace

// The first ping is due at once, so the first tick() after joining starts the measuring.
PhoneSession::PhoneSession(PhoneRoster& roster, std::shared_ptr<WsSession> socket,
                           std::uint64_t device, int team)
    : roster_(roster)
    , socket_(std::move(socket))
    , device_(device)
    , team_(team)
    , next_ping_(Clock::now())
    , trip_(roster.limits())
{
}

void PhoneSession::send(WsSession::Message text)
{
    // A closed socket drops the text quietly. Only when an open one refuses it does the code go
    // on, to count the phone and cut it off.
    if (!socket_->open() || socket_->send(std::move(text))) return;
    roster_.server().tally().add(&Counts::cut_off);
    socket_->cut();
}

void PhoneSession::left()
{
    roster_.left(*this);
}

void PhoneSession::message(std::string_view payload, bool text)
{
    Tally& tally = roster_.server().tally();
    // A binary message is only counted; the phone stays connected.
    if (!text) {
        tally.add(&Counts::malformed);
        return;
    }
    QJsonParseError error{};
    // The parser reads the payload in place without a copy, so the view has to stay valid during
    // this call.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())), &error);
    // Reading the fields before checking the error does no harm: a failed parse gives an empty
    // object and so an empty type.
    const QJsonObject object = document.object();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        tally.add(&Counts::malformed);
    } else if (type == QLatin1String("press")) {
        const QJsonValue at = object.value(QStringLiteral("at"));
        // A missing time is a press without a claim, but a time that is present and not a number,
        // null included, makes the message malformed and the press is lost.
        if (at.isUndefined())
            roster_.pressed(*this, std::nullopt);
        else if (at.isDouble() && std::isfinite(at.toDouble()))
            roster_.pressed(*this, at.toDouble());
        else
            tally.add(&Counts::malformed);
    } else if (type == QLatin1String("answer")) {
        // The team is the one admitted: a "team" of the message is never read.
        const auto question = whole(object.value(QStringLiteral("q")), 0, MAX_QUESTION);
        const QJsonValue given = object.value(QStringLiteral("text"));
        const QJsonValue option = object.value(QStringLiteral("option"));
        const auto chosen = whole(option, 0, MAX_OPTION);
        // Exactly one of text and option must be present; a message with both, or neither, is
        // malformed. A written answer carries option -1, and a choice carries an empty text.
        if (question && given.isString() && option.isUndefined())
            roster_.answered(*this, static_cast<int>(*question),
                             given.toString().toStdString(), -1);
        else if (question && chosen && given.isUndefined())
            roster_.answered(*this, static_cast<int>(*question), {}, static_cast<int>(*chosen));
        else
            tally.add(&Counts::malformed);
    } else if (type == QLatin1String("stake")) {
        // Negative amounts pass here. Within this range a double holds every whole number exactly,
        // so the cast to long long loses nothing.
        const auto amount = whole(object.value(QStringLiteral("amount")), -MAX_STAKE, MAX_STAKE);
        if (amount) {
            roster_.staked(*this, static_cast<long long>(*amount));
        } else {
            tally.add(&Counts::malformed);
            // The page is told why, unlike with a malformed press or answer, which is only
            // counted.
            send(compact({{QStringLiteral("type"), QStringLiteral("refused")},
                          {QStringLiteral("what"), QStringLiteral("stake")},
                          {QStringLiteral("why"), QStringLiteral("number")}}));
        }
    } else if (type == QLatin1String("player")) {
        // Which of its team's players holds the phone, by the place on the roster it showed. A
        // "team" in the message goes to the quiz as given, which refuses any but the admitted
        // one.
        const QJsonValue named = object.value(QStringLiteral("team"));
        const auto position = whole(object.value(QStringLiteral("player")), 0, MAX_PLAYERS - 1);
        // Without a named team the phone's own is used, raised by one to match the wire: team_ 2
        // becomes 3 here and 2 again in the call below.
        const auto team = named.isUndefined() ? std::optional<double>(team_ + 1)
                                              : whole(named, 1, MAX_TEAM_NUMBER);
        if (position && team) {
            roster_.chose(*this, static_cast<int>(*team) - 1, static_cast<int>(*position));
        } else {
            tally.add(&Counts::malformed);
            send(compact({{QStringLiteral("type"), QStringLiteral("refused")},
                          {QStringLiteral("what"), QStringLiteral("player")},
                          {QStringLiteral("why"), QStringLiteral("range")}}));
        }
    } else if (type == QLatin1String("ping") && id.isDouble()) {
        // The id goes back just as it came, with this program's time beside it for the page to set
        // its clock by.
        send(compact({{QStringLiteral("type"), QStringLiteral("pong")},
                      {QStringLiteral("id"), id},
                      {QStringLiteral("s"), roster_.server_ms(Clock::now())}}));
    } else if (type == QLatin1String("pong") && id.isDouble()) {
        // Our ids are whole and 32-bit: any other answers no ping (and casting it would be
        // undefined).
        const double number = id.toDouble();
        // The upper limit is the largest 32-bit value. A pong outside the range is ignored without
        // being counted as malformed.
        if (!(number >= 1 && number <= 4294967295.0 && number == std::floor(number))) return;
        const auto now = Clock::now();
        const auto wanted = static_cast<std::uint32_t>(number);
        for (auto& [sent_id, sent_at] : pings_out_) {
            if (sent_id != wanted || sent_id == 0) continue;
            trip_.add(std::chrono::duration<double, std::milli>(now - sent_at).count());
            // Clearing the slot makes each ping count once: a repeated pong finds no match and
            // adds no trip.
            sent_id = 0;
            roster_.measured();
            return;
        }
    } else {
        // A ping or pong without a numeric id ends up here too.
        tally.add(&Counts::malformed);
    }
}

void PhoneSession::tick(Clock::time_point now)
{
    if (!joined() || now < next_ping_) return;
    // The next ping is set from now, not from when this one was due, so a late tick does not cause
    // a burst.
    next_ping_ = now + roster_.limits().ping_interval;
    // Zero marks an empty slot in pings_out_, so it is skipped when the counter wraps.
    if (++ping_id_ == 0) ++ping_id_;
    // The slots form a ring of four: ping 5 takes the place of ping 1, whose pong is ignored from
    // then on.
    pings_out_[ping_id_ % pings_out_.size()] = {ping_id_, now};
    send(compact({{QStringLiteral("type"), QStringLiteral("ping")},
                  {QStringLiteral("id"), static_cast<double>(ping_id_)}}));
}
