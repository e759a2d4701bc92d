// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/round_trip.h"
#include "net/ws_session.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

class PhoneRoster;

// One joined phone, on the network's thread: the phones' messages (JSON) on its WebSocket, the
// round trip this end measures with its own pings, and its presses, handed to the roster with
// the time each claims.
class PhoneSession final : public WsSession::Owner {
public:
    using Clock = std::chrono::steady_clock;

    // Close codes the page knows.
    enum Code : std::uint16_t {
        OLD_LINK = 4001,     // its team's link, or its key, is no longer one that joins
        LOCKED = 4002,       // joining is closed
        SENT_AWAY = 4003,    // the operator sent it away
        FULL = 4004,         // its team has all the phones it may
        REPLACED = 4005,     // its key joined again, on another page or phone
        ADDRESS_FULL = 4006, // its address has all the phones it may, all of them joined
    };

    PhoneSession(PhoneRoster& roster, std::shared_ptr<WsSession> socket, std::uint64_t device,
                 int team);

    std::uint64_t device() const { return device_; }
    int team() const { return team_; }
    // The id of the team's player who holds it (the quiz's), or -1.
    int player() const { return player_; }
    void set_player(int player) { player_ = player; }
    const std::string& address() const { return socket_->address(); }
    bool joined() const { return socket_->open(); }

    // A phone that lets what it is sent pile up past the cap does not read: it is cut off.
    void send(WsSession::Message text);
    void close(std::uint16_t code) { socket_->close(code); }
    // Its ping, when one is due.
    void tick(Clock::time_point now);

    // How much earlier than its arrival a press may have been made (RoundTrip), never more than
    // cap; zero until the first round trip is measured.
    std::chrono::microseconds arrival_bound(std::chrono::microseconds cap) const
    {
        return std::min(cap, trip_.allowance());
    }
    // The best round trip of the last few, and their jitter; negative until measured.
    double round_trip_ms() const { return trip_.best_ms(); }
    double jitter_ms() const { return trip_.jitter_ms(); }
    bool irregular() const { return trip_.irregular(); }

    void message(std::string_view payload, bool text) override;
    void left() override;

private:
    PhoneRoster& roster_;
    std::shared_ptr<WsSession> socket_;
    std::uint64_t device_;
    int team_;
    int player_ = -1;
    Clock::time_point next_ping_;
    std::uint32_t ping_id_ = 0;
    // The pings on their way, by id: a pong of none is no trip.
    std::array<std::pair<std::uint32_t, Clock::time_point>, 4> pings_out_{};
    RoundTrip trip_;
};
