// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/bench.h"

#include "app/velundra_app.h"
#include "quiz/question_bank.h"
#include "support/question_files.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The figures are the output; the toolkit's notes about the headless platform are not.
void drop_notes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    // Debug, info and warning messages are dropped; critical and fatal ones still reach stderr.
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

void prepare_process()
{
    qInstallMessageHandler(drop_notes);
    // A tool, not the program: it runs without a display or a sound card unless told otherwise.
    // Qt's offscreen platform shows one screen of 800 x 800 unless told otherwise; the benchmark
    // runs on the tests' Full HD one, in this process and in the children it starts.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A second call, or a child that inherits the variable, leaves it alone: the value then
    // carries a configfile and no longer equals plain "offscreen". Any other platform named by the
    // caller is kept. It has to be set before the QApplication exists, which reads it on
    // construction.
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + VELUNDRA_BENCH_SCREEN);
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
}

int bench_main(int argc, char* argv[], const char* name,
               const std::function<std::vector<Row>(const BenchOptions&)>& bench,
               const char* long_help)
{
    prepare_process();
    BenchOptions options;
    bool as_lines = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // Without long_help, --long falls through to the unknown options and ends with status 2.
        if (arg == "--rows") {
            as_lines = true;
        } else if (arg == "--long" && long_help) {
            options.long_run = true;
        } else if (arg == "--help" || arg == "-h") {
            std::printf("usage: %s [--rows]%s\n"
                        "  --rows  tab-separated rows, for scripts/bench\n",
                        name, long_help ? " [--long]" : "");
            if (long_help) std::printf("  --long  %s\n", long_help);
            return 0;
        } else {
            std::fprintf(stderr, "%s: unknown option %s\n", name, argv[i]);
            return 2;
        }
    }
    // Built after the options are read, so --help and a bad option return without starting the
    // toolkit.
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    return print_rows(bench(options), as_lines);
}

double resident_kib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    // The kernel counts in pages here, and the second field is the resident part: 5000 pages of
    // 4096 bytes give 20000 KiB. A file that can't be read, or is too short, gives 0.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

double process_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time together, summed over all threads: 1.2 s of user and 0.3 s of system
    // time give 1.5.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double thread_cpu_seconds(const QByteArray& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    double seconds = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // A thread may end between the listing and this open, and is then skipped. The kernel
        // keeps at most 15 characters of a thread's name, so a longer name given here matches
        // nothing.
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith(name)) continue;
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        // The first field is the time spent on a CPU, in nanoseconds. Threads that have ended are
        // no longer listed, so the sum can fall between two calls.
        if (schedstat.open(QIODevice::ReadOnly))
            seconds += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

QByteArray generated_bank(int count)
{
    QList<Question> questions;
    // One arg call fills every %1: for i = 3 the question asks for 3 plus 3, and its answer is 6.
    for (int i = 1; i <= count; ++i)
        questions.append({QStringLiteral("Pertanyaan nomor %1: berapakah %1 ditambah %1?").arg(i),
                          QString::number(2 * i)});
    return bank_of(questions);
}
