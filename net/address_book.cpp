// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/address_book.h"

using namespace std::chrono_literals;

// Judges by counts whether an address may connect, send a frame or have more bytes read. A caller
// asks may_connect first, which reserves no place, then reports connected when the connection is
// in and disconnected when it ends. Going through seen renews last_seen, by which prune tells the
// idle addresses. The limits are held by reference and must outlive the book.
AddressBook::AddressBook(const NetLimits& limits)
    : limits_(limits)
{
}

bool AddressBook::Window::take(std::size_t count, std::size_t limit, Clock::time_point now,
                               Clock::duration length)
{
    // With a limit of 3 a second, uses at 0.0, 0.1 and 0.2 pass, one at 0.3 fails, and one at 1.0
    // begins a new window.
    if (now - began >= length) {
        began = now;
        used = 0;
    }
    // Refused uses count too, so once over the limit the window stays over until it ends.
    used += count;
    return used <= limit;
}

AddressBook::Entry& AddressBook::seen(const std::string& ip, Clock::time_point now)
{
    Entry& entry = entries_[ip];
    entry.last_seen = now;
    return entry;
}

bool AddressBook::may_connect(const std::string& ip, Clock::time_point now)
{
    Entry& entry = seen(ip, now);
    const bool in_rate = entry.connects.take(
        1, static_cast<std::size_t>(limits_.connects_per_address_per_second), now, 1s);
    return in_rate && entry.connections < limits_.connections_per_address;
}

void AddressBook::connected(const std::string& ip)
{
    ++entries_[ip].connections;
}

void AddressBook::disconnected(const std::string& ip)
{
    const auto found = entries_.find(ip);
    // An unknown address or a count of zero is left alone, so the count never goes negative.
    if (found != entries_.end() && found->second.connections > 0) --found->second.connections;
}

bool AddressBook::frame(const std::string& ip, Clock::time_point now)
{
    return seen(ip, now).frames.take(
        1, static_cast<std::size_t>(limits_.frames_per_address_per_window), now,
        limits_.rate_window);
}

bool AddressBook::bytes(const std::string& ip, std::size_t count, Clock::time_point now)
{
    return seen(ip, now).bytes.take(count, limits_.bytes_per_address_per_window, now,
                                    limits_.rate_window);
}

int AddressBook::connections(const std::string& ip) const
{
    const auto found = entries_.find(ip);
    return found == entries_.end() ? 0 : found->second.connections;
}

void AddressBook::prune(Clock::time_point now)
{
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The size shrinks with each erasure: with 100 kept and 103 remembered, three idle entries
        // go in the map's order, however lately seen.
        const bool forgotten = it->second.connections == 0 &&
                               (now - it->second.last_seen > limits_.address_memory ||
                                static_cast<int>(entries_.size()) > limits_.addresses_kept);
        it = forgotten ? entries_.erase(it) : std::next(it);
    }
}
