// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/serial.h"
#include "screens/style.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/fake_box.h"
#include "support/fakes.h"
#include "support/paint_watch.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <SDL_mixer.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The program with a box bound before it started, as "Atur Bel" leaves it.
struct Boxed {
    Boxed()
    {
        const QString file = dir.filePath(QStringLiteral("velundra.conf"));
        {
            QSettings settings(file, QSettings::IniFormat);
            settings.setValue(QStringLiteral("serial/port"), box.path());
            settings.setValue(QStringLiteral("serial/protocol"), QStringLiteral("digit"));
        }
        running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues, QString(), file);
    }
    bool ready()
    {
        return exposed(*running) &&
               QTest::qWaitFor([this] { return running->app->serial()->connected(); }, 5000);
    }

    FakeBox box;
    QTemporaryDir dir;
    CuePlayer cues;
    std::unique_ptr<AppFixture> running;
};

// Byte '1' written on the box's end, until the event loop has repainted team 1's audience panel:
// the reader's thread wakes on the port, decodes, and hands the press to the GUI thread.
std::optional<double> box_buzz(Boxed& boxed, QWidget* panel, PaintWatch& watch)
{
    boxed.running->desk().reset();
    QCoreApplication::processEvents();
    Mix_HaltChannel(-1);
    // Past the debounce of the last run's press.
    QTest::qWait(60);
    const int paints_before = watch.paints;
    const auto start = Clock::now();
    if (boxed.box.send_some("1") != 1) return std::nullopt;
    const bool painted = watch.painted_since(paints_before);
    const auto end = watch.painted_at;
    if (!painted || panel_colour(panel) != style::COLOR_ACTIVE) return std::nullopt;
    return ms_between(start, end);
}

// In one run: the key row, a box's byte, and the key row again while the box floods (a board
// sending bytes as fast as the line takes them, none of them a team this quiz has, so that the
// key still has a race to win). The box's target is the key's median plus 2 ms.
std::vector<Row> bench_serial(int runs)
{
    Row key{QStringLiteral("serial: key to yellow panel"), QStringLiteral("ms"),
            QStringLiteral("within 2 ms"), Budget::at_most(2)};
    Row byte{QStringLiteral("serial: box's byte to yellow panel"), QStringLiteral("ms"),
             QStringLiteral("within key + 2 ms")};
    Row flooded{QStringLiteral("serial: key while a box floods"), QStringLiteral("ms"),
                QStringLiteral("within 2 ms"), Budget::at_most(2)};
    Boxed boxed;
    if (!boxed.ready()) return {key, byte, flooded};
    QWidget* panel = boxed.running->ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    QMainWindow* control = boxed.running->ui.root;

    for (int i = 0; i < runs; ++i)
        if (const auto ms = key_buzz(control, panel, watch, false)) key.values.push_back(*ms);
    for (int i = 0; i < runs; ++i)
        if (const auto ms = box_buzz(boxed, panel, watch)) byte.values.push_back(*ms);
    byte.budget = Budget::at_most(key.median() + 2);
    byte.target = QStringLiteral("within %1 ms").arg(key.median() + 2, 0, 'f', 2);

    // Bounded: it stops with the runs, or after 60 s whatever happens.
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        const QByteArray garbage = QByteArray("9x8\xff\n7B4\r").repeated(64);
        const auto until = Clock::now() + std::chrono::seconds(60);
        while (!stop.load() && Clock::now() < until)
            if (boxed.box.send_some(garbage) == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
    });
    for (int i = 0; i < runs; ++i)
        if (const auto ms = key_buzz(control, panel, watch, false)) flooded.values.push_back(*ms);
    stop.store(true);
    flood.join();
    return {key, byte, flooded};
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(argc, argv, "velundra-bench-serial",
                      [](const BenchOptions&) { return bench_serial(200); });
}
