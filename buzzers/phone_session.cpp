// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_session.h"

#include "buzzers/phone_roster.h"
#include "net/hall_server.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {

// The least jitter a phone is given, whatever its samples show: a trip varies by this much on any
// link, and a claim may reach no further back than it and half the best trip.
constexpr double JITTER_FLOOR_MS = 1.0;

WsSession::Message compact(const QJsonObject& object)
{
    return std::make_shared<const std::string>(
        QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

} // namespace

PhoneSession::PhoneSession(PhoneRoster& roster, std::shared_ptr<WsSession> socket,
                           std::uint64_t device, int team)
    : roster_(roster)
    , socket_(std::move(socket))
    , device_(device)
    , team_(team)
    , next_ping_(Clock::now())
{
}

void PhoneSession::send(WsSession::Message text)
{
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
    if (!text) {
        tally.add(&Counts::malformed);
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(payload.data(), static_cast<qsizetype>(payload.size())), &error);
    const QJsonObject object = document.object();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        tally.add(&Counts::malformed);
    } else if (type == QLatin1String("press")) {
        const QJsonValue at = object.value(QStringLiteral("at"));
        if (at.isUndefined())
            roster_.pressed(*this, std::nullopt);
        else if (at.isDouble() && std::isfinite(at.toDouble()))
            roster_.pressed(*this, at.toDouble());
        else
            tally.add(&Counts::malformed);
    } else if (type == QLatin1String("ping") && id.isDouble()) {
        send(compact({{QStringLiteral("type"), QStringLiteral("pong")},
                      {QStringLiteral("id"), id},
                      {QStringLiteral("s"), roster_.server_ms(Clock::now())}}));
    } else if (type == QLatin1String("pong") && id.isDouble()) {
        // Our ids are whole and 32-bit: any other answers no ping (and casting it would be
        // undefined).
        const double number = id.toDouble();
        const bool ours = number >= 1 && number <= 4294967295.0 && number == std::floor(number);
        if (ours && trips_.answered(static_cast<std::uint32_t>(number), Clock::now()))
            roster_.measured();
    } else {
        tally.add(&Counts::malformed);
    }
}

void PhoneSession::tick(Clock::time_point now)
{
    if (!joined() || now < next_ping_) return;
    next_ping_ = now + roster_.limits().ping_interval;
    if (++ping_id_ == 0) ++ping_id_;
    trips_.sent(ping_id_, now);
    send(compact({{QStringLiteral("type"), QStringLiteral("ping")},
                  {QStringLiteral("id"), static_cast<double>(ping_id_)}}));
}

void PhoneSession::Trips::sent(std::uint32_t id, Clock::time_point at)
{
    out_[id % out_.size()] = {id, at};
}

bool PhoneSession::Trips::answered(std::uint32_t id, Clock::time_point at)
{
    for (auto& [sent_id, sent_at] : out_) {
        if (sent_id != id || sent_id == 0) continue;
        samples_[static_cast<std::size_t>(next_)] =
            std::chrono::duration<double, std::milli>(at - sent_at).count();
        next_ = (next_ + 1) % static_cast<int>(samples_.size());
        count_ = std::min(count_ + 1, static_cast<int>(samples_.size()));
        sent_id = 0;
        return true;
    }
    return false;
}

double PhoneSession::Trips::best_ms() const
{
    if (count_ == 0) return -1;
    return *std::min_element(samples_.begin(), samples_.begin() + count_);
}

double PhoneSession::Trips::jitter_ms() const
{
    if (count_ == 0) return -1;
    const double best = best_ms();
    double sum = 0;
    double worst = 0;
    for (int i = 0; i < count_; ++i) {
        sum += samples_[static_cast<std::size_t>(i)] - best;
        worst = std::max(worst, samples_[static_cast<std::size_t>(i)] - best);
    }
    // The mean of how far each trip was over the best, but for the one furthest over: a single
    // stall (a join, a busy moment) would otherwise hold every race open for seconds after it.
    // A few samples tell little of how a trip varies: never less than the floor.
    const double mean = count_ > 2 ? (sum - worst) / (count_ - 1) : sum / count_;
    return std::max(JITTER_FLOOR_MS, mean);
}

std::chrono::microseconds PhoneSession::Trips::arrival_bound(std::chrono::microseconds cap) const
{
    if (count_ == 0) return 0us;
    const double us = (best_ms() / 2 + jitter_ms()) * 1000.0;
    return std::min(cap, std::chrono::microseconds(static_cast<long long>(std::ceil(us))));
}
