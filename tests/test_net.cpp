// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The hall's server alone, without the program: the addresses' counts, the routes and doors, and
// the WebSocket session's limits, against a real server on loopback with an owner of the test's
// own.

#include "net/address_book.h"
#include "net/fan_out.h"
#include "net/hall_server.h"
#include "net/routes.h"
#include "net/ws_session.h"
#include "support/raw_client.h"

#include <QtTest>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/socket.h>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The n-th loopback address after 127.0.0.1.
std::string from(int n)
{
    return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(2 + n % 250);
}

// An owner that keeps what it is sent and sends it back.
class Echo final : public WsSession::Owner {
public:
    explicit Echo(std::shared_ptr<WsSession> socket)
        : socket(std::move(socket))
    {
    }
    void message(std::string_view payload, bool) override
    {
        ++messages;
        socket->send(std::make_shared<const std::string>(payload));
    }
    void left() override { gone = true; }

    std::shared_ptr<WsSession> socket;
    std::atomic<int> messages{0};
    std::atomic<bool> gone{false};
};

// A server on loopback with a page at /page and a WebSocket at /ws: t=good joins an Echo, any
// other token is refused with 4001.
struct Site {
    explicit Site(NetLimits limits = {}, WsSession::Cap cap = {32, 16384, 1s})
        : server(limits, answers())
    {
        std::string error;
        bool in_use = false;
        started = server.listen("127.0.0.1", 0, "127.0.0.1", error, in_use);
        Routes& routes = server.routes();
        const int section = routes.add_section({{403, "wrong host"}, {503, "off"}, true});
        Route page;
        page.path = "/page";
        page.section = section;
        page.body = std::make_shared<const std::string>("the page");
        page.type = "text/plain";
        routes.set(std::move(page));
        Route socket;
        socket.path = "/ws";
        socket.section = section;
        socket.credentials = {"t"};
        socket.accept = [this, cap](Upgrade&& upgrade) {
            auto session = std::make_shared<WsSession>(server, std::move(upgrade), cap);
            if (Query(session->query())["t"] != "good") {
                session->refuse(4001);
                return;
            }
            auto echo = std::make_shared<Echo>(session);
            {
                const std::lock_guard lock(mutex);
                echoes.push_back(echo);
            }
            session->accept(echo);
        };
        routes.set(std::move(socket));
        // Viewers of a fan-out at /screen, with v=seen.
        auto viewers = std::make_shared<FanOut>(server, FanOut::Codes{4001, 4004}, nullptr);
        fan = viewers.get();
        fan->set(true, "seen");
        server.keep(viewers);
        Route screen;
        screen.path = "/screen";
        screen.section = section;
        screen.credentials = {"v"};
        screen.accept = [this](Upgrade&& upgrade) { fan->accept(std::move(upgrade)); };
        routes.set(std::move(screen));
        if (started) server.run();
    }

    static HallServer::Answers answers()
    {
        return {{404, "no page"}, {403, "wrong host"}, {503, "full"}, {400, "bad"}, {431, "large"}};
    }

    // Carried out on the server's thread, and waited for.
    template <class Work> auto on_network(Work work)
    {
        std::packaged_task<decltype(work())()> task(std::move(work));
        auto result = task.get_future();
        server.post([&task] { task(); });
        return result.get();
    }

    std::shared_ptr<Echo> echo(std::size_t i)
    {
        const std::lock_guard lock(mutex);
        return i < echoes.size() ? echoes[i] : nullptr;
    }

    std::unique_ptr<RawClient> client(int address = 0, const std::string& token = "good")
    {
        auto raw = std::make_unique<RawClient>(server.port(), from(address));
        opened = raw->open_socket("t=" + token, "127.0.0.1", {}, "/ws");
        return raw;
    }

