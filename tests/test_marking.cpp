// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How an answer round marks what the teams write, and what it keeps of what they send.

#include "quiz/answer_text.h"
#include "quiz/marking.h"

#include <QtTest>

using marking::Mark;

// Runs the marking functions and the answer cleaner over tables of inputs and the results they
// must give. Qt Test calls each slot ending in _data first, then the slot of the same name once
// per row, which fetches the columns by name, makes the call and compares. Mark and Fault travel
// through those tables as QVariant values, which is why both are declared as metatypes here. The
// slots share nothing but a constant list of options, so they can run alone or in any order.
Q_DECLARE_METATYPE(Mark)
Q_DECLARE_METATYPE(answer_text::Fault)

namespace {

// The order matters: rows below expect Bandung at index 1 and Medan at 3, and the list must stay
// at four for "E" to name no option.
const QStringList CITIES{QStringLiteral("Jakarta"), QStringLiteral("Bandung"),
                         QStringLiteral("Surabaya"), QStringLiteral("Medan")};

// The length grows in UTF-16 units, not characters: 200 copies of an emoji outside the basic plane
// make 400 units. Zero times gives an empty string.
QString repeated(const QString& piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

class MarkingTest : public QObject {
    Q_OBJECT

private slots:
    // A written answer against the question's answer and its other answers.
    void written_answers_are_marked_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<Mark>("mark");
        // The other answers come last here so that most rows can omit them, but they are streamed
        // before the mark, because values must follow the order and types of the columns.
        const auto row = [](const char* name, const char* given, const char* answer, Mark mark,
                            const QStringList& others = {}) {
            QTest::newRow(name) << QString::fromUtf8(given) << QString::fromUtf8(answer) << others
                                << mark;
        };
        const QStringList jakarta{QStringLiteral("DKI Jakarta"), QStringLiteral("Batavia")};

        row("as written", "Jakarta", "Jakarta", Mark::Right);
        row("lower case", "jakarta", "Jakarta", Mark::Right);
        row("upper case", "JAKARTA", "Jakarta", Mark::Right);
        row("accents dropped", "Bógor", "Bogor", Mark::Right);
        row("accents on the answer's side", "Sao Paulo", "São Paulo", Mark::Right);
        // The ligature is a single code point and must compare equal to the two letters f and i.
        row("a ligature", "ﬁsika", "Fisika", Mark::Right);
        row("full-width letters", "ＪＡＫＡＲＴＡ", "Jakarta", Mark::Right);
        row("blanks around and between", "  Jakarta \t  Pusat ", "Jakarta Pusat", Mark::Right);
        row("a no-break space", "Jakarta\u00a0Pusat", "Jakarta Pusat", Mark::Right);
        row("words run together are another answer", "JakartaPusat", "Jakarta Pusat", Mark::Wrong);
        row("an exclamation", "Jakarta!", "Jakarta", Mark::Right);
        row("brackets", "(Jakarta)", "Jakarta", Mark::Right);
        // An apostrophe vanishes without splitting the word, as do the full stops in "K.H."; a
        // hyphen or a comma leaves a word boundary instead. Treating them alike would break either
        // these rows or the "Sabang-Merauke" one.
        row("an apostrophe inside a word", "Jum'at", "Jumat", Mark::Right);
        row("a curly apostrophe", "Jum’at", "Jum'at", Mark::Right);
        row("full stops of an abbreviation", "K.H. Dewantara", "KH Dewantara", Mark::Right);
        row("a hyphen separates words", "Sabang-Merauke", "Sabang Merauke", Mark::Right);
        row("a comma between words", "Jakarta,Indonesia", "Jakarta Indonesia", Mark::Right);
        row("another answer that counts", "batavia", "Jakarta", Mark::Right, jakarta);
        row("another answer, spelled loosely", "D.K.I. jakarta", "Jakarta", Mark::Right, jakarta);
        row("none of them", "Bandung", "Jakarta", Mark::Wrong, jakarta);
        row("an empty answer", "", "Jakarta", Mark::Wrong);
        row("blanks only", "   ", "Jakarta", Mark::Wrong);
        row("punctuation only", "?!", "Jakarta", Mark::Wrong);
        // Once punctuation is ignored, nothing is left of this answer, so it can only match
        // exactly as written. The next row keeps two such answers from matching merely because
        // both come out empty.
        row("an answer that is punctuation, as written", "?!", "?!", Mark::Right);
        row("nothing never matches nothing", "...", "?!", Mark::Wrong);

        // Numbers, as Indonesian writes them.
        row("a year", "1945", "1945", Mark::Right);
        // A full stop followed by exactly three digits groups thousands, so this is 1945. In
        // "19.45" only two digits follow, so it is read as a decimal point.
        row("thousands grouped with a full stop", "1.945", "1945", Mark::Right);
        row("a decimal comma", "1945,0", "1945", Mark::Right);
        row("both", "1.945,00", "1945", Mark::Right);
        row("a sign and a leading zero", "+01945", "1945", Mark::Right);
        row("the other number", "1944", "1945", Mark::Wrong);
        // As text this would be one changed character in a five-character word, and so Unsure. Two
        // numbers that differ are simply Wrong.
        row("no number is a near miss", "19455", "19450", Mark::Wrong);
        row("a full stop that cannot group is a decimal point", "3.14", "3,14", Mark::Right);
        row("19.45 is not 1945", "19.45", "1945", Mark::Wrong);
        // The comma is a decimal sign even before three digits: this reads as 1.945, not as 1945.
        row("1,945 is below two", "1,945", "1945", Mark::Wrong);
        row("the minus sign", "−5", "-5", Mark::Right);
        row("a sign changes the number", "5", "-5", Mark::Wrong);
        row("a unit makes it a text", "1945 M", "1945", Mark::Wrong);
        row("a text answer with a number in it", "Apollo 11", "Apollo 11", Mark::Right);
        row("a number among other answers", "17.000", "Tujuh belas ribu", Mark::Right,
            {QStringLiteral("17000")});

        // One slip in a word of five letters or more is for the operator to decide.
        row("a letter left out", "Jakrta", "Jakarta", Mark::Unsure);
        row("a letter added", "Jakartta", "Jakarta", Mark::Unsure);
        row("a letter changed", "Jakarte", "Jakarta", Mark::Unsure);
        // Swapping two neighbouring letters counts as one slip. Counted as two changed letters, it
        // would be Wrong, like "Jkrta" below.
        row("two letters swapped", "Jakatra", "Jakarta", Mark::Unsure);
        row("a slip with an accent", "Jákrta", "Jakarta", Mark::Unsure);
        // The one slip allowed is for the whole answer, not for each word: "Sukarna Hatte" has one
        // in each word and is Wrong.
        row("a slip in one word of two", "Sukarna Hatta", "Sukarno Hatta", Mark::Unsure);
        row("a slip in a five-letter word", "Medab", "Medan", Mark::Unsure);
        row("a slip in a four-letter word", "Baki", "Bali", Mark::Wrong);
        row("two slips", "Jkrta", "Jakarta", Mark::Wrong);
        row("a slip in each of two words", "Sukarna Hatte", "Sukarno Hatta", Mark::Wrong);
        row("a word missing", "Jakarta", "Jakarta Pusat", Mark::Wrong);
        row("a slip in a word with digits", "Apollo 12", "Apollo 11", Mark::Wrong);
        row("a slip of another answer", "Batavva", "Jakarta", Mark::Unsure, jakarta);
        // "Batavia" is one letter away from the first answer, which alone would give Unsure.
        // Marking must go on to the other answers before settling for a near miss.
        row("another answer right beats a slip of the first", "Batavia", "Batavib", Mark::Right,
            {QStringLiteral("Batavia")});
    }

    void written_answers_are_marked()
    {
        QFETCH(QString, given);
        QFETCH(QString, answer);
        QFETCH(QStringList, others);
        QFETCH(Mark, mark);
        QCOMPARE(marking::mark_written(given, answer, others), mark);
    }

    // The canonical number, or none ("").
    void numbers_are_read_as_indonesian_writes_them_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        const auto row = [](const char* text, const char* number) {
            // The input doubles as the row's name, so a failure shows the text that was misread.
            QTest::newRow(text) << QString::fromUtf8(text) << QString::fromUtf8(number);
        };
        row("1945", "1945");
        row("1.945", "1945");
        row("12.345.678", "12345678");
        // The grouping stop goes, the comma becomes a point and the trailing zero is dropped, so
        // equal values end up as equal strings.
        row("1.945,50", "1945.5");
        row("0,50", "0.5");
        row("1,5", "1.5");
        row("1.5", "1.5");
        row("-0", "0");
        row("  -12 ", "-12");
        // Full-width digits count as digits, but the Arabic-Indic digit further down does not,
        // although Unicode classes both as decimal digits.
        row("１９４５", "1945");
        // Two full stops cannot both be decimal points, and the middle group has only two digits,
        // so neither reading works.
        row("1.23.456", "");
        row("1,945.5", "");
        row("1e3", "");
        row("1 945", "");
        row("5,", "");
        row(",5", "");
        row("--5", "");
        row("٣", "");
        row("", "");
    }

