// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/results.h"

#include "quiz/answer_round.h"
#include "quiz/quiz.h"
#include "quiz/ranking.h"
#include "screens/history_text.h"
#include "screens/style.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace style;

namespace results {

namespace {

// The names' text font: a colour emoji would come out of a PDF as an empty box.
const QString PDF_FONT = QStringLiteral("DejaVu Sans");
// Where a hand writes a name or signs.
const QString WRITING_LINE(34, QLatin1Char('_'));

// Accepts one optional sign followed by digits, so "-50" and "+3" match while "-5+2", "1.5" and an
// empty cell do not. csv_cell() uses it to leave score changes as numbers.
bool is_plain_number(const QString& cell)
{
    // Static, so the pattern is compiled once and not again for each cell of a long history.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+$"));
    return number.match(cell).hasMatch();
}

// Works on its own copy of the cell, in two steps whose order matters: the apostrophe goes in
// first, so that it ends up inside the quotes. The cell =A1,"x" becomes "'=A1,""x""".
QString csv_cell(QString cell)
{
    // The empty test has to come first, since front() may not be called on an empty string. "-50"
    // stays as it is, "-Tim" becomes "'-Tim".
    if (!cell.isEmpty() && !is_plain_number(cell) &&
        QStringLiteral("=+-@\t\r").contains(cell.front()))
        cell.prepend(QLatin1Char('\''));
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
        cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        // Inner quotes are doubled before the outer pair is added; the other way round the outer
        // pair would be doubled too.
        cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

// Each cell is quoted before the join, so the commas between cells stay bare. An empty cell still
// keeps its place between two commas, and the columns do not shift.
QByteArray csv_line(const QStringList& cells)
{
    QStringList quoted;
    for (const QString& cell : cells)
        quoted << csv_cell(cell);
    return quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

// widths: each cell's share of the table's width, in per cent; style: each cell's CSS.
QString cells_html(const QStringList& cells, const char* tag, const QList<int>& widths = {},
                   const QString& style = {})
{
    QString row = QStringLiteral("<tr>");
    // widths may be shorter than cells, or empty: the cells past its end get no width. The style
    // goes unescaped into an attribute in single quotes, so it must not hold an apostrophe itself.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QString attributes;
        if (i < widths.size()) attributes += QStringLiteral(" width='%1%'").arg(widths[i]);
        if (!style.isEmpty()) attributes += QStringLiteral(" style='%1'").arg(style);
        // All three values go in with one arg() call, which fills the markers in a single pass; a
        // team name that contains "%1" is therefore kept as typed.
        row += QStringLiteral("<%1%2>%3</%1>")
                   .arg(QLatin1String(tag), attributes, cells[i].toHtmlEscaped());
    }
    return row + QStringLiteral("</tr>");
}

// Where the jury and the organiser sign, with the date of the save and room for the place; one
// table, which the layout keeps on one page.
QString signatures_html(const QDate& date)
{
    // Number, name and signature: 6 + 52 + 42 makes the full 100 per cent.
    const QList<int> widths{6, 52, 42};
    QString block = QStringLiteral(
        "<table width='100%' cellspacing='0' cellpadding='6' style='margin-top: 24px'>");
    block += QStringLiteral("<tr><td colspan='3' align='right'>%1</td></tr>")
                 .arg(text(TEXT_RESULTS_PLACE_DATE).arg(date_text(date)).toHtmlEscaped());
    // Adds one group of signers to the block: a heading across all three columns, the captions,
    // then the lines to write on. The lines are numbered only when there is more than one.
    const auto signers = [&](const char* who, int lines) {
        block += QStringLiteral("<tr><td colspan='3' style='padding-top: 18px'><b>%1</b></td></tr>")
                     .arg(text(who).toHtmlEscaped());
        block +=
            cells_html({QString(), text(TEXT_RESULTS_SIGNER_NAME), text(TEXT_RESULTS_SIGNATURE)},
                       "td", widths);
        // Room above each line for a hand's signature.
        for (int line = 1; line <= lines; ++line)
            block += cells_html({lines > 1 ? QStringLiteral("%1.").arg(line) : QString(),
                                 WRITING_LINE, WRITING_LINE},
                                "td", widths, QStringLiteral("padding-top: 30px"));
    };
    signers(TEXT_RESULTS_JURY, RESULTS_JURY_LINES);
    signers(TEXT_RESULTS_CHAIR, 1);
    return block + QStringLiteral("</table>");
}

// The history's header row comes again at the top of each page it goes on to, and the block of
// signatures, should it fall across two pages, begins on the second.
void paginate(QTextDocument& document)
{
    // A table is a text frame too, so these are the document's tables in the order html() wrote
    // them.
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    if (frames.isEmpty()) return;
    for (QTextFrame* frame : frames)
        if (auto* table = qobject_cast<QTextTable*>(frame);
            table && table->columns() == history_text::COLUMN_COUNT) {
            // The history table is known by its number of columns alone, so another table given as
            // many columns would have its first row repeated too. This is done before the
            // signatures are measured, because repeated headers push what follows further down.
            QTextTableFormat format = table->format();
            format.setHeaderRowCount(1);
            table->setFormat(format);
        }
    // Relies on html() adding the signatures last; a table added after them would be moved in
    // their place.
    QTextFrame* signatures = frames.last();
    const qreal page = document.pageSize().height();
    const QRectF area = document.documentLayout()->frameBoundingRect(signatures);
    // Compares the page of the block's top with the page of its last unit. With pages 1000 high, a
    // block from 1950 to 2100 gives 1 and 2 and is moved; one that ends exactly at 2000 gives 1
    // and 1 and stays, thanks to the - 1. The test on page also keeps the division away from zero.
    if (page > 0 && int(area.top() / page) != int((area.bottom() - 1) / page)) {
        QTextFrameFormat format = signatures->frameFormat();
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        signatures->setFrameFormat(format);
    }
}

// The answers of the written and multiple-choice questions, as the operator's table "Jawaban
// Tim" kept them: one entry per question that had a round, each team's answer as it came.
struct AnsweredQuestion {
    int number = 0; // from 1
    QString question;
    QString right;
    // False for a round in any state but Scored; its answers are still listed, with a caption that
    // says so.
    bool scored = false;
    struct Row {
        QString team, answer, mark, late;
    };
    // In the quiz's team order. A team that gave no answer still has its row, with an empty
    // answer.
    QList<Row> rows;
};

QString mark_text(marking::Mark mark)
{
    switch (mark) {
    case marking::Mark::Right:
        return QString::fromUtf8(TEXT_MARK_RIGHT);
    case marking::Mark::Wrong:
        return QString::fromUtf8(TEXT_MARK_WRONG);
    case marking::Mark::Unsure:
        // Leaves the switch for the return below, so a value outside the three marks reads as
        // unsure too.
        break;
    }
    return QString::fromUtf8(TEXT_MARK_UNSURE);
}

// A choice as the hall reads it, "B. Bandung"; a written answer as it came.
QString answer_text(const Question& question, const QString& given, int option)
{
    if (question.kind != AnswerKind::Choice) return given;
    // A negative option means that only the text is known, as with late answers; the index is then
    // looked up among the choices.
    if (option < 0) option = int(question.pilihan.indexOf(given));
    // Text that matches no choice, or an index past the list, is shown as it came and not dropped.
    if (option < 0 || option >= question.pilihan.size()) return given;
    return QStringLiteral("%1. %2").arg(marking::option_letter(option), question.pilihan.at(option));
}

// Gathers the rounds once for both outputs, so that answers_csv() and answers_html() list the same
// questions and answers.
QList<AnsweredQuestion> answered_questions(const Quiz& quiz)
{
    QList<AnsweredQuestion> answered;
    for (const RoundRecord& round : quiz.round().rounds()) {
        // A round that never began has nothing to show, and one whose question index lies outside
        // the list would read past its end below.
        if (round.state == RoundState::None || round.question < 0 ||
            round.question >= quiz.questions().size())
            continue;
        const Question& question = quiz.questions().at(round.question);
        AnsweredQuestion entry;
        entry.number = round.question + 1;
        entry.question = question.tanya;
        entry.right = AnswerRound::right_answer_text(question);
        entry.scored = round.state == RoundState::Scored;
        // Bounded by both lists, since their lengths may differ: a round with answers from 3 teams
        // in a quiz of 5 gives 3 rows.
        for (int team = 0; team < quiz.team_count() && team < round.answers.size(); ++team) {
            const TeamAnswer& answer = round.answers.at(team);
            entry.rows.append(
                {quiz.team(team).name,
                 answer.given ? answer_text(question, answer.text, answer.option) : QString(),
                 mark_text(answer.mark),
                 answer.late_count > 0 ? answer_text(question, answer.late_text, -1) : QString()});
        }
        answered.append(entry);
    }
    return answered;
}

// Returns nothing at all when no question had a round, so the file then ends with the history.
QByteArray answers_csv(const Quiz& quiz)
{
    const QList<AnsweredQuestion> answered = answered_questions(quiz);
    if (answered.isEmpty()) return {};
    QStringList head;
    for (const char* column : RESULTS_ANSWER_CSV_COLUMNS)
        head << text(column);
    // The blank line parts this table from the history above it in the same file, as the two have
    // different columns.
    QByteArray bytes = "\r\n" + csv_line(head);
    for (const AnsweredQuestion& entry : answered)
        for (const AnsweredQuestion::Row& row : entry.rows)
            bytes += csv_line({QString::number(entry.number), entry.question, entry.right,
                               text(entry.scored ? TEXT_RESULTS_SCORED : TEXT_RESULTS_NOT_SCORED),
                               row.team, row.answer, row.mark, row.late});
    return bytes;
}

QString answers_html(const Quiz& quiz)
{
    const QList<AnsweredQuestion> answered = answered_questions(quiz);
    if (answered.isEmpty()) return {};
    QString page = QStringLiteral("<h2>%1</h2>").arg(text(TEXT_RESULTS_ANSWERS).toHtmlEscaped());
    QStringList head;
    for (const char* column : RESULTS_ANSWER_COLUMNS)
        head << text(column);
    const QList<int> widths(RESULTS_ANSWER_WIDTHS.begin(), RESULTS_ANSWER_WIDTHS.end());
    for (const AnsweredQuestion& entry : answered) {
        // The number goes in before the question: a second arg() also fills markers brought in by
        // the first, so a question containing "%1" must come last.
        QString title = text(TEXT_RESULTS_ANSWER_QUESTION).arg(entry.number).arg(entry.question);
        if (!entry.scored) title += QStringLiteral(" (%1)").arg(text(TEXT_RESULTS_NOT_SCORED));
        page += QStringLiteral("<h3>%1</h3><p>%2</p>")
                    .arg(title.toHtmlEscaped(),
                         text(TEXT_RESULTS_RIGHT_ANSWER).arg(entry.right).toHtmlEscaped());
        page += QStringLiteral("<table border='1' cellspacing='0' cellpadding='3' width='100%'>") +
                cells_html(head, "th", widths);
        for (const AnsweredQuestion::Row& row : entry.rows)
            page += cells_html({row.team, row.answer, row.mark, row.late}, "td", widths);
        page += QStringLiteral("</table>");
    }
    return page;
}

// An empty return means success, which save() tests for; a failure is put after the path it
// concerns, because save() writes two files.
QString written(const QString& path, const QByteArray& bytes, store::Disk& disk)
{
    // For others to read, as any document the user saves.
    const QString failed = store::write_whole_file(path, bytes, disk, 0666);
    return failed.isEmpty() ? failed
                            : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), failed);
}

} // namespace

