// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/editor_menu.h"
#include "app/velundra_app.h"
#include "screens/control_panel.h"
#include "screens/editor/bank_editor.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/child.h"
#include "support/question_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* CHILD = "--child";
constexpr const char* EDITOR_CHILD = "--editor-child";
constexpr int EDITOR_QUESTIONS = 5000;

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

void turn_for(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The editor opened on the bank in use, then the bank checked and shown in the preview; the
// resident size before, once it is open, and once both are done.
void open_editor(VelundraApp& app)
{
    turn_for(300);
    std::printf("before %.0f\n", resident_kib());
    auto* menu = app.control_panel()->findChild<EditorMenu*>();
    menu->edit_current();
    BankEditor* editor = menu->editor();
    if (!editor) return;
    turn_for(300);
    std::printf("open %.0f\n", resident_kib());
    editor->action(QStringLiteral("editor_preview"))->trigger();
    editor->run_check();
    QElapsedTimer waited;
    waited.start();
    while (editor->check().running() && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    turn_for(300);
    std::printf("checked %.0f\n", resident_kib());
}

// A child of its own on a bank of 5 000 questions: what the editor adds to the program's
// resident size, opened, and with its check and preview done.
std::vector<Row> bench_editor(const QString& program)
{
    Row open{QStringLiteral("memory: editor on %1 questions").arg(EDITOR_QUESTIONS),
             QStringLiteral("KiB"), QStringLiteral("<= 51200 KiB more"), Budget::at_most(51200)};
    Row checked{QStringLiteral("memory: editor, checked and previewed"), QStringLiteral("KiB"),
                QStringLiteral("<= 51200 KiB more"), Budget::at_most(51200)};
    const auto report = child_report(program, {QString::fromLatin1(EDITOR_CHILD)}, 120000);
    const std::vector<double> before = report.value("before");
    if (before.empty()) return {open, checked};
    for (const auto& [key, row] : {std::pair{"open", &open}, std::pair{"checked", &checked}})
        for (double size : report.value(key))
            row->values.push_back(size - before.front());
    return {open, checked};
}

} // namespace

int main(int argc, char* argv[])
{
    prepare_process();
    if (argc > 1 && std::strcmp(argv[1], EDITOR_CHILD) == 0) {
        // The child's working directory is its own: the bank is its soal.json.
        if (!write_file(QStringLiteral("soal.json"), generated_bank(EDITOR_QUESTIONS))) return 1;
        return run_until_shown(argc, argv, open_editor);
    }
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
        std::vector<Row> rows = bench_memory(QCoreApplication::applicationFilePath(), 10000);
        for (Row& row : bench_editor(QCoreApplication::applicationFilePath()))
            rows.push_back(std::move(row));
        return rows;
    });
}
