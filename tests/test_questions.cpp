// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The questions on both windows: the bank read at the start, the question and its answer as
// written, fitted to their rows. Where the file comes from and F5 and Ctrl+O are
// test_question_source's.
#include "quiz/question_bank.h"
#include "screens/fit_label.h"
#include "screens/widgets.h"
#include "support/question_files.h"
#include "support/windows.h"

#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

#include <optional>

namespace {

// The path is joined from a compile-time macro and a literal. A file that does not open ends the
// whole program through qFatal, so no test goes on with an empty array.
QByteArray sample_bank()
{
    QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/examples/soal.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no examples/soal.json");
    return file.readAll();
}

// Both windows on a quiz whose working directory holds the given soal.json, as the program
// reads it at its start.
struct QuizWith {
    // With std::nullopt the windows start without a soal.json, which is how the row for the
    // missing file is made.
    explicit QuizWith(const std::optional<QByteArray>& bank)
        : dir(bank)
        , fixture(team_names(2))
    {
    }

    Quiz& quiz() { return fixture.quiz(); }
    const Ui& ui() const { return fixture.ui; }
    // A QVERIFY2 that fails here returns from click() alone: the test is marked as failed, but its
    // caller runs on to the next line.
    void click(const char* caption)
    {
        QPushButton* button = fixture.ui.button(QString::fromUtf8(caption));
        QVERIFY2(button, caption);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The order of these two members matters. The directory with its soal.json has to stand before
    // the windows are built, because the bank is read then, and the windows are destroyed first.
    WorkDir dir;
    Windows fixture;
};

// With n lines the label is n line spacings high, less one leading, so adding that leading back
// makes the division come out even. With a spacing of 18 and a leading of 2, two lines take 34
// pixels, and (34 + 2) / 18 is 2.
int lines_shown(const QLabel* label)
{
    // The last line carries no leading below it.
    const QFontMetrics metrics = label->fontMetrics();
    return (label->height() + metrics.leading()) / metrics.lineSpacing();
}

} // namespace

class QuestionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepare_toolkit(); }

    void the_loaded_file_reaches_both_windows_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");

        QTest::newRow("a file of three questions starts at the first of three")
            << true << "Soal 1 / 3" << THREE[0].tanya << THREE[0].jawab;
        // The notice takes the place of a bank of one question, so the counter reads 1 / 1 and the
        // answer is a dash.
        QTest::newRow("a missing file shows its notice as the only question")
            << false << "Soal 1 / 1"
            << "File soal.json tidak ditemukan!"
            << "-";
    }

    void the_loaded_file_reaches_both_windows()
    {
        QFETCH(bool, present);
        QFETCH(QString, counter);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        // The conditional needs std::optional spelled out, since a QByteArray and std::nullopt
        // have no common type.
        QuizWith q(present ? std::optional<QByteArray>(bank_of(THREE)) : std::nullopt);

        QCOMPARE(q.ui().lbl_q_counter->text(), counter);
        QCOMPARE(q.ui().txt_q_operator->toPlainText(), question);
        QCOMPARE(q.ui().lbl_a_operator->text(), QStringLiteral("Jawaban: ") + answer);
        QCOMPARE(q.ui().lbl_question_display->text(), QString());

        q.click("TAMPILKAN SOAL");
        QCOMPARE(q.ui().lbl_question_display->text(), question);
        QCOMPARE(q.ui().lbl_answer_display->text(), QString());
        q.click("LIHAT JAWABAN");
        QCOMPARE(q.ui().lbl_answer_display->text(), QStringLiteral("Jawab: ") + answer);
    }

    void showing_the_question_shows_the_stored_one_not_the_edited_preview()
    {
        QuizWith q(bank_of(THREE));
        // The typed text stays in the operator's editor. The button has to take the question from
        // the bank, so the audience label still reads the first entry of THREE.
        q.ui().txt_q_operator->setPlainText(QStringLiteral("diketik operator"));
        q.click("TAMPILKAN SOAL");
        QCOMPARE(q.ui().lbl_question_display->text(), THREE[0].tanya);
    }

    // The answer row never wraps and the question row has only the height the teams and the
    // countdown leave, so every sample question must fit as it stands.
    void every_sample_question_fits_the_audience_window()
    {
        QuizWith q(sample_bank());
        const Ui& ui = q.ui();
        const int count = static_cast<int>(q.quiz().questions().size());
        QCOMPARE(count, int(parse_questions(sample_bank()).size()));
        // The step after the last question stays where it is, so the loop may end with one call
        // too many. The check of the index keeps i and the quiz's cursor together.
        for (int i = 0; i < count; ++i, q.quiz().next_question()) {
            QCOMPARE(q.quiz().current_q_index(), i);
            q.quiz().show_question();
            q.quiz().show_answer();
            // Changing a label's text only schedules a new layout. Activating it here settles the
            // sizes that the next checks read.
            ui.display_window->layout()->activate();
            const QLabel* block = ui.lbl_question_display;
            const QLabel* answer = ui.lbl_answer_display;
            // heightForWidth() is what the wrapped text needs at the width the label really got. A
            // smaller height would cut the text off.
            QVERIFY2(block->height() >= block->heightForWidth(block->width()),
                     qPrintable(block->text()));
            QVERIFY2(answer->sizeHint().width() <= ui.display_window->width(),
                     qPrintable(answer->text()));
        }
    }

    void line_breaks_and_markup_are_shown_as_written()
    {
        // Both texts hold characters that rich text would swallow or change: a tag, a bare
        // ampersand, an entity and a line break.
        const Question question{QStringLiteral("Baris <b>satu</b> & \nbaris dua"),
                                QStringLiteral("A &amp; B\nC")};
        QuizWith q(bank_of({question}));
        const Ui& ui = q.ui();
        q.quiz().show_question();
        q.quiz().show_answer();
        ui.display_window->layout()->activate();

        QCOMPARE(ui.txt_q_operator->toPlainText(), question.tanya);
        QCOMPARE(ui.txt_q_operator->document()->blockCount(), 2);
        QCOMPARE(ui.lbl_question_display->text(), question.tanya);
        // text() returns the same string whether the label draws it as markup or not, so the
        // format has to be checked on its own.
        QCOMPARE(ui.lbl_question_display->textFormat(), Qt::PlainText);
        QCOMPARE(lines_shown(ui.lbl_question_display), 2);
        QCOMPARE(ui.lbl_answer_display->text(), QStringLiteral("Jawab: A &amp; B\nC"));
        QCOMPARE(ui.lbl_answer_display->textFormat(), Qt::PlainText);
        QCOMPARE(lines_shown(ui.lbl_answer_display), 2);
    }

    // A question too long for its row is shown smaller, and the row then takes only the height
    // of the smaller text: the teams below get the rest, and no black band is left under it.
    void a_shrunk_question_fills_its_row_data()
    {
        QTest::addColumn<QString>("question");
        // The words are joined by blanks alone, so each line break in these rows comes from
        // wrapping. words(12) gives 24 words, from "kata1 soalnya" to "kata12 soalnya".
        const auto words = [](int pairs) {
            QStringList parts;
            for (int i = 0; i < pairs; ++i)
                parts << QStringLiteral("kata%1 soalnya").arg(i + 1);
            return parts.join(QLatin1Char(' '));
        };
        const auto lines = [](int count) {
            QStringList parts;
            for (int i = 0; i < count; ++i)
                parts << QStringLiteral("Baris soal nomor %1 yang cukup panjang").arg(i + 1);
            return parts.join(QLatin1Char('\n'));
        };
        QTest::newRow("four wrapped lines") << words(12);
        QTest::newRow("six wrapped lines") << words(18);
        QTest::newRow("nine wrapped lines") << words(27);
        QTest::newRow("fourteen wrapped lines") << words(42);
        QTest::newRow("five lines as written") << lines(5);
        QTest::newRow("nine lines as written") << lines(9);
    }

    void a_shrunk_question_fills_its_row()
    {
        QFETCH(QString, question);
        QuizWith q(bank_of({{question, QStringLiteral("Jawaban")}}));
        const Ui& ui = q.ui();
        // The cast is not checked at run time: it holds as long as the audience's question label
        // is built as a FitLabel.
        auto* block = static_cast<FitLabel*>(ui.lbl_question_display);
        q.quiz().show_question();
        // The font is read at each call, so the same lambda measures the text before and after a
        // resize. The height of 100000 is only room enough for no text to reach.
        const auto text_height = [block] {
            return block->fontMetrics()
                .boundingRect(QRect(0, 0, block->width(), 100000),
                              Qt::TextWordWrap | Qt::AlignHCenter, block->text())
                .height();
        };
        // A new size can change the font, and a new font can ask for another layout. Several
        // rounds of painting and event handling let the two come to rest before anything is
        // measured.
        const auto settled = [&] {
            for (int i = 0; i < 3; ++i) {
                ui.display_window->grab();
                QCoreApplication::processEvents();
            }
        };
        settled();
        // Without a smaller font the row would prove nothing about shrinking.
        QVERIFY(block->font().pointSizeF() < block->nominal_font().pointSizeF());
        QCOMPARE(block->height(), text_height());
        QCOMPARE(block->text(), question);

        // A taller window: the question is fitted to its new room, and fills it again.
        const double smaller = block->font().pointSizeF();
        ui.display_window->resize(1000, 1000);
        settled();
        QVERIFY(block->font().pointSizeF() > smaller);
        QCOMPARE(block->height(), text_height());
        // And back.
        ui.display_window->resize(1000, 700);
        settled();
        // The same window size has to give the same font size, whichever size the window had
        // before.
        QCOMPARE(block->font().pointSizeF(), smaller);
        QCOMPARE(block->height(), text_height());
    }

    void a_long_question_wraps_at_900_pixels()
    {
        const QString long_question = QStringLiteral(
            "Ikrar para pemuda dari berbagai daerah pada tanggal 28 Oktober 1928 dikenal dengan "
            "nama apa?");
        QuizWith q(bank_of({{long_question, QStringLiteral("Sumpah Pemuda")}}));
        const Ui& ui = q.ui();
        QLabel* block = ui.lbl_question_display;
        const QFontMetrics metrics = block->fontMetrics();
        // More than 1800 pixels on one line cannot fit into two lines of 900, which is why three
        // lines are expected below.
        QVERIFY(metrics.horizontalAdvance(long_question) > 2 * 900);
        q.quiz().show_question();
        ui.display_window->layout()->activate();

        QVERIFY2(block->width() <= 900 && block->width() > 800,
                 qPrintable(QString::number(block->width())));
        const QRect wrapped = metrics.boundingRect(
            QRect(0, 0, block->width(), 10000), Qt::TextWordWrap | Qt::AlignHCenter, long_question);
        QCOMPARE(lines_shown(block), 3);
        QCOMPARE(block->height(), wrapped.height());
        // Centred: the lines are shorter than the block and sit in its middle.
        QVERIFY(wrapped.left() > 0);
        // alignment() also carries the vertical flags, so the mask leaves just the horizontal one
        // to compare.
        QCOMPARE(block->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
};

// The windows are widgets, so this main has to create a full QApplication.
QTEST_MAIN(QuestionsTest)
#include "test_questions.moc"
