// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/question_table.h"

#include <QCoreApplication>
#include <QList>
#include <QString>

// What the readers share: the notices, and the rows kept within the sheet's bounds.
namespace sheets {

inline QString tr(const char* text)
{
    return QCoreApplication::translate("sheets", text);
}

// "File kuis.xlsx bukan lembar kerja XLSX!": the bytes are no container of the kind.
QString not_the_kind(const QString& file_name, const char* kind);
// A container or XML that breaks off or does not hold together.
QString broken(const QString& file_name);
// A part that would inflate past the bounds.
QString inflates_too_far(const QString& file_name);
// XML that declares a document type (and so could declare entities).
QString has_doctype(const QString& file_name);

// Windows-1252 by its table, for a Qt built without the code pages (without ICU).
QString from_windows_1252(QByteArrayView bytes);

// Collects the rows of a sheet as a reader walks it, within the bounds of sheet.h; the first
// bound passed sets notice, and from then on nothing more is kept.
class RowCollector {
public:
    explicit RowCollector(QString file_name);

    // Starts the row numbered number (from 1). A row of empty cells only is never kept.
    void start_row(qint64 number);
    // The text of the current row's cell at column (from 0), repeated to the right times times.
    // Empty text is an empty cell and costs nothing. False once a bound is passed.
    bool put(qint64 column, const QString& text, qint64 times = 1);
    // Ends the current row and keeps it times times (the ODS repeats rows), numbered on.
    bool end_row(qint64 times = 1);

    bool failed() const { return !notice_.isEmpty(); }
    const QString& notice() const { return notice_; }
    QList<TableRow> take_rows() { return std::move(rows_); }

private:
    bool fail(const QString& notice);

    QString file_name_;
    QString notice_;
    QList<TableRow> rows_;
    TableRow current_;
    qint64 number_ = 0;
    qint64 cells_ = 0;
    qint64 text_ = 0;
};

} // namespace sheets
