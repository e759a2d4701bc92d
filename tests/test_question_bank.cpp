// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/bank_writer.h"
#include "quiz/question_bank.h"
#include "quiz/rules.h"
#include "support/question_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <unistd.h>

namespace {

// What stands at the bank's path for one case.
enum class FileKind { Bytes, Missing, Directory, NoAccess, ReadFails, TooBig };

// Lays out the bank's path in dir as the case needs.
void lay_out(const WorkDir& dir, FileKind kind, const QByteArray& bytes)
{
    // The path is fixed by WorkDir, so each kind decides only what stands there when the reader
    // arrives. The QVERIFY checks below leave the function with a plain return when they fail,
    // which is why this helper has to return void.
    const QString path = dir.bank_path();
    switch (kind) {
    case FileKind::Bytes:
        QVERIFY(dir.write(bytes));
        break;
    // Nothing to do: the folder is new for every row, so the path does not exist until a case
    // creates it.
    case FileKind::Missing:
        break;
    case FileKind::Directory:
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("soal.json")));
        break;
    case FileKind::NoAccess:
        QVERIFY(dir.write(bytes));
        // An empty permission set clears the read bit for the owner too, so opening fails although
        // the file exists and holds valid questions. The bytes have to be written first, since the
        // file cannot be opened for writing afterwards.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        break;
    case FileKind::ReadFails:
        // Opens for anyone, root included, but reading from offset 0 fails.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
        break;
    case FileKind::TooBig: {
        // Sparse: one byte past the limit costs no disk, and it must not be read anyway.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(QUESTION_FILE_LIMIT + 1));
        break;
    }
    }
}

// The one-line list that lines_of gives for a failed load. read_questions and parse_questions
// report a failure as a single question whose tanya is the notice and whose jawab is "-", so
// notice("X") gives {"X => -"} and failures compare just as loaded questions do.
QStringList notice(const QString& text)
{
    return {text + QStringLiteral(" => -")};
}

// Every member the writer writes, one line per question, so that a failing comparison shows it.
QStringList described(const QList<Question>& questions)
{
    // The texts go into one arg() call with several arguments, which fills the places in a single
    // pass. With chained calls, a question that itself holds "%2" would have that part replaced by
    // the next value. Faults are not part of the line, so a test that cares about them checks them
    // itself.
    QStringList lines;
    for (const Question& q : questions)
        lines << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
                     .arg(q.tanya, q.jawab, QString::number(q.points), QString::number(q.seconds),
                          q.gambar.path, q.gambar_jawaban.path, q.suara.path);
    return lines;
}

} // namespace

// QtTest stores each table value in a QVariant, so a column's type has to be known to the
// meta-type system. These macros must stand at global scope, hence the unnamed namespace closes
// before them and opens again after, and they must come before the first addColumn or QFETCH of
// the type. Declaring Question covers QList<Question> as well.
Q_DECLARE_METATYPE(FileKind)
Q_DECLARE_METATYPE(Question)
Q_DECLARE_METATYPE(AnswerKind)

namespace {

// JSON written with ' for ": easier to read in a table, and moc reads no quotes of raw strings.
QByteArray j(const char* text)
{
    // Every apostrophe is replaced, so a text passed here cannot hold one of its own. Backslashes
    // pass through: j("'a\\nb'") gives "a\nb" in double quotes, with the escape left for the JSON
    // reader to decode.
    return QByteArray(text).replace('\'', '"');
}

} // namespace

// Table-driven tests of the question file reader and writer. QtTest runs a slot named x_data first
// and then x once for each row it added; a slot without such a partner runs once. The class has no
// fields, so tests and rows share nothing and may run alone or in any order. Failed loads are
// compared either as notice questions, through lines_of, or as the notice field of a QuestionFile.
class QuestionBankTest : public QObject {
    Q_OBJECT

private slots:
    void loading_a_question_file_data()
    {
        // The values of a row are streamed in the order of the columns and must have exactly their
        // types. QFETCH then looks them up by these names, so a renamed column needs the same
        // change in the test slot.
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("loaded");

        const QByteArray three = bank_of(THREE);
        // The notices are compared letter for letter, so a change of wording in the reader needs
        // the same change here.
        const QStringList not_found = notice(QStringLiteral("File soal.json tidak ditemukan!"));
        const QStringList bad_json = notice(QStringLiteral("Format JSON salah!"));
        const QStringList unreadable = notice(QStringLiteral("File soal.json tidak dapat dibaca!"));
        const QStringList not_a_list =
            notice(QStringLiteral("Format soal salah: isi soal.json harus berupa daftar!"));

        QTest::newRow("a file of three questions loads all three in file order")
            << FileKind::Bytes << three << lines_of(THREE);
        QTest::newRow("a missing file becomes the not-found notice")
            << FileKind::Missing << QByteArray() << not_found;
        // Wherever the middle falls, the bracket that opens the list is never closed, so the row
        // does not depend on the exact length of the sample.
        QTest::newRow("a file cut off in the middle becomes the format notice")
            << FileKind::Bytes << three.left(three.size() / 2) << bad_json;
        QTest::newRow("a file that begins with a byte-order mark is not valid JSON")
            << FileKind::Bytes << QByteArray("\xEF\xBB\xBF") + three << bad_json;
        // Zero bytes and "[]" end in different notices: the first is no JSON at all, the second is
        // a valid list with nothing in it.
        QTest::newRow("an empty file is not valid JSON")
            << FileKind::Bytes << QByteArray() << bad_json;
        QTest::newRow("a file of blanks only is not valid JSON")
            << FileKind::Bytes << QByteArray(" \n\t\r\n  ") << bad_json;
        QTest::newRow("a single question object instead of a list is refused")
            << FileKind::Bytes << QByteArray(R"({"tanya": "Apa?", "jawab": "Itu"})") << not_a_list;
        // Positions count from 1, so the text at index 1 is reported as "soal ke-2". The valid
        // question before it is not kept: one bad element refuses the whole file.
        QTest::newRow("an element that is not an object is named by its position")
            << FileKind::Bytes << QByteArray(R"([{"tanya": "Apa?", "jawab": "Itu"}, "Siapa?"])")
            << notice(QStringLiteral("Format soal salah: soal ke-2 harus berisi tanya dan jawab!"));
        QTest::newRow("a question without jawab is named by its position")
            << FileKind::Bytes << QByteArray(R"([{"tanya": "Apa?"}])")
            << notice(QStringLiteral("Format soal salah: soal ke-1 harus berisi tanya dan jawab!"));
        QTest::newRow("an empty list becomes a notice rather than leaving Soal 1 / 5")
            << FileKind::Bytes << QByteArray("[]")
            << notice(QStringLiteral("File soal.json tidak berisi soal!"));
        // The path exists, so this must not end in the not-found notice.
        QTest::newRow("a directory named soal.json cannot be read")
            << FileKind::Directory << QByteArray() << unreadable;
        QTest::newRow("a file without read permission cannot be read")
            << FileKind::NoAccess << three << unreadable;
        QTest::newRow("a file whose reading fails cannot be read")
            << FileKind::ReadFails << QByteArray() << unreadable;
        // The file made by lay_out is all zero bytes, which are not JSON. Getting the size notice
        // rather than the format notice shows that the size is judged first.
        QTest::newRow("a file one byte larger than 64 MB is refused unread")
            << FileKind::TooBig << QByteArray()
            << notice(QStringLiteral("File soal.json terlalu besar!"));
        // 0xE9 is é in Latin-1, but in UTF-8 it opens a sequence of three bytes, and the question
        // mark after it cannot continue one. The encoding has its own notice, apart from the one
        // for broken JSON.
        QTest::newRow("bytes that are not UTF-8 text are refused")
            << FileKind::Bytes << QByteArray("[{\"tanya\": \"Caf\xE9?\", \"jawab\": \"-\"}]")
            << notice(QStringLiteral("File soal.json bukan teks UTF-8!"));
    }

