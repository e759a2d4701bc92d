// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/button_map.h"
#include "buzzers/controller_reader.h"

#include <QList>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class PressRouter;
class QSettings;
class Quiz;

// How the program's controllers are set up; tests and the benchmark give their own.
struct ControllerOptions {
    // Where the bindings are kept; null: the program's own settings.
    QSettings* settings = nullptr;
    // False: only SDL's virtual joysticks are read, never the machine's own controllers.
    bool hardware = true;
    // Starts SDL subsystems: SDL_InitSubSystem unless a test puts a failing one here.
    std::function<int(std::uint32_t flags)> start_subsystem;
};

// A connected controller.
struct Controller {
    ControllerInfo info;
    int ordinal = 0; // among the connected controllers with the same GUID, from 0
};

// A team's buzzer on a controller, for the operator to read.
struct BuzzerView {
    QString controller; // with "(2)" for the second of identical controllers
    int button = 0;     // counting from 1
    QString label;      // the game pad's own name for the button, or empty
    bool connected = false;
};

// Game controllers and arcade buttons as buzzers: each press of a bound button (or, until
// anything is bound, of button n of the first controller) buzzes its team in through the same
// lock as a key. Presses are read on the reader's thread and handed to this object's thread
// at once, so that they buzz even while a modal dialog waits for the operator.
class ControllerBuzzers final : public QObject {
    Q_OBJECT

public:
    // Presses go to presses, each with the time it was made.
    ControllerBuzzers(Quiz& quiz, PressRouter& presses, ControllerOptions options,
                      QObject* parent = nullptr);
    ~ControllerBuzzers() override;

    // False when SDL's joystick subsystem did not start: then only the keyboard buzzes.
    bool running() const;
    // In the order they were plugged in; the first is the zero set-up's.
    const QList<Controller>& connected() const { return connected_; }
    const ButtonMap& map() const { return map_; }
    std::optional<BuzzerView> buzzer(int team) const;
    static QString display_name(const QString& name, int ordinal);

    // While a capture is on, a press is handed to it and buzzes nobody.
    void begin_capture(std::function<void(const Binding& pressed)> take);
    void end_capture();
    bool capturing() const { return static_cast<bool>(capture_); }

    // Both save the bindings at once.
    void bind(int team, const Binding& binding);
    void unbind(int team);

    // Wakes the reader to look at the controllers now (a virtual joystick has moved).
    void wake();
    // Runs the event loop until every controller change so far has been handled here; false
    // after timeout_ms.
    bool catch_up(int timeout_ms = 5000);

signals:
    void controllersChanged();
    void bindingsChanged();

private:
    void on_connected(const ControllerInfo& info);
    void on_disconnected(std::int32_t instance);
    void on_pressed(std::int32_t instance, int button, PressTime pressed_at);
    const Controller* find(std::int32_t instance) const;
    const Controller* find(const QString& guid, int ordinal) const;
    void settle();
    void save();

    Quiz& quiz_;
    PressRouter& presses_;
    std::unique_ptr<QSettings> own_settings_;
    QSettings* settings_ = nullptr;
    ButtonMap map_;
    QList<Controller> connected_;
    std::function<void(const Binding&)> capture_;
    std::uint64_t caught_up_ = 0;
    std::unique_ptr<ControllerReader> reader_; // last: stopped before the rest goes
};
