// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/buzzer_desk.h"

#include "quiz/quiz.h"
#include "quiz/scheduler.h"

#include <algorithm>

BuzzerDesk::BuzzerDesk(Quiz& quiz, Scheduler& clock)
    : quiz_(quiz)
    , clock_(clock)
{
    quiz.desk_ = this;
    connect(&quiz, &Quiz::judged, this, [this](const Change& change) {
        judged(change.team, change.verdict != Change::Verdict::Wrong);
    });
}

BuzzerDesk::~BuzzerDesk()
{
    if (quiz_.desk_ == this) quiz_.desk_ = nullptr;
}

QList<BuzzerDesk::Follower> BuzzerDesk::followers() const
{
    QList<Follower> listed;
    listed.reserve(followers_.size());
    for (const Press& press : followers_)
        listed.append({press.team, press.at - winner_at_});
    return listed;
}

void BuzzerDesk::set_open(bool open)
{
    if (open == open_) return;
    open_ = open;
    (open ? opened_at_ : closed_at_) = clock_.now();
}

bool BuzzerDesk::is_open() const
{
    if (quiz_.round().closes_buzzers()) return false;
    return open_ || !quiz_.rules().buzz_only_while_running;
}

// With phones joined the reset is exact: a phone pressed while its screen still showed the lock,
// and a hall that presses all the time would otherwise win the next race from it.
std::chrono::microseconds BuzzerDesk::grain() const
{
    return bound_.count() == 0 ? CLOCK_GRAIN : std::chrono::microseconds{0};
}

void BuzzerDesk::press(int team, PressTime at, Arrival arrival)
{
    if (!quiz_.has_team(team)) return;
    emit heard(team);
    // Every team answers this question at once: no press counts, and none is a false start,
    // since the buzzers were never going to open on it.
    if (quiz_.round().closes_buzzers()) {
        quiz_.refuse(team, Refusal::AnswerRound);
        return;
    }
    // A time from the future would hold a race open for as long: while races wait, a press
    // counts at its arrival at the latest.
    if (bound_.count() > 0) at = std::min(at, clock_.now());
    // A key handled after the reset came after it, whatever the estimate of its time says.
    if (arrival == Arrival::Racing && at + grain() < reset_at_) {
        quiz_.refuse(team, Refusal::BeforeReset);
        emit dropped(team, at);
        return;
    }
    if (const std::optional<Refusal> why = kept_out(team, at, arrival)) {
        quiz_.refuse(team, *why);
        return;
    }
    if (is_locked()) {
        place({team, at});
        return;
    }
    race_.append({team, at});
    close_at_deadline();
}

bool BuzzerDesk::closed_for(PressTime at, Arrival arrival) const
{
    if (!quiz_.rules().buzz_only_while_running) return false;
    // Made before START, it was too early, whatever happened since it was made.
    if (arrival == Arrival::Racing && at + grain() < opened_at_) return true;
    // While a team has the floor, or a race is decided, a press follows or joins it, whatever
    // the countdown does.
    if (is_locked() || deciding()) return false;
    if (arrival == Arrival::InOrder) return !open_;
    return !open_ && at > closed_at_;
}

std::optional<Refusal> BuzzerDesk::kept_out(int team, PressTime at, Arrival arrival)
{
    if (quiz_.locked_out(team)) return Refusal::LockedOut;
    if (blocked_until_.size() > team && at < blocked_until_[team]) return Refusal::Penalty;
    if (!closed_for(at, arrival)) return std::nullopt;
    if (const int seconds = quiz_.rules().false_start_seconds; seconds > 0) {
        if (blocked_until_.size() < quiz_.team_count())
            blocked_until_.resize(quiz_.team_count(), PressTime::min());
        blocked_until_[team] = at + std::chrono::seconds{seconds};
    }
    return Refusal::FalseStart;
}

void BuzzerDesk::judged(int team, bool is_correct)
{
    const Rebound rebound = quiz_.rules().rebound;
    if (is_correct || rebound == Rebound::Reopen) return;
    quiz_.lock_out(team);
    if (rebound == Rebound::PassOn && team == winner_) pass_on();
}

// The next team that pressed, and was not judged wrong, has the floor at once; the rest still
// follow it, at their gaps after its press.
void BuzzerDesk::pass_on()
{
    qsizetype next = 0;
    while (next < followers_.size() && quiz_.locked_out(followers_[next].team))
        ++next;
    if (next == followers_.size()) return;
    const Press taker = followers_[next];
    const QList<Press> rest = followers_.mid(next + 1);
    followers_.clear();
    winner_ = taker.team;
    winner_at_ = taker.at;
    quiz_.buzz_in(winner_);
    emit locked(winner_);
    for (const Press& press : rest)
        if (is_locked()) follow(press);
}

void BuzzerDesk::reset()
{
    reset_at_ = clock_.now();
    const QList<Press> race = std::exchange(race_, {});
    if (!race.isEmpty()) clock_.cancel();
    winner_ = -1;
    followers_.clear();
    quiz_.clear_buzz();
    for (const Press& press : race) {
        quiz_.refuse(press.team, Refusal::BeforeReset);
        emit dropped(press.team, press.at);
    }
    emit reopened();
    // Telling every buzzer takes a moment (a hundred phones): a press made before the last of
    // them could show it was made under the lock.
    reset_at_ = clock_.now();
}

void BuzzerDesk::set_arrival_bound(std::chrono::microseconds bound)
{
    bound_ = std::clamp(bound, std::chrono::microseconds{0}, MAX_ARRIVAL_BOUND);
    if (deciding()) close_at_deadline();
}

PressTime BuzzerDesk::deadline() const
{
    if (race_.isEmpty()) return {};
    const auto earliest = std::min_element(
        race_.cbegin(), race_.cend(), [](const Press& a, const Press& b) { return a.at < b.at; });
    return earliest->at + bound_;
}

// No press still on its way can have been made before now - bound, so once the earliest press
// seen is a bound old, nothing can beat it. A later claim never brings this forward.
void BuzzerDesk::close_at_deadline()
{
    const PressTime at = deadline();
    if (bound_.count() == 0 || at <= clock_.now())
        decide();
    else
        clock_.call_at(at, [this] { decide(); });
}

void BuzzerDesk::decide()
{
    clock_.cancel();
    QList<Press> race = std::exchange(race_, {});
    if (race.isEmpty()) return;
    // Stable: of two presses made at the same moment, the one that arrived first wins.
    std::stable_sort(race.begin(), race.end(),
                     [](const Press& a, const Press& b) { return a.at < b.at; });
    winner_ = race.first().team;
    winner_at_ = race.first().at;
    quiz_.buzz_in(winner_);
    emit locked(winner_);
    emit placed(winner_, winner_at_);
    // A listener may have reset already.
    for (qsizetype i = 1; i < race.size() && is_locked(); ++i)
        place(race[i]);
}

void BuzzerDesk::place(const Press& press)
{
    follow(press);
    emit placed(press.team, press.at);
}

void BuzzerDesk::follow(const Press& press)
{
    if (press.team == winner_ ||
        std::any_of(followers_.cbegin(), followers_.cend(),
                    [&press](const Press& f) { return f.team == press.team; }))
        return;
    followers_.append(press);
    quiz_.add_late_press(press.team);
    emit followed(press.team, press.at - winner_at_);
}
