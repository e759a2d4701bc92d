// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/ws_session.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>

class HallServer;
struct Upgrade;

// Read-only viewers of one state that changes (the browser screen), in places of their own: each
// joins with the secret of its link and is sent the whole state, then every change as it comes,
// the one copy of each shared by all. A viewer that falls behind is sent the whole state afresh;
// one that falls behind again at once, or that does not read for the catch-up time, is cut off.
// Nothing a viewer sends is taken: a message of its own closes it. On the network's thread, but
// for count().
class FanOut {
public:
    using Clock = std::chrono::steady_clock;
    using Message = WsSession::Message;

    // Its close codes for a viewer with a secret not the current one, and for one with no room.
    struct Codes {
        std::uint16_t wrong_secret = 0;
        std::uint16_t full = 0;
    };

    // changed: viewers joined or left (on the network's thread).
    FanOut(HallServer& server, Codes codes, std::function<void()> changed);
    ~FanOut();
    FanOut(const FanOut&) = delete;
    FanOut& operator=(const FanOut&) = delete;

    // Whether viewers may join, and with which secret: a new one, or closing, sends the joined
    // away.
    void set(bool open, std::string secret);
    // The whole secret against the current one, in a time that does not depend on where they
    // first differ.
    bool admits(std::string_view secret) const;
    // A viewer's upgrade, from its route; its secret is the query's v.
    void accept(Upgrade&& upgrade);
    // The whole state, for the viewers that join; with a change, for those joined.
    void set_state(Message state);
    void change(Message change, Message state);
    // Pings every viewer now and then: it says nothing of its own, but its browser answers.
    void tick(Clock::time_point now);

    int count() const { return count_; }

private:
    class Viewer;
    void fell_behind(Viewer& viewer);
    void left(Viewer& viewer);
    void close_all(std::uint16_t code);
    void tell();

    HallServer& server_;
    Codes codes_;
    std::function<void()> changed_;
    bool open_ = false;
    std::string secret_;
    Message state_;
    std::list<std::shared_ptr<Viewer>> viewers_;
    std::atomic<int> count_{0};
};
