// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>

// "Uji Bel", the check of every buzzer before a contest. While it runs, each source hands its
// presses here in place of the desk, naming itself ("Kunci 2", "Pengontrol 1 tombol 3",
// "HP Beta", "Serial /dev/ttyACM0"): nothing buzzes, nothing sounds, nothing scores.
class BuzzerCheck final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool running() const { return running_; }
    void start();
    void stop();

    // A source's press of team's buzzer. True: the check took it, and it must not go on to the
    // desk.
    bool offer(int team, const QString& source);

    static QString key_source(int team);
    static QString controller_source(int controller, int button);
    static QString phone_source(const QString& team_name);
    static QString serial_source(const QString& port);

signals:
    void started();
    void stopped();
    void pressed(int team, const QString& source);

private:
    bool running_ = false;
};