    void loading_a_question_file()
    {
        QFETCH(FileKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, loaded);
        // Permission bits do not hold root back, so the file would load and the comparison would
        // fail. QSKIP leaves out this row only; the other rows still run as root.
        if (kind == FileKind::NoAccess && geteuid() == 0)
            QSKIP("root reads a file whatever its permissions");

        WorkDir dir;
        lay_out(dir, kind, bytes);

        // read_questions returns a list in either case, so one comparison serves both loaded files
        // and notices.
        QCOMPARE(lines_of(read_questions(dir.bank_path())), loaded);
    }

    void parsing_question_bytes_data()
    {
        // These rows go straight to parse_questions, without a file, so they cover only what
        // depends on the bytes themselves.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("parsed");

        // The spelling survives, not just the value: 1e3 stays "1e3" and does not become "1000".
        QTest::newRow("numbers are taken as their text, as the file writes them")
            << QByteArray(R"([{"tanya": 1945, "jawab": 2.5}, {"tanya": -7, "jawab": 1e3}])")
            << QStringList{"1945 => 2.5", "-7 => 1e3"};
        // A double keeps about 17 significant digits. Read through one, 12345678901234567890 would
        // come back as 12345678901234567168 and the second number as -0.1, so the text has to be
        // taken from the bytes of the file.
        QTest::newRow("a number keeps digits that a double cannot hold")
            << QByteArray(R"([{"tanya": 12345678901234567890, "jawab": -0.10000000000000000001}])")
            << QStringList{"12345678901234567890 => -0.10000000000000000001"};
        QTest::newRow("a number keeps its sign, zeros and exponent as written")
            << QByteArray("[{\"tanya\": -0, \"jawab\": 1E+03},\n {\"tanya\": 0.50,\"jawab\":2e-0}]")
            << QStringList{"-0 => 1E+03", "0.50 => 2e-0"};
        // The first tanya decodes to a "]}[{ and so holds an escaped quote and brackets that must
        // not be counted as structure. The jawab of 5 inside "x" must not replace the outer 10,
        // and the 20-digit number of the second question shows that the search is still at the
        // right element afterwards.
        QTest::newRow("numbers of nested members and brackets in texts do not mislead")
            << QByteArray("[{\"tanya\": \"a \\\"]}[{\", \"jawab\": 10, \"x\": {\"jawab\": 5, "
                          "\"y\": [1, \"]}\"]}}, {\"tanya\": 2, \"jawab\": 12345678901234567890}]")
            << QStringList{"a \"]}[{ => 10", "2 => 12345678901234567890"};
        QTest::newRow("a member written with escapes and given twice is the last, as Qt reads it")
            << QByteArray(R"([{"tan\u0079a": 1, "tanya": 98765432109876543210, "jawab": "B"}])")
            << QStringList{"98765432109876543210 => B"};
        // The nested list holds numbers and even a jawab of its own. If they shifted the count of
        // elements, the second question would lose its 20 digits or take another number's text.
        QTest::newRow("the element after a list of numbers is read from its own place")
            << QByteArray(R"([{"tanya": "A", "jawab": "B", "nilai": [1, 2, {"jawab": 3}]},)"
                          R"( {"tanya": "C", "jawab": 11111111111111111111}])")
            << QStringList{"A => B", "C => 11111111111111111111"};
        // The largest double is about 1.8e308, so 1e400 does not fit. The number's text could be
        // kept, but the JSON reader refuses the document before that matters.
        QTest::newRow("a number beyond what a double holds is not valid JSON to Qt's reader")
            << QByteArray(R"([{"tanya": "A", "jawab": 1e400}])")
            << notice(QStringLiteral("Format JSON salah!"));
        QTest::newRow("other members are ignored")
            << QByteArray(R"([{"no": 1, "tanya": "Apa?", "jawab": "Itu", "nilai": [100]}])")
            << QStringList{"Apa? => Itu"};
        // In the raw string, \n is a backslash and a letter, which JSON decodes to a line break;
        // the expected text is an ordinary literal that holds the line break itself. The entity
        // &amp; must stay five characters long, since the parser does not interpret markup.
        QTest::newRow("markup, ampersands and escaped line breaks are kept as written")
            << QByteArray(R"([{"tanya": "<b>H</b> & O\nlalu?", "jawab": "A &amp; B"}])")
            << QStringList{"<b>H</b> & O\nlalu? => A &amp; B"};
        QTest::newRow("escaped and literal non-ASCII text is decoded")
            << QByteArray(
                   "[{\"tanya\": \"Caf\\u00e9 \xE2\x80\x94 12 \xC3\x97 12?\", \"jawab\": \"144\"}]")
            << QStringList{QStringLiteral("Café — 12 × 12? => 144")};
        QTest::newRow("a member that is true is neither text nor a number")
            << QByteArray(R"([{"tanya": "Apa?", "jawab": true}])")
            << notice(QStringLiteral("Format soal salah: soal ke-1 harus berisi tanya dan jawab!"));
        QTest::newRow("a member that is null is neither text nor a number")
            << QByteArray(R"([{"tanya": "A", "jawab": "B"}, {"tanya": null, "jawab": "C"}])")
            << notice(QStringLiteral("Format soal salah: soal ke-2 harus berisi tanya dan jawab!"));
        QTest::newRow("a list nested in the list is not a question")
            << QByteArray(R"([[{"tanya": "A", "jawab": "B"}]])")
            << notice(QStringLiteral("Format soal salah: soal ke-1 harus berisi tanya dan jawab!"));
        // The blanks around the text are legal JSON, so this reaches the check for a list and gets
        // that notice, not the format one.
        QTest::newRow("a lone string is JSON but not a list")
            << QByteArray(R"( "Apa ibu kota Jepang?" )")
            << notice(QStringLiteral("Format soal salah: isi soal.json harus berupa daftar!"));
        QTest::newRow("two lone values side by side are not JSON")
            << QByteArray("1, 2") << notice(QStringLiteral("Format JSON salah!"));
        QTest::newRow("text after the list is not JSON")
            << QByteArray(R"([{"tanya": "A", "jawab": "B"}] x)")
            << notice(QStringLiteral("Format JSON salah!"));
        // The brackets are also never closed. What counts is that input nested 5000 deep ends in
        // an ordinary notice.
        QTest::newRow("nesting too deep for the reader is not JSON")
            << QByteArray(5000, '[') << notice(QStringLiteral("Format JSON salah!"));
        // C0 AF spells "/" in two bytes where one is enough. UTF-8 forbids such forms, so the
        // bytes are refused rather than decoded.
        QTest::newRow("an overlong UTF-8 sequence is not text")
            << QByteArray("[{\"tanya\": \"\xC0\xAF\", \"jawab\": \"-\"}]")
            << notice(QStringLiteral("File soal.json bukan teks UTF-8!"));
    }

