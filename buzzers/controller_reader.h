// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdint>
#include <functional>

// One controller as the reader finds it when it is plugged in (or at start).
struct ControllerInfo {
    std::int32_t instance = -1; // SDL's id of this connection, new at every plug-in
    QString guid;               // 32 hexadecimal digits, the same for identical devices
    QString name;
    int buttons = 0;
    // Per button, the name a game-controller mapping gives it ("A"), or empty.
    QStringList button_labels;
};

class ControllerWorker;

// Reads every game controller and joystick through SDL's joystick subsystem. A worker on a thread
// of its own owns SDL's subsystems and the controllers, and sleeps in the thread's event loop
// until a controller's device has input. What it finds reaches this object's thread as queued
// calls (connect_across) that emit this object's signals there, and goes with this object: a
// report that it has not handed on when it is destroyed is never seen.
class ControllerReader final : public QObject {
    Q_OBJECT

public:
    struct Options {
        // False: only SDL's virtual joysticks, so that a test never sees the machine's own.
        bool hardware = true;
        // Starts SDL subsystems; SDL_InitSubSystem unless a test puts a failing one here.
        std::function<int(std::uint32_t flags)> start_subsystem;
    };

    explicit ControllerReader(Options options, QObject* parent = nullptr);
    // The thread ends, and SDL's subsystems with it, before this returns.
    ~ControllerReader() override;

    // Starts the thread, which starts SDL's game-controller and joystick subsystems and waits
    // for the controllers. False, with SDL's reason, when the subsystems did not start.
    bool start(QString* error);
    bool running() const;

    // Wakes the thread to look at the controllers now. A virtual joystick has no device that the
    // thread could watch, so whoever moves one says so here.
    void wake();
    // The thread looks at the controllers, and then reports caughtUp with the mark returned.
    std::uint64_t request_mark();

    // How long the thread sleeps at most while every connected controller has a device it
    // watches (hot-plug is noticed within this time), and while one has none.
    static constexpr int IDLE_WAIT_MS = 250;
    static constexpr int POLL_WAIT_MS = 1;

signals:
    void connected(const ControllerInfo& info);
    void disconnected(std::int32_t instance);
    // A button went down after having been up (a held button is one press), but not one that was
    // already down when its controller was plugged in.
    void pressed(std::int32_t instance, int button, PressTime pressed_at);
    // Every change before request_mark() returned mark has been reported.
    void caughtUp(std::uint64_t mark);

private:
    QThread thread_;
    ControllerWorker* worker_; // lives on thread_, and is deleted there as it ends
    std::uint64_t marks_ = 0;
};

// The steady-clock time of an SDL event stamped event_ms (SDL's milliseconds since it started,
// which wrap after 49 days), given SDL's count now_ms at the steady time now.
PressTime press_time_of(std::uint32_t event_ms, std::uint32_t now_ms, PressTime now);
