// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/history.h"
#include "quiz/types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

// The history as people read it: the same columns in the "Riwayat" window, the results' PDF
// and the CSV.
namespace history_text {

enum Column { TIME, QUESTION, EVENT, TEAM, CHANGE, SCORE, UNDONE, COLUMN_COUNT };

QStringList header();
// The row of events[index]; an undo or redo names the event it took back or made again.
QStringList row(const QList<HistoryEvent>& events, qsizetype index, const QList<Team>& teams);
// "+0,08": seconds to the hundredth, with a sign and a decimal comma.
QString signed_seconds(std::chrono::nanoseconds delay);

} // namespace history_text
