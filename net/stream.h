// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/address_book.h"
#include "net/limits.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/basic_stream.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/rate_policy.hpp>
#include <boost/beast/core/role.hpp>

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>

// The rate policy of every socket of the hall (Beast's basic_stream calls it around each read and
// write): it counts what the socket reads against its own window and its address's, and watches
// its writes for one that takes no byte. It stands for the socket in its address's count of
// connections, from the moment the socket comes in until the stream that holds it is gone, so the
// count follows a socket from a page fetch into its WebSocket to its close. On the network's
// thread only.
class Meter {
public:
    using Clock = std::chrono::steady_clock;

    Meter() = default;
    Meter(AddressBook& book, const NetLimits& limits, std::string ip);
    Meter(Meter&& other) noexcept;
    Meter& operator=(Meter&&) = delete;
    ~Meter();

    const std::string& address() const { return ip_; }
    // Over its own or its address's bytes in a window: the socket is to be cut off.
    bool flooded() const { return flooded_; }
    // A write has waited at least this long without taking a byte.
    bool stalled(Clock::time_point now, Clock::duration after) const
    {
        return writing_ && now - write_began_ >= after;
    }

private:
    friend class boost::beast::rate_policy_access;
    static constexpr std::size_t ALL = std::numeric_limits<std::size_t>::max();

    std::size_t available_read_bytes() const { return ALL; }
    std::size_t available_write_bytes();
    void transfer_read_bytes(std::size_t count);
    void transfer_write_bytes(std::size_t count);
    void on_timer() {}

    AddressBook* book_ = nullptr;
    const NetLimits* limits_ = nullptr;
    std::string ip_;
    Clock::time_point window_began_{};
    std::size_t read_in_window_ = 0;
    bool flooded_ = false;
    bool writing_ = false;
    Clock::time_point write_began_{};
};

using Stream =
    boost::beast::basic_stream<boost::asio::ip::tcp, boost::asio::any_io_executor, Meter>;

// What Beast does with a hall's socket at the end of a WebSocket's close, found by argument-
// dependent lookup before its own: the socket is closed at once. Beast's own reads on, with no
// time limit, until the other end sends or closes, which a client that has stopped reading never
// does; and when Beast closes a connection for a bad frame, it tells its reader why only after
// that.
template <class Handler>
void async_teardown(boost::beast::role_type, Stream& stream, Handler&& handler)
{
    boost::beast::error_code ignored;
    stream.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
    stream.socket().close(ignored);
    boost::asio::post(stream.get_executor(),
                      boost::beast::bind_front_handler(std::forward<Handler>(handler),
                                                       boost::beast::error_code{}));
}
