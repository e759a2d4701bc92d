// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/stream.h"

#include <utility>

// Holds one connection's place in the address book for as long as its socket lives, counts the
// bytes read and notes when a write began, so that floods and stalls can be seen.
Meter::Meter(AddressBook& book, const NetLimits& limits, std::string ip)
    : book_(&book)
    , limits_(&limits)
    , ip_(std::move(ip))
{
    book_->connected(ip_);
}

// The source loses its book, so only the last holder reports the disconnect.
Meter::Meter(Meter&& other) noexcept
    : book_(std::exchange(other.book_, nullptr))
    , limits_(other.limits_)
    , ip_(std::move(other.ip_))
    , window_began_(other.window_began_)
    , read_in_window_(other.read_in_window_)
    , flooded_(other.flooded_)
    , writing_(other.writing_)
    , write_began_(other.write_began_)
{
}

Meter::~Meter()
{
    if (book_) book_->disconnected(ip_);
}

std::size_t Meter::available_write_bytes()
{
    // A write begins: it is stalled until it takes a byte.
    if (!writing_) write_began_ = Clock::now();
    writing_ = true;
    // Writes are timed here, not slowed.
    return ALL;
}

void Meter::transfer_write_bytes(std::size_t)
{
    writing_ = false;
}

void Meter::transfer_read_bytes(std::size_t count)
{
    if (!book_ || count == 0) return;
    const auto now = Clock::now();
    if (now - window_began_ >= limits_->rate_window) {
        window_began_ = now;
        read_in_window_ = 0;
    }
    read_in_window_ += count;
    const bool address_ok = book_->bytes(ip_, count, now);
    // With 32768 allowed, reads of 20000 and 13000 in one window make 33000 and set the flag. A
    // new window does not clear it.
    if (read_in_window_ > limits_->bytes_per_window || !address_ok) flooded_ = true;
}
