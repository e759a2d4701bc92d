// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question_table.h"

#include "quiz/rules.h"
#include "quiz/whole_number.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace {

// Turns the rows of a sheet into quiz questions and questions back into rows. On the way in, each
// header cell is folded to a key and looked up, which fills a Places array with the index of each
// bank column; the rows below are read through that array, so a sheet's columns may stand in any
// order. On the way out, the cells are appended in the fixed order of BANK_COLUMNS. The two
// directions meet in the header names: bank_column_of() must go on recognising what
// bank_column_header() gives, or a written table would not be read back by its header.
constexpr qsizetype COLUMN_COUNT = static_cast<qsizetype>(BANK_COLUMNS.size());

QString tr(const char* text)
{
    return QCoreApplication::translate("questions", text);
}

// Gives a fresh result without questions, so warnings gathered so far are lost unless the caller
// copies them over.
QuestionFile refused(const QString& notice)
{
    QuestionFile file;
    file.notice = notice;
    return file;
}

// Where each column of the bank is in the sheet's rows, -1 where the sheet has none.
using Places = std::array<qsizetype, BANK_COLUMNS.size()>;

// The enumerator's value is the index, so BankColumn must run from 0 without gaps and
// BANK_COLUMNS, which sizes the array, must list each of its values.
qsizetype& place(Places& places, BankColumn column)
{
    return places[static_cast<std::size_t>(column)];
}

// The header's columns, when it names both the question and the answer. A column named twice is
// read from its first place.
std::optional<Places> header_places(const QStringList& cells)
{
    Places places;
    // -1 has to be there before the first look-up, since the loop below takes a negative place as
    // "not found yet".
    places.fill(-1);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const std::optional<BankColumn> column = bank_column_of(cells.at(i));
        // Cells that name no known column are passed over, so a sheet may carry extra columns of
        // its own.
        if (column && place(places, *column) < 0) place(places, *column) = i;
    }
    if (place(places, BankColumn::Question) < 0 || place(places, BankColumn::Answer) < 0)
        return std::nullopt;
    return places;
}

bool blank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// A "Poin" or "Waktu" cell as the JSON reader takes its number: empty is the contest's own
// (0); anything but a whole number from 1 to highest is left out and named in faults.
qint64 count_cell(const QString& text, const char* member, qint64 highest, QStringList* faults)
{
    if (blank(text)) return 0;
    const std::optional<std::int64_t> number = parse_whole_number(text);
    const QString key = QString::fromLatin1(member);
    // Text that is no number and a number below 1 share one fault: a cell with "0" is reported
    // just as one with "abc".
    if (!number || *number < 1) {
        faults->append(tr("%1 bukan bilangan bulat positif").arg(key));
        return 0;
    }
    // A number over the limit is dropped to 0, not lowered to the limit.
    if (*number > highest) {
        faults->append(tr("%1 lebih dari %2").arg(key).arg(highest));
        return 0;
    }
    return *number;
}

// Only the ends are trimmed; the path stays as the cell gives it until resolve_media().
MediaRef media_cell(const QString& text)
{
    return MediaRef{text.trimmed(), {}};
}

QString relative_media(const MediaRef& media, const QDir& folder)
{
    if (media.path.isEmpty()) return {};
    const QString relative = folder.relativeFilePath(media.path);
    // With the folder /bank, /bank/img/a.png is written as img/a.png, while /other/a.png would
    // become ../other/a.png and so keeps its full path.
    return relative.startsWith(QLatin1String("../")) ? media.path : relative;
}

// The options from "Pilihan A" up to the last one filled: a gap between them is an empty option
// the reader names, not a shorter list.
template <typename Cell> QStringList option_cells(const Cell& cell)
{
    QStringList options;
    // Counting up from OptionA works only while the six option columns stand next to each other in
    // BankColumn.
    for (int i = 0; i < 6; ++i)
        options.append(cell(static_cast<BankColumn>(static_cast<int>(BankColumn::OptionA) + i)));
    // Only the tail is cut: "x", empty, "y" and three empty cells give the three options "x", ""
    // and "y".
    while (!options.isEmpty() && blank(options.last()))
        options.removeLast();
    return options;
}

// "a; ;b;" gives "a" and "b": empty parts are dropped. An answer that contains the separator
// itself comes out as two.
QStringList other_answers(const QString& text)
{
    QStringList others;
    for (const QString& part : text.split(OTHER_ANSWERS_SEPARATOR))
        if (!blank(part)) others.append(part.trimmed());
    return others;
}

} // namespace

