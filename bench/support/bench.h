// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/table.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// The headless platform on the tests' Full HD screen and SDL's dummy audio driver, unless told
// otherwise, for this process and the children it starts; the toolkit's notes about the
// headless platform kept out of the figures. First thing in main, child or not.
void prepare_process();

struct BenchOptions {
    // --long, where the program takes it.
    bool long_run = false;
};

// A benchmark program's main: its options (--rows for scripts/bench, --long where long_help
// says what it adds, --help), the application, the rows, the table. The status is print_rows's,
// or 2 for a bad option.
int bench_main(int argc, char* argv[], const char* name,
               const std::function<std::vector<Row>(const BenchOptions&)>& bench,
               const char* long_help = nullptr);

// The resident size of this process.
double resident_kib();

// Seconds on a CPU: of the whole process, and of its threads whose names start with the given
// one (from the scheduler's own nanosecond count).
double process_cpu_seconds();
double thread_cpu_seconds(const QByteArray& name);

// A question file of count generated questions.
QByteArray generated_bank(int count);
