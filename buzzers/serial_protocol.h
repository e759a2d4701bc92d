// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <chrono>
#include <optional>

// How a buzzer box on a serial port tells its presses. "Digit": a byte per press, '1' to '9'
// for teams 1 to 9 and '0' for the tenth. "Baris": a line per press, "B<n>" with n from 1 to 10,
// or "B<n>.<p>" for the team's player p (1 to 10, the place on its roster); whatever follows a
// blank (a box's own press time) is not trusted and not read.
enum class SerialProtocol { Digit, Baris };

QString protocol_name(SerialProtocol protocol);
// "digit" or "baris", in any case.
std::optional<SerialProtocol> protocol_from_name(const QString& name);

// The speeds a box may be opened at; the first is the slowest, the last the default.
inline constexpr std::array<int, 5> SERIAL_SPEEDS{9600, 19200, 38400, 57600, 115200};
inline constexpr int DEFAULT_SERIAL_SPEED = 115200;
bool is_serial_speed(int speed);

// One press of a box: its team, and the place on the team's roster of the player the line names
// (both from 0; -1: the team alone).
struct SerialPress {
    int team = -1;
    int player = -1;
    bool operator==(const SerialPress&) const = default;
};

// The teams (from 0) that a box's bytes press, with a team's presses kept one per DEBOUNCE
// apart: a shorted button or a chattering contact floods one team, never the desk. Bytes that
// mean nothing are passed over; a line longer than MAX_LINE is dropped whole, so that what is
// kept of a port sending garbage stays small.
class SerialDecoder {
public:
    static constexpr std::chrono::milliseconds DEBOUNCE{50};
    static constexpr int MAX_LINE = 16;
    static constexpr int MAX_TEAMS = 10;

    explicit SerialDecoder(SerialProtocol protocol)
        : protocol_(protocol)
    {
    }

    // Bytes read at `at`; the presses they hold, in the order they came.
    QList<SerialPress> feed(QByteArrayView bytes, PressTime at);
    // A box plugged in again starts a fresh line.
    void restart() { line_.clear(), overlong_ = false; }

private:
    void take(SerialPress press, PressTime at, QList<SerialPress>& pressed);
    void end_line(PressTime at, QList<SerialPress>& pressed);

    SerialProtocol protocol_;
    QByteArray line_;
    bool overlong_ = false;
    std::array<std::optional<PressTime>, MAX_TEAMS> last_{};
};

// What the program says back to a box: team (from 0) has won, the buzzers were reset, the
// buzzers are open.
QByteArray lamp_message(int team);
QByteArray reset_message();
QByteArray open_message();
