// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/address_book.h"
#include "net/counts.h"
#include "net/limits.h"
#include "net/routes.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class Visitor;
class WsSession;

// The hall's server, on a thread of its own with its own io_context: it listens, keeps every
// connection within the limits of its address and of the open places, hands each to a Visitor
// that reads its request and serves its route, and ticks every socket on it. What it serves is
// put on it before it runs (listen, then the routes and their owners, then run); after that the
// event loop only posts to it. One server is one start: stopping is destroying it, which cuts
// every connection and destroys what was kept on it, on the caller's thread once its own has
// ended.
class HallServer {
public:
    using Clock = std::chrono::steady_clock;
    // Whether a peer's address is this computer's own; by default, loopback's.
    using LoopbackPeer = std::function<bool(const std::string& address)>;

    // What it says to a request no route takes, in the program's language.
    struct Answers {
        Answer no_page;
        Answer wrong_host; // for the routes of no section
        Answer full;       // sent to a connection closed at once, if it takes it without a wait
        Answer bad_request;
        Answer too_large;
    };

    HallServer(const NetLimits& limits, Answers answers, LoopbackPeer loopback_peer = {});
    ~HallServer();
    HallServer(const HallServer&) = delete;
    HallServer& operator=(const HallServer&) = delete;

    // Binds; the error's text is set when it fails. link_host is the address the links name:
    // with the port, the only Host and Origin taken from the hall.
    bool listen(const std::string& address, std::uint16_t port, const std::string& link_host,
                std::string& error, bool& in_use);
    std::uint16_t port() const { return port_; }

    // Before run: what it serves, and what the sweep ticks. Kept objects live as long as it does
    // and are destroyed after its thread has ended.
    Routes& routes() { return routes_; }
    void add_ticker(std::function<void(Clock::time_point)> tick);
    void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }
    void run();

    // From the event loop: carried out on the network's thread, in order.
    void post(std::function<void()> work);

    // Any thread.
    Counts counts() const { return tally_.read(); }

    // The network's thread's.
    boost::asio::io_context& io() { return *io_; }
    const NetLimits& limits() const { return limits_; }
    const Answers& answers() const { return answers_; }
    const Doors& doors() const { return doors_; }
    AddressBook& addresses() { return book_; }
    Tally& tally() { return tally_; }
    // Ticked by the sweep (idle, stalls, floods, closing) until it ends.
    void watch(const std::shared_ptr<WsSession>& session);
    // A visitor is done: its place is given back (its socket, if it still has one, goes with it).
    void visitor_done(Visitor& visitor);

private:
    void accept();
    void arrived(boost::asio::ip::tcp::socket socket);
    void turn_away(boost::asio::ip::tcp::socket& socket);
    void sweep();
    void shut_down();

    NetLimits limits_;
    Answers answers_;
    LoopbackPeer loopback_peer_;
    std::uint16_t port_ = 0;
    Doors doors_;
    Routes routes_;
    Tally tally_;
    // Before anything that holds a socket: a socket's Meter gives its connection back to it.
    AddressBook book_;
    // The whole answer sent to a connection over a limit, made once.
    std::string full_answer_;

    std::unique_ptr<boost::asio::io_context> io_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::unique_ptr<boost::asio::steady_timer> sweeper_;
    std::vector<std::function<void(Clock::time_point)>> tickers_;
    std::vector<std::shared_ptr<void>> kept_;
    // The network's thread's.
    std::list<std::shared_ptr<Visitor>> visitors_;
    std::vector<std::weak_ptr<WsSession>> sessions_;
    Clock::time_point pruned_at_{};
    std::thread thread_;
};
