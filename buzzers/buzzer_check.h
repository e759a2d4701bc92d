// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

// "Uji Bel", the check of every buzzer before a contest. While it runs, the presses of every
// source come here in place of the desk, each with its source's name ("Kunci 2", "Pengontrol 1
// tombol 3", "HP Beta", "Serial /dev/ttyACM0"): nothing buzzes, nothing sounds, nothing scores.
class BuzzerCheck final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool running() const { return running_; }
    void start();
    void stop();

    // A source's press of team's buzzer (the PressRouter's). True: the check took it, and it
    // must not go on to the desk.
    bool offer(int team, const QString& source);

signals:
    void started();
    void stopped();
    void pressed(int team, const QString& source);

private:
    bool running_ = false;
};
