// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/fakes.h"

#define SDL_MAIN_HANDLED
#include <QElapsedTimer>
#include <QTest>
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Set by the mixer's thread after each mixed buffer: when the first sound appeared in it.
std::atomic<bool> onset_armed{false};
std::atomic<Clock::rep> onset_ticks{0};
int mixer_rate = 44100;
int mixer_channels = 2;

void watch_for_sound(void*, Uint8* stream, int len)
{
    if (!onset_armed.load(std::memory_order_acquire)) return;
    const auto now = Clock::now();
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    const int count = len / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < count; ++i) {
        if (samples[i] == 0) continue;
        // The sample sounds this far into the buffer.
        const auto offset = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(i / mixer_channels) / mixer_rate));
        onset_ticks.store((now + offset).time_since_epoch().count(), std::memory_order_relaxed);
        onset_armed.store(false, std::memory_order_release);
        return;
    }
}

// A cue asked for to the first sample that is not silent in the mixed output.
Row bench_cue_onset(int runs)
{
    Row row{QStringLiteral("cue onset: cue asked for to sound"), QStringLiteral("ms"),
            QStringLiteral("within 15 ms"), Budget::at_most(15)};
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues);
    Uint16 format = 0;
    if (!cues.output_open() || !Mix_QuerySpec(&mixer_rate, &format, &mixer_channels) ||
        format != AUDIO_S16SYS) {
        row.target += QStringLiteral(" (no 16-bit mixer output)");
        return row;
    }
    Mix_SetPostMix(watch_for_sound, nullptr);
    for (int i = 0; i < runs; ++i) {
        Mix_HaltChannel(-1);
        QTest::qWait(20); // a buffer or two of silence
        onset_armed.store(true, std::memory_order_release);
        const auto start = Clock::now();
        cues.play(Cue::Buzzer);
        QElapsedTimer waited;
        waited.start();
        while (onset_armed.load(std::memory_order_acquire) && waited.elapsed() < 1000)
            std::this_thread::yield();
        if (onset_armed.exchange(false)) continue;
        const Clock::time_point heard{Clock::duration{onset_ticks.load()}};
        row.values.push_back(ms_between(start, heard));
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(argc, argv, "velundra-bench-sound",
                      [](const BenchOptions&) { return std::vector<Row>{bench_cue_onset(50)}; });
}
