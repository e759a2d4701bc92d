// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/recovery.h"
#include "support/bench.h"
#include "support/fakes.h"

#include <QTemporaryDir>

namespace {

// One change handed to the recovery file until it is on disk: the snapshot turned into bytes on
// the event loop, then written, synced and renamed into place by the writer thread.
Row bench_recovery_write(int runs)
{
    Row row{QStringLiteral("recovery: write per change"), QStringLiteral("ms"),
            QStringLiteral("off the event loop")};
    QTemporaryDir dir;
    RecoveryFile file(dir.path());
    QuizSnapshot kept;
    for (const QString& name : team_names(10)) {
        kept.names << name;
        kept.standings.teams << TeamStanding{};
    }
    kept.caption = QStringLiteral("BABAK PENYISIHAN");
    for (int i = 0; i < runs; ++i) {
        kept.standings.teams[i % 10].score += 100;
        const auto start = Clock::now();
        file.save(kept);
        file.flush();
        const auto end = Clock::now();
        row.values.push_back(ms_between(start, end));
    }
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(argc, argv, "velundra-bench-recovery", [](const BenchOptions&) {
        return std::vector<Row>{bench_recovery_write(100)};
    });
}
