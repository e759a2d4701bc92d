// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheets/rows.h"

#include "sheets/sheet.h"

#include <QFileInfo>

namespace sheets {

// Words the notices the readers share and gathers a sheet's rows while counting them against the
// bounds of sheet.h. A reader calls start_row, then put for the cells, then end_row, which copies
// current_ into rows_. The totals cells_ and text_ run over the whole sheet, not one row. A bound
// passed goes through fail, which sets notice_ and drops what was gathered; put and end_row return
// false from then on.
QString not_the_kind(const QString& file_name, const char* kind)
{
    return tr("File %1 bukan lembar kerja %2!").arg(file_name, QString::fromLatin1(kind));
}

QString broken(const QString& file_name)
{
    return tr("File %1 rusak atau terpotong!").arg(file_name);
}

QString inflates_too_far(const QString& file_name)
{
    return tr("File %1 terlalu besar setelah dibuka (lebih dari %2 MB atau %3 kali ukurannya)!")
        .arg(file_name)
        .arg(SHEET_MAX_INFLATED / (1024 * 1024))
        .arg(SHEET_MAX_RATIO);
}

QString has_doctype(const QString& file_name)
{
    return tr("File %1 memuat DOCTYPE atau entitas XML, yang tidak dibaca!").arg(file_name);
}

RowCollector::RowCollector(QString file_name)
    : file_name_(std::move(file_name))
{
}

bool RowCollector::fail(const QString& notice)
{
    // The first notice stays; failed() reads it, so an empty one would hide the failure.
    if (notice_.isEmpty()) notice_ = notice;
    rows_.clear();
    current_ = {};
    return false;
}

void RowCollector::start_row(qint64 number)
{
    number_ = number;
    current_.cells.clear();
}

bool RowCollector::put(qint64 column, const QString& text, qint64 times)
{
    if (failed()) return false;
    if (text.isEmpty() || times < 1) return true;
    if (column < 0 || column + times > SHEET_MAX_COLUMNS)
        return fail(
            tr("File %1 memuat lebih dari %2 kolom!").arg(file_name_).arg(SHEET_MAX_COLUMNS));
    const qint64 end = column + times;
    if (end > current_.cells.size()) {
        // Only the growth counts: with 2 cells held, one text at column 4 adds 3, the two empty
        // cells before it included.
        cells_ += end - current_.cells.size();
        if (cells_ > SHEET_MAX_CELLS)
            return fail(
                tr("File %1 memuat lebih dari %2 sel!").arg(file_name_).arg(SHEET_MAX_CELLS));
        current_.cells.resize(end);
    }
    text_ += text.size() * times;
    if (text_ > SHEET_MAX_TEXT)
        return fail(tr("File %1 memuat terlalu banyak teks!").arg(file_name_));
    for (qint64 c = column; c < end; ++c)
        current_.cells[c] = text;
    return true;
}

bool RowCollector::end_row(qint64 times)
{
    if (failed()) return false;
    if (current_.cells.isEmpty() || times < 1) return true;
    const auto too_many = [this] {
        return fail(tr("File %1 memuat lebih dari %2 baris!").arg(file_name_).arg(SHEET_MAX_ROWS));
    };
    if (number_ < 1 || number_ + times - 1 > 1'048'576 || rows_.size() + times > SHEET_MAX_ROWS)
        return too_many();
    // A repeated row shares its cells' texts; the count still bounds the rows.
    cells_ += (times - 1) * current_.cells.size();
    if (cells_ > SHEET_MAX_CELLS)
        return fail(tr("File %1 memuat lebih dari %2 sel!").arg(file_name_).arg(SHEET_MAX_CELLS));
    // put has counted the row once, so only the further copies are added: 10 characters kept 3
    // times add 20.
    text_ += (times - 1) * [this] {
        qint64 sum = 0;
        for (const QString& cell : current_.cells)
            sum += cell.size();
        return sum;
    }();
    if (text_ > SHEET_MAX_TEXT)
        return fail(tr("File %1 memuat terlalu banyak teks!").arg(file_name_));
    for (qint64 i = 0; i < times; ++i)
        rows_.append(TableRow{static_cast<int>(number_ + i), current_.cells});
    // A second end_row without a new start_row then finds no cells and keeps nothing.
    current_.cells.clear();
    return true;
}

} // namespace sheets
