// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/limits.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <unordered_map>

// What each address of the hall has taken: its connections open now, and its new connections,
// frames and bytes in the current window of each. An address's counts outlive its sockets, so that
// reconnecting resets nothing; an address with nothing open is forgotten after a while. On the
// network's thread only; every call is given the time, so that tests can step it.
class AddressBook {
public:
    using Clock = std::chrono::steady_clock;

    explicit AddressBook(const NetLimits& limits);

    // A new connection tries to come in: counted against the address's rate whether it does or
    // not. False when the address has all the connections, or all the new ones this second, it
    // may: the connection is then closed at once.
    bool may_connect(const std::string& ip, Clock::time_point now);
    // A connection came in, and one ended.
    void connected(const std::string& ip);
    void disconnected(const std::string& ip);
    // A message or control frame, and bytes read: false over the address's window.
    bool frame(const std::string& ip, Clock::time_point now);
    bool bytes(const std::string& ip, std::size_t count, Clock::time_point now);

    int connections(const std::string& ip) const;
    std::size_t size() const { return entries_.size(); }
    // Forgets the addresses with nothing open that have not been seen for address_memory, and
    // more of them while more than addresses_kept are remembered.
    void prune(Clock::time_point now);

private:
    // A count over a window that begins with its first use after the last one ended.
    struct Window {
        Clock::time_point began{};
        std::size_t used = 0;
        bool take(std::size_t count, std::size_t limit, Clock::time_point now,
                  Clock::duration length);
    };
    struct Entry {
        int connections = 0;
        Window connects;
        Window frames;
        Window bytes;
        Clock::time_point last_seen{};
    };
    Entry& seen(const std::string& ip, Clock::time_point now);

    const NetLimits& limits_;
    std::unordered_map<std::string, Entry> entries_;
};
