// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/question_table.h"

#include <QByteArray>
#include <QChar>
#include <QList>

#include <optional>

// The bytes of a sheet holding rows, one after another from the first (their numbers are not
// used), for the bank's editor and its "Simpan Templat…": table_from_questions gives the rows
// under the headers the readers know. Writing the bytes to disk is the caller's.

// UTF-8 with a byte-order mark (a spreadsheet on Windows takes a file without one for its own
// code page), CRLF line ends, RFC 4180 quotes around a field that holds the separator, a quote,
// a line break or blanks at either end. A semicolon is the list separator of the Indonesian
// locale, which a spreadsheet there opens without asking.
QByteArray write_csv(const QList<TableRow>& rows, QChar separator = QLatin1Char(';'));

// An XLSX workbook of one sheet, named sheet_name: the first row bold and frozen, every cell's
// line breaks shown; a whole number (no leading zero, up to 15 digits) is a number cell, any
// other text a text cell. nullopt when the container cannot be made.
std::optional<QByteArray> write_xlsx(const QList<TableRow>& rows,
                                     const QString& sheet_name = QStringLiteral("Soal"));
