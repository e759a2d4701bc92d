// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/velundra_app.h"
#include "support/bench.h"
#include "support/child.h"
#include "support/fakes.h"
#include "support/virtual_pad.h"

#define SDL_MAIN_HANDLED
#include <QApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <pthread.h>
#include <thread>

namespace {

constexpr const char* CHILD_IDLE = "--child-idle";
constexpr const char* CHILD_SDL_WAIT = "--child-sdl-wait";

// The program started as usual (with its own cue player) and one virtual controller plugged in,
// then left alone for a second to settle and ten seconds measured: the share of one core that
// the whole process, the controllers' thread and SDL's audio thread (the cue player's mixer,
// awake at every buffer) took.
int child_idle(int argc, char* argv[])
{
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    ScriptedDialogs dialogs;
    // It runs in an empty directory: no soal.json, so the chooser comes first.
    dialogs.cancel();
    dialogs.answer_teams(team_names(3));
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("velundra.conf")), QSettings::IniFormat);
    ControllerOptions controllers = virtual_controllers();
    controllers.settings = &settings;
    VelundraApp velundra(AppServices{&dialogs, nullptr, nullptr, controllers, dir.path()});
    if (!velundra.start() || !velundra.controllers()->running()) return 1;
    VirtualPad pad(*velundra.controllers());
    // Nothing but the program's own timers and threads may wake it: no polling wait here.
    const auto idle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle(1000);
    const double program_before = process_cpu_seconds();
    const double reader_before = thread_cpu_seconds("velundra-pads");
    const double sound_before = thread_cpu_seconds("SDLAudio");
    const auto start = Clock::now();
    idle(10000);
    const double seconds = ms_between(start, Clock::now()) / 1000;
    std::printf("cpu_program %.4f\n", 100 * (process_cpu_seconds() - program_before) / seconds);
    std::printf("cpu_reader %.4f\n",
                100 * (thread_cpu_seconds("velundra-pads") - reader_before) / seconds);
    std::printf("cpu_sound %.4f\n",
                100 * (thread_cpu_seconds("SDLAudio") - sound_before) / seconds);
    std::fflush(stdout);
    return 0;
}

// What the controllers' thread would cost if it waited in SDL_WaitEventTimeout, which without a
// video subsystem looks at the joysticks every millisecond: a thread of its own doing only that,
// with one virtual joystick, for ten seconds.
int child_sdl_wait()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return 1;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 12, 0);
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    std::atomic<bool> stop{false};
    std::thread waiter([&stop] {
        pthread_setname_np(pthread_self(), "sdl-wait");
        SDL_Event event;
        while (!stop.load())
            SDL_WaitEventTimeout(&event, 250);
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double before = thread_cpu_seconds("sdl-wait");
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double seconds = ms_between(start, Clock::now()) / 1000;
    std::printf("cpu_sdl_wait %.4f\n", 100 * (thread_cpu_seconds("sdl-wait") - before) / seconds);
    std::fflush(stdout);
    stop.store(true);
    waiter.join();
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return 0;
}

Row bench_sdl_wait(const QString& program)
{
    Row row{QStringLiteral("idle CPU: SDL's own wait instead"), QStringLiteral("%"),
            QStringLiteral("-")};
    row.values =
        child_report(program, {QString::fromLatin1(CHILD_SDL_WAIT)}, 60000).value("cpu_sdl_wait");
    return row;
}

std::vector<Row> bench_idle(const QString& program)
{
    Row whole{QStringLiteral("idle CPU: controller in, 10 s"), QStringLiteral("%"),
              QStringLiteral("within 1 %"), Budget::at_most(1)};
    Row reader{QStringLiteral("idle CPU: controller thread"), QStringLiteral("%"),
               QStringLiteral("-")};
    Row sound{QStringLiteral("idle CPU: sound thread"), QStringLiteral("%"), QStringLiteral("-")};
    const auto report = child_report(program, {QString::fromLatin1(CHILD_IDLE)}, 60000);
    whole.values = report.value("cpu_program");
    reader.values = report.value("cpu_reader");
    sound.values = report.value("cpu_sound");
    return {whole, reader, sound};
}

} // namespace

int main(int argc, char* argv[])
{
    prepare_process();
    if (argc > 1 && std::strcmp(argv[1], CHILD_IDLE) == 0) return child_idle(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], CHILD_SDL_WAIT) == 0) return child_sdl_wait();
    return bench_main(argc, argv, "velundra-bench-idle", [](const BenchOptions&) {
        const QString program = QCoreApplication::applicationFilePath();
        std::vector<Row> rows = bench_idle(program);
        rows.push_back(bench_sdl_wait(program));
        return rows;
    });
}