    HallServer server;
    FanOut* fan = nullptr;
    bool started = false;
    bool opened = false;
    std::mutex mutex;
    std::vector<std::shared_ptr<Echo>> echoes;
};

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds within = 5s)
{
    const auto until = Clock::now() + within;
    while (!done()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

} // namespace

class NetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RawClient::pump = nullptr; }

    // The counts of an address: its connections at once, its new connections a second, its
    // frames and bytes in a window, each window begun afresh once it is over.
    void an_address_is_held_to_its_windows()
    {
        NetLimits limits;
        limits.connections_per_address = 2;
        limits.connects_per_address_per_second = 3;
        limits.frames_per_address_per_window = 5;
        limits.bytes_per_address_per_window = 100;
        AddressBook book(limits);
        const auto t0 = Clock::now();
        const std::string ip = "192.0.2.1";
        QVERIFY(book.may_connect(ip, t0));
        book.connected(ip);
        QVERIFY(book.may_connect(ip, t0));
        book.connected(ip);
        // Two open: a third waits until one ends, though the rate would let it in.
        QVERIFY(!book.may_connect(ip, t0));
        book.disconnected(ip);
        // Four tries in the second: the rate is spent, whatever is open.
        QVERIFY(!book.may_connect(ip, t0 + 500ms));
        QVERIFY(book.may_connect(ip, t0 + 1s));
        QVERIFY(book.may_connect("192.0.2.2", t0));
        QCOMPARE(book.connections(ip), 1);

        for (int i = 0; i < limits.frames_per_address_per_window; ++i)
            QVERIFY(book.frame(ip, t0));
        QVERIFY(!book.frame(ip, t0 + 999ms));
        QVERIFY(book.frame(ip, t0 + 1s));
        QVERIFY(book.bytes(ip, 100, t0));
        QVERIFY(!book.bytes(ip, 1, t0));
        QVERIFY(book.bytes(ip, 100, t0 + 1s));
    }

    void an_address_is_forgotten_once_nothing_of_it_is_open()
    {
        NetLimits limits;
        limits.addresses_kept = 3;
        limits.address_memory = 60s;
        AddressBook book(limits);
        const auto t0 = Clock::now();
        QVERIFY(book.may_connect("192.0.2.1", t0));
        book.connected("192.0.2.1");
        QVERIFY(book.may_connect("192.0.2.2", t0));
        book.prune(t0 + 30s);
        QCOMPARE(book.size(), std::size_t(2));
        book.prune(t0 + 61s);
        // The one with a connection open is kept however long ago it was seen.
        QCOMPARE(book.size(), std::size_t(1));
        QCOMPARE(book.connections("192.0.2.1"), 1);
        // Over the number kept, the idle ones go at once; the open one never does.
        for (int i = 10; i < 20; ++i)
            book.frame("192.0.2." + std::to_string(i), t0 + 62s);
        book.prune(t0 + 62s);
        QVERIFY(book.size() <= std::size_t(limits.addresses_kept));
        QCOMPARE(book.connections("192.0.2.1"), 1);
    }

    void a_query_gives_the_first_of_each_value_cut_short_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("t");
        QTest::newRow("alone") << "t=abc"
                               << "abc";
        QTest::newRow("among others") << "k=1&t=abc&v=2"
                                      << "abc";
        QTest::newRow("the first of two") << "t=one&t=two"
                                          << "one";
        QTest::newRow("a name that only begins alike") << "tt=x&t=y"
                                                       << "y";
        QTest::newRow("none") << "k=1"
                              << "";
        QTest::newRow("no value") << "t"
                                  << "";
        QTest::newRow("a long one, cut") << "t=" + QString(100, 'a') << QString(64, 'a');
    }
    void a_query_gives_the_first_of_each_value_cut_short()
    {
        QFETCH(QString, query);
        QFETCH(QString, t);
        const std::string text = query.toStdString();
        QCOMPARE(QString::fromStdString(std::string(Query(text)["t"])), t);
    }

    // The links' Host from anyone; loopback's names only from this computer, and only as a
    // browser on it writes them.
    void the_doors_of_the_hall_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("from_here");
        QTest::addColumn<bool>("taken");
        QTest::newRow("the link's host from the hall") << "192.0.2.7:8765" << false << true;
        QTest::newRow("localhost from here") << "localhost:8765" << true << true;
        QTest::newRow("[::1] from here") << "[::1]:8765" << true << true;
        QTest::newRow("localhost from the hall") << "localhost:8765" << false << false;
        QTest::newRow("127.0.0.1 from the hall") << "127.0.0.1:8765" << false << false;
        QTest::newRow("another port") << "192.0.2.7:1" << false << false;
        QTest::newRow("no port") << "192.0.2.7" << false << false;
        QTest::newRow("in capitals") << "LOCALHOST:8765" << true << false;
        QTest::newRow("another name") << "evil.example:8765" << true << false;
        // Whole names only: the right one with more after it is another.
        QTest::newRow("the link's host and a digit more") << "192.0.2.7:87650" << false << false;
        QTest::newRow("the link's host and a name more") << "192.0.2.7:8765.evil" << false << false;
        QTest::newRow("localhost and a digit more") << "localhost:87650" << true << false;
        QTest::newRow("the link's host cut short") << "192.0.2.7:876" << false << false;
    }
    void the_doors_of_the_hall()
    {
        QFETCH(QString, host);
        QFETCH(bool, from_here);
        QFETCH(bool, taken);
        const Doors doors("192.0.2.7", 8765);
        const std::string name = host.toStdString();
        QCOMPARE(doors.host_for(name, from_here).empty(), !taken);
        QCOMPARE(doors.origin_allowed("http://" + name, from_here), taken);
        QVERIFY(!doors.origin_allowed("https://" + name, from_here));
    }

    void a_route_belongs_to_its_section()
    {
        Routes routes;
        const int phones = routes.add_section({{403, "old link"}, {503, "phones off"}, false});
        Route page;
        page.path = "/";
        page.section = phones;
        routes.set(page);
        page.type = "text/html";
        routes.set(page);
        QCOMPARE(routes.find("/")->type, std::string("text/html"));
        QVERIFY(!routes.find("/x"));
        QVERIFY(!routes.is_open(phones));
        QCOMPARE(routes.off(phones).status, 503u);
        routes.open(phones, true);
        QVERIFY(routes.is_open(phones));
        // The routes of no section are always served, and say what the hall says.
        QVERIFY(routes.is_open(-1));
        const Answer hall{403, "hall"};
        QCOMPARE(routes.wrong_host(-1, hall).page, std::string("hall"));
        QCOMPARE(routes.wrong_host(phones, hall).page, std::string("old link"));
        routes.remove("/");
        QVERIFY(!routes.find("/"));
    }

    // A refused socket is told why at once and holds no place, though its client never answers
    // the close; it is gone within the close's grace.
    void a_refused_socket_is_told_why_and_gives_its_place_back()
    {
        NetLimits limits;
        limits.open_slots = 1;
        Site site(limits);
        QVERIFY(site.started);
        auto refused = site.client(0, "wrong");
        QVERIFY(site.opened);
        const auto frame = refused->read_frame(1000);
        QVERIFY(frame && frame->opcode == RawClient::CLOSE);
        QCOMPARE(refused->close_code(), 4001);
        RawClient page(site.server.port(), from(1));
        QVERIFY(page.send("GET /page HTTP/1.1\r\nHost: 127.0.0.1:" +
                          std::to_string(site.server.port()) + "\r\n\r\n"));
        const std::string head = page.head();
        QVERIFY2(head.rfind("HTTP/1.1 200", 0) == 0, head.c_str());
        QVERIFY(refused->closed(static_cast<int>(limits.close_grace.count()) + 1000));
    }

    // Beast closes a connection for a bad frame with the protocol's code, and then at once, not
    // once its client has closed too: a client that never does holds nothing.
    void a_bad_frame_ends_the_connection_at_once()
    {
        Site site;
        auto client = site.client(0);
        QVERIFY(site.opened);
        QVERIFY(client->send_frame(RawClient::TEXT, "{}", true, false));
        const auto close = client->read_frame(1000);
        QVERIFY(close && close->opcode == RawClient::CLOSE);
        QCOMPARE(client->close_code(), 1002);
        QVERIFY(client->closed(1000));
        QVERIFY(eventually([&] { return site.echo(0)->gone.load(); }, 1s));
        QCOMPARE(site.server.counts().cut_off, 1);
    }

    // Every ping is answered by Beast before it is counted: over the rate it is still answered,
    // and counted as dropped; a message over the rate is read and dropped.
    void a_ping_over_the_rate_is_answered_and_dropped()
    {
        NetLimits limits;
        limits.rate_window = 10s;
        Site site(limits);
        auto client = site.client(0);
        QVERIFY(site.opened);
        const int over = 3;
        std::string pings;
        for (int i = 0; i < limits.frames_per_window + over; ++i)
            pings += RawClient::frame(RawClient::PING, "p");
        QVERIFY(client->send(pings));
        int pongs = 0;
        while (pongs < limits.frames_per_window + over) {
            const auto frame = client->read_frame(2000);
            QVERIFY(frame);
            pongs += frame->opcode == RawClient::PONG;
        }
        QCOMPARE(site.server.counts().dropped, over);
        QVERIFY(client->send_text("late"));
        QVERIFY(eventually([&] { return site.server.counts().dropped == over + 1; }));
        QCOMPARE(site.echo(0)->messages.load(), 0);
        QVERIFY(!client->closed(200));
    }

    // What Beast passes over without a word (an empty continuation) still costs its bytes: a
    // flood of them is cut off, and a few are nothing.
    void frames_no_count_sees_are_held_by_their_bytes()
    {
        NetLimits limits;
        limits.bytes_per_window = 8192;
        Site site(limits);
        auto few = site.client(0);
        auto flood = site.client(1);
        QVERIFY(site.opened);
        auto empties = [](int count) {
            std::string bytes = RawClient::frame(RawClient::TEXT, "", false);
            for (int i = 0; i < count; ++i)
                bytes += RawClient::frame(RawClient::CONTINUATION, "", false);
            return bytes;
        };
        // Six bytes each: a thousand within the window's bytes, five thousand far over it.
        QVERIFY(few->send(empties(1000)));
        (void)flood->send(empties(5000));
        QVERIFY(flood->closed(3000));
        QCOMPARE(site.server.counts().cut_off, 1);
        QVERIFY(few->send_frame(RawClient::CONTINUATION, "whole", true));
        const auto echoed = few->read_frame(2000);
        QVERIFY(echoed);
        QCOMPARE(echoed->payload, std::string("whole"));
    }

    // Messages wait up to the cap while the socket does not take them; past it nothing more is
    // queued, but for what is sent anyway, and room is made by dropping what waits.
    void what_waits_is_held_to_its_cap()
    {
        Site site({}, {4, 1 << 22, 60s});
        auto slow = site.client(0);
        QVERIFY(site.opened);
        const int small = 4096;
        ::setsockopt(slow->fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const auto echo = site.echo(0);
        QVERIFY(echo);
        const auto big = std::make_shared<const std::string>(300000, 'x');
        const std::vector<bool> queued = site.on_network([&] {
            echo->socket->set_send_buffer(small);
            std::vector<bool> taken;
            for (int i = 0; i < 6; ++i)
                taken.push_back(echo->socket->send(big));
            return taken;
        });
        QCOMPARE(queued, (std::vector<bool>{true, true, true, true, false, false}));
        QVERIFY(site.on_network([&] {
            echo->socket->send_anyway(big);
            echo->socket->drop_waiting();
            return echo->socket->send(big);
        }));
        QCOMPARE(site.server.counts().cut_off, 0);
    }

    // A write that takes no byte for the stall's time: the other end does not read, and is cut
    // off; one that reads is not.
    void a_socket_that_does_not_read_is_cut_off()
    {
        Site site({}, {32, 1 << 22, 300ms});
        auto stuck = site.client(0);
        auto reading = site.client(1);
        QVERIFY(site.opened);
        const int small = 4096;
        ::setsockopt(stuck->fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        const auto big = std::make_shared<const std::string>(2 << 20, 'x');
        site.on_network([&] {
            for (std::size_t i = 0; i < 2; ++i) {
                site.echo(i)->socket->set_send_buffer(small);
                site.echo(i)->socket->send(big);
            }
            return 0;
        });
        const auto whole = reading->read_frame(5000);
        QVERIFY(whole);
        QCOMPARE(whole->payload.size(), big->size());
        QVERIFY(stuck->closed(3000));
        QCOMPARE(site.server.counts().cut_off, 1);
        QVERIFY(reading->send_text("still here"));
        QVERIFY(reading->read_frame(2000));
    }

    // Every window begins afresh once it is over, the socket's and its address's, of frames and
    // of bytes: a client that keeps within each, window after window, stays however long it
    // goes on, though it sends many windows' worth.
    void a_client_within_every_window_stays_for_hundreds_of_frames()
    {
        NetLimits limits;
        limits.rate_window = 50ms;
        limits.frames_per_window = 10;
        limits.frames_per_address_per_window = 10;
        // The upgrade's head is read in the first window too.
        limits.bytes_per_window = 512;
        limits.bytes_per_address_per_window = 512;
        Site site(limits);
        auto client = site.client(0);
        QVERIFY(site.opened);
        const int bursts = 40;
        const int each = 8;
        std::string burst;
        for (int i = 0; i < each; ++i)
            burst += RawClient::frame(RawClient::TEXT, "press");
        for (int b = 0; b < bursts; ++b) {
            QVERIFY(client->send(burst));
            for (int i = 0; i < each; ++i)
                QVERIFY2(client->read_frame(2000), ("burst " + std::to_string(b)).c_str());
            // Past the window: the next burst begins one of its own.
            std::this_thread::sleep_for(limits.rate_window + 10ms);
        }
        QCOMPARE(site.echo(0)->messages.load(), bursts * each);
        const Counts counts = site.server.counts();
        QCOMPARE(counts.dropped, 0);
        QCOMPARE(counts.cut_off, 0);
        QVERIFY(!client->closed(200));
    }

    // Over the rate a message is dropped; the cut comes only past twice the rate, not at it.
    void the_cut_comes_past_twice_the_rate_data()
    {
        QTest::addColumn<int>("past");
        QTest::addColumn<bool>("cut");
        QTest::newRow("exactly twice the rate") << 0 << false;
        QTest::newRow("one past twice the rate") << 1 << true;
    }
    void the_cut_comes_past_twice_the_rate()
    {
        QFETCH(int, past);
        QFETCH(bool, cut);
        NetLimits limits;
        limits.rate_window = 10s;
        Site site(limits);
        auto client = site.client(0);
        QVERIFY(site.opened);
        const int rate = limits.frames_per_window;
        std::string frames;
        for (int i = 0; i < 2 * rate + past; ++i)
            frames += RawClient::frame(RawClient::TEXT, "m");
        QVERIFY(client->send(frames));
        for (int i = 0; i < rate; ++i)
            QVERIFY(client->read_frame(2000));
        QVERIFY(eventually([&] { return site.server.counts().dropped == rate; }));
        if (cut) {
            QVERIFY(client->closed(3000));
        } else {
            QVERIFY(!client->closed(300));
        }
        QCOMPARE(site.server.counts().cut_off, cut ? 1 : 0);
        QCOMPARE(site.echo(0)->messages.load(), rate);
    }

    // A viewer that does not read is behind once its cap of messages is passed, though what
    // waits is far within the cap of bytes: it is sent the whole state afresh, and cut off when
    // it passes the cap again.
    void a_viewer_that_does_not_read_is_behind_at_its_cap_of_messages()
    {
        NetLimits limits;
        limits.viewer_queue_bytes = 4 << 20;
        limits.max_snapshot_bytes = 4 << 20;
        limits.viewer_socket_buffer = 4096;
        // Neither the stall nor the second fall comes from the clock here.
        limits.viewer_catch_up = 30s;
        Site site(limits);
        // The whole state is far more than the kernel's buffers take: its write waits.
        const auto state = std::make_shared<const std::string>(1 << 20, 's');
        site.on_network([&] {
            site.fan->set_state(state);
            return 0;
        });
        RawClient viewer(site.server.port(), from(0));
        const int small = 4096;
        ::setsockopt(viewer.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        QVERIFY(viewer.open_socket("v=seen", "127.0.0.1", {}, "/screen"));
        QVERIFY(eventually([&] { return site.fan->count() == 1; }));
        const auto change = std::make_shared<const std::string>("{\"change\":1}");
        auto changes = [&](int count) {
            site.on_network([&] {
                for (int i = 0; i < count; ++i)
                    site.fan->change(change, state);
                return 0;
            });
            return site.server.counts();
        };
        // The state and a ping may wait with them: within the cap of 64 either way.
        QCOMPARE(changes(limits.viewer_queue_messages - 2).resnapshots, 0);
        QCOMPARE(changes(3).resnapshots, 1);
        QCOMPARE(site.server.counts().cut_off, 0);
        const Counts counts = changes(limits.viewer_queue_messages);
        QCOMPARE(counts.resnapshots, 1);
        QCOMPARE(counts.cut_off, 1);
        QVERIFY(viewer.closed(3000));
    }

    // The defaults the hall is run with, as the README gives them: written here as numbers, so
    // that a default changed by mistake is seen.
    void the_defaults_data()
    {
        QTest::addColumn<long long>("value");
        QTest::addColumn<long long>("expected");
        const NetLimits net;
        QTest::newRow("open slots") << (long long)net.open_slots << 64LL;
        QTest::newRow("connections per address") << (long long)net.connections_per_address << 8LL;
        QTest::newRow("connects per address per second")
            << (long long)net.connects_per_address_per_second << 10LL;
        QTest::newRow("addresses kept") << (long long)net.addresses_kept << 4096LL;
        QTest::newRow("address memory, ms") << (long long)net.address_memory.count() << 60000LL;
        QTest::newRow("head bytes") << (long long)net.max_head_bytes << 4096LL;
        QTest::newRow("body bytes") << (long long)net.max_body_bytes << 0LL;
        QTest::newRow("head timeout, ms") << (long long)net.head_timeout.count() << 5000LL;
        QTest::newRow("page timeout, ms") << (long long)net.page_timeout.count() << 10000LL;
        QTest::newRow("stall, ms") << (long long)net.stall.count() << 1000LL;
        QTest::newRow("message bytes") << (long long)net.max_message_bytes << 1024LL;
        QTest::newRow("frames per window") << (long long)net.frames_per_window << 20LL;
        QTest::newRow("rate window, ms") << (long long)net.rate_window.count() << 1000LL;
        QTest::newRow("frames per address per window")
            << (long long)net.frames_per_address_per_window << 100LL;
        QTest::newRow("bytes per window") << (long long)net.bytes_per_window << 32768LL;
        QTest::newRow("bytes per address per window")
            << (long long)net.bytes_per_address_per_window << 65536LL;
        QTest::newRow("send queue messages") << (long long)net.send_queue_messages << 32LL;
        QTest::newRow("send queue bytes") << (long long)net.send_queue_bytes << 16384LL;
        QTest::newRow("idle timeout, ms") << (long long)net.idle_timeout.count() << 30000LL;
        QTest::newRow("close grace, ms") << (long long)net.close_grace.count() << 2000LL;
        QTest::newRow("viewer slots") << (long long)net.viewer_slots << 64LL;
        QTest::newRow("viewers per address") << (long long)net.viewers_per_address << 4LL;
        QTest::newRow("viewer queue messages") << (long long)net.viewer_queue_messages << 64LL;
        QTest::newRow("viewer queue bytes") << (long long)net.viewer_queue_bytes << 65536LL;
        QTest::newRow("viewer catch-up, ms") << (long long)net.viewer_catch_up.count() << 1000LL;
        QTest::newRow("viewer socket buffer") << (long long)net.viewer_socket_buffer << 65536LL;
        QTest::newRow("viewer ping interval, ms")
            << (long long)net.viewer_ping_interval.count() << 5000LL;
        QTest::newRow("snapshot bytes") << (long long)net.max_snapshot_bytes << 262144LL;
        QTest::newRow("picture bytes") << (long long)net.max_picture_bytes << 16777216LL;
    }
    void the_defaults()
    {
        QFETCH(long long, value);
        QFETCH(long long, expected);
        QCOMPARE(value, expected);
    }
};

QTEST_GUILESS_MAIN(NetTest)
#include "test_net.moc"