QString bank_column_header(BankColumn column)
{
    switch (column) {
    case BankColumn::Question:
        return QStringLiteral("Soal");
    case BankColumn::Answer:
        return QStringLiteral("Jawaban");
    case BankColumn::Points:
        return QStringLiteral("Poin");
    case BankColumn::Seconds:
        return QStringLiteral("Waktu");
    case BankColumn::Picture:
        return QStringLiteral("Gambar");
    case BankColumn::AnswerPicture:
        return QStringLiteral("Gambar Jawaban");
    case BankColumn::Clip:
        return QStringLiteral("Suara");
    case BankColumn::Kind:
        return QStringLiteral("Jenis");
    case BankColumn::OptionA:
    case BankColumn::OptionB:
    case BankColumn::OptionC:
    case BankColumn::OptionD:
    case BankColumn::OptionE:
    case BankColumn::OptionF:
        // The letter is the distance from OptionA: OptionC is 2 further on, and 'A' + 2 is 'C'.
        return QStringLiteral("Pilihan %1")
            .arg(QChar(u'A' + (static_cast<int>(column) - static_cast<int>(BankColumn::OptionA))));
    case BankColumn::OtherAnswers:
        return QStringLiteral("Jawaban Lain");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// Spaces and underscores are dropped and the case is folded before the look-up, so
// "Gambar_Jawaban" and " gambar jawaban " both become "gambarjawaban".
std::optional<BankColumn> bank_column_of(const QString& header)
{
    QString key;
    key.reserve(header.size());
    for (const QChar c : header)
        if (!c.isSpace() && c != QLatin1Char('_')) key.append(c.toCaseFolded());
    struct Name {
        const char* key;
        BankColumn column;
    };
    // Keys must be spelt as the folding leaves them: lower case, no spaces or underscores. The
    // size must equal the number of entries, because a spare entry would hold a null key, which an
    // empty header matches, and the column of value 0, the question.
    static constexpr std::array<Name, 34> NAMES{{
        {"soal", BankColumn::Question},
        {"pertanyaan", BankColumn::Question},
        {"tanya", BankColumn::Question},
        {"question", BankColumn::Question},
        {"jawaban", BankColumn::Answer},
        {"jawab", BankColumn::Answer},
        {"answer", BankColumn::Answer},
        {"poin", BankColumn::Points},
        {"nilai", BankColumn::Points},
        {"points", BankColumn::Points},
        {"waktu", BankColumn::Seconds},
        {"detik", BankColumn::Seconds},
        {"time", BankColumn::Seconds},
        {"gambar", BankColumn::Picture},
        {"picture", BankColumn::Picture},
        {"gambarjawaban", BankColumn::AnswerPicture},
        {"suara", BankColumn::Clip},
        {"audio", BankColumn::Clip},
        {"jenis", BankColumn::Kind},
        {"type", BankColumn::Kind},
        {"pilihana", BankColumn::OptionA},
        {"pilihanb", BankColumn::OptionB},
        {"pilihanc", BankColumn::OptionC},
        {"pilihand", BankColumn::OptionD},
        {"pilihane", BankColumn::OptionE},
        {"pilihanf", BankColumn::OptionF},
        {"optiona", BankColumn::OptionA},
        {"optionb", BankColumn::OptionB},
        {"optionc", BankColumn::OptionC},
        {"optiond", BankColumn::OptionD},
        {"optione", BankColumn::OptionE},
        {"optionf", BankColumn::OptionF},
        {"jawabanlain", BankColumn::OtherAnswers},
        {"otheranswers", BankColumn::OtherAnswers},
    }};
    // The whole key must match: "Soal Nomor" becomes "soalnomor" and names no column.
    for (const Name& name : NAMES)
        if (key == QLatin1String(name.key)) return name.column;
    return std::nullopt;
}

QuestionFile questions_from_table(const QList<TableRow>& rows, const QString& file_name)
{
    QuestionFile file;
    qsizetype first = 0;
    Places places;
    places.fill(-1);
    // A title or a note may stand above the header: it is looked for in the first rows.
    std::optional<Places> header;
    for (qsizetype r = 0; r < std::min<qsizetype>(rows.size(), HEADER_SEARCH_ROWS) && !header;
         ++r) {
        header = header_places(rows.at(r).cells);
        // Ends up just below the header, since the loop stops at the row that gave one.
        first = r + 1;
    }
    if (header) {
        places = *header;
    } else {
        // Without a header the row the search stopped at means nothing, so reading starts again
        // from the top. The other columns keep -1 and read as empty.
        first = 0;
        place(places, BankColumn::Question) = 0;
        place(places, BankColumn::Answer) = 1;
        // An empty table gets no warning; the notice at the end covers it.
        if (!rows.isEmpty())
            file.warnings.append(tr("Tidak ada baris judul yang menamai kolom Soal dan Jawaban: "
                                    "kolom pertama dibaca sebagai soal, kolom kedua sebagai "
                                    "jawaban."));
    }

    for (qsizetype r = first; r < rows.size(); ++r) {
        const TableRow& row = rows.at(r);
        // A column the sheet lacks, a row too short to reach it and an empty cell all give an
        // empty text, so the checks below need no bounds of their own.
        const auto cell = [&](BankColumn column) {
            const qsizetype at = place(places, column);
            return at < 0 ? QString() : row.cells.value(at);
        };
        Question question;
        question.tanya = cell(BankColumn::Question);
        question.jawab = cell(BankColumn::Answer);
        const bool no_question = blank(question.tanya);
        const bool no_answer = blank(question.jawab);
        if (no_question || no_answer) {
            // A row that holds nothing the bank reads is a row between questions, not a fault.
            const bool other = std::any_of(BANK_COLUMNS.begin(), BANK_COLUMNS.end(),
                                           [&](BankColumn column) { return !blank(cell(column)); });
            // When both texts are empty but another column is filled, the warning speaks of the
            // missing question.
            if (other)
                file.warnings.append((no_answer && !no_question ? tr("Baris %1: jawaban kosong")
                                                                : tr("Baris %1: soal kosong"))
                                         .arg(row.number));
            continue;
        }
        // One text over the limit refuses the whole table, not just its row.
        if (longer_than_limit(question.tanya) || longer_than_limit(question.jawab))
            return refused(tr("Format soal salah: baris %1 terlalu panjang!").arg(row.number));
        question.points = count_cell(cell(BankColumn::Points), "poin", ContestRules::MAX_POINTS,
                                     &question.faults);
        // count_cell() returns at most MAX_SECONDS, so the cast loses nothing while that limit
        // fits an int.
        question.seconds = static_cast<int>(count_cell(
            cell(BankColumn::Seconds), "waktu", ContestRules::MAX_SECONDS, &question.faults));
        question.gambar = media_cell(cell(BankColumn::Picture));
        question.gambar_jawaban = media_cell(cell(BankColumn::AnswerPicture));
        question.suara = media_cell(cell(BankColumn::Clip));
        read_answer_members(&question, cell(BankColumn::Kind), option_cells(cell),
                            other_answers(cell(BankColumn::OtherAnswers)));
        file.questions.append(question);
    }
    // The warnings go along with the notice, so that the operator still learns which rows were
    // left out.
    if (file.questions.isEmpty()) {
        QuestionFile none = refused(tr("File %1 tidak berisi soal!").arg(file_name));
        none.warnings = file.warnings;
        return none;
    }
    return file;
}

QList<TableRow> table_from_questions(const QList<Question>& questions, const QString& folder)
{
    const QDir dir(folder);
    QList<TableRow> rows;
    rows.reserve(questions.size() + 1);
    // The header is row 1, so the first question, added when the list holds one row, gets number
    // 2.
    TableRow header{1, {}};
    for (const BankColumn column : BANK_COLUMNS)
        header.cells.append(bank_column_header(column));
    rows.append(header);
    for (const Question& question : questions) {
        TableRow row{static_cast<int>(rows.size()) + 1, {}};
        row.cells.reserve(COLUMN_COUNT);
        // This order must follow BANK_COLUMNS, from which the header row is built; a swapped pair
        // would put texts under the wrong header. Points and seconds of 0 are written as empty
        // cells, which count_cell() reads back as 0.
        row.cells << question.tanya << question.jawab
                  << (question.points > 0 ? QString::number(question.points) : QString())
                  << (question.seconds > 0 ? QString::number(question.seconds) : QString())
                  << relative_media(question.gambar, dir)
                  << relative_media(question.gambar_jawaban, dir)
                  << relative_media(question.suara, dir) << answer_kind_name(question.kind);
        // Six cells are written however many options there are, so that the other answers stay
        // under their own header.
        for (int i = 0; i < 6; ++i)
            row.cells << question.pilihan.value(i);
        // other_answers() trims each part, so the space after the separator is gone when the table
        // is read.
        row.cells << question.jawab_lain.join(QStringLiteral("; "));
        rows.append(row);
    }
    return rows;
}
