// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/scheduler.h"

#include <chrono>
#include <functional>

// A clock that moves only when told to, firing the pending callback when its deadline passes.
class FakeScheduler final : public Scheduler {
public:
    TimePoint now() const override { return now_; }
    void call_at(TimePoint deadline, std::function<void()> callback) override;
    void cancel() override;
    bool pending() const override { return static_cast<bool>(callback_); }

    void advance(std::chrono::nanoseconds by);
    TimePoint deadline() const { return deadline_; }
    int scheduled_count = 0;

private:
    TimePoint now_{std::chrono::hours(1)};
    TimePoint deadline_{};
    std::function<void()> callback_;
};
