// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/controller_reader.h"
#include "quiz/types.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class QTimer;
class SdlSubsystem;
union SDL_Event;

// The controller reader's half on its own thread (controller_reader.cpp): everything SDL, the
// subsystems, the open controllers and the devices watched, touched there alone. It sleeps in
// the thread's event loop until a watched device has input, someone calls wake(), or the timer
// runs out: IDLE_WAIT_MS for hot-plug, POLL_WAIT_MS while a controller has no device to watch,
// as SDL's own wait would.
class ControllerWorker final : public QObject {
    Q_OBJECT

public:
    explicit ControllerWorker(ControllerReader::Options options);
    ~ControllerWorker() override;

    // Starts the subsystems; SDL's reason when they did not start.
    QString start();
    void update();
    // Reports caughtUp(mark) after a look at the controllers.
    void look_for(std::uint64_t mark);
    // True when a look is asked for already and has not begun.
    bool ask_to_wake() { return wake_pending_.exchange(true); }

signals:
    void connected(const ControllerInfo& info);
    void disconnected(std::int32_t instance);
    void pressed(std::int32_t instance, int button, PressTime pressed_at);
    void caughtUp(std::uint64_t mark);

private:
    struct Devices;

    void watched_device_ready(std::int32_t instance);
    void handle(const SDL_Event& event);
    void connect_device(int device_index);
    void rearm();

    const ControllerReader::Options options_;
    // Set by the thread that asks for a look, cleared here as the look begins.
    std::atomic<bool> wake_pending_{false};
    bool started_ = false;
    std::unique_ptr<SdlSubsystem> subsystem_;
    // Closed before the subsystem goes.
    std::unique_ptr<Devices> open_;
    QTimer* timer_ = nullptr;
    std::uint64_t requested_ = 0;
    std::uint64_t reported_ = 0;
};
