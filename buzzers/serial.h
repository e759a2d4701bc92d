// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/serial_protocol.h"
#include "buzzers/serial_reader.h"
#include "quiz/types.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class BuzzerCheck;
class BuzzerDesk;
class PressRouter;
class QSettings;
class QTimer;
class Quiz;

// The box a serial port is bound to.
struct SerialBinding {
    QString port; // as the port list names it ("ttyACM0"), or a path
    int speed = DEFAULT_SERIAL_SPEED;
    SerialProtocol protocol = SerialProtocol::Digit;

    bool operator==(const SerialBinding&) const = default;
};

struct SerialOptions {
    // Where the binding is kept; null: the program's own settings.
    QSettings* settings = nullptr;
    // Bound for this run only, in place of the one kept (the command line's --serial).
    std::optional<SerialBinding> this_run;
    int retry_ms = SerialReader::RETRY_MS;
};

// A buzzer box on a serial port: each press it sends buzzes its team in through the same desk
// as a key, and its lamps follow the desk's lock (the winner's lit, all off at a reset). Presses
// are read on the reader's thread and handed to this object's thread at once.
class SerialBuzzers final : public QObject {
    Q_OBJECT

public:
    // Presses go to presses; the lamps follow its desk.
    SerialBuzzers(Quiz& quiz, PressRouter& presses, SerialOptions options,
                  QObject* parent = nullptr);
    ~SerialBuzzers() override;

    const std::optional<SerialBinding>& binding() const { return binding_; }
    bool connected() const { return connected_; }
    // Bound, tried, and not there (before the first try it is neither).
    bool unplugged() const { return binding_ && tried_ && !connected_; }
    // The port as the operator knows it: "/dev/ttyACM0".
    static QString port_path(const QString& port);

    // Opens the box at once and keeps it for the next runs; unbind forgets it.
    void bind(const SerialBinding& binding);
    void unbind();

    // While the check runs, the lamps light one after another.
    void set_check(BuzzerCheck* check);
    // The buzzers have opened (when the rules open them only with the countdown).
    void announce_open();

    static constexpr int LAMP_STEP_MS = 300;

signals:
    void changed();

private:
    void open();
    void on_changed(bool open);
    void on_pressed(int team, int player, PressTime at);
    void send(const QByteArray& message);
    void show_lock();
    void step_lamps();

    Quiz& quiz_;
    PressRouter& presses_;
    BuzzerDesk& desk_;
    std::unique_ptr<QSettings> own_settings_;
    QSettings* settings_ = nullptr;
    int retry_ms_;
    std::optional<SerialBinding> binding_;
    bool connected_ = false;
    bool tried_ = false;
    QTimer* lamp_steps_ = nullptr;
    int lamp_ = 0;
    std::unique_ptr<SerialReader> reader_; // last: stopped before the rest goes
};
