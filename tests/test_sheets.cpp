// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Banks from spreadsheets: the cells as the spreadsheet shows them, the CSV dialects, the
// hostile files, the mapping of a sheet to questions, and the writers read back. The fixtures
// in tests/sheets/ are made by tests/sheets/make_fixtures.py.

#include "quiz/question_table.h"
#include "quiz/rules.h"
#include "sheets/bank_file.h"
#include "sheets/container.h"
#include "sheets/number_format.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"
#include "sheets/sheet_writer.h"
#include "support/question_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// VELUNDRA_SOURCE_DIR has to be a string literal, because it is joined to the path at compile
// time. The path ends in a slash so that a bare file name can be appended to it.
const QString FIXTURES = QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/sheets/");

// A fixture that cannot be opened ends the whole program through qFatal() instead of returning no
// bytes. The data functions call this while they build their tables, and empty bytes there would
// look like an empty file rather than a missing one.
QByteArray fixture(const QString& name)
{
    QFile file(FIXTURES + name);
    if (!file.open(QIODevice::ReadOnly)) qFatal("no fixture %s", qPrintable(name));
    return file.readAll();
}

// "7: a|b" per row: its number and its cells, so that a failing comparison shows the sheet.
QStringList rows_of(const QList<TableRow>& rows)
{
    QStringList lines;
    // The number is filled in before the cells, so a "%1" inside a cell's own text is not taken
    // for a place marker. Row 3 with the cells a and b becomes "3: a|b".
    for (const TableRow& row : rows)
        lines << QStringLiteral("%1: %2").arg(row.number).arg(row.cells.join(QLatin1Char('|')));
    return lines;
}

// The kind comes from the name alone, so an ODS named .xlsx is read as XLSX, as one hostile file
// needs. The result is dereferenced unchecked: the name must have an ending that sheet_kind_of()
// knows.
Sheet read_named(const QByteArray& bytes, const QString& name)
{
    return read_sheet(bytes, *sheet_kind_of(name), name);
}

// One line per question, holding only what was set: points or seconds of 0 are left out, and so
// are empty lists and paths. Two banks are compared through these lines, so a member of Question
// that is not printed here is not compared by the tests using it.
QStringList questions_of(const QuestionFile& file)
{
    QStringList lines;
    for (const Question& q : file.questions) {
        QString line = q.tanya + QStringLiteral(" => ") + q.jawab;
        if (q.points) line += QStringLiteral(" [poin %1]").arg(q.points);
        if (q.seconds) line += QStringLiteral(" [waktu %1]").arg(q.seconds);
        // The paths are printed in this fixed order without saying which member they came from. In
        // the English sheet's expected line a.png, b.png and c.ogg therefore stand for gambar,
        // gambar_jawaban and suara.
        for (const MediaRef* media : {&q.gambar, &q.gambar_jawaban, &q.suara})
            if (!media->path.isEmpty()) line += QStringLiteral(" [%1]").arg(media->path);
        // A buzzer question prints nothing here. The right option counts from 0, so answer B gives
        // 1. A written question has no options and prints "[tulis  -1]", with two spaces around
        // the empty list.
        if (q.kind != AnswerKind::Buzzer)
            line += QStringLiteral(" [%1 %2 %3]")
                        .arg(answer_kind_name(q.kind), q.pilihan.join(QLatin1Char('|')))
                        .arg(q.right_option);
        if (!q.jawab_lain.isEmpty())
            line += QStringLiteral(" [lain %1]").arg(q.jawab_lain.join(QLatin1Char('|')));
        // A fault does not remove the question. Points of 1000000001 leave no "[poin ...]" on the
        // line, and the text in braces gives the reason.
        if (!q.faults.isEmpty())
            line += QStringLiteral(" {%1}").arg(q.faults.join(QStringLiteral("; ")));
        lines << line;
    }
    return lines;
}

} // namespace

// Lets QList<TableRow> be a column of the data table in tables_to_questions_data(). The macro
// specializes a Qt template, which has to happen at global scope, so it cannot move into the
// unnamed namespace above.
Q_DECLARE_METATYPE(TableRow)

class SheetsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a file's raw bytes with the rows expected from it. read_csv() is told neither
    // the separator nor the encoding, so both have to be worked out from these bytes.
    void csv_dialects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("UTF-8 with a BOM, semicolons, CRLF, doubled quotes, a line break in quotes")
            << fixture(QStringLiteral("utf8_bom_semicolon.csv"))
            << QStringList{"1: Soal|Jawaban|Poin", "2: Apa ibu kota Jepang?|Tokyo|100",
                           "3: Kutip \"ganda\"; dan titik koma|Baris satu\nBaris dua"};
        // Rows left out still use up their numbers: the list goes from 3 to 6. The numbers have to
        // match what the user sees in the spreadsheet, because warnings name them;
        // sheets_as_banks_data() expects "Baris 6" for this same file.
        QTest::newRow("UTF-8 without a BOM, commas; blank and separator-only rows are not rows")
            << fixture(QStringLiteral("utf8_comma.csv"))
            << QStringList{"1: Question|Answer", "2: Café?|Kopi ☕", "3: Dengan, koma|ya",
                           "6: Tanpa jawaban?"};
        QTest::newRow("Windows-1252 as a spreadsheet on Windows saves it")
            << fixture(QStringLiteral("cp1252_semicolon.csv"))
            << QStringList{"1: Soal|Jawaban", "2: Café?|€ 5", "3: “Kutip”?|naïve"};
        QTest::newRow("tabs, with commas and semicolons inside the cells")
            << fixture(QStringLiteral("tab.csv"))
            << QStringList{"1: Soal|Jawaban|Waktu", "2: Satu, dua?|Tiga; empat|45"};
        // Splitting at commas would cut "1,5" and "3,5" in the first row and find nothing to cut
        // in the second. Only the semicolon gives both rows two cells.
        QTest::newRow("semicolons beat the decimal commas that only some rows hold")
            << fixture(QStringLiteral("comma_in_numbers.csv"))
            << QStringList{"1: Berapa 1,5 + 2?|3,5", "2: Siapa presiden pertama?|Soekarno"};
        QTest::newRow("a quote inside a field, and text after a closing quote, kept as written")
            << fixture(QStringLiteral("quote_in_field.csv"))
            << QStringList{"1: Soal|Jawaban", "2: Layar 5\" disket?|yatidak"};
        // Counted blindly, each row holds one semicolon and one comma, a tie. Only the comma
        // stands outside the quotes, so it is the separator. The CR at the end closes the second
        // row and does not start a third.
        QTest::newRow("old Mac line ends (CR alone), a separator inside quotes not counted")
            << QByteArray("\"a;b\",c\r\"d;e\",f\r") << QStringList{"1: a;b|c", "2: d;e|f"};
        // The empty quoted field after x is not kept as a cell, so row 2 is just "x": empty cells
        // at the end of a row are dropped. Row 3 counts although no line end closes it.
        QTest::newRow("no line end after the last row, an empty quoted field")
            << QByteArray("Soal,Jawaban\nx,\"\"\ny,z")
            << QStringList{"1: Soal|Jawaban", "2: x", "3: y|z"};
        QTest::newRow("a single column: no separator at all")
            << QByteArray("Soal\nSatu\n") << QStringList{"1: Soal", "2: Satu"};
        // The lone byte E9 is not valid UTF-8, and the two encodings are not mixed within a file.
        // The cup's three bytes E2 98 95 are therefore read one by one as â, ˜ and •, while E9
        // becomes é.
        QTest::newRow("invalid UTF-8 in one place makes the whole file Windows-1252")
            << QByteArray("Kopi ☕;caf\xe9\n") << QStringList{"1: Kopi â˜•|café"};
        QTest::newRow("an empty file, and one of a BOM alone, hold no rows")
            << QByteArray("\xEF\xBB\xBF") << QStringList{};
    }
    void csv_dialects()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        const Sheet sheet = read_csv(bytes, QStringLiteral("kuis.csv"));
        // The notice is compared before the rows, so that a refused file fails with its reason and
        // not with an empty list.
        QCOMPARE(sheet.notice, QString());
        QCOMPARE(rows_of(sheet.rows), rows);
    }

    void the_windows_code_page_table_is_windows_own()
    {
        QByteArray every(256, '\0');
        // The counter is an int because a one-byte counter would wrap before it reached 256. With
        // every byte value decoded in one go, a single differing entry, including the bytes the
        // code page leaves unassigned, fails the comparison.
        for (int b = 0; b < 256; ++b)
            every[b] = static_cast<char>(b);
        QStringDecoder qt("windows-1252");
        if (!qt.isValid()) QSKIP("this Qt has no Windows-1252 of its own to compare with");
        QCOMPARE(sheets::from_windows_1252(every), qt.decode(every));
    }

    // The expected cells are the text a user sees, not the stored value. A gap in the numbers,
    // such as 11 to 13 in cells.xlsx, is a row that gave no cells. Values that make no sense for a
    // question, such as "banyak" for points, still come through here, since judging them belongs
    // to the mapping to questions.
    void spreadsheet_cells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow(
            "XLSX from openpyxl: numbers by their formats, dates, a boolean, a line break")
            << "cells.xlsx"
            << QStringList{"1: Pertanyaan|Jawaban|Nilai|Detik|Gambar|Catatan",
                           "2: Tahun proklamasi?|1945|100|30|gambar/merdeka.png|diabaikan",
                           "3: Sepersepuluh?|0.1",
                           "4: Seperempat dalam persen?|25%",
                           "5: Dua desimal?|0.50",
                           "6: Satu juta lebih?|1,234,567",
                           "7: Tanggal (kode sendiri)?|3 January 2027",
                           "8: Tanggal Indonesia?|3 Januari 2027",
                           "9: Tanggal ISO?|2027-01-03",
                           "10: Tanggal bawaan?|03/01/2027",
                           "11: Benar?|TRUE",
                           "13: Baris satu\nBaris dua|Dua baris",
                           "14: Tanpa jawaban?",
                           "15: Poin salah?|x|banyak|0",
                           "16: Jam?|14:30"};
        // Unformatted numbers are cut to 15 significant digits: 1.23456789012346E+20 has exactly
        // that many. The formula rows expect the result stored in the file.
        QTest::newRow("XLSX by hand: rich text, phonetics, inline strings, cached formula values")
            << "rich.xlsx"
            << QStringList{"1: Soal|Jawaban",
                           "2: Ibu kota Jepang?|東京",
                           "3: Teks sebaris|langsung",
                           "4: Baris\ndua & <tiga>|Soal!",
                           "5: Rumus angka?|0.333333333333333",
                           "6: Galat?|#DIV/0!",
                           "8: Tanpa alamat sel?|12",
                           "9: Urutan terbalik?|2",
                           "10: Rupiah?|Rp 1,500.00",
                           "11: Persen dua desimal?|12.34%",
                           "12: Tanggal 1904?|02/01/2023",
                           "14: Besar sekali?|1.23456789012346E+20"};
        // Serial numbers in the 1904 system are 1462 lower for the same day. 44928 is 3 January
        // 2027 there but 2 January 2023 in the 1900 system, so reading the wrong system shifts a
        // date by four years and a day.
        QTest::newRow("XLSX in the 1904 date system")
            << "date1904.xlsx" << QStringList{"1: Tanggal?|03/01/2027"};
        QTest::newRow("XLSX: only the first sheet is read")
            << "no_header.xlsx" << QStringList{"1: Ibu kota Jepang?|Tokyo", "2: 7 x 8?|56"};
        // "Gabung?||kolom C" keeps an empty cell in the middle, because dropping it would move the
        // third column's text into the second. Only empty cells at a row's end may go.
        QTest::newRow("ODS: the displayed text, paragraphs, spaces, repeats, notes left out")
            << "cells.ods"
            << QStringList{"1: Soal|Jawaban|Poin|Waktu",
                           "2: Tahun proklamasi?|1945|100",
                           "3: Persen?|25%",
                           "4: Tanggal?|03/01/27",
                           "5: Dua paragraf?|Baris satu\nBaris dua",
                           "6: Spasi?|tiga   spasi\ttab\npatah",
                           "10: Dengan catatan?|Tampil",
                           "11: Tanpa paragraf?|0.1",
                           "12: Ulang?|sama|sama",
                           "13: Gabung?||kolom C",
                           "14: Tanpa jawaban?"};
        QTest::newRow("ODS: only the first table is read")
            << "no_header.ods" << QStringList{"1: Ibu kota Jepang?|Tokyo"};
    }
    void spreadsheet_cells()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, rows);
        const Sheet sheet = read_named(fixture(file), file);
        QCOMPARE(sheet.notice, QString());
        QCOMPARE(rows_of(sheet.rows), rows);
    }

    // Each row gives the number as the text stored in the file, the format code, and the text to
    // show. The number stays a string up to format_number(), which is how "abc" can come back
    // unchanged.
    void number_formats_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char* name, const char* raw, const char* code,
                            const char* shown) {
            QTest::newRow(name) << QString::fromUtf8(raw) << QString::fromUtf8(code)
                                << QString::fromUtf8(shown);
        };
        row("general integer", "1945", "", "1945");
        // Rounding to 15 significant digits removes the noise of binary fractions:
        // 0.10000000000000001 shows as 0.1, and the next row's 0.30000000000000004 as 0.3.
        row("general float written long", "0.10000000000000001", "General", "0.1");
        row("general sum with binary noise", "0.30000000000000004", "", "0.3");
        row("general negative", "-2.5", "", "-2.5");
        row("general tiny", "1E-5", "", "1E-05");
        row("not a number", "abc", "0.00", "abc");
        // 2.5 is exact in binary, so the rounding rule alone decides the result: half goes away
        // from zero, giving 3 and, in the next row, -3. The same holds for 0.125 with two
        // decimals. Rounding with printf, which on common platforms sends exact halves to the even
        // digit, would give 2 and 0.12.
        row("0", "2.5", "0", "3");
        row("0 rounds half away from zero", "-2.5", "0", "-3");
        row("0.00", "0.125", "0.00", "0.13");
        row("#,##0", "1234567.8", "#,##0", "1,234,568");
        row("#,##0.00 negative", "-1234.5", "#,##0.00", "-1,234.50");
        row("#.## drops trailing zeros", "1.5", "#.##", "1.5");
        row("0%", "0.25", "0%", "25%");
        row("0.00%", "0.1234", "0.00%", "12.34%");
        // Each comma after the last digit place divides by a thousand. Two of them turn 1500000
        // into 1.5, and the quoted text follows it.
        row("thousands scaled by a trailing comma", "1500000", "#,##0.0,,\"jt\"", "1.5jt");
        row("scientific", "12345", "0.00E+00", "1.23E+04");
        // Sections are split by semicolons: positive, negative, zero. The negative section
        // receives the number without its sign, so -5 shows as "(5)" and not "(-5)".
        row("negative section without a sign", "-5", "0;(0)", "(5)");
        // An underscore reserves the width of the character after it, and an asterisk repeats the
        // next one to fill the cell. Both only matter for layout, so 1234 comes out without spaces
        // around it.
        row("accounting, its padding not kept", "1234", "_(* #,##0_);_(* (#,##0);_(* \"-\"_)",
            "1,234");
        row("accounting zero", "0", "_(* #,##0_);_(* (#,##0);_(* \"-\"_)", "-");
        row("zero section", "0", "0;-0;\"nol\"", "nol");
        row("colour and literal text", "7", "[Red]0\" poin\"", "7 poin");
        // In the brackets, the text between the dollar sign and the hyphen is the currency and
        // what follows is the locale. The locale does not change the thousands separator, which
        // stays a comma.
        row("currency with a locale", "1500", "[$Rp-421]#,##0", "Rp1,500");
        // 46390 is the serial number of 3 January 2027 in the 1900 system: 46388 is the first of
        // that month. The date rows below reuse it, so only the format code differs between them.
        row("d/m/yyyy", "46390", "d/m/yyyy", "3/1/2027");
        row("m/d/yy", "46390", "m/d/yy", "1/3/27");
        row("dddd, d mmmm yyyy", "46390", "dddd, d mmmm yyyy", "Sunday, 3 January 2027");
        row("Indonesian names", "46390", "[$-421]dddd, d mmmm yyyy", "Minggu, 3 Januari 2027");
        row("Indonesian short month", "46390", "[$-id-ID]d mmm yy", "3 Jan 27");
        // The temporary QByteArray behind constData() lives until the end of this full expression,
        // and the lambda copies the text before that. Keeping the pointer in a variable first
        // would leave it dangling.
        row("built-in 14 as the Indonesian short date", "46390",
            sheets::builtin_number_format(14).toUtf8().constData(), "03/01/2027");
        // The letter m is a month or a minute depending on its neighbours: after yyyy it gives 01,
        // after hh it gives 00. The fraction 0.75 is 18 of the day's 24 hours.
        row("date and time, m as minutes after h", "46390.75", "yyyy-mm-dd hh:mm",
            "2027-01-03 18:00");
        row("12-hour clock", "0.5625", "h:mm AM/PM", "1:30 PM");
        // This fraction of a day is about 86399.999 seconds, which rounds to 86400, a full day.
        // The clock then has to wrap to 00:00:00 and must not show 23:59:60 or 24:00:00.
        row("seconds rounded", "0.99999999", "hh:mm:ss", "00:00:00");
        // Brackets around h ask for hours that are not wrapped at 24: one and a half days are 36
        // hours.
        row("elapsed hours", "1.5", "[h]:mm", "36:00");
        // The 1900 system counts a 29 February 1900 that did not exist, as number 60. Numbers
        // below it therefore count from a start one day later than those above it, and this row
        // and the next test both sides.
        row("before the leap day that never was", "59", "yyyy-mm-dd", "1900-02-28");
        row("after it", "61", "yyyy-mm-dd", "1900-03-01");
        row("a fraction falls back to the general form", "0.5", "# ?/?", "0.5");
        row("text format on a number", "12", "@", "12");
        // The escaped minus is literal text and the section receives 3.5 without its sign. Had the
        // sign been kept, the cell would show two minus signs.
        row("general in a section of its own", "-3.5", "General;[Red]\\-General", "-3.5");
        row("general with text around it", "12", "General\" kg\"", "12 kg");
    }
    void number_formats()
    {
        QFETCH(QString, raw);
        QFETCH(QString, code);
        QFETCH(QString, shown);
        QCOMPARE(sheets::format_number(raw, code), shown);
    }

    // Each notice is what follows "File <name>" in the message. The three texts used by several
    // rows are named first; hostile_files() puts the full message together.
    void hostile_files_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("notice");
        const QString bomb = QStringLiteral(
            "terlalu besar setelah dibuka (lebih dari 200 MB atau 100 kali ukurannya)!");
        const QString broken = QStringLiteral("rusak atau terpotong!");
        const QString doctype =
            QStringLiteral("memuat DOCTYPE atau entitas XML, yang tidak dibaca!");
        // An inflation of a thousand times goes past the notice's limit of 100 times, and the 300
        // MB declared two rows down goes past its 200 MB.
        QTest::newRow("a sheet inflating a thousand times its size") << "bomb_ratio.xlsx" << bomb;
        QTest::newRow("the same in ODS") << "bomb_ratio.ods" << bomb;
        QTest::newRow("a sheet declaring 300 MB") << "bomb_declared.xlsx" << bomb;
        // The declared size gives no reason to refuse this file, so it is caught only once its
        // contents are unpacked. That is why it gets the notice for a broken file and not the one
        // for size.
        QTest::newRow("a bomb that declares a harmless size") << "bomb_lying.xlsx" << broken;
        QTest::newRow("a truncated XLSX") << "truncated.xlsx" << broken;
        QTest::newRow("a truncated ODS") << "truncated.ods" << broken;
        QTest::newRow("packed bytes changed") << "corrupt.xlsx" << broken;
        QTest::newRow("XLSX with a DOCTYPE of nested entities") << "doctype.xlsx" << doctype;
        QTest::newRow("ODS with a DOCTYPE of nested entities") << "doctype.ods" << doctype;
        QTest::newRow("an undeclared entity") << "entity.xlsx" << doctype;
        QTest::newRow("a cell past the thousandth column") << "wide.xlsx"
                                                           << "memuat lebih dari 1000 kolom!";
        // A repeat count takes a few bytes however large it is, so a tiny file can ask for a huge
        // table. A million columns exceed the limit of 1000, and a million rows, in the next case,
        // the limit of 100000.
        QTest::newRow("a cell repeated a million columns") << "million_columns.ods"
                                                           << "memuat lebih dari 1000 kolom!";
        QTest::newRow("a row repeated a million times") << "million_rows.ods"
                                                        << "memuat lebih dari 100000 baris!";
        QTest::newRow("two billion spaces asked for") << "many_spaces.ods"
                                                      << "memuat terlalu banyak teks!";
        QTest::newRow("JSON named .xlsx") << "not_xlsx.xlsx"
                                          << "bukan lembar kerja XLSX!";
        QTest::newRow("an ODS named .xlsx") << "ods_as.xlsx"
                                            << "bukan lembar kerja XLSX!";
        QTest::newRow("a ZIP of something else") << "no_workbook.xlsx"
                                                 << "bukan lembar kerja XLSX!";
        QTest::newRow("an encrypted or old binary workbook") << "encrypted.xlsx"
                                                             << "bukan lembar kerja XLSX!";
        QTest::newRow("a text document named .ods") << "odt_as.ods"
                                                    << "bukan lembar kerja ODS!";
        QTest::newRow("binary garbage named .csv") << "garbage.csv"
                                                   << "bukan teks CSV!";
        // The notice starts with a colon, so it is joined to the file name without a space. The
        // line it names is the one where the quote was opened, not the end of the file where the
        // reader noticed.
        QTest::newRow("an unterminated quote, named by its line")
            << "unterminated.csv"
            << ": tanda kutip yang dibuka di baris 3 tidak ditutup!";
    }
    void hostile_files()
    {
        QFETCH(QString, file);
        QFETCH(QString, notice);
        const Sheet sheet = read_named(fixture(file), file);
        // For truncated.xlsx this gives "File truncated.xlsx rusak atau terpotong!".
        const QString expected =
            QStringLiteral("File ") + file +
            (notice.startsWith(QLatin1Char(':')) ? QString() : QStringLiteral(" ")) + notice;
        QCOMPARE(sheet.notice, expected);
        QVERIFY(sheet.rows.isEmpty());
        // Through the bank's loader: a notice, and no question to replace a bank with.
        QTemporaryDir dir;
        // The copy keeps the fixture's name because the expected notice contains it.
        QVERIFY(write_file(dir.filePath(file), fixture(file)));
        const QuestionFile bank = load_bank_file(dir.filePath(file));
        QCOMPARE(bank.notice, expected);
        QVERIFY(bank.questions.isEmpty());
    }

    // The second guard against a bomb, for an archive whose declared sizes lie: whatever the
    // entry yields past the bound is refused, and the XML reader sees the stream break off.
    void an_inflating_part_stops_at_its_bound()
    {
        // 3 MiB of data behind a limit of 1 MiB. QBuffer works on this array directly and does not
        // copy it, so the array must outlive both buffers.
        QByteArray endless(3 * 1024 * 1024, ' ');
        QBuffer source(&endless);
        QVERIFY(source.open(QIODevice::ReadOnly));
        sheets::BoundedDevice bounded(source, 1024 * 1024);
        const QByteArray got = bounded.readAll();
        QVERIFY(bounded.over());
        QVERIFY(got.size() <= 1024 * 1024);
        // One byte past the limit may be taken from the source, since that is enough to learn that
        // there is more. Reading further would mean inflating data that is thrown away.
        QVERIFY(source.pos() <= 1024 * 1024 + 1);
        QBuffer exact(&endless);
        QVERIFY(exact.open(QIODevice::ReadOnly));
        // The limit itself is allowed: a source exactly as long as its limit is returned whole and
        // does not count as over.
        sheets::BoundedDevice roomy(exact, endless.size());
        QCOMPARE(roomy.readAll().size(), endless.size());
        QVERIFY(!roomy.over());
    }

    void cut_off_anywhere_is_a_notice()
    {
        // Every length of a good file short of the whole: never a crash, never part of the
        // sheet. (Cut within the archive's last record, every part is still there whole.)
        for (const QString& file : {QStringLiteral("rich.xlsx"), QStringLiteral("cells.ods")}) {
            const QByteArray whole = fixture(file);
            const QStringList all = rows_of(read_named(whole, file).rows);
            // The lengths go 0, 3, 6 and so on, so a file with no bytes at all is the first case.
            for (qsizetype n = 0; n < whole.size(); n += 3) {
                const Sheet sheet = read_named(whole.left(n), file);
                if (sheet.ok())
                    QCOMPARE(rows_of(sheet.rows), all);
                else
                    QVERIFY(sheet.rows.isEmpty());
                // 22 bytes is the length of a ZIP archive's closing record when it has no comment.
                // A cut before that point has to give a notice; within those last bytes either
                // outcome is accepted, as long as the rows are complete or absent.
                if (n < whole.size() - 22)
                    QVERIFY2(!sheet.ok(),
                             qPrintable(QStringLiteral("%1 cut at %2").arg(file).arg(n)));
            }
        }
    }

    void sheets_as_banks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("warnings");
        // File names are appended to this path directly, so it relies on FIXTURES' closing slash.
        // Expected media paths are absolute because a sheet's relative path is resolved against
        // the sheet's own folder.
        const QString folder = QFileInfo(FIXTURES).absoluteFilePath();
        // Two kinds of bad row are told apart. Row 14 has no answer, so its question is dropped
        // with a warning that names the row. Row 15 has points "banyak" and seconds 0, so the
        // question stays, both values are left unset, and each gets a fault.
        QTest::newRow("Indonesian headers in another order, members checked, rows named")
            << "cells.xlsx"
            << QStringList{"Tahun proklamasi? => 1945 [poin 100] [waktu 30] [" + folder +
                               "gambar/merdeka.png]",
                           "Sepersepuluh? => 0.1",
                           "Seperempat dalam persen? => 25%",
                           "Dua desimal? => 0.50",
                           "Satu juta lebih? => 1,234,567",
                           "Tanggal (kode sendiri)? => 3 January 2027",
                           "Tanggal Indonesia? => 3 Januari 2027",
                           "Tanggal ISO? => 2027-01-03",
                           "Tanggal bawaan? => 03/01/2027",
                           "Benar? => TRUE",
                           "Baris satu\nBaris dua => Dua baris",
                           "Poin salah? => x {poin bukan bilangan bulat positif; waktu bukan "
                           "bilangan bulat positif}",
                           "Jam? => 14:30"}
            << QStringList{"Baris 14: jawaban kosong"};
        QTest::newRow("English headers in any case and spacing, every media column")
            << "english.xlsx"
            << QStringList{"Capital of Japan? => Tokyo [poin 200] [waktu 15] [" + folder +
                               "a.png] [" + folder + "b.png] [" + folder + "c.ogg]",
                           "Largest planet? => Jupiter"}
            << QStringList{};
        QTest::newRow("no header: the first two columns, and a warning")
            << "no_header.xlsx" << QStringList{"Ibu kota Jepang? => Tokyo", "7 x 8? => 56"}
            << QStringList{"Tidak ada baris judul yang menamai kolom Soal dan Jawaban: kolom "
                           "pertama dibaca sebagai soal, kolom kedua sebagai jawaban."};
        // The repeated cell of row 12 also fills the points column, so "sama" is reported as bad
        // points. In row 13 the answer is empty while the third column has text, which still
        // counts as a missing answer.
        QTest::newRow("ODS with Indonesian headers")
            << "cells.ods"
            << QStringList{"Tahun proklamasi? => 1945 [poin 100]",
                           "Persen? => 25%",
                           "Tanggal? => 03/01/27",
                           "Dua paragraf? => Baris satu\nBaris dua",
                           "Spasi? => tiga   spasi\ttab\npatah",
                           "Dengan catatan? => Tampil",
                           "Tanpa paragraf? => 0.1",
                           "Ulang? => sama {poin bukan bilangan bulat positif}"}
            << QStringList{"Baris 13: jawaban kosong", "Baris 14: jawaban kosong"};
        QTest::newRow("ODS with English headers")
            << "english.ods" << QStringList{"Capital of Japan? => Tokyo [waktu 20]"}
            << QStringList{};
        QTest::newRow("CSV with a BOM")
            << "utf8_bom_semicolon.csv"
            << QStringList{"Apa ibu kota Jepang? => Tokyo [poin 100]",
                           "Kutip \"ganda\"; dan titik koma => Baris satu\nBaris dua"}
            << QStringList{};
        QTest::newRow("CSV with a row short of its answer")
            << "utf8_comma.csv" << QStringList{"Café? => Kopi ☕", "Dengan, koma => ya"}
            << QStringList{"Baris 6: jawaban kosong"};
    }
    void sheets_as_banks()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, warnings);
        const QuestionFile bank = load_bank_file(FIXTURES + file);
        QCOMPARE(bank.notice, QString());
        QCOMPARE(questions_of(bank), questions);
        QCOMPARE(bank.warnings, warnings);
    }

    void tables_to_questions_data()
    {
        QTest::addColumn<QList<TableRow>>("rows");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<QString>("notice");
        // Builds a table from pairs of a row number and its cells. The numbers are given by hand
        // so that they can jump, as they do when a reader skips blank rows.
        const auto t = [](std::initializer_list<std::pair<int, QStringList>> rows) {
            QList<TableRow> table;
            for (const auto& [number, cells] : rows)
                table.append(TableRow{number, cells});
            return table;
        };
        // A cell holding only a space counts as empty, so row 7 has no answer.
        QTest::newRow("a question without an answer and an answer without a question")
            << t({{1, {"Soal", "Jawaban"}}, {2, {"a", "b"}}, {7, {"c", " "}}, {8, {"", "d"}}})
            << QStringList{"a => b"}
            << QStringList{"Baris 7: jawaban kosong", "Baris 8: soal kosong"} << QString();
        QTest::newRow("a row of ignored columns only is no fault")
            << t({{1, {"No", "Soal", "Jawaban"}}, {2, {"1", "a", "b"}}, {3, {"2"}}})
            << QStringList{"a => b"} << QStringList{} << QString();
        // A header needs both the question and the answer column. "Kunci" is not a known name for
        // the answer, so the first row becomes a question itself and the warning says how the
        // columns were read.
        QTest::newRow("a header naming only the question is data")
            << t({{1, {"Soal", "Kunci"}}, {2, {"a", "b"}}})
            << QStringList{"Soal => Kunci", "a => b"}
            << QStringList{"Tidak ada baris judul yang menamai kolom Soal dan Jawaban: kolom "
                           "pertama dibaca sebagai soal, kolom kedua sebagai jawaban."}
            << QString();
        QTest::newRow("a title and a note above the header are no questions")
            << t({{1, {"Kuis Babak 1"}},
                  {2, {"Kelas 9", "2027"}},
                  {3, {"No", "Pertanyaan", "Jawaban"}},
                  {4, {"1", "a", "b"}}})
            << QStringList{"a => b"} << QStringList{} << QString();
        // The header stands in row 11, one row too late, so it is read as the eleventh question.
        QTest::newRow("the header is looked for in the first ten rows only")
            << t({{1, {"a", "b"}},
                  {2, {"c", "d"}},
                  {3, {"e", "f"}},
                  {4, {"g", "h"}},
                  {5, {"i", "j"}},
                  {6, {"k", "l"}},
                  {7, {"m", "n"}},
                  {8, {"o", "p"}},
                  {9, {"q", "r"}},
                  {10, {"s", "t"}},
                  {11, {"Soal", "Jawaban"}}})
            << QStringList{"a => b", "c => d", "e => f", "g => h", "i => j",         "k => l",
                           "m => n", "o => p", "q => r", "s => t", "Soal => Jawaban"}
            << QStringList{"Tidak ada baris judul yang menamai kolom Soal dan Jawaban: kolom "
                           "pertama dibaca sebagai soal, kolom kedua sebagai jawaban."}
            << QString();
        QTest::newRow("a column named twice is read from its first place")
            << t({{1, {"Soal", "Jawab", "Answer"}}, {2, {"a", "b", "c"}}}) << QStringList{"a => b"}
            << QStringList{} << QString();
        // Both limits are inclusive: 1000000000 points and 3600 seconds load, one more of either
        // is a fault. Spaces around a number and leading zeros are accepted, so " 007 " gives 7,
        // but 1.5 is not a whole number.
        QTest::newRow("points and seconds at and past the contest's limits")
            << t({{1, {"Soal", "Jawaban", "Poin", "Waktu"}},
                  {2, {"a", "b", "1000000000", "3600"}},
                  {3, {"c", "d", "1000000001", "3601"}},
                  {4, {"e", "f", " 007 ", "1.5"}}})
            << QStringList{"a => b [poin 1000000000] [waktu 3600]",
                           "c => d {poin lebih dari 1000000000; waktu lebih dari 3600}",
                           "e => f [poin 7] {waktu bukan bilangan bulat positif}"}
            << QStringList{} << QString();
        // A choice's answer must name one of its options: B gives index 1, while C with two
        // options is a fault. An empty option between filled ones is a fault too, as are options
        // without the kind "pilihan"; a question with such a fault prints no kind. Other answers
        // are split at semicolons and trimmed, and empty pieces are dropped.
        QTest::newRow("written and multiple-choice questions, as the bank's members are checked")
            << t({{1,
                   {"Soal", "Jawaban", "Jenis", "Pilihan A", "Pilihan B", "Pilihan C", "Option D",
                    "Pilihan E", "Pilihan F", "Jawaban Lain"}},
                  {2,
                   {"Ibu kota?", "Jakarta", "Tulis", "", "", "", "", "", "",
                    "DKI Jakarta; ;Batavia "}},
                  {3, {"Kota kembang?", "B", "pilihan", "Jakarta", "Bandung", "Medan"}},
                  {4, {"Terbesar?", "Surabaya", "Pilihan", "Jakarta", "", "Surabaya"}},
                  {5, {"Tiga?", "C", "Pilihan", "A", "B"}},
                  {6, {"Esai?", "x", "esai"}},
                  {7, {"Bel?", "y", "", "Jakarta", "Bandung"}},
                  {8, {"Enam?", "F", "pilihan", "1", "2", "3", "4", "5", "6"}}})
            << QStringList{"Ibu kota? => Jakarta [tulis  -1] [lain DKI Jakarta|Batavia]",
                           "Kota kembang? => B [pilihan Jakarta|Bandung|Medan 1]",
                           "Terbesar? => Surabaya {pilihan ke-2 kosong}",
                           "Tiga? => C {jawab bukan salah satu pilihan}",
                           "Esai? => x {jenis bukan \"tulis\" atau \"pilihan\"}",
                           "Bel? => y {pilihan tanpa jenis \"pilihan\"}",
                           "Enam? => F [pilihan 1|2|3|4|5|6 5]"}
            << QStringList{} << QString();
        QTest::newRow("only a header: no question")
            << t({{1, {"Soal", "Jawaban"}}}) << QStringList{} << QStringList{}
            << "File kuis.xlsx tidak berisi soal!";
        // Unlike a bad number, a text over the limit refuses the whole file. The message gives the
        // row's own number, 5, and not its place in the list.
        QTest::newRow("a question over the text limit refuses the file, naming its row")
            << t({{1, {"Soal", "Jawaban"}}, {5, {QString(QUESTION_TEXT_LIMIT + 1, 'x'), "b"}}})
            << QStringList{} << QStringList{} << "Format soal salah: baris 5 terlalu panjang!";
        QTest::newRow("a question at the text limit loads")
            << t({{1, {"Soal", "Jawaban"}}, {5, {QString(QUESTION_TEXT_LIMIT, 'x'), "b"}}})
            << QStringList{QString(QUESTION_TEXT_LIMIT, 'x') + " => b"} << QStringList{}
            << QString();
    }
    void tables_to_questions()
    {
        QFETCH(QList<TableRow>, rows);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, warnings);
        QFETCH(QString, notice);
        const QuestionFile file = questions_from_table(rows, QStringLiteral("kuis.xlsx"));
        QCOMPARE(file.notice, notice);
        QCOMPARE(questions_of(file), questions);
        // The warnings of a refused table are not compared, so in rows that expect a notice that
        // column has no effect.
        if (notice.isEmpty()) QCOMPARE(file.warnings, warnings);
    }

    void the_writers_are_read_back_as_written()
    {
        // Each row holds something a writer could lose: quotes, separators and a line break;
        // spaces at the edges and zeros in front; a literal "_x000D_", which XLSX would otherwise
        // read as an escaped CR; a control character that XML 1.0 forbids; and more digits than a
        // double can hold. The last row has only its third cell, so the two empty ones before it
        // must keep their places.
        const QList<TableRow> rows{
            {1, {"Soal", "Jawaban", "Poin"}},
            {2, {"Dua\nbaris", "\"kutip\"; koma, tab\t", "100"}},
            {3, {" spasi di tepi ", "007", "_x000D_ bukan kendali"}},
            {4, {"kendali \x01 dan \r", "", "12345678901234567890"}},
            {5, {"", "", "hanya kolom ketiga"}},
        };
        // CR in a cell is a line break once read; the rest comes back as it went.
        QList<TableRow> expected = rows;
        expected[3].cells[0] = QStringLiteral("kendali \x01 dan \n");
        expected[3].cells.removeAt(1);
        expected[3].cells.insert(1, QString());
        // Row 2 contains all three separators, so whichever one is used, some cell has to be
        // quoted. read_csv() is not told which it was and must find it again.
        for (const QChar separator : {QLatin1Char(';'), QLatin1Char(','), QLatin1Char('\t')}) {
            const Sheet csv = read_csv(write_csv(rows, separator), QStringLiteral("a.csv"));
            QCOMPARE(csv.notice, QString());
            QCOMPARE(rows_of(csv.rows), rows_of(expected));
        }
        const std::optional<QByteArray> xlsx = write_xlsx(rows);
        QVERIFY(xlsx);
        const Sheet sheet = read_xlsx(*xlsx, QStringLiteral("a.xlsx"));
        QCOMPARE(sheet.notice, QString());
        QCOMPARE(rows_of(sheet.rows), rows_of(expected));

        // A bank through the template's columns and back, its media under its folder.
        QTemporaryDir dir;
        Question full{QStringLiteral("Apa ini?"), QStringLiteral("Gunung")};
        full.points = 250;
        full.seconds = 20;
        // This file lies inside the bank's folder and the answer's picture outside it. The first
        // is written as a relative path, which keeps it valid when the folder moves; the second
        // stays absolute.
        full.gambar.path = dir.filePath(QStringLiteral("gambar/gunung.png"));
        full.gambar_jawaban.path = QStringLiteral("/lain/jawab.png");
        full.suara.path = dir.filePath(QStringLiteral("suara.ogg"));
        Question written{QStringLiteral("Ibu kota?"), QStringLiteral("Jakarta")};
        written.kind = AnswerKind::Written;
        written.jawab_lain = QStringList{"DKI Jakarta", "Batavia"};
        // The answer is a lower-case letter that stands for the second option, so right_option is
        // 1. Six options fill every option column of the template.
        Question choice{QStringLiteral("Kota kembang?"), QStringLiteral("b")};
        choice.kind = AnswerKind::Choice;
        choice.pilihan = QStringList{"Jakarta", "Bandung", "Surabaya", "Medan", "Bogor", "Depok"};
        choice.right_option = 1;
        const QList<Question> bank{
            full, {QStringLiteral("7 × 8?"), QStringLiteral("56")}, written, choice};
        const QList<TableRow> table = table_from_questions(bank, dir.path());
        QCOMPARE(table.first().cells,
                 (QStringList{"Soal", "Jawaban", "Poin", "Waktu", "Gambar", "Gambar Jawaban",
                              "Suara", "Jenis", "Pilihan A", "Pilihan B", "Pilihan C", "Pilihan D",
                              "Pilihan E", "Pilihan F", "Jawaban Lain"}));
        // Index 3 is the written question, since the header takes index 0. From column 7 on come
        // the kind, six empty options and the other answers joined with a semicolon.
        QCOMPARE(table.at(3).cells.mid(7),
                 (QStringList{"tulis", "", "", "", "", "", "", "DKI Jakarta; Batavia"}));
        QCOMPARE(table.at(1).cells.at(4), QStringLiteral("gambar/gunung.png"));
        for (const QString& name : {QStringLiteral("bank.xlsx"), QStringLiteral("bank.csv")}) {
            const QByteArray bytes =
                name.endsWith(QLatin1String("xlsx")) ? *write_xlsx(table) : write_csv(table);
            // The file goes into the same folder that table_from_questions() was given. Only there
            // do the relative media paths resolve to the absolute ones in the original bank.
            QVERIFY(write_file(dir.filePath(name), bytes));
            const QuestionFile back = load_bank_file(dir.filePath(name));
            QCOMPARE(back.notice, QString());
            QCOMPARE(back.warnings, QStringList{});
            QCOMPARE(questions_of(back), questions_of(QuestionFile{bank, {}, 0, 0, {}}));
        }
        // The template: the headers alone, which the readers take as a header and no question.
        const QuestionFile empty =
            questions_from_table(read_xlsx(*write_xlsx(table_from_questions({}, dir.path())),
                                           QStringLiteral("templat.xlsx"))
                                     .rows,
                                 QStringLiteral("templat.xlsx"));
        // This notice shows that the header was recognized. Otherwise the file would have loaded
        // with "Soal => Jawaban" as a question, and with the warning about missing headers.
        QCOMPARE(empty.notice, QStringLiteral("File templat.xlsx tidak berisi soal!"));
        QCOMPARE(empty.warnings, QStringList{});
    }

    void json_files_load_as_before()
    {
        WorkDir dir(THREE);
        const QuestionFile bank = load_bank_file(dir.bank_path());
        QCOMPARE(lines_of(bank.questions), lines_of(THREE));
        // A spreadsheet name that is not on the disk gets a notice of its own, distinct from the
        // one for a broken workbook.
        QCOMPARE(load_bank_file(dir.path() + QStringLiteral("/tidak-ada.xlsx")).notice,
                 QStringLiteral("File tidak-ada.xlsx tidak ditemukan!"));
    }
};

// The guiless main creates only a QCoreApplication, so these tests need no display. A test that
// uses a widget or a pixmap could not run here.
QTEST_GUILESS_MAIN(SheetsTest)
#include "test_sheets.moc"
