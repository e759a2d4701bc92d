// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheets/sheet.h"

#include <QFileInfo>

// Chooses the reader of a file: the name's suffix gives the kind, and the kind gives the function
// that takes the bytes.
std::optional<SheetKind> sheet_kind_of(const QString& path)
{
    // Only what follows the last dot counts: "kuis.v2.XLSX" gives "xlsx".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return SheetKind::Xlsx;
    if (suffix == QLatin1String("ods")) return SheetKind::Ods;
    if (suffix == QLatin1String("csv")) return SheetKind::Csv;
    return std::nullopt;
}

Sheet read_sheet(const QByteArray& bytes, SheetKind kind, const QString& file_name)
{
    switch (kind) {
    case SheetKind::Xlsx:
        return read_xlsx(bytes, file_name);
    case SheetKind::Ods:
        return read_ods(bytes, file_name);
    case SheetKind::Csv:
        return read_csv(bytes, file_name);
    }
    return {};
}
