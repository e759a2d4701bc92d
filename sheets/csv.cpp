// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// CSV as spreadsheets write it: RFC 4180 quotes, a separator found from the file, and the
// encodings a spreadsheet saves in.

#include "sheets/rows.h"
#include "sheets/sheet.h"

#include <QStringDecoder>

#include <array>

namespace sheets {

// Windows-1252's 0x80 to 0x9F, where it differs from Latin-1; the five bytes it leaves undefined
// stand for the control character of the same number, as Windows itself decodes them.
constexpr std::array<char16_t, 32> CP1252_HIGH{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString from_windows_1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? CP1252_HIGH[b - 0x80] : char16_t(b));
    }
    return text;
}

namespace {

// The file's text; false when it is no text at all (it holds NUL bytes: binary, or UTF-16).
bool decode(const QByteArray& bytes, QString* text)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
    if (view.contains('\0')) return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = utf8.decode(view);
    if (!utf8.hasError()) return true;
    // Not UTF-8: what a spreadsheet on Windows saves as "CSV". Qt knows the code page by name
    // where it is built with ICU; the table stands in where it is not.
    QStringDecoder windows("windows-1252", QStringDecoder::Flag::Stateless);
    *text = windows.isValid() ? windows.decode(view) : from_windows_1252(view);
    return true;
}

// The separator the first records use outside quotes: the one that splits them all alike into
// the most fields, else the one found in the most records; a comma when none is found. Records
// without any of them (blank lines, a note in one cell) say nothing.
QChar find_separator(const QString& text)
{
    constexpr std::array<char16_t, 3> CANDIDATES{u';', u'\t', u','};
    constexpr std::size_t RECORDS = 20;
    using Counts = std::array<int, 3>;
    QList<Counts> records;
    Counts current{};
    const auto close_record = [&] {
        if (current != Counts{}) records.append(current);
        current = {};
    };
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && static_cast<std::size_t>(records.size()) < RECORDS;
         ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r'))) {
            close_record();
        } else if (!quoted) {
            for (std::size_t k = 0; k < CANDIDATES.size(); ++k)
                if (c == QChar(CANDIDATES[k])) ++current[k];
        }
    }
    close_record();
    int best = -1;
    int best_score = 0;
    for (std::size_t k = 0; k < CANDIDATES.size(); ++k) {
        int holding = 0;
        bool alike = true;
        for (const Counts& counts : records) {
            if (counts[k] > 0) ++holding;
            if (counts[k] != records.first()[k]) alike = false;
        }
        if (holding == 0) continue;
        const int score = alike ? 1'000'000 + records.first()[k] : holding;
        if (score > best_score) {
            best = static_cast<int>(k);
            best_score = score;
        }
    }
    return best < 0 ? QLatin1Char(',') : QChar(CANDIDATES[static_cast<std::size_t>(best)]);
}

} // namespace

} // namespace sheets

using namespace sheets;

Sheet read_csv(const QByteArray& bytes, const QString& file_name)
{
    QString text;
    if (!decode(bytes, &text)) return Sheet{{}, tr("File %1 bukan teks CSV!").arg(file_name)};
    const QChar separator = find_separator(text);
    RowCollector rows(file_name);
    qint64 record = 1;
    qint64 column = 0;
    qint64 line = 1;
    qint64 quote_line = 0;
    QString field;
    bool quoted = false;
    bool was_quoted = false;
    rows.start_row(record);
    const auto end_field = [&] {
        const bool kept = rows.put(column, field);
        ++column;
        field.clear();
        was_quoted = false;
        return kept;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                // A line break inside quotes is the cell's, as "\n".
                if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
                field += QLatin1Char('\n');
                ++line;
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"') && field.isEmpty() && !was_quoted) {
            quoted = true;
            was_quoted = true;
            quote_line = line;
        } else if (c == separator) {
            if (!end_field()) return Sheet{{}, rows.notice()};
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            if (!end_field() || !rows.end_row()) return Sheet{{}, rows.notice()};
            column = 0;
            ++line;
            rows.start_row(++record);
        } else {
            // A quote inside an unquoted field, or text after a closing quote, is taken as it
            // stands, as spreadsheets do.
            field += c;
        }
    }
    if (quoted)
        return Sheet{{},
                     tr("File %1: tanda kutip yang dibuka di baris %2 tidak ditutup!")
                         .arg(file_name)
                         .arg(quote_line)};
    if (!end_field() || !rows.end_row()) return Sheet{{}, rows.notice()};
    return Sheet{rows.take_rows(), {}};
}
