// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/results.h"
#include "quiz/history.h"
#include "quiz/recovery.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/fakes.h"
#include "support/paint_watch.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int EVENTS = 10000;

// A contest that has been going on for a long time: every judgement, edit and reveal in its
// history, and in its journal on disk.
std::unique_ptr<AppFixture> long_contest(CuePlayer* cues)
{
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, cues);
    Quiz& quiz = running->quiz();
    for (int i = 0; i < EVENTS; ++i) {
        if (i % 4 == 0)
            quiz.show_question();
        else
            quiz.process_answer(i % 3, i % 2 == 0);
    }
    if (HistoryJournal* journal = running->app->journal()) journal->flush();
    return running;
}

// A key press until team 1's audience panel is yellow, with 10 000 events in the history: the
// buzz's own event is one more at the end of a list and one more line queued for the journal.
Row bench_buzz_with_history(int runs)
{
    Row row{QStringLiteral("contest: buzz with 10 000 events"), QStringLiteral("ms"),
            QStringLiteral("within 2 ms"), Budget::at_most(2)};
    CuePlayer cues;
    auto running = long_contest(&cues);
    if (!exposed(*running)) return row;
    QWidget* panel = running->ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    for (int i = 0; i < runs; ++i)
        if (const auto ms = key_buzz(running->ui.root, panel, watch, false))
            row.values.push_back(*ms);
    return row;
}

// The recovery file keeps no history: its write stays what it was.
Row bench_recovery_with_history(int runs)
{
    Row row{QStringLiteral("contest: recovery write with 10 000 events"), QStringLiteral("ms"),
            QStringLiteral("off the event loop")};
    CuePlayer cues;
    auto running = long_contest(&cues);
    RecoveryFile* file = running->app->recovery();
    for (int i = 0; i < runs; ++i) {
        running->quiz().set_score(i % 3, i);
        const auto start = Clock::now();
        file->save(running->quiz().snapshot());
        file->flush();
        row.values.push_back(ms_between(start, Clock::now()));
    }
    return row;
}

// "Simpan Hasil": the PDF (judgements and edits only, past its limit) and the whole CSV.
Row bench_results(int runs)
{
    Row row{QStringLiteral("contest: results saved for 10 000 events"), QStringLiteral("ms"),
            QStringLiteral("within 10 s"), Budget::at_most(10000)};
    CuePlayer cues;
    auto running = long_contest(&cues);
    QTemporaryDir dir;
    for (int i = 0; i < runs; ++i) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("hasil-%1.pdf").arg(i));
        const auto start = Clock::now();
        const QString failed = results::save(
            path, running->quiz(), running->app->history().events(), QDateTime::currentDateTime());
        const auto end = Clock::now();
        if (failed.isEmpty()) row.values.push_back(ms_between(start, end));
    }
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(argc, argv, "velundra-bench-contest", [](const BenchOptions&) {
        return std::vector<Row>{bench_buzz_with_history(200), bench_recovery_with_history(100),
                                bench_results(3)};
    });
}
