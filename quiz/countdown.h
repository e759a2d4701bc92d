// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QObject>

#include <chrono>

class Scheduler;

// The countdown in whole seconds. Each tick is due a whole second after the previous one was
// due, on the scheduler's clock, so late ticks never add up. One second after the count reaches
// 0 it expires.
class Countdown final : public QObject {
    Q_OBJECT

public:
    // The length the control panel's entry starts with; the count itself starts at 0.
    static constexpr Score DEFAULT_TIME = 10;

    explicit Countdown(Scheduler& scheduler, QObject* parent = nullptr);
    ~Countdown() override;

    Score seconds() const { return timer_seconds_; }
    bool running() const { return timer_running_; }

    void set_timer(Score seconds);
    void start_timer();
    void stop_timer();

signals:
    void secondsChanged(Score seconds);
    // The operator's START and STOP, with the count at that moment.
    void started(Score seconds);
    void stopped(Score seconds);
    // Running or not, however it came to be: started, stopped, expired.
    void runningChanged(bool running);
    void expired();

private:
    void run_timer();
    void schedule_next_tick();

    Scheduler& scheduler_;
    bool timer_running_ = false;
    Score timer_seconds_ = 0;
    std::chrono::steady_clock::time_point next_tick_due_{};
};
