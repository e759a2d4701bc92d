// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/rules.h"
#include "quiz/snapshot.h"
#include "quiz/types.h"

#include <QString>

// The control panel's sentences about the contest: the last change beside "Update Teks" and the
// rules under the header. A number in them is typeset: a negative one has the minus sign "−"
// (U+2212), as wide as the "+" of a positive change, where the score boxes and the history keep
// the ASCII '-'.
namespace panel_text {

// "−50", "300".
QString number(Score value);
// "+100", "−50", "+0".
QString signed_number(Score value);

// What became of a change: made, taken back by undo, made again by redo.
enum class Step { Made, Undone, Redone };
// "Terakhir: SMA 1 Salah −50 → skor −50", "Terakhir: urungkan SMA 1 Edit → skor 300",
// "Terakhir: SMA 1 taruhan 200"; team_name is the team's (none for a mode switch).
QString last_change(const Change& change, Step step, const QString& team_name);

// "Aturan: +10 / −5 · Tim salah dikunci · bel saat waktu berjalan": what the contest plays by
// where it differs from the defaults; empty when it plays by them. The contest's name is no rule
// of play, and a false start's penalty only counts while the buzzers open with the countdown.
QString rules_line(const ContestRules& rules);

} // namespace panel_text
