// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A team's written answer as it may be kept and shown: one line, no character that hides or
// turns text around, at most ANSWER_LIMIT characters. Every answer goes through clean() before
// the round keeps it, whoever gave it (a phone, the operator, a recovery file, the journal), so
// that the table, both screens and the results show it exactly as kept.
namespace answer_text {

// In code points: an emoji is one, though it takes two UTF-16 units.
inline constexpr qsizetype ANSWER_LIMIT = 200;
// A text longer than this many UTF-16 units is refused before it is looked at: nothing this long
// can clean down to an answer a person wrote, and a hall of phones must not make the program
// walk megabytes.
inline constexpr qsizetype RAW_UNITS_LIMIT = 8 * ANSWER_LIMIT;
// A letter with more combining marks than this keeps only the first ones: no script needs more,
// and a tower of them would paint over the neighbouring panels.
inline constexpr int MARKS_PER_LETTER = 8;

enum class Fault {
    None,
    Empty,   // nothing left once cleaned: the team's answer stays what it was
    TooLong, // more than ANSWER_LIMIT characters
};

struct Cleaned {
    QString text;
    Fault fault = Fault::None;

    bool ok() const { return fault == Fault::None; }
};

// Line breaks and tabs become spaces; the other control characters, the direction marks,
// embeddings, overrides and isolates (U+200E, U+200F, U+061C, U+202A to U+202E, U+2066 to
// U+2069), the byte-order mark, unpaired surrogates and noncharacters are removed; blanks at
// either end go. Everything else stays as given: markup, a leading '=', spaces inside.
Cleaned clean(const QString& raw);

// Code points, with an unpaired surrogate counted as one.
qsizetype code_points(const QString& text);

} // namespace answer_text
