// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/hall_server.h"

#include "net/visitor.h"
#include "net/ws_session.h"

#include <boost/asio/post.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <array>
#include <sstream>

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Takes the hall's connections and decides which get a place: each new socket is held to its
// address's limits, then to the open slots, and becomes a Visitor or is turned away. listen must
// succeed before run, which uses the acceptor and timer made there and starts two chains that
// renew themselves, accept and sweep. While the thread runs, the visitors, sessions and address
// book are its own and no lock is taken on them here. The destructor has that thread shut itself
// down, joins it, then frees what is left in a set order.
constexpr auto SWEEP_EVERY = 100ms;

asio::ip::address normal_address(const tcp::endpoint& endpoint)
{
    auto ip = endpoint.address();
    if (ip.is_v6() && ip.to_v6().is_v4_mapped())
        ip = asio::ip::make_address_v4(asio::ip::v4_mapped, ip.to_v6());
    return ip;
}

} // namespace

HallServer::HallServer(const NetLimits& limits, Answers answers, LoopbackPeer loopback_peer)
    : limits_(limits)
    , answers_(std::move(answers))
    , loopback_peer_(std::move(loopback_peer))
    , book_(limits_)
{
}

HallServer::~HallServer()
{
    if (!io_) return;
    // There is no thread to end when listen failed or run was not called. The join also means that
    // the server must not be destroyed from its own thread.
    if (thread_.joinable()) {
        asio::post(*io_, [this] { shut_down(); });
        thread_.join();
    }
    // Whatever holds a socket goes before the io_context it was made on.
    visitors_.clear();
    sessions_.clear();
    routes_ = Routes();
    tickers_.clear();
    kept_.clear();
    sweeper_.reset();
    acceptor_.reset();
    // Handlers that did not run are destroyed here, with whatever they hold. book_ is still alive
    // then, for the Meter of any socket among them.
    io_.reset();
}

bool HallServer::listen(const std::string& address, std::uint16_t port,
                        const std::string& link_host, std::string& error, bool& in_use)
{
    in_use = false;
    // The 1 tells asio that a single thread will run it.
    io_ = std::make_unique<asio::io_context>(1);
    acceptor_ = std::make_unique<tcp::acceptor>(*io_);
    beast::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (!ec) {
        const tcp::endpoint endpoint(ip, port);
        acceptor_->open(endpoint.protocol(), ec);
        // Lets a restart bind the port while old connections on it are still in TIME_WAIT.
        if (!ec) acceptor_->set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_->bind(endpoint, ec);
        if (!ec) acceptor_->listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        in_use = ec == asio::error::address_in_use;
        error = ec.message();
        acceptor_.reset();
        return false;
    }
    // Read back, since port 0 leaves the choice to the system; the doors need the real number to
    // compare with a Host.
    port_ = acceptor_->local_endpoint().port();
    doors_ = Doors(link_host, port_);
    std::ostringstream full;
    full << answer_of(answers_.full);
    full_answer_ = full.str();
    sweeper_ = std::make_unique<asio::steady_timer>(*io_);
    return true;
}

void HallServer::add_ticker(std::function<void(Clock::time_point)> tick)
{
    tickers_.push_back(std::move(tick));
}

void HallServer::run()
{
    // Both come before the thread: the pending accept and timer are the work without which
    // io_->run() would return at once. The first sweep, tickers included, thus runs on the
    // caller's thread.
    accept();
    sweep();
    thread_ = std::thread([this] { io_->run(); });
}

void HallServer::post(std::function<void()> work)
{
    asio::post(*io_, std::move(work));
}

void HallServer::watch(const std::shared_ptr<WsSession>& session)
{
    // Held weakly: being watched does not keep a session alive, and the sweep drops those that
    // have ended.
    sessions_.push_back(session);
}

void HallServer::accept()
{
    acceptor_->async_accept([this](const beast::error_code& error, tcp::socket socket) {
        // A handler already queued when shut_down closes the acceptor ends the chain here.
        if (!acceptor_->is_open()) return;
        if (!error) arrived(std::move(socket));
        // Out of descriptors and the like: the next try comes with the next connection.
        accept();
    });
}

