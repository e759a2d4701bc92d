// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/countdown.h"

#include "quiz/scheduler.h"

#include <utility>

Countdown::Countdown(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , scheduler_(scheduler)
{
}

Countdown::~Countdown()
{
    // A pending tick would call into a countdown that is gone.
    scheduler_.cancel();
}

// Set while running, the new count goes on from the next tick.
void Countdown::set_timer(Score seconds)
{
    timer_seconds_ = seconds;
    emit secondsChanged(timer_seconds_);
}

void Countdown::start_timer()
{
    if (timer_running_ || timer_seconds_ <= 0) return;
    timer_running_ = true;
    next_tick_due_ = scheduler_.now();
    emit started(timer_seconds_);
    emit runningChanged(true);
    run_timer();
}

void Countdown::stop_timer()
{
    const bool was_running = std::exchange(timer_running_, false);
    scheduler_.cancel();
    if (!was_running) return;
    emit stopped(timer_seconds_);
    emit runningChanged(false);
}

void Countdown::run_timer()
{
    if (!timer_running_) return;
    if (timer_seconds_ > 0) {
        --timer_seconds_;
        emit secondsChanged(timer_seconds_);
        schedule_next_tick();
        return;
    }
    // A count that "Set" made negative ends the countdown quietly: the labels keep what the
    // operator typed and nothing sounds. Only a count that ran down to 0 expires.
    timer_running_ = false;
    emit runningChanged(false);
    if (timer_seconds_ == 0) emit expired();
}

// A tick that comes more than a second late makes the next one due at once.
void Countdown::schedule_next_tick()
{
    next_tick_due_ += std::chrono::seconds{1};
    scheduler_.call_at(next_tick_due_, [this] { run_timer(); });
}
