#include "quiz/question_bank.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// A temporary working directory, left again when the case ends, since the program reads
// soal.json from wherever it was started. Without bytes it holds no soal.json at all.
class WorkDir {
public:
    explicit WorkDir(const std::optional<QByteArray>& bank)
        : previous_(QDir::currentPath())
    {
        QDir::setCurrent(dir_.path());
        if (bank) {
            QFile file(dir_.filePath(QStringLiteral("soal.json")));
            if (!file.open(QIODevice::WriteOnly) || file.write(*bank) != bank->size())
                qFatal("cannot write soal.json");
        }
    }
    ~WorkDir() { QDir::setCurrent(previous_); }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

private:
    QTemporaryDir dir_;
    QString previous_;
};

QByteArray bank_of(const QList<Question>& questions)
{
    QJsonArray entries;
    for (const Question& q : questions)
        entries.append(
            QJsonObject{{QStringLiteral("tanya"), q.tanya}, {QStringLiteral("jawab"), q.jawab}});
    return QJsonDocument(entries).toJson();
}

QByteArray sample_bank()
{
    QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/examples/soal.json"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no examples/soal.json");
    return file.readAll();
}

const QList<Question> THREE{
    {QStringLiteral("Apa ibu kota Jepang?"), QStringLiteral("Tokyo")},
    {QStringLiteral("Berapa hasil 7 × 8?"), QStringLiteral("56")},
    {QStringLiteral("Siapa penulis novel Laskar Pelangi?"), QStringLiteral("Andrea Hirata")},
};

// A running quiz whose working directory holds the given soal.json.
struct QuizWith {
    explicit QuizWith(const std::optional<QByteArray>& bank)
        : dir(bank)
        , fixture(team_names(2))
    {
    }

    Quiz& quiz() { return fixture.quiz(); }
    const Ui& ui() const { return fixture.ui; }
    void click(const char* caption)
    {
        QPushButton* button = fixture.ui.button(QString::fromUtf8(caption));
        QVERIFY2(button, caption);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    WorkDir dir;
    AppFixture fixture;
};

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
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void the_loaded_file_reaches_both_windows_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");

        QTest::newRow("a file of three questions starts at the first of three")
            << true << "Soal 1 / 3" << THREE[0].tanya << THREE[0].jawab;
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
        QuizWith q(present ? std::optional<QByteArray>(bank_of(THREE)) : std::nullopt);
        QVERIFY(q.fixture.started);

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
        q.ui().txt_q_operator->setPlainText(QStringLiteral("diketik operator"));
        q.click("TAMPILKAN SOAL");
        QCOMPARE(q.ui().lbl_question_display->text(), THREE[0].tanya);
    }

    // The audience window wraps the question at 900 pixels; the sample bank must show that.
    void a_sample_question_is_wider_than_the_wrap_width()
    {
        const QList<Question> sample = parse_questions(sample_bank());
        const QFontMetrics display(make_font(style::FONT_DISPLAY_QUESTION));
        QVERIFY(std::any_of(sample.begin(), sample.end(), [&](const Question& q) {
            return display.horizontalAdvance(q.tanya) > 900;
        }));
    }

    // The answer row never wraps and the question row has only the height the teams and the
    // countdown leave, so every sample question must fit as it stands.
    void every_sample_question_fits_the_audience_window()
    {
        QuizWith q(sample_bank());
        const Ui& ui = q.ui();
        const int count = static_cast<int>(q.quiz().questions().size());
        QVERIFY(count >= 12);
        for (int i = 0; i < count; ++i, q.quiz().next_question()) {
            QCOMPARE(q.quiz().current_q_index(), i);
            q.quiz().show_question();
            q.quiz().show_answer();
            ui.display_window->layout()->activate();
            const QLabel* block = ui.lbl_question_display;
            const QLabel* answer = ui.lbl_answer_display;
            QVERIFY2(block->height() >= block->heightForWidth(block->width()),
                     qPrintable(block->text()));
            QVERIFY2(answer->sizeHint().width() <= ui.display_window->width(),
                     qPrintable(answer->text()));
        }
    }

    void line_breaks_and_markup_are_shown_as_written()
    {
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
        QCOMPARE(ui.lbl_question_display->textFormat(), Qt::PlainText);
        QCOMPARE(lines_shown(ui.lbl_question_display), 2);
        QCOMPARE(ui.lbl_answer_display->text(), QStringLiteral("Jawab: A &amp; B\nC"));
        QCOMPARE(ui.lbl_answer_display->textFormat(), Qt::PlainText);
        QCOMPARE(lines_shown(ui.lbl_answer_display), 2);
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
        QCOMPARE(block->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
};

QTEST_MAIN(QuestionsTest)
#include "test_questions.moc"
