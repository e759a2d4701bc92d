// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/bench.h"
#include "support/child.h"
#include "support/question_files.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

// Times a fresh process from its spawn to the first paint of its control panel. The same
// executable plays both parts: started plainly it runs the benchmark, which starts it again with
// CHILD, and that child prints SHOWN_LINE on standard output once the panel is painted. The parent
// stops its clock on reading that line, so the pipe between the two is part of the figure.
constexpr const char* CHILD = "--child";
constexpr const char* SHOWN_LINE = "control panel shown";

// This program again, in its start-up mode, in a directory with a small question bank.
Row bench_startup(const QString& program, int runs)
{
    Row row{QStringLiteral("start-up: spawn to control panel"), QStringLiteral("ms"),
            QStringLiteral("within 250 ms"), Budget::at_most(250)};
    QTemporaryDir dir;
    if (!write_file(dir.filePath(QStringLiteral("soal.json")), generated_bank(16))) return row;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto start = Clock::now();
        child.start(program, {QString::fromLatin1(CHILD)});
        bool shown = false;
        // A child that exits early or stays silent for 10 s ends the loop with shown still false,
        // and its run adds no value.
        while (!shown && child.waitForReadyRead(10000)) {
            while (child.canReadLine())
                if (child.readLine().trimmed() == SHOWN_LINE) shown = true;
        }
        const auto end = Clock::now();
        if (shown) row.values.push_back(ms_between(start, end));
        // Waited for after the clock has stopped, so the child's shutdown is not counted.
        child.waitForFinished(10000);
    }
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    prepare_process();
    // Checked ahead of bench_main, which would refuse CHILD as an unknown option and return 2.
    if (argc > 1 && std::strcmp(argv[1], CHILD) == 0)
        return run_until_shown(argc, argv, [](VelundraApp&) { std::printf("%s\n", SHOWN_LINE); });
    return bench_main(argc, argv, "velundra-bench-startup", [](const BenchOptions&) {
        return std::vector<Row>{bench_startup(QCoreApplication::applicationFilePath(), 10)};
    });
}