QByteArray csv(const Quiz& quiz, const QList<HistoryEvent>& events)
{
    // The byte-order mark has to be the very first bytes, ahead of the header row.
    QByteArray bytes("\xEF\xBB\xBF");
    bytes += csv_line(history_text::header());
    for (qsizetype i = 0; i < events.size(); ++i)
        bytes += csv_line(history_text::row(events, i, quiz.teams()));
    return bytes + answers_csv(quiz);
}

QString html(const Quiz& quiz, const QList<HistoryEvent>& events, const QDateTime& when,
             const QString& csv_name)
{
    // Trimmed so that a name of blanks alone counts as empty and gets the standard title.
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
    page += answers_html(quiz);

    // 500 events are still printed in full; from 501 on only those with is_score() are, and the
    // heading then names the CSV.
    const bool full_history = events.size() <= PDF_FULL_HISTORY_LIMIT;
    page += QStringLiteral("<h2>%1</h2>")
                .arg((full_history ? text(TEXT_RESULTS_HISTORY)
                                   : text(TEXT_RESULTS_SCORES_ONLY).arg(csv_name))
                         .toHtmlEscaped());
    const QList<int> widths(RESULTS_HISTORY_WIDTHS.begin(), RESULTS_HISTORY_WIDTHS.end());
    page += QStringLiteral("<table border='1' cellspacing='0' cellpadding='3' width='100%'>") +
            cells_html(history_text::header(), "th", widths);
    // Rows are skipped here and not removed from the list beforehand, so history_text::row() gets
    // the same list and index as in csv().
    for (qsizetype i = 0; i < events.size(); ++i)
        if (full_history || events[i].is_score())
            page += cells_html(history_text::row(events, i, quiz.teams()), "td", widths);
    page += QStringLiteral("</table>");
    // Must stay the last table on the page: paginate() takes the last frame for the signatures.
    return page + signatures_html(when.date());
}

