// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheets/sheet.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// The first byte picks the reader (XLSX, ODS, CSV); the rest is the file. Whatever the bytes, a
// sheet is either a notice and no row, or rows within the bounds, each holding something,
// numbered upwards from 1 within a spreadsheet's rows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const auto kind = static_cast<SheetKind>(data[0] % 3);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const Sheet sheet = read_sheet(bytes, kind, QStringLiteral("kuis"));
    if (!sheet.ok() && !sheet.rows.isEmpty()) __builtin_trap();
    if (sheet.rows.size() > SHEET_MAX_ROWS) __builtin_trap();
    for (const TableRow& row : sheet.rows) {
        if (row.number < 1 || row.number > 1'048'576) __builtin_trap();
        if (row.cells.isEmpty() || row.cells.size() > SHEET_MAX_COLUMNS) __builtin_trap();
        if (row.cells.last().isEmpty()) __builtin_trap();
    }
    return 0;
}
