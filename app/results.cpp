// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/results.h"

#include "quiz/quiz.h"
#include "quiz/ranking.h"
#include "screens/history_text.h"
#include "screens/style.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextDocument>

using namespace style;

namespace results {

namespace {

// The names' text font: a colour emoji would come out of a PDF as an empty box.
const QString PDF_FONT = QStringLiteral("DejaVu Sans");
constexpr int HISTORY_TABLE_ROWS = 50;

// Whole numbers with an optional sign. This lets csv_cell() keep a score such as "-5" as a number.
bool is_plain_number(const QString& cell)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(cell).hasMatch();
}

// Spreadsheets may run a cell that begins with one of these characters as a formula, so such text
// gets a leading apostrophe: "=A1" becomes "'=A1", while "-10" stays as it is. The apostrophe goes
// in before the quoting, so it ends up inside the quotes.
QString csv_cell(QString cell)
{
    if (!cell.isEmpty() && !is_plain_number(cell) &&
        QStringLiteral("=+-@\t\r").contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
        cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer ones are added, or the outer ones would be
        // doubled too: Tim "A" becomes "Tim ""A""".
        cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

QByteArray csv_line(const QStringList& cells)
{
    QStringList quoted;
    for (const QString& cell : cells)
        quoted << csv_cell(cell);
    return quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

// Cells are escaped, so a team name containing "<" stays text. Both values go into one arg() call,
// which replaces in a single pass, so a "%1" inside a cell is left alone.
QString cells_html(const QStringList& cells, const char* tag)
{
    QString row = QStringLiteral("<tr>");
    for (const QString& cell : cells)
        row += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(tag), cell.toHtmlEscaped());
    return row + QStringLiteral("</tr>");
}

// Returns an empty string on success, otherwise the path and the error. QSaveFile writes to a
// temporary file that replaces the target only at commit(); when fill fails, commit() is skipped
// and an existing file stays as it was.
QString write_whole(const QString& path, const std::function<bool(QSaveFile&)>& fill)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    if (!fill(file) || !file.commit())
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString());
    return {};
}

} // namespace

QByteArray csv(const Quiz& quiz, const QList<HistoryEvent>& events)
{
    // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += csv_line(history_text::header());
    for (qsizetype i = 0; i < events.size(); ++i)
        bytes += csv_line(history_text::row(events, i, quiz.teams()));
    return bytes;
}

// Builds the page that save() prints: title and time, standings, then history. Up to
// PDF_FULL_HISTORY_LIMIT events are all listed; beyond that only score events are, and the heading
// names the CSV file, which has every event.
QString html(const Quiz& quiz, const QList<HistoryEvent>& events, const QDateTime& when,
             const QString& csv_name)
{
    const QString name = quiz.rules().name.trimmed();
    QString page = QStringLiteral("<h1>%1</h1><p>%2</p>")
                       .arg((name.isEmpty() ? text(TEXT_RESULTS_TITLE) : name).toHtmlEscaped(),
                            text(TEXT_RESULTS_WHEN)
                                .arg(when.toString(QStringLiteral("dd-MM-yyyy HH:mm")))
                                .toHtmlEscaped());
    page += QStringLiteral("<h2>%1</h2>").arg(text(TEXT_RESULTS_STANDINGS).toHtmlEscaped());
    page += QStringLiteral("<table border='1' cellspacing='0' cellpadding='4' width='100%'>");
    QStringList head;
    for (const char* column : STANDINGS_COLUMNS)
        head << text(column);
    page += cells_html(head, "th");
    for (const Ranked& ranked : rank_teams(quiz.teams()))
        page += cells_html({QString::number(ranked.rank), quiz.team(ranked.team).name,
                            QString::number(quiz.team(ranked.team).score)},
                           "td");
    page += QStringLiteral("</table>");

    const bool whole = events.size() <= PDF_FULL_HISTORY_LIMIT;
    page +=
        QStringLiteral("<h2>%1</h2>")
            .arg((whole ? text(TEXT_RESULTS_HISTORY) : text(TEXT_RESULTS_SCORES_ONLY).arg(csv_name))
                     .toHtmlEscaped());
    // Laying out one long table costs more than its length: the rows go into tables of their
    // own, each a page or so, each with the header.
    const QString table_start =
        QStringLiteral("<table border='1' cellspacing='0' cellpadding='3' width='100%'>") +
        cells_html(history_text::header(), "th");
    int in_table = 0;
    // The index runs over the full list even when events are skipped, so row() gets the same
    // arguments as in csv().
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (!whole && !events[i].is_score()) continue;
        // A table is opened only when a row is there to go into it: 120 rows make tables of 50, 50
        // and 20, and 100 rows make two with no empty third.
        if (in_table == 0) page += table_start;
        page += cells_html(history_text::row(events, i, quiz.teams()), "td");
        if (++in_table == HISTORY_TABLE_ROWS) {
            page += QStringLiteral("</table>");
            in_table = 0;
        }
    }
    // Closes a table that is partly filled. If no row was written, the page still ends with the
    // heading, and a table with just the header row is added. After exactly full tables neither
    // case applies.
    if (in_table > 0 || page.endsWith(QLatin1String("</h2>")))
        page += (in_table > 0 ? QString() : table_start) + QStringLiteral("</table>");
    return page;
}

