// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

// The countdown's clock: one pending callback at a deadline, cancellable. The program uses a
// precise Qt timer; tests step a fake clock.
class Scheduler {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    virtual ~Scheduler() = default;
    virtual TimePoint now() const = 0;
    // Replaces any callback still pending.
    virtual void call_at(TimePoint deadline, std::function<void()> callback) = 0;
    virtual void cancel() = 0;
    virtual bool pending() const = 0;
};

class QtScheduler final : public Scheduler {
public:
    QtScheduler();
    TimePoint now() const override;
    void call_at(TimePoint deadline, std::function<void()> callback) override;
    void cancel() override;
    bool pending() const override;

private:
    QTimer timer_;
    std::function<void()> callback_;
};
