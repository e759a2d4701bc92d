// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/routes.h"
#include "net/stream.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <array>
#include <chrono>
#include <list>
#include <memory>
#include <string_view>

class HallServer;

// The whole answer of a refusal: its page under the strict headers, and the connection closed.
boost::beast::http::response<boost::beast::http::string_body> answer_of(const Answer& answer);

// One connection until its owner is known: its head read within its limits and time, then the
// route's page served, an error answered, or its WebSocket upgrade handed to the route's owner.
// One request per connection: the head limit holds for every request there is. On the network's
// thread.
class Visitor final : public std::enable_shared_from_this<Visitor> {
public:
    using Clock = std::chrono::steady_clock;

    Visitor(HallServer& server, Stream stream, bool loopback_peer);

    void begin();
    // At once, without a word: evicted, flooding, or the server is going.
    void cut();
    // It holds its place for nothing: a head still arriving, an answer sent whose client has yet
    // to close, or a transfer that has stalled.
    bool evictable(Clock::time_point now) const;
    bool flooded() const { return !done_ && stream_.rate_policy().flooded(); }

    std::list<std::shared_ptr<Visitor>>::iterator where;

private:
    void head(const boost::beast::error_code& error, std::size_t bytes);
    void serve(const Route& route, std::string_view query);
    void upgrade(const Route& route, std::string_view query);
    void page(const Route& route, const std::string& host);
    void refuse(const Answer& answer);
    template <class Response>
    void send(std::shared_ptr<Response> response, std::shared_ptr<const void> keep = {});
    void drain();
    void finish();

    HallServer& server_;
    Stream stream_;
    // From this computer itself.
    bool loopback_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request_parser<boost::beast::http::empty_body> parser_;
    std::array<char, 4096> sink_{};
    bool answering_ = false;
    bool lingering_ = false;
    bool done_ = false;
    bool finished_ = false;
};