    void numbers_are_read_as_indonesian_writes_them()
    {
        QFETCH(QString, text);
        QFETCH(QString, number);
        QCOMPARE(marking::number(text).value_or(QString()), number);
    }

    // A multiple-choice answer typed by the operator, or sent as a letter: by letter or text.
    void options_are_named_by_letter_or_text_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("option");
        QTest::addColumn<bool>("ambiguous");
        // An expected option of -1 stands for none; indexes count from 0, so the letter B is 1.
        const auto row = [](const char* typed, int option, const QStringList& options = CITIES,
                            bool ambiguous = false) {
            QTest::newRow(typed) << QString::fromUtf8(typed) << options << option << ambiguous;
        };
        row("B", 1);
        row("b", 1);
        row("(B)", 1);
        row("B.", 1);
        row("bandung", 1);
        row(" BÁNDUNG ", 1);
        row("Medan", 3);
        row("E", -1);
        row("Bogor", -1);
        row("", -1);
        row("AB", -1);
        // With these options "A" is the letter of index 0 and the text of index 2, so neither may
        // be picked. "B" is both letter and text of index 1, so it stays unambiguous.
        const QStringList letters{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")};
        QTest::newRow("a letter that is another option's text")
            << QStringLiteral("A") << letters << -1 << true;
        QTest::newRow("a letter that is its own option's text")
            << QStringLiteral("B") << letters << 1 << false;
    }