    void parsing_question_bytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, parsed);
        QCOMPARE(lines_of(parse_questions(bytes)), parsed);
    }

    void texts_longer_than_the_limit_are_refused_by_position_data()
    {
        QTest::addColumn<QList<Question>>("questions");
        QTest::addColumn<QStringList>("parsed");
        // Both strings are built from QUESTION_TEXT_LIMIT, so the rows stay exactly at the limit
        // and one past it if the limit changes.
        const QString longest(QUESTION_TEXT_LIMIT, QLatin1Char('a'));
        const QString too_long = longest + QLatin1Char('a');
        const QString ok = QStringLiteral("Apa?");
        QTest::newRow("a question and an answer at the limit are taken")
            << QList<Question>{{longest, longest}} << QStringList{longest + " => " + longest};
        // The valid first question makes the expected position 2, so a reader that always named
        // the first question would fail here.
        QTest::newRow("a question one longer is refused by its position")
            << QList<Question>{{ok, ok}, {too_long, ok}}
            << notice(QStringLiteral("Format soal salah: soal ke-2 terlalu panjang!"));
        QTest::newRow("an answer one longer is refused by its position")
            << QList<Question>{{ok, too_long}}
            << notice(QStringLiteral("Format soal salah: soal ke-1 terlalu panjang!"));
        // é takes two bytes in UTF-8, so this text fills twice the limit in bytes and must still
        // be taken.
        QTest::newRow("the limit counts characters, not bytes")
            << QList<Question>{{QString(QUESTION_TEXT_LIMIT, QChar(0xe9)), ok}}
            << QStringList{QString(QUESTION_TEXT_LIMIT, QChar(0xe9)) + " => " + ok};
        // An emoji is one character, though it takes two UTF-16 units.
        const QString emoji = QString::fromUtf8("\U0001F600");
        // QString::size() counts UTF-16 units, so it gives twice the limit for this text. A check
        // built on size() alone would refuse it.
        const QString emoji_longest = emoji.repeated(QUESTION_TEXT_LIMIT);
        QTest::newRow("emoji at the limit are taken, though twice as many units")
            << QList<Question>{{emoji_longest, ok}} << QStringList{emoji_longest + " => " + ok};
        QTest::newRow("one emoji over the limit is refused")
            << QList<Question>{{ok, emoji_longest + emoji}}
            << notice(QStringLiteral("Format soal salah: soal ke-1 terlalu panjang!"));
        QTest::newRow("one letter after emoji at the limit is refused")
            << QList<Question>{{emoji_longest + QLatin1Char('a'), ok}}
            << notice(QStringLiteral("Format soal salah: soal ke-1 terlalu panjang!"));
        // 5,000 emoji and 5,000 letters are 10,000 characters in 15,000 UTF-16 units, so neither
        // units nor half the units give the right count. The halves are written as numbers and
        // have to be changed together with QUESTION_TEXT_LIMIT to keep this row at the limit.
        QTest::newRow("half emoji, half letters, at the limit are taken")
            << QList<Question>{{emoji.repeated(5'000) + QString(5'000, QLatin1Char('a')), ok}}
            << QStringList{emoji.repeated(5'000) + QString(5'000, QLatin1Char('a')) + " => " + ok};
    }

    void texts_longer_than_the_limit_are_refused_by_position()
    {
        QFETCH(QList<Question>, questions);
        QFETCH(QStringList, parsed);
        // The questions are turned into file bytes first, so the limit is tested on decoded text
        // that came through the parser.
        QCOMPARE(lines_of(parse_questions(bank_of(questions))), parsed);
    }

    void a_number_longer_than_the_limit_is_refused_too()
    {
        // As a value this is just 0.111…, which a double holds in a few digits. The kept text is
        // "0." and all the digits, three characters over the limit, so the length must be measured
        // on the text that would be shown.
        const QByteArray digits(QUESTION_TEXT_LIMIT + 1, '1');
        const QByteArray bytes = "[{\"tanya\": \"A\", \"jawab\": 0." + digits + "}]";
        QCOMPARE(lines_of(parse_questions(bytes)),
                 notice(QStringLiteral("Format soal salah: soal ke-1 terlalu panjang!")));
    }

    void bytes_beyond_the_file_limit_are_refused_before_parsing()
    {
        QByteArray bytes = bank_of(THREE);
        // Blanks after the list are legal JSON, so the padded bytes differ from a good file only
        // in size: exactly one byte more than the limit. The name passed to parse_question_file is
        // the one its notice shows.
        bytes.append(QByteArray(QUESTION_FILE_LIMIT + 1 - bytes.size(), ' '));
        QCOMPARE(parse_question_file(bytes, QStringLiteral("babak1.json")).notice,
                 QStringLiteral("File babak1.json terlalu besar!"));
        // One blank fewer brings the size to the limit itself, which is still accepted, and all
        // three questions load.
        bytes.chop(1);
        QCOMPARE(lines_of(parse_questions(bytes)), lines_of(THREE));
    }

    void broken_json_says_where_the_reader_stopped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::newRow("a missing comma on the third line")
            << QByteArray("[\n  {\"tanya\": \"A\", \"jawab\": \"B\"}\n  {\"tanya\": \"C\"}\n]") << 3
            << 3;
        // The comma is missing before "jawab", whose opening quote is the 17th character. Each é
        // takes two bytes, so a count of bytes would give 19.
        QTest::newRow("columns count characters, not bytes")
            << QByteArray("[{\"tanya\": \"\xC3\xA9\xC3\xA9\" \"jawab\": 1}]") << 1 << 17;
        QTest::newRow("an empty file stops at its start") << QByteArray() << 1 << 1;
    }

    void broken_json_says_where_the_reader_stopped()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        QFETCH(int, column);
        const QuestionFile file = parse_question_file(bytes);
        // A failed parse leaves questions empty and puts the text in notice. The notice becomes a
        // question only in the list that bank() returns.
        QVERIFY(!file.ok());
        QCOMPARE(file.notice, QStringLiteral("Format JSON salah!"));
        QCOMPARE(file.line, line);
        QCOMPARE(file.column, column);
        QVERIFY(file.questions.isEmpty());
    }

    void notices_name_the_file_that_was_read()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("babak1.json"));
        // The same path is loaded before and after the file is made, so the name in the notice has
        // to come from the path and not from the usual soal.json.
        QCOMPARE(load_question_file(path).notice,
                 QStringLiteral("File babak1.json tidak ditemukan!"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[]");
        // QFile buffers what it writes; closing it puts the two bytes on disk before the loader
        // opens the path again.
        file.close();
        QCOMPARE(load_question_file(path).notice,
                 QStringLiteral("File babak1.json tidak berisi soal!"));
        // The file has no questions, yet bank() gives one: the notice in the form of a question,
        // so that a caller always has something to show.
        QCOMPARE(load_question_file(path).bank().size(), 1);
    }

    // The optional members: the media kept as written by the parser, resolved against the file's
    // folder by the loader; "poin" and "waktu" whole numbers from 1 up to the rules' limits. A
    // member that cannot be used leaves its question without it, says why, and the rest loads.
    void optional_members_data()
    {
        // The members are a piece of JSON that begins with a comma and is put after jawab. In the
        // expected paths, "@" stands for the folder of the file and "@@" for the folder above it,
        // because the temporary folder is known only when the row runs.
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("gambar");
        QTest::addColumn<QString>("gambar_jawaban");
        QTest::addColumn<QString>("suara");
        QTest::addColumn<Score>("points");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("faults");
        // For rows about pictures and sound: points and seconds are expected to be 0, which means
        // none given. Score{0} rather than a bare 0 keeps the streamed type equal to the column's.
        const auto media = [](const char* name, const char* members, const QString& gambar,
                              const QString& gambar_jawaban, const QString& suara,
                              const QString& faults = {}) {
            QTest::newRow(name) << QByteArray(members) << gambar << gambar_jawaban << suara
                                << Score{0} << 0 << faults;
        };
        // For rows about points and time: no media path is expected.
        const auto counts = [](const char* name, const char* members, Score points, int seconds,
                               const QString& faults = {}) {
            QTest::newRow(name) << QByteArray(members) << QString() << QString() << QString()
                                << points << seconds << faults;
        };

        const QString fault_picture =
            QStringLiteral("Gambar rusak: isi \"gambar\" bukan nama file");
        const QString bad_points = QStringLiteral("poin bukan bilangan bulat positif");
        const QString bad_time = QStringLiteral("waktu bukan bilangan bulat positif");
        media("none", "", {}, {}, {});
        media("all three",
              R"(, "gambar": "peta.png", "gambar_jawaban": "jawab.jpg", "suara": "lagu.mp3")",
              "@/peta.png", "@/jawab.jpg", "@/lagu.mp3");
        media("a subfolder", R"(, "gambar": "media/peta.png")", "@/media/peta.png", {}, {});
        media("spaces in the path", R"(, "gambar": "peta lama/pulau jawa.png")",
              "@/peta lama/pulau jawa.png", {}, {});
        // The path is resolved and tidied: from the folder kuis, "../suara/lagu.ogg" must come out
        // as suara/lagu.ogg in the folder above, with no ".." left in it.
        media("another folder", R"(, "suara": "../suara/lagu.ogg")", {}, {}, "@@/suara/lagu.ogg");
        media("absolute", R"(, "gambar": "/srv/kuis/peta.png")", "/srv/kuis/peta.png", {}, {});
        // For media, an empty text means the same as a member that is not there and gives no
        // fault. An empty "waktu" further down does give one.
        media("empty names nothing", R"(, "gambar": "")", {}, {}, {});
        media("null names nothing", R"(, "suara": null)", {}, {}, {});
        media("a number", R"(, "gambar": 12)", {}, {}, {}, fault_picture);
        media("a list", R"(, "gambar": ["a.png"])", {}, {}, {}, fault_picture);
        media("an object as the answer's", R"(, "gambar_jawaban": {"path": "a.png"})", {}, {}, {},
              QStringLiteral("Gambar rusak: isi \"gambar_jawaban\" bukan nama file"));
        media("a clip that is true", R"(, "suara": true)", {}, {}, {},
              QStringLiteral("Suara tidak dapat diputar: isi \"suara\" bukan nama file"));

        counts("points and time", R"(, "poin": 300, "waktu": 45)", 300, 45);
        // The value counts here, not the spelling: 2.0 is the whole number 2 and 1e2 is 100,
        // unlike tanya and jawab, where the text of a number is kept.
        counts("written as 2.0 and 1e2", R"(, "poin": 2.0, "waktu": 1e2)", 2, 100);
        // The JSON holds the limits as digits and the expectation uses the constants, so a change
        // to ContestRules has to be made here and in the texts of the limit rows too.
        counts("the largest of each", R"(, "poin": 1000000000, "waktu": 3600)",
               ContestRules::MAX_POINTS, ContestRules::MAX_SECONDS);
        counts("null is none", R"(, "poin": null, "waktu": null)", 0, 0);
        // Digits inside quotes are a text and are not converted, so the question is left without
        // points and says so.
        counts("a spreadsheet's text", R"(, "poin": "100")", 0, 0, bad_points);
        counts("an empty text", R"(, "waktu": "")", 0, 0, bad_time);
        // Each member is judged by itself: the zero points are dropped with a fault while the 20
        // seconds beside them are kept.
        counts("zero points", R"(, "poin": 0, "waktu": 20)", 0, 20, bad_points);
        counts("a negative time", R"(, "poin": 50, "waktu": -5)", 50, 0, bad_time);
        counts("a fraction of a second", R"(, "waktu": 1.5)", 0, 0, bad_time);
        counts("a fraction of a point", R"(, "poin": 0.5)", 0, 0, bad_points);
        counts("true", R"(, "poin": true)", 0, 0, bad_points);
        counts("a list", R"(, "waktu": [30])", 0, 0, bad_time);
        counts("points beyond the limit", R"(, "poin": 1000000001)", 0, 0,
               QStringLiteral("poin lebih dari 1000000000"));
        counts("a time beyond an hour", R"(, "waktu": 3601)", 0, 0,
               QStringLiteral("waktu lebih dari 3600"));
        // 1e300 fits a double, so the JSON is valid, but no 64-bit integer holds it. Converting
        // such a double to an integer is undefined in C++, so the value must be compared with the
        // limit before any conversion.
        counts("a number far beyond a 64-bit one", R"(, "poin": 1e300)", 0, 0,
               QStringLiteral("poin lebih dari 1000000000"));
        QTest::newRow("every fault of one question, in the file's order")
            << QByteArray(R"(, "gambar": 12, "poin": "x", "waktu": 0)") << QString() << QString()
            << QString() << Score{0} << 0
            << QStringList{fault_picture, bad_points, bad_time}.join(QStringLiteral("; "));
    }

    void optional_members()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, gambar);
        QFETCH(QString, gambar_jawaban);
        QFETCH(QString, suara);
        QFETCH(Score, points);
        QFETCH(int, seconds);
        QFETCH(QString, faults);

        const WorkDir dir;
        // The file goes into a subfolder so that the row with "../" still points inside the
        // temporary folder.
        const QString folder = dir.path() + QStringLiteral("/kuis");
        QVERIFY(QDir().mkpath(folder));
        // The second question has no optional members and follows the one under test, to show that
        // a fault in the first neither stops the reading nor carries over.
        const QByteArray bank = R"([{"tanya": "Pulau apa ini?", "jawab": "Jawa")" + members +
                                R"(}, {"tanya": "Dua", "jawab": 2}])";
        QVERIFY(write_file(folder + QStringLiteral("/soal.json"), bank));
        const QuestionFile file = load_question_file(folder + QStringLiteral("/soal.json"));
        // A member that cannot be used is a fault of its question, not of the file, so the load
        // succeeds in every row, the faulty ones included.
        QVERIFY2(file.ok(), qPrintable(file.notice));
        QCOMPARE(file.questions.size(), 2);
        // "@@" has to be replaced before "@". The other way round, "@@/suara" would turn into the
        // folder's path written twice. The path is taken by value because replace() changes the
        // string it is called on.
        auto expanded = [&](QString path) {
            return path.replace(QStringLiteral("@@"), dir.path()).replace(QLatin1Char('@'), folder);
        };
        const Question& first = file.questions.at(0);
        QCOMPARE(first.tanya, QStringLiteral("Pulau apa ini?"));
        QCOMPARE(first.gambar.path, expanded(gambar));
        QCOMPARE(first.gambar_jawaban.path, expanded(gambar_jawaban));
        QCOMPARE(first.suara.path, expanded(suara));
        QCOMPARE(first.points, points);
        QCOMPARE(first.seconds, seconds);
        // The pattern "." matches a text with at least one character, so the filter drops the
        // empty entries of media without a fault and no stray "; " appears in the joined text.
        const QStringList media_faults =
            QStringList{first.gambar.fault, first.gambar_jawaban.fault, first.suara.fault}.filter(
                QRegularExpression(QStringLiteral(".")));
        // Media faults are stored with their medium and the others in the question's own list.
        // Joined media first, they match the order that the row with every fault expects.
        QCOMPARE((media_faults + first.faults).join(QStringLiteral("; ")), faults);
        // A medium that is named but unusable still counts: for "gambar": 12 the path is empty,
        // the fault is set, and has_media() must be true.
        QCOMPARE(first.has_media(),
                 !(gambar + gambar_jawaban + suara).isEmpty() || !media_faults.isEmpty());
        const Question& second = file.questions.at(1);
        QVERIFY(!second.has_media());
        QVERIFY(second.faults.isEmpty());
        QCOMPARE(second.points, Score{0});

        // The parser alone keeps the file's own text.
        const QuestionFile parsed = parse_question_file(bank);
        // Parser and loader must find the same faults; resolving against the folder changes paths
        // only.
        QCOMPARE(parsed.questions.at(0).gambar.fault, first.gambar.fault);
        QCOMPARE(parsed.questions.at(0).faults, first.faults);
        // Rows without a picture, or with an absolute path, have no relative path to check and are
        // passed over.
        if (!gambar.isEmpty() && !gambar.startsWith(QLatin1Char('/')))
            QVERIFY(!QDir::isAbsolutePath(parsed.questions.at(0).gambar.path));
    }

    // Banks as people write them by hand; the editor writes what it read, and reads back what it
    // wrote. A member the reader left out (a "poin" given as text, a picture named by a number)
    // is not written, so the second read finds nothing to leave out.
    void the_writer_gives_back_what_the_reader_read_data()
    {
        QTest::addColumn<QByteArray>("bank");
        QTest::newRow("two plain questions")
            << QByteArray(R"([{"tanya":"Apa ibu kota Jepang?","jawab":"Tokyo"},)"
                          R"({"tanya":"Berapa 7 × 8?","jawab":"56"}])");
        // Three ways to name a file: below the folder of the bank, above it through "..", and by
        // an absolute path elsewhere. Each has to keep its meaning through writing and reading.
        QTest::newRow("every member, media beside and above the file and elsewhere")
            << QByteArray(R"([{"tanya":"Peta apa ini?","jawab":"Sumatra","poin":250,"waktu":45,)"
                          R"("gambar":"media/peta.png","gambar_jawaban":"../bersama/peta b.png",)"
                          R"("suara":"/srv/suara/lagu.ogg"}])");
        // Besides quotes, backslashes and line breaks, this holds the control characters U+0001
        // and U+001F, the line separator U+2028, an emoji beyond 16 bits, and "\/", which JSON
        // reads as a plain slash.
        QTest::newRow("escapes, line breaks, markup and emoji")
            << QByteArray("[{\"tanya\":\"Lanjutkan:\\n\\\"Berakit-rakit \\\\ ke hulu\\\"\\t"
                          "\\u0001 <b>&amp;</b> \xF0\x9F\x98\x80 \xE2\x80\xA8\","
                          "\"jawab\":\"a\\r\\nb\\u001f\\/c\"}]");
        // The reader turns these numbers into their text, and it is those texts that must survive
        // the round trip.
        QTest::newRow("numbers kept as the file writes them")
            << QByteArray(R"([{"tanya":12345678901234567890,"jawab":1e3},)"
                          R"({"tanya":"Tahun merdeka?","jawab":1945}])");
        // Empty texts for tanya and jawab are accepted, since both members are present. The null
        // points and the unknown "catatan" leave no trace and no fault.
        QTest::newRow("members in any order, unknown ones and empty texts")
            << QByteArray(R"([{"suara":"a.wav","catatan":"x","jawab":"","tanya":"","poin":null}])");
        QTest::newRow("members the reader left out")
            << QByteArray(R"([{"tanya":"T","jawab":"J","poin":"100","waktu":0,"gambar":5,)"
                          R"("suara":[1]}])");
    }

    void the_writer_gives_back_what_the_reader_read()
    {
        QFETCH(QByteArray, bank);
        // Only a name for the writer to express paths against; the test creates nothing there.
        const QString folder = QStringLiteral("/srv/kuis");
        const QuestionFile read = parse_question_file(bank);
        QVERIFY2(read.ok(), qPrintable(read.notice));
        // These questions come from the parser alone, so their media paths are still as the file
        // wrote them, relative ones included.
        const QByteArray written = question_file_bytes(read.questions, folder);
        const QuestionFile again = parse_question_file(written);
        // Shows the bytes that were written if they cannot be read back, which tells more than the
        // notice would.
        QVERIFY2(again.ok(), written.constData());
        QCOMPARE(described(again.questions), described(read.questions));
        // Even for the row whose first read had faults, the second read must have none, because
        // the members that caused them were not written.
        for (const Question& q : again.questions) {
            QVERIFY(q.faults.isEmpty());
            QVERIFY(q.gambar.fault.isEmpty() && q.suara.fault.isEmpty());
        }
        // The same questions always give the same bytes.
        QCOMPARE(question_file_bytes(again.questions, folder), written);
        // Resolved against the file's folder, as a loaded bank holds them, they name the same
        // files once read back from there.
        QList<Question> resolved = again.questions;
        // This makes the paths absolute, as load_question_file does. The writer must turn those it
        // can back into paths relative to the folder, and resolving them once more must give the
        // same absolute paths.
        resolve_media(&resolved, folder);
        QuestionFile third = parse_question_file(question_file_bytes(resolved, folder));
        resolve_media(&third.questions, folder);
        QCOMPARE(described(third.questions), described(resolved));
    }

    // The writer's form, pinned: the members in their order, two spaces, UTF-8, a final newline.
    void the_writer_puts_the_members_in_a_fixed_order()
    {
        // The braces fill tanya, jawab, points and seconds in the order Question declares them;
        // the media are set by name after that.
        Question full{QStringLiteral("Peta \"pulau\"?"), QStringLiteral("Jawa\nBali"), 200, 30};
        full.gambar.path = QStringLiteral("/srv/kuis/media/peta.png");
        full.gambar_jawaban.path = QStringLiteral("/srv/kuis/media/sub/peta-2.png");
        full.suara.path = QStringLiteral("/srv/lain/lagu.ogg");
        // Points and seconds stay at 0 and the media empty, so the writer must leave these members
        // out altogether: the second object has just two lines.
        const Question plain{QStringLiteral("Ibu kota?"), QStringLiteral("Jakarta")};
        // The folder is given with a slash at its end, which must not change the result:
        // /srv/kuis/media/peta.png is written as media/peta.png. The clip in /srv/lain lies
        // outside the folder and keeps its absolute path.
        QCOMPARE(question_file_bytes({full, plain}, QStringLiteral("/srv/kuis/")),
                 QByteArray("[\n"
                            "  {\n"
                            "    \"tanya\": \"Peta \\\"pulau\\\"?\",\n"
                            "    \"jawab\": \"Jawa\\nBali\",\n"
                            "    \"poin\": 200,\n"
                            "    \"waktu\": 30,\n"
                            "    \"gambar\": \"media/peta.png\",\n"
                            "    \"gambar_jawaban\": \"media/sub/peta-2.png\",\n"
                            "    \"suara\": \"/srv/lain/lagu.ogg\"\n"
                            "  },\n"
                            "  {\n"
                            "    \"tanya\": \"Ibu kota?\",\n"
                            "    \"jawab\": \"Jakarta\"\n"
                            "  }\n"
                            "]\n"));
    }

    // "jenis", "pilihan" and "jawab_lain": a question every team answers, written or by choice.
    // Any of them that cannot be used leaves the question a buzzer question, and says why; the
    // question after it is read all the same.
    void answer_kinds_data()
    {
        // jawab is a piece of JSON, quotes included, so that a row can give a number such as 1945
        // as well as a text.
        QTest::addColumn<QByteArray>("jawab");
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<AnswerKind>("kind");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("right");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QStringList>("faults");
        const QStringList cities{"Jakarta", "Bandung", "Surabaya", "Medan"};
        // Begins with a comma, like every value of the members column, because the test puts it
        // straight after jawab.
        const QByteArray four = j(", 'jenis': 'pilihan', ") +
                                j("'pilihan': ['Jakarta', 'Bandung', 'Surabaya', 'Medan']");
        // For questions the reader accepts as they are. right is the index of the correct option,
        // counted from 0, and -1 where there are no options.
        const auto row = [](const char* name, const QByteArray& jawab, const QByteArray& members,
                            AnswerKind kind, const QStringList& options = {}, int right = -1,
                            const QStringList& others = {}, const QStringList& faults = {}) {
            QTest::newRow(name) << jawab << members << kind << options << right << others << faults;
        };
        // For questions with one fault. Whatever the fault, the same is expected: a buzzer
        // question with no options, no right option and exactly that one message.
        const auto bad = [](const char* name, const QByteArray& jawab, const QByteArray& members,
                            const QString& fault, const QStringList& others = {}) {
            QTest::newRow(name) << jawab << members << AnswerKind::Buzzer << QStringList() << -1
                                << others << QStringList{fault};
        };
        // Has two meanings in the rows: the second option's letter where there are options, and
        // simply the answer "B" where there are none.
        const QByteArray b = j("'B'");
        // Builds a JSON list with the index in place of "#", so that the items differ: many(3,
        // "'O#'") gives ["O0", "O1", "O2"].
        const auto many = [](int count, const char* item) {
            QByteArrayList items;
            for (int i = 0; i < count; ++i)
                items << j(item).replace("#", QByteArray::number(i));
            return "[" + items.join(", ") + "]";
        };

        row("a buzzer question", b, "", AnswerKind::Buzzer);
        row("written", b, j(", 'jenis': 'tulis'"), AnswerKind::Written);
        // Blanks around the kind and its capitals are ignored.
        row("written, as a spreadsheet may spell it", b, j(", 'jenis': ' Tulis '"),
            AnswerKind::Written);
        // The number 1945 becomes the text "1945" among the other answers.
        row("written with other answers", j("'Jakarta'"),
            j(", 'jenis': 'tulis', 'jawab_lain': ['DKI Jakarta', 1945]"), AnswerKind::Written, {},
            -1, {"DKI Jakarta", "1945"});
        // Letters count from A as the first option, so B is index 1, Bandung.
        row("a choice answered by its letter", b, four, AnswerKind::Choice, cities, 1);
        row("by a small letter", j("'d'"), four, AnswerKind::Choice, cities, 3);
        // No single letter, so it is compared with the options' texts without regard to capitals,
        // and matches Surabaya at index 2.
        row("by its text", j("'surabaya'"), four, AnswerKind::Choice, cities, 2);
        // The number in jawab and the numbers in the list are both taken as text, and "1945"
        // matches the option at index 1. Only whole numbers may stand as options; the row with 1.5
        // is refused.
        row("years as numbers", "1945", j(", 'jenis': 'pilihan', 'pilihan': [1944, 1945]"),
            AnswerKind::Choice, {"1944", "1945"}, 1);
        // Six is the most a question may have, so F is the last letter that can name an option.
        row("six options", j("'F'"), j(", 'jenis': 'pilihan', 'pilihan': ") + many(6, "'O#'"),
            AnswerKind::Choice, {"O0", "O1", "O2", "O3", "O4", "O5"}, 5);
        // The line break inside the first option becomes a blank, and U+202E, which makes the text
        // after it run from right to left, is removed from the second.
        row("an option kept on one line, without what turns it", b,
            j(", 'jenis': 'pilihan', 'pilihan': ['Jakarta\\nPusat', '\\u202eBandung']"),
            AnswerKind::Choice, {"Jakarta Pusat", "Bandung"}, 1);
        row("other answers of a buzzer question are kept for the operator", b,
            j(", 'jawab_lain': ['C']"), AnswerKind::Buzzer, {}, -1, {"C"});
        row("null and empty name no kind", b, j(", 'jenis': '', 'pilihan': null"),
            AnswerKind::Buzzer);

        const QString list_fault = QStringLiteral("pilihan bukan daftar 2 sampai 6 teks");
        bad("a kind it does not know", b, j(", 'jenis': 'esai'"),
            QStringLiteral("jenis bukan \"tulis\" atau \"pilihan\""));
        bad("a kind that is no text", b, j(", 'jenis': 2"),
            QStringLiteral("jenis bukan \"tulis\" atau \"pilihan\""));
        // The options do not imply the kind: without "jenis" the question stays a buzzer question
        // and the list is reported.
        bad("options without the kind", b, j(", 'pilihan': ['A', 'B']"),
            QStringLiteral("pilihan tanpa jenis \"pilihan\""));
        bad("options on a written question", b, j(", 'jenis': 'tulis', 'pilihan': ['A', 'B']"),
            QStringLiteral("pilihan tanpa jenis \"pilihan\""));
        bad("a choice without options", b, j(", 'jenis': 'pilihan'"),
            QStringLiteral("jenis \"pilihan\" tanpa pilihan"));
        bad("one option", b, j(", 'jenis': 'pilihan', 'pilihan': ['B']"), list_fault);
        bad("seven options", b, j(", 'jenis': 'pilihan', 'pilihan': ") + many(7, "'#'"),
            list_fault);
        bad("options that are no list", b, j(", 'jenis': 'pilihan', 'pilihan': 'A, B'"),
            list_fault);
        bad("an option that is no text", b, j(", 'jenis': 'pilihan', 'pilihan': ['A', true]"),
            list_fault);
        bad("a fraction as an option", b, j(", 'jenis': 'pilihan', 'pilihan': ['A', 1.5]"),
            list_fault);
        // An option of blanks only counts as empty. Positions in these messages count from 1, as
        // those of the questions do.
        bad("an empty option", b, j(", 'jenis': 'pilihan', 'pilihan': ['A', ' ', 'C']"),
            QStringLiteral("pilihan ke-2 kosong"));
        // 201 characters are one over the limit that the message names.
        bad("an option longer than an answer may be", b,
            j(", 'jenis': 'pilihan', 'pilihan': ['A', '") + QByteArray(201, 'x') + j("']"),
            QStringLiteral("pilihan ke-2 lebih dari 200 karakter"));
        // "JAKARTA!" and "Jakarta" differ only in capitals and punctuation, which are ignored
        // here. The message names the later option first and then the one it repeats.
        bad("two options that read the same", b,
            j(", 'jenis': 'pilihan', 'pilihan': ['Jakarta', 'Bandung', 'JAKARTA!']"),
            QStringLiteral("pilihan ke-3 sama dengan pilihan ke-1"));
        bad("an answer that is no option", j("'Bogor'"), four,
            QStringLiteral("jawab bukan salah satu pilihan"));
        // E would be the fifth option, but there are four, and none of them reads "E".
        bad("a letter past the options", j("'E'"), four,
            QStringLiteral("jawab bukan salah satu pilihan"));
        // As a letter, A means the first option, "C"; as a text, it is the third option. The two
        // readings disagree, so the reader reports it instead of choosing one.
        bad("a letter that is another option's text", j("'A'"),
            j(", 'jenis': 'pilihan', 'pilihan': ['C', 'B', 'A']"),
            QStringLiteral("jawab menunjuk dua pilihan"));
        bad("other answers that are no list", b, j(", 'jenis': 'tulis', 'jawab_lain': 'Batavia'"),
            QStringLiteral("jawab_lain bukan daftar teks"));
        bad("another answer that is no text", b,
            j(", 'jenis': 'tulis', 'jawab_lain': ['Batavia', {'x': 1}]"),
            QStringLiteral("jawab_lain bukan daftar teks"));
        // many counts from 0, so this lists "0" to "50", 51 different answers against a limit of
        // 50.
        bad("more other answers than a question may list", b,
            j(", 'jenis': 'tulis', 'jawab_lain': ") + many(51, "'#'"),
            QStringLiteral("jawab_lain lebih dari 50 jawaban"));
        // The choice itself is valid here, and still the extra member alone turns the question
        // back into a buzzer question without options.
        bad("other answers on a choice", b, four + j(", 'jawab_lain': ['Bandung']"),
            QStringLiteral("jawab_lain tidak dipakai pada soal pilihan"));
    }

    void answer_kinds()
    {
        QFETCH(QByteArray, jawab);
        QFETCH(QByteArray, members);
        QFETCH(AnswerKind, kind);
        QFETCH(QStringList, options);
        QFETCH(int, right);
        QFETCH(QStringList, others);
        QFETCH(QStringList, faults);
        // The second question is a valid written one, so the checks at the end show that a fault
        // in the first is not carried over to it.
        const QByteArray bank = R"([{"tanya": "Ibu kota?", "jawab": )" + jawab + members +
                                R"(}, {"tanya": "Dua", "jawab": 2, "jenis": "tulis"}])";
        const QuestionFile file = parse_question_file(bank);
        QVERIFY2(file.ok(), qPrintable(file.notice + "\n" + QString::fromUtf8(bank)));
        QCOMPARE(file.questions.size(), 2);
        const Question& first = file.questions.at(0);
        // Compared first, so that a row that fails shows the reader's own reason before a
        // difference in kind or options.
        QCOMPARE(first.faults, faults);
        QCOMPARE(first.kind, kind);
        QCOMPARE(first.pilihan, options);
        QCOMPARE(first.right_option, right);
        QCOMPARE(first.jawab_lain, others);
        // Written and choice questions are answered by every team; only the buzzer kind is not.
        QCOMPARE(first.is_answered_by_all(), kind != AnswerKind::Buzzer);
        QCOMPARE(file.questions.at(1).kind, AnswerKind::Written);
        QVERIFY(file.questions.at(1).faults.isEmpty());
    }

    // That some question is long enough to wrap needs the audience font: test_questions checks it.
    void sample_bank_is_a_clean_list_with_every_kind_of_question()
    {
        // VELUNDRA_SOURCE_DIR has to be a string literal, since it is joined with the rest of the
        // path at compile time. The path starts from the source tree, so the test does not depend
        // on the folder it is run from.
        QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/examples/soal.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<Question> sample = parse_questions(file.readAll());
        // A sample that failed to parse would come back as one notice question, so the count
        // catches that as well as a sample that is too short.
        QVERIFY(sample.size() >= 12);
        // A jawab of "-" is the mark of a notice question, so none of the sample's answers may be
        // just that.
        for (const Question& q : sample)
            QVERIFY2(!q.tanya.isEmpty() && q.jawab != QLatin1String("-"), qPrintable(q.tanya));

        // The questions with a line break, in the question and in the answer, are needed so that
        // the sample shows texts of several lines.
        auto any = [&](auto pred) { return std::any_of(sample.begin(), sample.end(), pred); };
        QVERIFY(any([](const Question& q) { return q.tanya.contains('\n'); }));
        QVERIFY(any([](const Question& q) { return q.jawab.contains('\n'); }));
    }
};

// Creates a QCoreApplication only, so the tests run without a display; nothing here needs a window
// or a font. The .moc file is included after the class because Q_OBJECT stands in a source file
// and not in a header.
QTEST_GUILESS_MAIN(QuestionBankTest)
#include "test_question_bank.moc"
