// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// How a team's answer to a written or multiple-choice question is marked before the operator
// looks at it. Pure functions: the answer round calls them as answers come in, the tests call
// them on their table.
namespace marking {

// What an answer counts as at "Nilai Semua": ✓, ✗, or "?" for the operator to decide.
enum class Mark : std::uint8_t { Unsure, Right, Wrong };

// The most options a multiple-choice question has; they are lettered from A.
inline constexpr int MAX_OPTIONS = 6;
inline constexpr int MIN_OPTIONS = 2;

// The text two answers are compared as: compatibility decomposition (NFKD) with every combining
// mark dropped ("Bogor" for "Bógor", "fi" for the ligature), case folded, an apostrophe or a
// full stop dropped ("Jumat" for "Jum'at", "KH" for "K.H."), every other punctuation mark and
// every run of blanks one space, none at either end. Control and format characters go.
QString normalized(const QString& text);

// The number a text is, in one canonical spelling ("-1945", "3.5"), or nothing when it is not
// one. Read as Indonesian writes numbers: '.' groups thousands, ',' is the decimal comma, so
// "1945", "1.945", "1945,0" and "1.945,00" are all 1945, and "1,5" is one and a half. A '.'
// that cannot group thousands ("3.14", "1.5") is read as a decimal point, as a phone's keypad
// may give it. Both signs and the minus U+2212 are read; digits of any width (NFKD). No
// exponents, no spaces inside, no units.
std::optional<QString> number(const QString& text);

// Whether two normalized texts differ by one slip in one word of at least five letters: one
// letter changed, added, left out, or two neighbours swapped, with every other word the same.
// Words with digits in them never count as a slip.
bool near_miss(const QString& given, const QString& right);

// A written answer against the question's answer and the other answers that count: ✓ when it
// equals one of them once normalized, or as numbers when both are numbers (numbers never near-
// miss: 1944 is not 1945); "?" when it is a near miss of one; ✗ otherwise, and always for an
// answer that is empty once normalized. An accepted answer that normalizes to nothing ("?!")
// is compared as written, case folded.
Mark mark_written(const QString& given, const QString& answer, const QStringList& others = {});

// A multiple-choice answer: the option decides. -1: no option chosen.
Mark mark_choice(int chosen, int right);

// "A" for option 0, up to "F".
QChar option_letter(int index);

// Which option a typed text names: its letter ("B", "b", "(B)", "B.") or its text, once
// normalized. Nothing when it names none, or when its letter and its text name two different
// options (options "C", "B", "A" and "A"): ambiguous says which.
std::optional<int> option_named(const QString& typed, const QStringList& options,
                                bool* ambiguous = nullptr);

} // namespace marking
