// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whatever a connection sends the hall's server: the bytes go to the real server on loopback (its
// Visitor reads and routes the head with Beast's parser, its Doors judge Host and Origin, and an
// upgrade it hands over is a WebSocket whose frames Beast reads), and what comes back is checked
// against the request as Beast's own parser reads it here. "{port}" in an input stands for the
// server's port, so that the seeds can name the right Host and Origin.

#include "net/fan_out.h"
#include "net/hall_server.h"
#include "net/routes.h"
#include "net/ws_session.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace http = boost::beast::http;
using namespace std::chrono_literals;

namespace {

constexpr const char* LINK_HOST = "192.0.2.7";

void fail(const char* why)
{
    std::fprintf(stderr, "fuzz_hall_head: %s\n", why);
    __builtin_trap();
}

std::string_view view(boost::beast::string_view text)
{
    return {text.data(), text.size()};
}

// Sends back what it is sent.
class Echo final : public WsSession::Owner {
public:
    explicit Echo(std::shared_ptr<WsSession> socket)
        : socket_(std::move(socket))
    {
    }
    void message(std::string_view payload, bool) override
    {
        socket_->send(std::make_shared<const std::string>(payload));
    }
    void left() override { socket_.reset(); }

private:
    std::shared_ptr<WsSession> socket_;
};

struct Hall {
    Hall()
        : server(limits(), {{404, "no page"}, {403, "wrong host"}, {503, "full"}, {400, "bad"},
                            {431, "large"}},
                 // Everyone is of the hall: loopback's names are no door for the fuzzer.
                 [](const std::string&) { return false; })
    {
        std::string error;
        bool in_use = false;
        if (!server.listen("127.0.0.1", 0, LINK_HOST, error, in_use)) fail(error.c_str());
        link = std::string(LINK_HOST) + ":" + std::to_string(server.port());
        Routes& routes = server.routes();
        const int open = routes.add_section({{403, "old link"}, {503, "off"}, true});
        const int off = routes.add_section({{403, "old link"}, {503, "off"}, false});
        Route page;
        page.path = "/page";
        page.section = open;
        page.body = std::make_shared<const std::string>("the page");
        page.type = "text/plain";
        page.csp = "connect-src ws://{host}";
        page.admits = [](const Query& query) { return query["k"] != "no"; };
        page.refused = {403, "refused"};
        routes.set(page);
        page.path = "/closed";
        page.section = off;
        page.admits = nullptr;
        routes.set(page);
        Route socket;
        socket.path = "/ws";
        socket.section = open;
        socket.credentials = {"t"};
        socket.accept = [this](Upgrade&& upgrade) {
            handed(upgrade, "/ws", "t");
            auto session = std::make_shared<WsSession>(server, std::move(upgrade),
                                                       WsSession::Cap{32, 16384, 1s});
            if (Query(session->query())["t"] != "good") {
                session->refuse(4001);
                return;
            }
            session->accept(std::make_shared<Echo>(session));
        };
        routes.set(socket);
        auto viewers = std::make_shared<FanOut>(server, FanOut::Codes{4001, 4004}, nullptr);
        fan = viewers.get();
        fan->set(true, "seen");
        fan->set_state(std::make_shared<const std::string>("{\"state\":1}"));
        server.keep(viewers);
        Route screen;
        screen.path = "/screen";
        screen.section = open;
        screen.credentials = {"v"};
        screen.accept = [this](Upgrade&& upgrade) {
            handed(upgrade, "/screen", "v");
            fan->accept(std::move(upgrade));
        };
        routes.set(screen);
        server.run();
    }

    static NetLimits limits()
    {
        NetLimits limits;
        // One fuzzer, many connections a second: the per-address counts would only shut it out.
        limits.connections_per_address = 1 << 20;
        limits.connects_per_address_per_second = 1 << 20;
        limits.frames_per_address_per_window = 1 << 20;
        limits.bytes_per_address_per_window = 1 << 30;
        limits.head_timeout = 2s;
        limits.page_timeout = 2s;
        return limits;
    }

