// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/scheduler.h"

// Holds one callback and runs it from a single-shot timer on the event loop, so even a past
// deadline never calls back inside call_at().
QtScheduler::QtScheduler()
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        // Emptied before the call, so that a callback may itself use call_at().
        auto callback = std::move(callback_);
        callback_ = nullptr;
        if (callback) callback();
    });
}

Scheduler::TimePoint QtScheduler::now() const
{
    return Clock::now();
}

void QtScheduler::call_at(TimePoint deadline, std::function<void()> callback)
{
    callback_ = std::move(callback);
    // Rounded up, 1.2 ms to 2, lest it fire early.
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    timer_.start(std::max(delay, std::chrono::milliseconds{0}));
}

void QtScheduler::cancel()
{
    timer_.stop();
    callback_ = nullptr;
}

bool QtScheduler::pending() const
{
    return timer_.isActive();
}
