// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/serial_protocol.h"
#include "buzzers/serial_reader.h"
#include "quiz/types.h"

#include <QByteArray>
#include <QObject>

class QSerialPort;
class QTimer;

// The serial reader's half on its own thread (serial_reader.cpp): the port and everything about
// it, touched there alone.
class SerialPortWorker final : public QObject {
    Q_OBJECT

public:
    explicit SerialPortWorker(SerialReader::Options options)
        : options_(std::move(options))
        , decoder_(options_.protocol)
    {
    }
    // Deleted on the thread as it ends, or where it was made if the thread never started.
    ~SerialPortWorker() override;

    void start();
    void write(const QByteArray& message);

signals:
    void changed(bool open);
    // player: the place on the team's roster the line named, or -1.
    void pressed(int team, int player, PressTime pressed_at);

private:
    void try_open();
    void read();
    void lost();
    void report(bool open);

    const SerialReader::Options options_;
    SerialDecoder decoder_;
    QSerialPort* port_ = nullptr;
    QTimer* retry_ = nullptr;
    bool reported_open_ = false;
    bool reported_once_ = false;
};
