// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/editor_menu.h"
#include "quiz/recovery.h"
#include "screens/editor/bank_check.h"
#include "screens/editor/bank_editor.h"
#include "screens/style.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/fakes.h"
#include "support/paint_watch.h"
#include "support/question_files.h"
#include "support/virtual_pad.h"

#define SDL_MAIN_HANDLED
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QTemporaryDir>
#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <memory>

namespace {

// With a write due, the recovery file is handed the quiz just before each press, so that it is
// being written while the key comes (a buzz itself changes nothing that the file keeps).
Row bench_buzz(int runs, bool write_due)
{
    Row row{write_due ? QStringLiteral("buzz: with a recovery write due")
                      : QStringLiteral("buzz: key to yellow panel"),
            QStringLiteral("ms"), QStringLiteral("within 2 ms"), Budget::at_most(2)};
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues);
    if (!exposed(*running)) return row;
    QWidget* panel = running->ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    for (int i = 0; i < runs; ++i) {
        if (write_due) running->app->recovery()->save(running->quiz().snapshot());
        if (const auto ms = key_buzz(running->ui.root, panel, watch, false))
            row.values.push_back(*ms);
    }
    return row;
}

// A bank of 5 000 questions, each with one of 40 Full HD pictures, so that "Periksa" decodes for
// a while: it is started again each time it ends, and every key comes while it runs, with the
// editor open beside the control panel. The budget is the key row alone plus 1 ms.
Row bench_buzz_editor(int runs, double alone)
{
    Row row{QStringLiteral("buzz: key with the editor checking"), QStringLiteral("ms"),
            QStringLiteral("key row + 1 ms"), Budget::at_most(alone + 1)};
    QTemporaryDir dir;
    QImage picture(1920, 1080, QImage::Format_RGB32);
    QList<Question> bank;
    for (int p = 0; p < 40; ++p) {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y,
                                 qRgb((x * (p + 3)) & 255, (y * 13 + p) & 255, (x ^ y) & 255));
        if (!picture.save(dir.filePath(QStringLiteral("gambar-%1.png").arg(p)))) return row;
    }
    for (int i = 0; i < 5000; ++i) {
        Question question{QStringLiteral("Soal nomor %1?").arg(i + 1), QString::number(i)};
        question.gambar.path = QStringLiteral("gambar-%1.png").arg(i % 40);
        bank << question;
    }
    const QString path = dir.filePath(QStringLiteral("soal.json"));
    if (!write_file(path, bank_of(bank))) return row;
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues, path);
    if (!running->started) return row;
    running->editor_menu()->edit_current();
    BankEditor* editor = running->editor_menu()->editor();
    if (!editor) return row;
    editor->move(running->ui.root->frameGeometry().right() + 20, 0);
    QObject::connect(&editor->check(), &BankCheck::finished, editor, [editor] {
        QMetaObject::invokeMethod(
            editor, [editor] { editor->run_check(); }, Qt::QueuedConnection);
    });
    editor->run_check();
    if (!exposed(*running)) return row;
    QWidget* panel = running->ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    for (int i = 0; i < runs; ++i) {
        if (!editor->check().running()) continue;
        if (const auto ms = key_buzz(running->ui.root, panel, watch, false))
            row.values.push_back(*ms);
    }
    return row;
}

// Set on the controllers' thread when SDL queues a button press.
std::atomic<Clock::rep> delivered_ticks{0};

int watch_presses(void*, SDL_Event* event)
{
    if (event->type == SDL_JOYBUTTONDOWN)
        delivered_ticks.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    return 0;
}

// A button of a virtual controller pressed, until the event loop has repainted team 1's audience
// panel: the controllers' thread wakes, SDL delivers the press, and it is handed to the GUI thread.
// The second row is the same runs from the moment SDL delivered the press. The colour is checked
// afterwards, outside the timed span.
std::vector<Row> bench_controller_buzz(int runs)
{
    Row pressed{QStringLiteral("buzz: controller to yellow panel"), QStringLiteral("ms"),
                QStringLiteral("within 2 ms"), Budget::at_most(2)};
    Row delivered{QStringLiteral("buzz: SDL's press to yellow panel"), QStringLiteral("ms"),
                  QStringLiteral("within 2 ms"), Budget::at_most(2)};
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues);
    if (!running->controllers().running()) return {pressed, delivered};
    VirtualPad pad(running->controllers());
    if (!exposed(*running)) return {pressed, delivered};
    QWidget* panel = running->ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    SDL_AddEventWatch(watch_presses, nullptr);
    const QColor yellow = style::COLOR_ACTIVE;
    for (int i = 0; i < runs; ++i) {
        pad.release(0);
        running->desk().reset();
        QCoreApplication::processEvents();
        Mix_HaltChannel(-1);
        // As for the key: no pause, so that the GUI thread starts as warm as it does there. The
        // controllers' thread has gone back to sleep by now, so its wake-up is in the figure.
        if (panel_colour(panel) == yellow) break;

        const int paints_before = watch.paints;
        delivered_ticks.store(0);
        const auto start = Clock::now();
        pad.press(0, false);
        const bool painted = watch.painted_since(paints_before);
        const auto end = watch.painted_at;
        const Clock::time_point sdl{Clock::duration{delivered_ticks.load()}};
        if (!painted || panel_colour(panel) != yellow) continue;
        pressed.values.push_back(ms_between(start, end));
        if (sdl.time_since_epoch().count()) delivered.values.push_back(ms_between(sdl, end));
    }
    SDL_DelEventWatch(watch_presses, nullptr);
    return {pressed, delivered};
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(argc, argv, "velundra-bench-buzz", [](const BenchOptions&) {
        std::vector<Row> rows;
        rows.push_back(bench_buzz(200, false));
        rows.push_back(bench_buzz_editor(200, rows.back().median()));
        rows.push_back(bench_buzz(200, true));
        for (Row& row : bench_controller_buzz(200))
            rows.push_back(std::move(row));
        return rows;
    });
}
