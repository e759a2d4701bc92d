// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/whole_number.h"

std::optional<std::int64_t> parse_whole_number(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    if (trimmed[0] == QLatin1Char('+') || trimmed[0] == QLatin1Char('-')) ++i;
    if (i == trimmed.size()) return std::nullopt;
    // Only ASCII digits: QString::toLongLong alone would also take digits of other scripts.
    for (qsizetype j = i; j < trimmed.size(); ++j) {
        const QChar c = trimmed[j];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return static_cast<std::int64_t>(value);
}