QByteArray pdf(const Quiz& quiz, const QList<HistoryEvent>& events, const QDateTime& when,
               const QString& csv_name)
{
    // The PDF is built in memory, which lets save() look at it before any file is written.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    writer.setResolution(300);
    writer.setTitle(quiz.rules().name);
    writer.setCreator(QStringLiteral("Velundra"));
    QTextDocument document;
    QFont font(PDF_FONT);
    font.setPointSize(9);
    document.setDefaultFont(font);
    document.setHtml(html(quiz, events, when, csv_name));
    // Laid out as on a screen (96 dots per inch), which print() scales to the writer's.
    document.setPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size() * 96.0 / 72.0);
    // Needs the page size set above and must come before print(). A4 less its margins is about 510
    // by 757 points, so pages here are about 680 by 1009 units.
    paginate(document);
    document.print(&writer);
    return bytes;
}

// The month is held to 1 to 12 before it becomes an index, because an invalid date reports month
// 0, which would otherwise give index -1. March, month 3, takes index 2.
QString date_text(const QDate& date)
{
    return text(TEXT_RESULTS_DATE)
        .arg(date.day())
        .arg(text(MONTH_NAMES[static_cast<std::size_t>(std::clamp(date.month(), 1, 12) - 1)]))
        .arg(date.year());
}

