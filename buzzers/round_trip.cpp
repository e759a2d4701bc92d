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

// Half the best trip and the fixed allowance, less what the jitter is over the steady: never
// more than the best trip explains, whatever the phone does with its pongs.
std::chrono::microseconds RoundTrip::allowance() const
{
    if (count_ == 0) return std::chrono::microseconds{0};
    const double over_us =
        std::max(0.0, jitter_ms() * 1000.0 - static_cast<double>(steady_.count()));
    const double us = best_ms() * 1000.0 / 2 + static_cast<double>(fixed_.count()) - over_us;
    return std::chrono::microseconds(static_cast<long long>(std::floor(std::max(0.0, us))));
}
