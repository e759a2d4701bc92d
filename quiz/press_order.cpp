// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/press_order.h"

#include "quiz/quiz.h"
#include "quiz/scheduler.h"

#include <algorithm>

PressOrder::PressOrder(Quiz& quiz, Scheduler& scheduler)
    : quiz_(quiz)
    , scheduler_(scheduler)
{
    connect(&quiz, &Quiz::buzzerReset, this, &PressOrder::on_reset);
}

void PressOrder::press(int team, PressTime pressed_at)
{
    if (window_.count() == 0) {
        forward({team, pressed_at});
        return;
    }
    const PressTime now = scheduler_.now();
    const PressTime at = std::clamp(pressed_at, now - window_, now);
    if (race_.isEmpty() && quiz_.buzzer_locked()) {
        forward({team, at});
        return;
    }
    if (at < reset_at_) {
        emit dropped(team, at);
        return;
    }
    race_.append({team, at});
    // No press still to come can claim a time before now - window, so once the earliest press
    // is a window old, nothing can beat it.
    const PressTime earliest =
        std::min_element(race_.cbegin(), race_.cend(), [](const Press& a, const Press& b) {
            return a.at < b.at;
        })->at;
    const PressTime deadline = earliest + window_;
    if (deadline <= now)
        decide();
    else
        scheduler_.call_at(deadline, [this] { decide(); });
}

void PressOrder::set_window(std::chrono::milliseconds window)
{
    window_ = std::max(window, std::chrono::milliseconds{0});
    if (window_.count() == 0 && !race_.isEmpty()) decide();
}

void PressOrder::reset_told()
{
    if (!quiz_.buzzer_locked() && race_.isEmpty())
        reset_at_ = std::max(reset_at_, scheduler_.now());
}

void PressOrder::forward(const Press& press)
{
    const bool taken = quiz_.activate_buzzer(press.team, press.at);
    emit forwarded(press.team, press.at, taken);
}

void PressOrder::decide()
{
    scheduler_.cancel();
    QList<Press> race = std::exchange(race_, {});
    // Stable: of two presses made at the same moment, the one that arrived first wins.
    std::stable_sort(race.begin(), race.end(),
                     [](const Press& a, const Press& b) { return a.at < b.at; });
    for (const Press& press : race)
        forward(press);
}

void PressOrder::on_reset()
{
    reset_at_ = scheduler_.now();
    if (race_.isEmpty()) return;
    scheduler_.cancel();
    for (const Press& press : std::exchange(race_, {}))
        emit dropped(press.team, press.at);
}
