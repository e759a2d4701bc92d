// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_limits.h"
#include "buzzers/round_trip.h"

#include <boost/asio/ip/tcp.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class PhoneGate;

// One phone's WebSocket, on the network's thread: the frames (read here, since every frame,
// control and continuation frames too, counts against the phone's rate, and an unmasked one ends
// the connection), the messages, the phone's clock and its round trip as this end measures it,
// and what it is sent, in a queue with a cap. A session that was refused only says why and goes.
//
// A browser screen's viewer is a session too, with the same frame reader and rate, but it only
// reads: any message of its own closes it, it is pinged by the protocol's own ping frames (which
// the browser answers), and when it falls behind its queue is dropped for a fresh snapshot rather
// than it being cut off at once.
class PhoneSession final : public std::enable_shared_from_this<PhoneSession> {
public:
    using Clock = std::chrono::steady_clock;
    using Socket = boost::asio::ip::tcp::socket;

    // Close codes the page knows.
    enum Code : std::uint16_t {
        GOING_AWAY = 1001,
        PROTOCOL = 1002,
        POLICY = 1008,
        TOO_BIG = 1009,
        BAD_TOKEN = 4001,
        LOCKED = 4002,
        SENT_AWAY = 4003,
        FULL = 4004,
        REPLACED = 4005,
        ADDRESS_FULL = 4006,
    };

    PhoneSession(PhoneGate& gate, Socket socket, std::string address, std::string already_read);

    // Begins reading, after the handshake's answer has been queued.
    void begin(std::string handshake_answer, std::uint64_t device, int team);
    // The same, as a viewer of the browser screen, which is sent the snapshot first.
    void begin_viewer(std::string handshake_answer, const std::string& snapshot);
    bool viewer() const { return viewer_; }
    // A change of the screen; when the viewer is behind, the snapshot goes instead.
    void send_change(const std::string& change, const std::string& snapshot);
    // Answers the handshake, says why it was refused and closes.
    void refuse(std::string handshake_answer, Code code);

    void send_text(const std::string& text);
    void close(Code code);
    // At once, without a word: the phone does not read, floods or is done.
    void cut();

    // Called by the gate's sweep: pings, idle and closing deadlines.
    void tick(Clock::time_point now);

    bool joined() const { return (device_ != 0 || viewer_) && !closing_; }
    bool closed() const { return closed_; }
    std::uint64_t device() const { return device_; }
    int team() const { return team_; }
    const std::string& address() const { return address_; }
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

private:
    void read();
    void take(std::size_t bytes);
    // False once the connection is to go.
    bool frames();
    void message(bool text);
    void handle_text(const std::string& text);
    // False when the frame did not fit: the session is then cut off, or, for a viewer, was not
    // and must be put right.
    bool queue(std::string frame);
    // Past the cap: the handshake, a snapshot.
    void push(std::string frame);
    void fell_behind(const std::string& snapshot);
    void write();
    void finish();
    bool within_rate();

    PhoneGate& gate_;
    Socket socket_;
    std::string address_;
    std::vector<unsigned char> buffer_;
    std::size_t filled_ = 0;
    std::string message_;
    bool in_message_ = false;
    bool message_text_ = false;
    bool message_dropped_ = false;

    std::deque<std::string> out_;
    std::size_t out_bytes_ = 0;
    bool writing_ = false;

    std::uint64_t device_ = 0;
    int team_ = -1;
    bool viewer_ = false;
    Clock::time_point resnapshot_at_{};
    bool resnapshotted_ = false;
    bool closing_ = false;
    bool closed_ = false;
    Clock::time_point closing_since_;
    Clock::time_point last_heard_;
    Clock::time_point window_began_;
    int in_window_ = 0;

    Clock::time_point next_ping_;
    std::uint32_t ping_id_ = 0;
    std::array<std::pair<std::uint32_t, Clock::time_point>, 4> pings_out_{};
    RoundTrip trip_;
};
