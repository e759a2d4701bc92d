// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/question_table.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The first sheet of a spreadsheet as the texts its cells show, read from the file's bytes.

enum class SheetKind { Xlsx, Ods, Csv };

// The kind a file's name says it is (.xlsx, .ods, .csv in any case); nullopt for any other.
std::optional<SheetKind> sheet_kind_of(const QString& path);

// Bounds on what one sheet may hold; a file past one is refused with a notice. A bank of
// questions has a few thousand rows and a handful of columns.
inline constexpr qint64 SHEET_MAX_ROWS = 100'000;    // rows that hold something
inline constexpr qint64 SHEET_MAX_COLUMNS = 1'000;   // a cell that holds something lies left of it
inline constexpr qint64 SHEET_MAX_CELLS = 2'000'000; // cells kept, the empty ones between included
inline constexpr qint64 SHEET_MAX_TEXT = 32'000'000; // characters in all cells together
// A part of an XLSX or ODS container inflates to no more than this, nor to more than
// SHEET_MAX_RATIO times its compressed size once past SHEET_RATIO_FLOOR (a small part compresses
// well and can do no harm): checked on the sizes the container declares before anything is
// inflated, and again on the bytes while inflating, since declared sizes can lie.
inline constexpr qint64 SHEET_MAX_INFLATED = 200LL * 1024 * 1024;
inline constexpr qint64 SHEET_MAX_RATIO = 100;
inline constexpr qint64 SHEET_RATIO_FLOOR = 1024 * 1024;

struct Sheet {
    // The rows that hold at least one cell with text, in the file's order.
    QList<TableRow> rows;
    // Why the file cannot be read as a sheet (empty when it can); it names the file.
    QString notice;

    bool ok() const { return notice.isEmpty(); }
};

// file_name names the file in the notices.
Sheet read_xlsx(const QByteArray& bytes, const QString& file_name);
Sheet read_ods(const QByteArray& bytes, const QString& file_name);
// UTF-8 with or without a byte-order mark, else Windows-1252; comma, semicolon or tab, whichever
// the first lines use outside quotes; RFC 4180 quotes, line breaks inside them kept as "\n".
Sheet read_csv(const QByteArray& bytes, const QString& file_name);
Sheet read_sheet(const QByteArray& bytes, SheetKind kind, const QString& file_name);
