// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whatever a joined phone sends, message by message, as its session takes it from the socket: the
// phones' JSON handler itself, with no socket under it. An input is messages one a line; one that
// begins with 0x01 is sent as binary. The server's own pings go out before every message, so that
// pongs meet pings to answer. Every message is acted on once at most, and a press's time is never
// after its arrival nor earlier than the phone's bound allows.

#include "buzzers/phone_registry.h"
#include "buzzers/phone_roster.h"
#include "buzzers/phone_session.h"
#include "net/hall_server.h"
#include "net/ws_session.h"
#include "quiz/buzzer_desk.h"

#include <boost/asio/io_context.hpp>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

void fail(const char* why)
{
    std::fprintf(stderr, "fuzz_phone_messages: %s\n", why);
    __builtin_trap();
}

struct Phones {
    static PhoneLimits make_limits()
    {
        PhoneLimits limits;
        // A ping of the server's own before every message, on the real clock.
        limits.ping_interval = 0ms;
        return limits;
    }

    Phones()
        : limits(make_limits())
        , server(limits, {{404, ""}, {403, ""}, {503, ""}, {400, ""}, {431, ""}})
        , roster(server, -1, registry, limits,
                 {[this](int team, std::uint64_t, Clock::time_point at) { pressed(team, at); },
                  nullptr, nullptr, nullptr, nullptr})
    {
    }

    void pressed(int team, Clock::time_point at)
    {
        const auto now = Clock::now();
        if (team != 0) fail("a press for another team");
        if (at > now) fail("a press after its arrival");
        if (at < now - BuzzerDesk::MAX_ARRIVAL_BOUND - 1s) fail("a press before any bound");
        if (at < arrival - phone->arrival_bound(BuzzerDesk::MAX_ARRIVAL_BOUND))
            fail("a press earlier than its phone's bound");
        ++presses;
    }

    PhoneLimits limits;
    HallServer server;
    PhoneRegistry registry;
    PhoneRoster roster;
    boost::asio::io_context io;
    std::shared_ptr<PhoneSession> phone;
    Clock::time_point arrival{};
    int presses = 0;
};

Phones& phones()
{
    static Phones* const phones = new Phones;
    return *phones;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Phones& p = phones();
    // A socket never opened: what the phone is sent waits in its queue, up to its cap.
    const std::string address = "192.0.2.9";
    Upgrade upgrade{Stream(Meter(p.server.addresses(), p.server.limits(), address),
                           boost::asio::ip::tcp::socket(p.io)),
                    Request{}, address};
    auto socket = std::make_shared<WsSession>(
        p.server, std::move(upgrade),
        WsSession::Cap{p.limits.send_queue_messages, p.limits.send_queue_bytes, p.limits.stall});
    p.phone = std::make_shared<PhoneSession>(p.roster, socket, 1, 0);

    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view message = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const bool binary = !message.empty() && message.front() == '\x01';
        if (binary) message.remove_prefix(1);

        p.phone->tick(Clock::now());
        const Counts before = p.server.counts();
        const int presses = p.presses;
        p.arrival = Clock::now();
        p.phone->message(message, !binary);
        const Counts after = p.server.counts();
        const int acted = (after.presses - before.presses) + (after.malformed - before.malformed);
        if (acted > 1) fail("one message acted on twice");
        if (after.presses - before.presses != p.presses - presses) fail("a press not told");
        if (binary && after.malformed == before.malformed) fail("a binary message taken");

        const double trip = p.phone->round_trip_ms();
        const double jitter = p.phone->jitter_ms();
        if ((trip < 0) != (jitter < 0)) fail("a round trip with no jitter");
        if (trip >= 0 && !(std::isfinite(trip) && std::isfinite(jitter) && jitter >= 0))
            fail("a round trip out of bounds");
        if (p.phone->arrival_bound(BuzzerDesk::MAX_ARRIVAL_BOUND) >
                BuzzerDesk::MAX_ARRIVAL_BOUND ||
            p.phone->arrival_bound(BuzzerDesk::MAX_ARRIVAL_BOUND) < 0us)
            fail("a bound past the cap");
    }
    socket->cut();
    p.phone.reset();
    return 0;
}
