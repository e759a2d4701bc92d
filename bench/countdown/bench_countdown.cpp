// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/scheduler.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// Plays nothing; notes when the countdown's buzzer would have sounded.
class SilentCues final : public CuePlayer {
public:
    bool open_output() override { return false; }
    // Only the Buzzer cue is timed, and a second one would overwrite the first; other cues are
    // dropped.
    void play(Cue cue) override
    {
        if (cue == Cue::Buzzer) buzzed_at = Clock::now();
    }
    std::optional<Clock::time_point> buzzed_at;
};

// Several countdowns of n seconds at once, started a fifth of a second apart so that no two
// ticks are due together; each one's error is its buzzer's time against n seconds after START.
Row bench_countdown(int seconds, int runs)
{
    Row row{QStringLiteral("countdown error at %1 s").arg(seconds), QStringLiteral("ms"),
            QStringLiteral("within 2 ms at 60 s"), Budget::at_most(2)};
    // Members are destroyed in reverse order, so the fixture goes before the scheduler and the
    // cues it was given pointers to. Keep running declared after them.
    struct Countdown {
        SilentCues cues;
        QtScheduler scheduler;
        std::unique_ptr<AppFixture> running;
        Clock::time_point started;
    };
    std::vector<std::unique_ptr<Countdown>> countdowns;
    for (int i = 0; i < runs; ++i) {
        // Held by pointer so that the addresses of cues and scheduler stay valid when the vector
        // grows.
        auto countdown = std::make_unique<Countdown>();
        countdown->running =
            std::make_unique<AppFixture>(team_names(3), &countdown->scheduler, &countdown->cues);
        countdown->running->countdown().set_timer(seconds);
        countdowns.push_back(std::move(countdown));
    }
    for (auto& countdown : countdowns) {
        // qWait keeps the event loop turning, so countdowns already started go on ticking. Five
        // runs start about 0, 200, 400, 600 and 800 ms into a second; a sixth would fall together
        // with the first again.
        QTest::qWait(200);
        countdown->started = Clock::now();
        countdown->running->countdown().start_timer();
    }
    QElapsedTimer waited;
    waited.start();
    const auto all_buzzed = [&countdowns] {
        return std::all_of(countdowns.begin(), countdowns.end(),
                           [](const auto& c) { return c->cues.buzzed_at.has_value(); });
    };
    // Gives up five seconds after the last countdown was due, so a buzzer that never sounds cannot
    // hang the run.
    while (!all_buzzed() && waited.elapsed() < (seconds + 5) * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    for (const auto& countdown : countdowns) {
        // No buzzer, no value: the row then has fewer values than runs.
        if (!countdown->cues.buzzed_at) continue;
        // Started at 3.000 s with 10 seconds set, it is due at 13.000 s; a buzzer at 13.001 s
        // gives 1 ms.
        const auto due = countdown->started + std::chrono::seconds(seconds);
        row.values.push_back(ms_between(due, *countdown->cues.buzzed_at));
    }
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(
        argc, argv, "velundra-bench-countdown",
        [](const BenchOptions& options) {
            std::vector<Row> rows{bench_countdown(10, 5)};
            if (options.long_run) rows.push_back(bench_countdown(60, 5));
            return rows;
        },
        "also time a 60-second countdown (about a minute more)");
}
