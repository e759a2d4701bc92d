// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/serial_protocol.h"

#include <algorithm>

// Turns a box's bytes into team indices, and the desk's news into the lines sent back. In Digit a
// byte is a press by itself; in Baris feed() collects bytes in line_, also across calls, until a
// line end passes them to end_line(). Both ways meet in take(), which drops a team's presses that
// come too close together.
QString protocol_name(SerialProtocol protocol)
{
    return protocol == SerialProtocol::Baris ? QStringLiteral("Baris") : QStringLiteral("Digit");
}

std::optional<SerialProtocol> protocol_from_name(const QString& name)
{
    if (name.compare(QLatin1String("digit"), Qt::CaseInsensitive) == 0)
        return SerialProtocol::Digit;
    if (name.compare(QLatin1String("baris"), Qt::CaseInsensitive) == 0)
        return SerialProtocol::Baris;
    return std::nullopt;
}

bool is_serial_speed(int speed)
{
    return std::find(SERIAL_SPEEDS.begin(), SERIAL_SPEEDS.end(), speed) != SERIAL_SPEEDS.end();
}

QList<int> SerialDecoder::feed(QByteArrayView bytes, PressTime at)
{
    QList<int> pressed;
    for (const char byte : bytes) {
        if (protocol_ == SerialProtocol::Digit) {
            if (byte >= '1' && byte <= '9')
                take(byte - '1', at, pressed);
            else if (byte == '0')
                take(9, at, pressed);
            continue;
        }
        // The second half of "\r\n" ends an empty line, which end_line() drops as too short.
        if (byte == '\n' || byte == '\r') {
            end_line(at, pressed);
            continue;
        }
        if (overlong_) continue;
        // Sixteen bytes fit; the 17th empties the line, and the rest is skipped up to the next
        // line end.
        if (line_.size() >= MAX_LINE) {
            line_.clear();
            overlong_ = true;
            continue;
        }
        line_.append(byte);
    }
    return pressed;
}

void SerialDecoder::end_line(PressTime at, QList<int>& pressed)
{
    const QByteArray line = std::exchange(line_, {});
    if (std::exchange(overlong_, false)) return;
    if (line.size() < 2 || line[0] != 'B') return;
    const qsizetype blank = line.indexOf(' ');
    // "B10 532" has its blank at 3, so two characters are taken: "10", index 9. Without a blank,
    // -1 takes the rest.
    const QByteArray number = line.mid(1, blank < 0 ? -1 : blank - 1);
    // Digits only: no sign, no blank, no leading zero.
    if (number.isEmpty() || number.size() > 2 || number[0] == '0') return;
    if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    const int n = number.toInt();
    if (n >= 1 && n <= MAX_TEAMS) take(n - 1, at, pressed);
}

void SerialDecoder::take(int team, PressTime at, QList<int>& pressed)
{
    std::optional<PressTime>& last = last_[static_cast<std::size_t>(team)];
    // Only an accepted press moves the mark: of presses at 0, 30 and 60 ms, the first and third
    // count.
    if (last && at - *last < DEBOUNCE) return;
    last = at;
    pressed.append(team);
}

QByteArray lamp_message(int team)
{
    return QByteArrayLiteral("L") + QByteArray::number(team + 1) + '\n';
}

QByteArray reset_message()
{
    return QByteArrayLiteral("R\n");
}

QByteArray open_message()
{
    return QByteArrayLiteral("A\n");
}
