// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QList>
#include <QObject>

#include <chrono>

class Quiz;
class Scheduler;

// Who pressed first, whatever the source. Every buzzer source hands its presses here. While no
// source can arrive late (no phones), each press goes on to the quiz at once. While phones take
// part, a press that reaches the program is not the whole story: a phone's press may be on its
// way over the network although its finger came down earlier. So the first press that arrives
// opens a short window; every press that arrives within it takes part at the time it was made
// (a key or a controller at its receipt, a phone at its corrected press time), and when the
// window closes the quiz hears all of them in the order they were made: the first wins, the
// others are the late ones.
class PressOrder final : public QObject {
    Q_OBJECT

public:
    PressOrder(Quiz& quiz, Scheduler& scheduler);

    // A press of team's buzzer made at pressed_at (on the scheduler's clock).
    void press(int team, PressTime pressed_at);

    // Zero (the start): presses go on at once. Otherwise a window of that length gathers the
    // presses of one race. A press may claim to have been made at most this long before it
    // arrived, and never after: the window cannot be won from outside it.
    void set_window(std::chrono::milliseconds window);
    std::chrono::milliseconds window() const { return window_; }
    // A source whose buzzers must be told of a reset (the phones) says when they have been:
    // presses made before that, while the buzzers still showed the lock, are dropped as those
    // made before the reset are.
    void reset_told();
    bool deciding() const { return !race_.isEmpty(); }

signals:
    // Every press, once its place is known: handed to the quiz, which took it or not.
    void forwarded(int team, PressTime pressed_at, bool taken);
    // A press made before the latest reset that only arrived after it: it belonged to a race
    // that is over, as a key pressed then would have.
    void dropped(int team, PressTime pressed_at);

private:
    struct Press {
        int team;
        PressTime at;
    };
    void forward(const Press& press);
    void decide();
    void on_reset();

    Quiz& quiz_;
    Scheduler& scheduler_;
    std::chrono::milliseconds window_{0};
    QList<Press> race_;
    PressTime reset_at_ = PressTime::min();
};
