// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/fake_clock.h"

// Holds at most one callback against a hand-moved time: call_at() replaces the earlier one, and
// advance() steps the clock from deadline to deadline.
void FakeScheduler::call_at(TimePoint deadline, std::function<void()> callback)
{
    deadline_ = deadline;
    callback_ = std::move(callback);
    ++scheduled_count;
}

void FakeScheduler::cancel()
{
    callback_ = nullptr;
}

void FakeScheduler::advance(std::chrono::nanoseconds by)
{
    const TimePoint target = now_ + by;
    while (callback_ && deadline_ <= target) {
        now_ = deadline_;
        // Emptied before the call because the callback may schedule its successor: one repeating
        // every second runs three times in advance(3 s).
        auto callback = std::move(callback_);
        callback_ = nullptr;
        callback();
    }
    now_ = target;
}
