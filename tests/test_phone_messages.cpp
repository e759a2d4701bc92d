// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The phones' messages as a joined phone's session takes them, with no socket under it: what is
// acted on, what is malformed, and which pongs answer the server's own pings.

#include "buzzers/phone_limits.h"
#include "buzzers/phone_registry.h"
#include "buzzers/phone_roster.h"
#include "buzzers/phone_session.h"
#include "net/hall_server.h"
#include "net/ws_session.h"

#include <boost/asio/io_context.hpp>

#include <QtTest>

#include <memory>
#include <string>

class PhoneMessagesTest : public QObject {
    Q_OBJECT

private slots:
    // The phones' limits that the hall relies on, as numbers: a default changed by mistake fails
    // here rather than passing every test that reads the table back.
    void the_phones_defaults_data()
    {
        QTest::addColumn<long long>("value");
        QTest::addColumn<long long>("expected");
        const PhoneLimits phone;
        QTest::newRow("phone slots") << (long long)phone.phone_slots << 256LL;
        QTest::newRow("phones per team") << (long long)phone.phones_per_team << 20LL;
        QTest::newRow("devices per address") << (long long)phone.devices_per_address << 4LL;
        QTest::newRow("keys kept") << (long long)phone.keys_kept << 1024LL;
        QTest::newRow("key lifetime, h") << (long long)phone.key_lifetime.count() << 12LL;
        QTest::newRow("phone ping interval, ms")
            << (long long)phone.ping_interval.count() << 1000LL;
        QTest::newRow("claim allowance, us") << (long long)phone.claim_allowance.count() << 3000LL;
        QTest::newRow("steady jitter, us") << (long long)phone.steady_jitter.count() << 5000LL;
        // The phones' limits are the hall's, but for their own.
        QTest::newRow("a phone's message bytes") << (long long)phone.max_message_bytes << 1024LL;
        QTest::newRow("a phone's idle timeout, ms")
            << (long long)phone.idle_timeout.count() << 30000LL;
    }
    void the_phones_defaults()
    {
        QFETCH(long long, value);
        QFETCH(long long, expected);
        QCOMPARE(value, expected);
    }
    void a_message_is_acted_on_once_or_is_malformed_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("presses");
        QTest::addColumn<int>("malformed");
        QTest::addColumn<bool>("measured");
        QTest::newRow("a press") << R"({"type":"press"})" << 1 << 0 << false;
        QTest::newRow("a press with its time") << R"({"type":"press","at":1.5})" << 1 << 0 << false;
        QTest::newRow("a press with a time not a number")
            << R"({"type":"press","at":"now"})" << 0 << 1 << false;
        QTest::newRow("not an object") << "[1]" << 0 << 1 << false;
        QTest::newRow("not JSON") << "{" << 0 << 1 << false;
        QTest::newRow("another type") << R"({"type":"hello"})" << 0 << 1 << false;
        QTest::newRow("a pong of the ping out") << R"({"type":"pong","id":1})" << 0 << 0 << true;
        QTest::newRow("a pong of no ping out") << R"({"type":"pong","id":2})" << 0 << 0 << false;
        // Ids no ping of ours has: found by fuzzing, once cast to 32 bits as they came, which is
        // undefined and, past 2^32, wrapped onto the ping out.
        QTest::newRow("a pong id 2^32 past the ping's")
            << R"({"type":"pong","id":4294967297})" << 0 << 0 << false;
        QTest::newRow("a pong id far past 32 bits")
            << R"({"type":"pong","id":42949672967})" << 0 << 0 << false;
        QTest::newRow("a negative pong id") << R"({"type":"pong","id":-1})" << 0 << 0 << false;
        QTest::newRow("a pong id not whole") << R"({"type":"pong","id":1.5})" << 0 << 0 << false;
        QTest::newRow("a pong id of 1e300") << R"({"type":"pong","id":1e300})" << 0 << 0 << false;
        // A player's place on the roster: the quiz judges one in shape (tests/test_phone_players).
        QTest::newRow("a player chosen") << R"({"type":"player","player":9})" << 0 << 0 << false;
        QTest::newRow("a player past any roster")
            << R"({"type":"player","player":10})" << 0 << 1 << false;
        QTest::newRow("a negative player") << R"({"type":"player","player":-1})" << 0 << 1 << false;
        QTest::newRow("a player not whole") << R"({"type":"player","player":0.5})" << 0 << 1 << false;
        QTest::newRow("a player as text") << R"({"type":"player","player":"0"})" << 0 << 1 << false;
        QTest::newRow("a player of team 0")
            << R"({"type":"player","team":0,"player":0})" << 0 << 1 << false;
    }
    void a_message_is_acted_on_once_or_is_malformed()
    {
        QFETCH(QString, message);
        QFETCH(int, presses);
        QFETCH(int, malformed);
        QFETCH(bool, measured);
        PhoneLimits limits;
        HallServer server(limits, {{404, ""}, {403, ""}, {503, ""}, {400, ""}, {431, ""}});
        PhoneRegistry registry;
        int pressed = 0;
        PhoneRoster roster(
            server, -1, registry, limits,
            {[&](int, std::uint64_t, PhoneRoster::Clock::time_point) { ++pressed; }, nullptr,
             nullptr, nullptr, nullptr});
        boost::asio::io_context io;
        // A socket never opened: what the phone is sent waits in its queue.
        Upgrade upgrade{Stream(Meter(server.addresses(), server.limits(), "192.0.2.9"),
                               boost::asio::ip::tcp::socket(io)),
                        Request{}, "192.0.2.9"};
        auto socket = std::make_shared<WsSession>(
            server, std::move(upgrade), WsSession::Cap{32, 16384, std::chrono::seconds(1)});
        auto phone = std::make_shared<PhoneSession>(roster, socket, 1, 0);
        // The server's first ping goes out with id 1.
        phone->tick(PhoneSession::Clock::now());
        phone->message(message.toStdString(), true);
        QCOMPARE(pressed, presses);
        QCOMPARE(server.counts().presses, presses);
        QCOMPARE(server.counts().malformed, malformed);
        QCOMPARE(phone->round_trip_ms() >= 0, measured);
        socket->cut();
    }

    void a_binary_message_is_malformed()
    {
        PhoneLimits limits;
        HallServer server(limits, {{404, ""}, {403, ""}, {503, ""}, {400, ""}, {431, ""}});
        PhoneRegistry registry;
        PhoneRoster roster(server, -1, registry, limits, {});
        boost::asio::io_context io;
        Upgrade upgrade{Stream(Meter(server.addresses(), server.limits(), "192.0.2.9"),
                               boost::asio::ip::tcp::socket(io)),
                        Request{}, "192.0.2.9"};
        auto socket = std::make_shared<WsSession>(
            server, std::move(upgrade), WsSession::Cap{32, 16384, std::chrono::seconds(1)});
        PhoneSession phone(roster, socket, 1, 0);
        phone.message(R"({"type":"press"})", false);
        QCOMPARE(server.counts().presses, 0);
        QCOMPARE(server.counts().malformed, 1);
        socket->cut();
    }
};

QTEST_GUILESS_MAIN(PhoneMessagesTest)
#include "test_phone_messages.moc"
