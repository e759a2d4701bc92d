// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/round_trip.h"

#include <algorithm>
#include <cmath>

RoundTrip::RoundTrip(const PhoneLimits& limits)
    : fixed_(limits.claim_allowance)
    , steady_(limits.steady_jitter)
{
}

void RoundTrip::add(double ms)
{
    if (!std::isfinite(ms) || ms < 0) return;
    samples_[next_] = ms;
    next_ = (next_ + 1) % SAMPLES;
    count_ = std::min(count_ + 1, SAMPLES);
}

double RoundTrip::best_ms() const
{
    if (count_ == 0) return -1;
    return *std::min_element(samples_.begin(), samples_.begin() + count_);
}

double RoundTrip::jitter_ms() const
{
    if (count_ == 0) return -1;
    const double best = best_ms();
    double sum = 0;
    double worst = 0;
    for (int i = 0; i < count_; ++i) {
        sum += samples_[i] - best;
        worst = std::max(worst, samples_[i] - best);
    }
    return count_ > 2 ? (sum - worst) / (count_ - 1) : sum / count_;
}

bool RoundTrip::irregular() const
{
    return count_ > 0 && jitter_ms() * 1000.0 > static_cast<double>(steady_.count());
}

// TODAY'S RULE (to be replaced): half the best trip plus the jitter, at least 1 ms of it.
std::chrono::microseconds RoundTrip::allowance() const
{
    if (count_ == 0) return std::chrono::microseconds{0};
    const double us = (best_ms() / 2 + std::max(1.0, jitter_ms())) * 1000.0;
    return std::chrono::microseconds(static_cast<long long>(std::ceil(us)));
}
