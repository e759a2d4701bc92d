// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QList>
#include <QObject>

#include <chrono>
#include <optional>

class Quiz;
class Scheduler;

// The buzzers' judge: it owns the lock and decides every race, whatever the source. Each source
// (keys, controllers, serial boxes, phones) only presses, through the PressRouter; Space and the
// reset button call reset(). The desk alone keeps who has the floor and who followed: the quiz
// answers from it and announces each change for the windows, and the desk announces the same on
// its own signals for the sources that show the lock (the phones, the boxes' lamps).
//
// A race opens with its first press. While no press can still be on its way (no phone joined,
// the arrival bound zero), that press wins at once. Otherwise a press made earlier may arrive
// later, but never later than the arrival bound after it was made: the race stays open until
// the earliest press time seen plus the bound, and then the earliest press wins. Later presses
// are the followers ("Menyusul"), each team once, with their delay after the winner.
//
// A press that counts for nothing is told to the quiz with its reason, every time: made before
// the last reset, by a team locked out or serving a false start's time, or a false start. The
// sources that race (phones, serial boxes, controllers) are judged by when their press was made;
// the keys by when they are handled, since they come in the order they were made, with every
// Space and click.
class BuzzerDesk final : public QObject {
    Q_OBJECT

public:
    // However slow a joined phone is measured to be, no race waits longer than this for it.
    static constexpr std::chrono::microseconds MAX_ARRIVAL_BOUND{40'000};
    // The coarsest press clock (a controller's millisecond ticks) may put a press made just
    // after a reset up to a tick before it; with no phone joined, such a press still counts.
    static constexpr std::chrono::microseconds CLOCK_GRAIN{2'000};

    // The quiz's buzzer lock is this desk's from now on, until it goes.
    BuzzerDesk(Quiz& quiz, Scheduler& clock);
    ~BuzzerDesk() override;
    BuzzerDesk(const BuzzerDesk&) = delete;
    BuzzerDesk& operator=(const BuzzerDesk&) = delete;

    enum class Arrival {
        // Arrives when it may, on its own thread or network: its time alone says whether it
        // was made before a reset or before the buzzers opened.
        Racing,
        // Handled in the order it was made, with the reset and the countdown's buttons: the
        // operator's keyboard. After a reset or START handled before it, whatever its time.
        InOrder,
    };

    // Team's buzzer was pressed at `at` (on the clock's time line). While races wait (a bound
    // above zero), a time after now is taken as now. A racing press made before the last reset
    // (with no phone joined, by more than a clock grain) belonged to a race that is over and is
    // dropped. The phones bound their own claims before they press.
    void press(int team, PressTime at, Arrival arrival = Arrival::Racing);
    // Every buzzer ready again: the lock, the followers and any open race are cleared. Runs in
    // full whether or not anything was locked.
    void reset();
    // The longest time, over every live joined phone, from a press being made to its message
    // arriving. Zero: no phone, every race decides at its first press. Capped at
    // MAX_ARRIVAL_BOUND. An open race closes at its new deadline (at once when that has passed).
    void set_arrival_bound(std::chrono::microseconds bound);
    std::chrono::microseconds arrival_bound() const { return bound_; }

    // Whether the countdown runs: with "Bel hanya saat waktu berjalan" the buzzers are open only
    // then, and a press made while they are closed is a false start. A racing press made before
    // START is one although it arrives after; one made before STOP is not.
    void set_open(bool open);
    // Whether a press now could count: never while the question has an answer round, whose every
    // press is refused as Refusal::AnswerRound (no false start, no penalty).
    bool is_open() const;

    bool is_locked() const { return winner_ >= 0; }
    // The team with the floor, or -1.
    int winner() const { return winner_; }
    // A press that came after the winner's, with how long after it.
    struct Follower {
        int team;
        std::chrono::nanoseconds delay;
    };
    // Since the race was decided (or the floor passed on): each team once, in the order they
    // came.
    QList<Follower> followers() const;
    // True while a race waits for presses still on their way.
    bool deciding() const { return !race_.isEmpty(); }
    // When the open race closes; meaningful only while deciding().
    PressTime deadline() const;

signals:
    // Team's buzzer was pressed, before anything is decided of the press: it works, whether the
    // press counts, follows, comes too early or too late.
    void heard(int team);
    // A race was decided: team has the floor and every other buzzer is locked.
    void locked(int team);
    // A press that came after the winner's: team is now listed as following, delay after it.
    void followed(int team, std::chrono::nanoseconds delay);
    // Every press that was not dropped, once its place is known (a race's presses when it is
    // decided, the winner's first), with the time it counts at.
    void placed(int team, PressTime at);
    // The reset: every buzzer is ready again. A press made before the listeners have all
    // returned counts as made before the reset.
    void reopened();
    // A press made before the last reset that only arrived after it: the race it belonged to is
    // over, as a key pressed then would have been. The quiz lists it as refused.
    void dropped(int team, PressTime at);

private:
    struct Press {
        int team;
        PressTime at;
    };
    // Why the contest's rules keep a press out, if they do: a team locked out or serving a
    // false start's time, or a false start itself (which starts that time).
    std::optional<Refusal> kept_out(int team, PressTime at, Arrival arrival);
    // Whether the buzzers count a press as made while they were closed.
    bool closed_for(PressTime at, Arrival arrival) const;
    // How far before a reset or an opening a racing press may be dated and still count after it.
    std::chrono::microseconds grain() const;
    // A wrong answer under "Tim salah dikunci" or "Lempar ke berikutnya".
    void judged(int team, bool is_correct);
    void pass_on();
    void decide();
    void close_at_deadline();
    void follow(const Press& press);
    void place(const Press& press);

    Quiz& quiz_;
    Scheduler& clock_;
    std::chrono::microseconds bound_{0};
    QList<Press> race_;
    int winner_ = -1;
    PressTime winner_at_{};
    QList<Press> followers_;
    bool open_ = false;
    // When the buzzers last opened and last closed.
    PressTime opened_at_ = PressTime::min();
    PressTime closed_at_ = PressTime::min();
    // Per team: until when a false start keeps it out.
    QList<PressTime> blocked_until_;
    PressTime reset_at_ = PressTime::min();
};