QString base_name(const QString& contest_name, const QDateTime& when)
{
    QString name;
    // simplified() has already turned line breaks and runs of blanks into single spaces. The loop
    // goes by UTF-16 unit, so an emoji made of two becomes "--". "../Final: A/B" gives "..-Final-
    // A-B" here and "Final- A-B" once its front is stripped.
    for (const QChar c : contest_name.simplified())
        name += c.isPrint() && !QStringLiteral("/\\:*?\"<>|").contains(c) ? c : QLatin1Char('-');
    // No hidden file, nothing an option parser would read, no "." or "..".
    while (!name.isEmpty() && (name.front() == QLatin1Char('.') ||
                               name.front() == QLatin1Char('-') || name.front().isSpace()))
        name.remove(0, 1);
    // Trimmed again, as the cut at 80 may fall just after a space.
    name = name.left(80).trimmed();
    if (name.isEmpty()) name = text(TEXT_RESULTS_NAME);
    // The time is written without a colon, one of the characters replaced above. It goes to the
    // minute, so two saves of one contest within a minute get the same name.
    return QStringLiteral("%1 %2").arg(name, when.toString(QStringLiteral("yyyy-MM-dd HHmm")));
}

// Only a .pdf ending, in any case, is taken off: "Final.PDF" gives "Final.csv", while "final.v2"
// keeps its dot and gives "final.v2.csv".
QString csv_path(const QString& pdf_path)
{
    const QFileInfo info(pdf_path);
    const QString stem = info.suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
                             ? info.completeBaseName()
                             : info.fileName();
    return info.dir().filePath(stem + QStringLiteral(".csv"));
}

QString folder(const QString& documents, const QString& home)
{
    const QString base = !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : home;
    // Only the path is put together here; save() makes the folder when it writes.
    return QDir(base).filePath(QStringLiteral("Velundra"));
}

// Everything that can fail without touching the two files comes first: the folder, then the PDF in
// memory. The CSV's name is worked out before the PDF because a shortened history refers to it.
QString save(const QString& pdf_path, const Quiz& quiz, const QList<HistoryEvent>& events,
             const QDateTime& when, store::Disk& disk)
{
    const QString csv_file = csv_path(pdf_path);
    const QString folder = QFileInfo(pdf_path).absolutePath();
    if (!QDir().mkpath(folder))
        return text(TEXT_RESULTS_NO_FOLDER).arg(QDir::toNativeSeparators(folder));
    const QByteArray document = pdf(quiz, events, when, QFileInfo(csv_file).fileName());
    // Output without the PDF signature at its start means that the writer produced no document, so
    // neither file is written.
    if (!document.startsWith("%PDF-"))
        return text(TEXT_RESULTS_NO_PDF).arg(QDir::toNativeSeparators(pdf_path));
    // The CSV is not tried after a failed PDF. Should the CSV fail instead, the new PDF stays in
    // place and the message names the CSV.
    if (const QString failed = written(pdf_path, document, disk); !failed.isEmpty()) return failed;
    return written(csv_file, csv(quiz, events), disk);
}

} // namespace results
