// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/serial_protocol.h"
#include "quiz/types.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Reads one buzzer box on a serial port on a thread of its own, which owns the port: it sleeps
// in its event loop until the port has bytes, decodes them there and stamps each press with the
// time its bytes were read. A port that is missing, or goes away (the cable pulled), is tried
// again every RETRY_MS, since a serial port announces no plug-in. The callbacks run on that
// thread.
class SerialReader {
public:
    struct Events {
        // The port was opened (true) or is not open: it could not be, or it went away.
        std::function<void(bool open)> changed;
        std::function<void(int team, PressTime pressed_at)> pressed;
    };
    struct Options {
        QString port; // a name as the port list gives it ("ttyACM0"), or a path
        int speed = DEFAULT_SERIAL_SPEED;
        SerialProtocol protocol = SerialProtocol::Digit;
        int retry_ms = RETRY_MS;
    };

    static constexpr int RETRY_MS = 1000;
    // What waits to be written when a box takes nothing: later messages are dropped, the box
    // has stopped listening.
    static constexpr int MAX_PENDING_WRITE = 256;
    // What the port keeps of unread bytes between two reads.
    static constexpr int READ_BUFFER = 4096;

    SerialReader(Events events, Options options);
    ~SerialReader();
    SerialReader(const SerialReader&) = delete;
    SerialReader& operator=(const SerialReader&) = delete;

    void start();
    // Written on the reader's thread, in the order sent; nothing while the port is not open.
    void send(const QByteArray& message);

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};
