// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/velundra_app.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/child.h"

#include <QCoreApplication>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* CHILD = "--child";

// Cues played in a row; one is cut short after every sixteen, as if they had finished, so that
// each one is loaded, held and let go as in a long quiz.
void play_cues(CuePlayer& cues, int count)
{
    const Cue order[] = {Cue::Buzzer, Cue::Correct, Cue::Wrong, Cue::Switch};
    for (int i = 1; i <= count; ++i) {
        cues.play(order[i % std::size(order)]);
        if (i % 16 == 0) {
            Mix_HaltChannel(-1);
            QCoreApplication::processEvents();
        }
        if (i % 1000 == 0) std::printf("resident %.0f\n", resident_kib());
    }
    std::fflush(stdout);
}

// A fresh process of its own, so that nothing but the start-up and the cues is resident: its
// size once the control panel shows, then after every thousand of the cues. Flat means that the
// samples during the cues stay within a band that does not rise.
std::vector<Row> bench_memory(const QString& program, int cues_total)
{
    Row after_start{QStringLiteral("memory: resident after start-up"), QStringLiteral("KiB"),
                    QStringLiteral("-")};
    Row during_cues{QStringLiteral("memory: resident over %1 cues").arg(cues_total),
                    QStringLiteral("KiB"), QStringLiteral("flat"), Budget::rise(FLAT_KIB)};
    const std::vector<double> sizes =
        child_report(program, {QString::fromLatin1(CHILD), QString::number(cues_total)}, 120000)
            .value("resident");
    if (sizes.empty()) return {after_start, during_cues};
    after_start.values.push_back(sizes.front());
    during_cues.values.assign(sizes.begin() + 1, sizes.end());
    return {after_start, during_cues};
}

} // namespace

int main(int argc, char* argv[])
{
    prepare_process();
    if (argc > 2 && std::strcmp(argv[1], CHILD) == 0) {
        const int cues = std::atoi(argv[2]);
        // A player of the same kind as the program.s own, held here to be played on.
        CuePlayer player;
        return run_until_shown(
            argc, argv,
            [cues, &player](VelundraApp&) {
                std::printf("resident %.0f\n", resident_kib());
                play_cues(player, cues);
            },
            &player);
    }
    return bench_main(argc, argv, "velundra-bench-memory", [](const BenchOptions&) {
        return bench_memory(QCoreApplication::applicationFilePath(), 10000);
    });
}
