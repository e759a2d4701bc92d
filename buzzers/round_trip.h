// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_limits.h"

#include <array>
#include <chrono>

// One phone's round trips, the last few as the server measured them from its own pings, and
// what they allow: how far before its arrival a press of this phone may be dated.
//
// Every pong is the phone's to time. It can make a trip look longer than the network's, never
// shorter, so a claim reaches back at most half the best trip and a small fixed allowance: what
// the phone cannot fake. Its jitter (how far its trips lie over the best) it can make anything;
// beyond the few milliseconds of an honest link, each millisecond more narrows the claim, so
// that being irregular never buys a phone a wider window, nor holds a race open longer.
class RoundTrip {
public:
    static constexpr int SAMPLES = 8;

    explicit RoundTrip(const PhoneLimits& limits = {});

    // A trip, in milliseconds; the oldest of the last SAMPLES gives its place.
    void add(double ms);
    int count() const { return count_; }
    // The best of the last few, and how far the others lie over it (the mean, without the one
    // furthest over: a single stall says nothing of the link). Negative until measured.
    double best_ms() const;
    double jitter_ms() const;
    // Its jitter is over the few milliseconds of an honest link ("tidak stabil").
    bool irregular() const;
    // How much earlier than its arrival a press may have been made; zero until measured.
    std::chrono::microseconds allowance() const;

private:
    std::chrono::microseconds fixed_;
    std::chrono::microseconds steady_;
    std::array<double, SAMPLES> samples_{};
    int count_ = 0;
    int next_ = 0;
};
