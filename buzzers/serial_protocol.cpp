// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/serial_protocol.h"

#include <algorithm>

// Turns a box's bytes into presses and builds the messages sent back to it. In Digit each byte can
// be a press by itself; in Baris bytes gather in line_ until end_line parses them. Both ways end
// in take, which holds back a team's repeats. The decoder's state lasts between calls to feed, so
// a line may arrive split over several reads.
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

QList<SerialPress> SerialDecoder::feed(QByteArrayView bytes, PressTime at)
{
    QList<SerialPress> pressed;
    for (const char byte : bytes) {
        if (protocol_ == SerialProtocol::Digit) {
            if (byte >= '1' && byte <= '9')
                take({byte - '1'}, at, pressed);
            else if (byte == '0')
                take({9}, at, pressed);
            continue;
        }
        // "\r\n" ends a line twice; the second one is empty, and end_line drops it.
        if (byte == '\n' || byte == '\r') {
            end_line(at, pressed);
            continue;
        }
        if (overlong_) continue;
        // The 17th byte of a line discards the 16 kept, and the rest is skipped until the line
        // ends.
        if (line_.size() >= MAX_LINE) {
            line_.clear();
            overlong_ = true;
            continue;
        }
        line_.append(byte);
    }
    return pressed;
}

namespace {

// 1 to 10 in digits only: no sign, no blank, no leading zero; 0 when not.
int one_to_ten(const QByteArray& digits)
{
    if (digits.isEmpty() || digits.size() > 2 || digits[0] == '0') return 0;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    const int n = digits.toInt();
    return n <= 10 ? n : 0;
}

} // namespace

void SerialDecoder::end_line(PressTime at, QList<SerialPress>& pressed)
{
    // The line and the overlong mark are both reset before any other return, so a rejected line
    // leaves nothing behind for the next.
    const QByteArray line = std::exchange(line_, {});
    if (std::exchange(overlong_, false)) return;
    if (line.size() < 2 || line[0] != 'B') return;
    const qsizetype blank = line.indexOf(' ');
    // For "B3.2 481" the blank is at 4, so this takes 3 characters, "3.2": team 3, player 2,
    // passed on as 2 and 1. A length of -1 takes the whole rest.
    const QByteArray press = line.mid(1, blank < 0 ? -1 : blank - 1);
    const qsizetype dot = press.indexOf('.');
    const int team = one_to_ten(dot < 0 ? press : press.left(dot));
    if (team < 1 || team > MAX_TEAMS) return;
    // "B1." or "B1.2.3" is no press at all, never team 1's alone.
    const int player = dot < 0 ? 0 : one_to_ten(press.mid(dot + 1));
    if (dot >= 0 && (player < 1 || player > MAX_PLAYERS)) return;
    // Without a dot player is 0, which becomes -1, the team alone.
    take({team - 1, player - 1}, at, pressed);
}

void SerialDecoder::take(SerialPress press, PressTime at, QList<SerialPress>& pressed)
{
    std::optional<PressTime>& last = last_[static_cast<std::size_t>(press.team)];
    // A dropped press does not move last: contacts at 0, 30 and 60 ms give presses at 0 and 60.
    // Players of one team share this time.
    if (last && at - *last < DEBOUNCE) return;
    last = at;
    pressed.append(press);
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
