// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/serial_protocol.h"
#include "quiz/types.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

class SerialPortWorker;

// Reads one buzzer box on a serial port. A worker on a thread of its own owns the port: it sleeps
// in the thread's event loop until the port has bytes, decodes them there and stamps each press
// with the time its bytes were read. A port that is missing, or goes away (the cable pulled), is
// tried again every RETRY_MS, since a serial port announces no plug-in. What the worker finds
// reaches this object's thread as queued calls (connect_across) that emit this object's signals
// there, and goes with this object: a report that it has not handed on when it is destroyed is
// never seen.
class SerialReader final : public QObject {
    Q_OBJECT

public:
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

    explicit SerialReader(Options options, QObject* parent = nullptr);
    // The thread ends, and the port closes, before this returns.
    ~SerialReader() override;

    void start();
    // Written on the reader's thread, in the order sent; nothing while the port is not open.
    void send(const QByteArray& message);

signals:
    // The port was opened (true) or is not open: it could not be, or it went away.
    void changed(bool open);
    // player: the place on the team's roster the line named, or -1.
    void pressed(int team, int player, PressTime pressed_at);

private:
    QThread thread_;
    SerialPortWorker* worker_; // lives on thread_, and is deleted there as it ends
};