// Makes a file name without extension from the contest name and the time. Characters that file
// systems reserve become "-": "Lomba: A/B" gives "Lomba- A-B" before the time is added.
QString base_name(const QString& contest_name, const QDateTime& when)
{
    QString name;
    for (const QChar c : contest_name.simplified())
        name += c.isPrint() && !QStringLiteral("/\\:*?\"<>|").contains(c) ? c : QLatin1Char('-');
    // No hidden file, nothing an option parser would read, no "." or "..".
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') ||
                               name.front() == QLatin1Char('-') || name.front().isSpace()))
        name.remove(0, 1);
    name = name.left(80).trimmed();
    if (name.isEmpty()) name = text(TEXT_RESULTS_NAME);
    return QStringLiteral("%1 %2").arg(name, when.toString(QStringLiteral("yyyy-MM-dd HHmm")));
}

// Only a "pdf" suffix, in any case, is dropped: "hasil.PDF" gives "hasil.csv", but "hasil.v2"
// gives "hasil.v2.csv", so a dot within the name loses nothing.
QString csv_path(const QString& pdf_path)
{
    const QFileInfo info(pdf_path);
    const QString stem = info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
                             ? info.completeBaseName()
                             : info.fileName();
    return info.dir().filePath(stem + QStringLiteral(".csv"));
}

// Creates the folder, then writes the PDF, then the CSV, and returns the first error or an empty
// string. If the PDF fails the CSV is not tried; if only the CSV fails, the new PDF is already in
// place.
QString save(const QString& pdf_path, const Quiz& quiz, const QList<HistoryEvent>& events,
             const QDateTime& when)
{
    const QString csv_file = csv_path(pdf_path);
    const QString folder = QFileInfo(pdf_path).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("%1 tidak dapat dibuat").arg(QDir::toNativeSeparators(folder));
    const QString pdf_failed = write_whole(pdf_path, [&](QSaveFile& file) {
        // Draws straight into the save file. The writer and the document are gone when the lambda
        // returns, before write_whole() commits.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(quiz.rules().name);
        writer.setCreator(QStringLiteral("Velundra"));
        QTextDocument document;
        QFont font(PDF_FONT);
        font.setPointSize(9);
        document.setDefaultFont(font);
        document.setHtml(html(quiz, events, when, QFileInfo(csv_file).fileName()));
        // Laid out as on a screen (96 dots per inch), which print() scales to the writer's.
        document.setPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size() * 96.0 /
                             72.0);
        document.print(&writer);
        // print() returns no result, so a failed write shows only in the file's error state.
        return file.error() == QFileDevice::NoError;
    });
    if (!pdf_failed.isEmpty()) return pdf_failed;
    const QByteArray bytes = csv(quiz, events);
    // A short write counts as a failure, as does the -1 that write() returns on error.
    return write_whole(csv_file,
                       [&](QSaveFile& file) { return file.write(bytes) == bytes.size(); });
}

} // namespace results