    // Only what a browser of the hall sends is handed over: the links' own Host and Origin, a
    // GET of HTTP/1.1 to the route's path, the protocol's version and a key, and a credential.
    void handed(const Upgrade& upgrade, std::string_view path, std::string_view credential)
    {
        const Request& request = upgrade.request;
        const std::string_view target = view(request.target());
        if (request.method() != http::verb::get || request.version() != 11)
            fail("an upgrade not a GET of HTTP/1.1");
        if (target.substr(0, target.find('?')) != path) fail("an upgrade to another path");
        if (view(request[http::field::host]) != link) fail("an upgrade by another Host");
        if (view(request[http::field::origin]) != "http://" + link)
            fail("an upgrade from another Origin");
        if (request[http::field::sec_websocket_version] != "13") fail("another version");
        if (request[http::field::sec_websocket_key].size() != 24) fail("a key not of 16 bytes");
        if (!boost::beast::websocket::is_upgrade(request)) fail("not an upgrade");
        if (Query(query_of(request))[credential].empty()) fail("an upgrade with no credential");
        upgrades.fetch_add(1);
    }

    HallServer server;
    std::string link;
    FanOut* fan = nullptr;
    std::atomic<int> upgrades{0};
};

Hall& hall()
{
    static Hall* const hall = new Hall;
    return *hall;
}

// Every address of 127.0.0.0/8 in turn: a port of each is in use for a moment only.
int connect_from(std::uint32_t n, std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) fail("no socket");
    // Closed with a reset: no TIME_WAIT piles up over millions of runs.
    const linger at_once{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &at_once, sizeof at_once);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(0x7f000000u | (1 + n % 0xfffffd));
    ::bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Everything until the server closes: every answer and refusal ends the connection.
std::string exchange(const std::string& bytes, std::uint32_t n, std::uint16_t port)
{
    // The fuzzer's own side may run out of a moment's ports: another address then.
    int fd = -1;
    for (std::uint32_t attempt = 0; fd < 0 && attempt < 8; ++attempt)
        fd = connect_from(n + attempt * 7919, port);
    if (fd < 0) {
        std::perror("connect");
        fail("cannot connect");
    }
    std::size_t sent = 0;
    std::string answer;
    bool closed = false;
    const auto until = std::chrono::steady_clock::now() + 6s;
    while (!closed) {
        if (std::chrono::steady_clock::now() > until) fail("the server never closed");
        pollfd p{fd, static_cast<short>(POLLIN | (sent < bytes.size() ? POLLOUT : 0)), 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        if (p.revents & POLLOUT) {
            const ssize_t wrote =
                ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote < 0) {
                sent = bytes.size();
            } else {
                sent += static_cast<std::size_t>(wrote);
            }
            if (sent == bytes.size()) ::shutdown(fd, SHUT_WR);
        }
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                closed = true;
            else if (answer.size() < (1u << 20))
                answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    return answer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::uint32_t runs = 0;
    Hall& h = hall();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string port = std::to_string(h.server.port());
    for (std::size_t at; (at = bytes.find("{port}")) != std::string::npos;)
        bytes.replace(at, 6, port);

    // The request as Beast reads it, for what the answer may be.
    http::request_parser<http::empty_body> parser;
    parser.eager(false);
    parser.header_limit(1 << 20);
    boost::beast::error_code error;
    parser.put(boost::asio::buffer(bytes), error);
    const bool whole = !error && parser.is_header_done();

    const int upgrades_before = h.upgrades.load();
    const std::string answer = exchange(bytes, runs++, h.server.port());
    if (answer.empty()) return 0;
    if (answer.size() < 12 || answer.compare(0, 9, "HTTP/1.1 ") != 0) fail("not an answer");
    const std::string status = answer.substr(9, 3);
    if (status == "101") {
        if (h.upgrades.load() == upgrades_before) fail("101 for an upgrade never handed over");
        return 0;
    }
    if (status == "200") {
        if (!whole) fail("a page for a head that is not whole");
        const auto& request = parser.get();
        const std::string_view target = view(request.target());
        if (request.method() != http::verb::get) fail("a page for another method");
        if (target.substr(0, target.find('?')) != "/page") fail("a page for another path");
        if (view(request[http::field::host]) != h.link) fail("a page for another Host");
        if (request.find(http::field::upgrade) != request.end()) fail("a page for an upgrade");
        if (answer.find("connect-src ws://" + h.link + "\r\n") == std::string::npos)
            fail("a policy not of the request's Host");
        return 0;
    }
    if (status != "400" && status != "403" && status != "404" && status != "431" &&
        status != "503")
        fail("an answer of another status");
    return 0;
}
