// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/routes.h"
#include "net/stream.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

class HallServer;

// One WebSocket on Beast's stream, for whoever owns it (a phone, a viewer), on the network's
// thread. Beast reads the frames and checks them (masks, reserved bits, opcodes, control frames'
// sizes, continuations, the message's size); every control frame is counted through its control
// callback and every message as it is read, against the socket's rate and its address's, and the
// socket's Meter counts its bytes, which bounds the frames that Beast passes over. What it is
// sent waits in a queue with a cap, of messages shared with whoever else is sent the same.
class WsSession final : public std::enable_shared_from_this<WsSession> {
public:
    using Clock = std::chrono::steady_clock;
    using Message = std::shared_ptr<const std::string>;

    // The protocol's own close codes; an owner has its own, from 4000.
    enum Code : std::uint16_t { GOING_AWAY = 1001, POLICY = 1008, TOO_BIG = 1009 };

    class Owner {
    public:
        virtual ~Owner() = default;
        // A whole message, within the rate.
        virtual void message(std::string_view payload, bool text) = 0;
        // It is closing or gone: the owner lets it go. Once.
        virtual void left() = 0;
    };

    // What may wait to be sent, and how long a write may take no byte before the socket is cut
    // off for not reading.
    struct Cap {
        int messages = 0;
        std::size_t bytes = 0;
        Clock::duration stall{};
    };

    WsSession(HallServer& server, Upgrade&& upgrade, Cap cap);

    const std::string& address() const { return address_; }
    std::string_view query() const { return query_of(request_); }
    // Answers the handshake, then reads for its owner; what is sent meanwhile waits for it.
    void accept(std::weak_ptr<Owner> owner);
    // Answers the handshake, says why with its close code, and goes. It holds no place but its
    // address's count of connections, and that only until its client closes.
    void refuse(std::uint16_t code);

    // False, and nothing queued, when it would pass the cap.
    bool send(Message text);
    // Past the cap: what a viewer is given at its join, and when it falls behind.
    void send_anyway(Message text);
    bool ping();
    // What waits, but for what is on its way: half a message would break the stream.
    void drop_waiting();
    void set_send_buffer(int bytes);

    // The close handshake, with its code, after what waits.
    void close(std::uint16_t code);
    // At once, without a word.
    void cut();
    bool open() const { return !closing_ && !closed_; }

    // From the server's sweep: floods, stalls, silence, a close that does not finish.
    void tick(Clock::time_point now);

private:
    struct Item {
        enum Kind { TEXT, PING, CLOSE } kind = TEXT;
        Message text;
        std::uint16_t code = 0;
    };

    void read();
    void received(const boost::beast::error_code& error);
    bool within_rate();
    void push(Item item);
    void write();
    void written(const boost::beast::error_code& error);
    void end();

    HallServer& server_;
    boost::beast::websocket::stream<Stream> ws_;
    Request request_;
    std::string address_;
    Cap cap_;
    boost::beast::flat_buffer buffer_;
    std::weak_ptr<Owner> owner_;

    std::deque<Item> out_;
    std::size_t out_bytes_ = 0;
    bool accepted_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closed_ = false;
    bool left_ = false;
    Clock::time_point closing_since_{};
    Clock::time_point last_heard_{};
    Clock::time_point window_began_{};
    int in_window_ = 0;
};