    void options_are_named_by_letter_or_text()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, options);
        QFETCH(int, option);
        QFETCH(bool, ambiguous);
        // Starts as the opposite of what is expected, so the row fails unless option_named writes
        // the flag, whether to true or to false.
        bool found_ambiguous = !ambiguous;
        QCOMPARE(marking::option_named(typed, options, &found_ambiguous).value_or(-1), option);
        QCOMPARE(found_ambiguous, ambiguous);
    }

    void the_option_decides_a_choice()
    {
        QCOMPARE(marking::mark_choice(1, 1), Mark::Right);
        QCOMPARE(marking::mark_choice(2, 1), Mark::Wrong);
        QCOMPARE(marking::mark_choice(-1, 1), Mark::Wrong);
        // Two missing options are equal, yet no choice must never count as right, so comparing the
        // indexes is not enough.
        QCOMPARE(marking::mark_choice(-1, -1), Mark::Wrong);
        QCOMPARE(marking::option_letter(0), QLatin1Char('A'));
        QCOMPARE(marking::option_letter(5), QLatin1Char('F'));
    }

    // What a phone (or anyone) sends is kept as one line, without what turns or hides text,
    // and at most 200 characters; everything else is kept exactly, to be shown as plain text.
    void answers_are_cleaned_before_they_are_kept_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<answer_text::Fault>("fault");
        using answer_text::Fault;
        const auto row = [](const char* name, const QString& sent, const QString& kept,
                            Fault fault = Fault::None) {
            QTest::newRow(name) << sent << kept << fault;
        };
        const auto u = [](const char* text) { return QString::fromUtf8(text); };
        // Three emoji held together by zero-width joiners, invisible characters that must survive
        // the cleaning or the family falls apart into three people.
        const QString family = u("👨\u200d👩\u200d👧");

        row("a plain answer", u("Jakarta"), u("Jakarta"));
        row("blanks at the ends go, those inside stay", u("  Jakarta  Pusat \t"),
            u("Jakarta  Pusat"));
        // Each break character becomes its own space, so "\r\n" leaves two, and blanks inside an
        // answer are not merged.
        row("line breaks become spaces", u("Jakarta\nPusat\r\nUtara\u2028Barat"),
            u("Jakarta Pusat  Utara Barat"));
        // Only the escape character itself goes; the "[31m" after it is ordinary text and stays.
        // The last two bytes are the UTF-8 form of U+009B, a control character above ASCII.
        row("control characters go", u("Ja\x01kar\x1b[31mta\x7f\xc2\x9b"), u("Jakar[31mta"));
        row("a direction override goes", u("\u202eatrakaJ"), u("atrakaJ"));
        row("embeddings, isolates and marks go",
            u("\u202aA\u202c\u2066B\u2069\u200eC\u200f\u061cD\u2067E\u2068F"), u("ABCDEF"));
        row("a byte-order mark goes", u("\ufeffJakarta"), u("Jakarta"));
        row("noncharacters go", u("Ja\uffffkarta\ufdd0"), u("Jakarta"));
        row("a joined emoji stays whole", family, family);
        row("markup stays as written", u("<b>Jakarta</b><script>alert(1)</script>"),
            u("<b>Jakarta</b><script>alert(1)</script>"));
        row("a formula stays as written", u("=HYPERLINK(\"http://x\",\"y\")"),
            u("=HYPERLINK(\"http://x\",\"y\")"));
        row("a tower of marks is cut to eight", u("a") + repeated(u("\u0301"), 20),
            u("a") + repeated(u("\u0301"), answer_text::MARKS_PER_LETTER));
        // Built from QChar values because a lone surrogate has no valid UTF-8 form to decode. The
        // high one is followed by a letter and the low one ends the text, so they never form a
        // pair.
        QString lone = u("Ja");
        lone += QChar(0xd800);
        lone += u("karta");
        lone += QChar(0xdc00);
        row("unpaired surrogates go", lone, u("Jakarta"));
        row("200 letters", repeated(u("a"), 200), repeated(u("a"), 200));
        row("201 letters", repeated(u("a"), 201), {}, Fault::TooLong);
        // These take 400 UTF-16 units and still pass: the limit counts characters, not the units
        // QString::size() reports.
        row("200 emoji", repeated(u("🎉"), 200), repeated(u("🎉"), 200));
        row("201 emoji", repeated(u("🎉"), 201), {}, Fault::TooLong);
        row("10 000 characters", repeated(u("x"), 10000), {}, Fault::TooLong);
        // Only seven letters would remain after cleaning, but the length as sent has a limit of
        // its own.
        row("an answer hidden behind 10 000 control characters",
            repeated(u("\x01"), 10000) + u("Jakarta"), {}, Fault::TooLong);
        // Seven letters fill the raw limit exactly, so a text of just that length is still
        // accepted.
        row("an answer behind as many control characters as may come",
            repeated(u("\x01"), answer_text::RAW_UNITS_LIMIT - 7) + u("Jakarta"), u("Jakarta"));
        row("nothing", u(""), {}, Fault::Empty);
        row("blanks only", u(" \t \n "), {}, Fault::Empty);
        row("control characters only", u("\u202e\x01\x02"), {}, Fault::Empty);
    }

    void answers_are_cleaned_before_they_are_kept()
    {
        QFETCH(QString, sent);
        QFETCH(QString, kept);
        QFETCH(answer_text::Fault, fault);
        const answer_text::Cleaned cleaned = answer_text::clean(sent);
        QCOMPARE(cleaned.fault, fault);
        // Compared for refused answers too: a fault must come with an empty text, not with a
        // partly cleaned one.
        QCOMPARE(cleaned.text, kept);
        // Clean once, clean for good: what is kept passes again unchanged.
        if (cleaned.ok()) QCOMPARE(answer_text::clean(cleaned.text).text, kept);
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(MarkingTest)
#include "test_marking.moc"