// Closed at once, but told why if the socket takes the few bytes without a wait. What the
// browser sent already is read first: closing with it unread would reset the connection and
// could lose the answer.
void HallServer::turn_away(tcp::socket& socket)
{
    tally_.add(&Counts::refused_connections);
    beast::error_code ignored;
    // The read and write below then return at once, whatever the peer does, and cannot hold up the
    // network's thread.
    socket.non_blocking(true, ignored);
    std::array<char, 4096> sink;
    socket.read_some(asio::buffer(sink), ignored);
    socket.write_some(asio::buffer(full_answer_), ignored);
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
}

void HallServer::arrived(tcp::socket socket)
{
    const auto now = Clock::now();
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    // The peer is already gone; the socket closes as it leaves scope.
    if (ec) return;
    socket.set_option(tcp::no_delay(true), ec);
    const asio::ip::address peer = normal_address(remote);
    const std::string ip = peer.to_string();
    const bool loopback = loopback_peer_ ? loopback_peer_(ip) : peer.is_loopback();
    // Asked before a Meter exists: a connection refused here was not entered in the book as
    // connected, so it has nothing to give back.
    if (!book_.may_connect(ip, now)) {
        turn_away(socket);
        return;
    }
    if (static_cast<int>(visitors_.size()) >= limits_.open_slots) {
        // The oldest that holds its place for nothing gives it: an honest head is whole in a
        // moment, and an honest transfer moves.
        const auto oldest = std::find_if(visitors_.begin(), visitors_.end(),
                                         [now](const auto& v) { return v->evictable(now); });
        if (oldest == visitors_.end()) {
            turn_away(socket);
            return;
        }
        tally_.add(&Counts::evicted);
        (*oldest)->cut();
    }
    auto visitor = std::make_shared<Visitor>(
        *this, Stream(Meter(book_, limits_, ip), std::move(socket)), loopback);
    visitors_.push_back(visitor);
    // visitor_done erases by this iterator, so it is set before begin. Being a list's, it stays
    // good while other visitors come and go.
    visitor->where = std::prev(visitors_.end());
    visitor->begin();
}

void HallServer::visitor_done(Visitor& visitor)
{
    // Kept alive to the end of its own handler.
    const std::shared_ptr<Visitor> self = visitor.shared_from_this();
    // The iterator is spent after this, so a visitor may be done only once.
    visitors_.erase(visitor.where);
}

void HallServer::sweep()
{
    const auto now = Clock::now();
    // Gathered first and cut afterwards, since a cut that ends in visitor_done would change the
    // list being walked.
    std::vector<std::shared_ptr<Visitor>> flooding;
    for (const auto& visitor : visitors_)
        if (visitor->flooded()) flooding.push_back(visitor);
    for (const auto& visitor : flooding) {
        tally_.add(&Counts::cut_off);
        visitor->cut();
    }
    // Strong references keep each session alive through its tick, and leave sessions_ free to grow
    // if a tick leads to watch.
    std::vector<std::shared_ptr<WsSession>> live;
    for (const auto& session : sessions_)
        if (auto held = session.lock()) live.push_back(std::move(held));
    std::erase_if(sessions_,
                  [](const std::weak_ptr<WsSession>& session) { return session.expired(); });
    for (const auto& session : live)
        session->tick(now);
    for (const auto& tick : tickers_)
        tick(now);
    // The sweep comes every 100 ms, the pruning at most once a second: about every tenth sweep.
    if (now - pruned_at_ >= 1s) {
        pruned_at_ = now;
        book_.prune(now);
    }
    // Set again only once the work is done, so a slow sweep delays the next one and they never
    // overlap. A cancelled wait comes back with an error and ends the chain.
    sweeper_->expires_after(SWEEP_EVERY);
    sweeper_->async_wait([this](const beast::error_code& error) {
        if (!error && acceptor_ && acceptor_->is_open()) sweep();
    });
}

void HallServer::shut_down()
{
    beast::error_code ignored;
    acceptor_->close(ignored);
    sweeper_->cancel();
    // A copy of the list, for the same reason as in the sweep; it also keeps each visitor alive
    // through its cut.
    for (const auto& visitor : std::list(visitors_))
        visitor->cut();
    for (const auto& session : sessions_)
        if (auto held = session.lock()) held->cut();
    io_->stop();
}
