// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

// One controller as the reader finds it when it is plugged in (or at start).
struct ControllerInfo {
    std::int32_t instance = -1; // SDL's id of this connection, new at every plug-in
    QString guid;               // 32 hexadecimal digits, the same for identical devices
    QString name;
    int buttons = 0;
    // Per button, the name a game-controller mapping gives it ("A"), or empty.
    QStringList button_labels;
};

// Reads every game controller and joystick through SDL's joystick subsystem on a thread of its
// own, whose event loop sleeps until a controller's device has input. The callbacks run on that
// thread.
class ControllerReader {
public:
    struct Events {
        std::function<void(const ControllerInfo&)> connected;
        std::function<void(std::int32_t instance)> disconnected;
        // A button went down after having been up (a held button is one press), but not one
        // that was already down when its controller was plugged in.
        std::function<void(std::int32_t instance, int button, PressTime pressed_at)> pressed;
        // Every change before request_mark() returned `mark` has been reported.
        std::function<void(std::uint64_t mark)> caught_up;
    };
    struct Options {
        // False: only SDL's virtual joysticks, so that a test never sees the machine's own.
        bool hardware = true;
        // Starts SDL subsystems; SDL_InitSubSystem unless a test puts a failing one here.
        std::function<int(std::uint32_t flags)> start_subsystem;
    };

    ControllerReader(Events events, Options options);
    ~ControllerReader();
    ControllerReader(const ControllerReader&) = delete;
    ControllerReader& operator=(const ControllerReader&) = delete;

    // Starts the thread, which starts SDL's game-controller and joystick subsystems and waits
    // for the controllers. False, with SDL's reason, when the subsystems did not start.
    bool start(QString* error);
    bool running() const;

    // Wakes the thread to look at the controllers now. A virtual joystick has no device that the
    // thread could watch, so whoever moves one says so here.
    void wake();
    // The mark that a later caught_up reports.
    std::uint64_t request_mark();

    // How long the thread sleeps at most while every connected controller has a device it
    // watches (hot-plug is noticed within this time), and while one has none.
    static constexpr int IDLE_WAIT_MS = 250;
    static constexpr int POLL_WAIT_MS = 1;

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

// The steady-clock time of an SDL event stamped event_ms (SDL's milliseconds since it started,
// which wrap after 49 days), given SDL's count now_ms at the steady time now.
PressTime press_time_of(std::uint32_t event_ms, std::uint32_t now_ms, PressTime now);
