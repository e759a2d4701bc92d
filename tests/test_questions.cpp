#include "app/question_file.h"
#include "screens/styling.h"
#include "support/fakes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

// How soal.json is laid out in the working directory for one case.
enum class FileKind { Bytes, Missing, Directory, NoAccess, ReadFails };

// A temporary working directory, left again when the case ends, since the program reads
// soal.json from wherever it was started.
class WorkDir {
public:
    WorkDir()
        : previous_(QDir::currentPath())
    {
        QDir::setCurrent(dir_.path());
    }
    explicit WorkDir(const QByteArray& bank)
        : WorkDir()
    {
        write(bank);
    }
    ~WorkDir() { QDir::setCurrent(previous_); }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    QString bank_path() const { return dir_.filePath(QStringLiteral("soal.json")); }

    void write(const QByteArray& bytes) const
    {
        QFile file(bank_path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    void lay_out(FileKind kind, const QByteArray& bytes) const
    {
        switch (kind) {
        case FileKind::Bytes:
            write(bytes);
            break;
        case FileKind::Missing:
            break;
        case FileKind::Directory:
            QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("soal.json")));
            break;
        case FileKind::NoAccess:
            write(bytes);
            QVERIFY(QFile::setPermissions(bank_path(), QFileDevice::Permissions()));
            break;
        case FileKind::ReadFails:
            // Opens for anyone, root included, but reading from offset 0 fails.
            QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), bank_path()));
            break;
        }
    }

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

const QList<Question> THREE{
    {QStringLiteral("Apa ibu kota Jepang?"), QStringLiteral("Tokyo")},
    {QStringLiteral("Berapa hasil 7 × 8?"), QStringLiteral("56")},
    {QStringLiteral("Siapa penulis novel Laskar Pelangi?"), QStringLiteral("Andrea Hirata")},
};

// One line per question, so that a failing comparison shows the whole list.
QStringList lines_of(const QList<Question>& questions)
{
    QStringList lines;
    for (const Question& q : questions)
        lines << q.tanya + QStringLiteral(" => ") + q.jawab;
    return lines;
}

QStringList notice(const QString& text)
{
    return {text + QStringLiteral(" => -")};
}

// A running quiz whose working directory holds the given soal.json.
struct QuizWith {
    explicit QuizWith(const QByteArray& bank)
        : dir(bank)
        , fixture(team_names(2))
    {
    }

    VelundraApp& app() { return *fixture.app; }
    QStringList& cues() { return fixture.cues.played; }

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

Q_DECLARE_METATYPE(FileKind)

class QuestionsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void loading_a_question_file_data()
    {
        QTest::addColumn<FileKind>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("loaded");

        const QByteArray three = bank_of(THREE);
        const QStringList not_found = notice(QStringLiteral("File soal.json tidak ditemukan!"));
        const QStringList bad_json = notice(QStringLiteral("Format JSON salah!"));
        const QStringList unreadable = notice(QStringLiteral("File soal.json tidak dapat dibaca!"));
        const QStringList not_a_list =
            notice(QStringLiteral("Format soal salah: isi soal.json harus berupa daftar!"));

        QTest::newRow("a file of three questions loads all three in file order")
            << FileKind::Bytes << three << lines_of(THREE);
        QTest::newRow("a missing file becomes the not-found notice")
            << FileKind::Missing << QByteArray() << not_found;
        QTest::newRow("a file cut off in the middle becomes the format notice")
            << FileKind::Bytes << three.left(three.size() / 2) << bad_json;
        QTest::newRow("a file that begins with a byte-order mark is not valid JSON")
            << FileKind::Bytes << QByteArray("\xEF\xBB\xBF") + three << bad_json;
        QTest::newRow("an empty file is not valid JSON")
            << FileKind::Bytes << QByteArray() << bad_json;
        QTest::newRow("a file of blanks only is not valid JSON")
            << FileKind::Bytes << QByteArray(" \n\t\r\n  ") << bad_json;
        QTest::newRow("a single question object instead of a list is refused")
            << FileKind::Bytes << QByteArray(R"({"tanya": "Apa?", "jawab": "Itu"})") << not_a_list;
        QTest::newRow("an element that is not an object is named by its position")
            << FileKind::Bytes << QByteArray(R"([{"tanya": "Apa?", "jawab": "Itu"}, "Siapa?"])")
            << notice(QStringLiteral("Format soal salah: soal ke-2 harus berisi tanya dan jawab!"));
        QTest::newRow("a question without jawab is named by its position")
            << FileKind::Bytes << QByteArray(R"([{"tanya": "Apa?"}])")
            << notice(QStringLiteral("Format soal salah: soal ke-1 harus berisi tanya dan jawab!"));
        QTest::newRow("an empty list becomes a notice rather than leaving Soal 1 / 5")
            << FileKind::Bytes << QByteArray("[]")
            << notice(QStringLiteral("File soal.json tidak berisi soal!"));
        QTest::newRow("a directory named soal.json cannot be read")
            << FileKind::Directory << QByteArray() << unreadable;
        QTest::newRow("a file without read permission cannot be read")
            << FileKind::NoAccess << three << unreadable;
        QTest::newRow("a file whose reading fails cannot be read")
            << FileKind::ReadFails << QByteArray() << unreadable;
        QTest::newRow("bytes that are not UTF-8 text are refused")
            << FileKind::Bytes << QByteArray("[{\"tanya\": \"Caf\xE9?\", \"jawab\": \"-\"}]")
            << notice(QStringLiteral("File soal.json bukan teks UTF-8!"));
    }

    void loading_a_question_file()
    {
        QFETCH(FileKind, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, loaded);
        if (kind == FileKind::NoAccess && geteuid() == 0)
            QSKIP("root reads a file whatever its permissions");

        WorkDir dir;
        dir.lay_out(kind, bytes);
        AppFixture f(team_names(2));
        QVERIFY(f.app->started());

        QCOMPARE(lines_of(f.app->questions), loaded);
        QCOMPARE(f.app->current_q_index, 0);
        const Question& first = f.app->questions.first();
        QCOMPARE(f.app->lbl_q_counter->text(), QStringLiteral("Soal 1 / %1").arg(loaded.size()));
        QCOMPARE(f.app->txt_q_operator->toPlainText(), first.tanya);
        QCOMPARE(f.app->lbl_a_operator->text(), QStringLiteral("Jawaban: ") + first.jawab);

        f.app->show_question();
        QCOMPARE(f.app->lbl_question_display->text(), first.tanya);
    }

    void parsing_question_bytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("parsed");

        QTest::newRow("numbers are taken as their text")
            << QByteArray(R"([{"tanya": 1945, "jawab": 2.5}, {"tanya": -7, "jawab": 1e3}])")
            << QStringList{"1945 => 2.5", "-7 => 1000"};
        QTest::newRow("other members are ignored")
            << QByteArray(R"([{"no": 1, "tanya": "Apa?", "jawab": "Itu", "poin": [100]}])")
            << QStringList{"Apa? => Itu"};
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
        QTest::newRow("a lone string is JSON but not a list")
            << QByteArray(R"( "Apa ibu kota Jepang?" )")
            << notice(QStringLiteral("Format soal salah: isi soal.json harus berupa daftar!"));
        QTest::newRow("two lone values side by side are not JSON")
            << QByteArray("1, 2") << notice(QStringLiteral("Format JSON salah!"));
        QTest::newRow("text after the list is not JSON")
            << QByteArray(R"([{"tanya": "A", "jawab": "B"}] x)")
            << notice(QStringLiteral("Format JSON salah!"));
        QTest::newRow("nesting too deep for the reader is not JSON")
            << QByteArray(5000, '[') << notice(QStringLiteral("Format JSON salah!"));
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

    void sample_bank_is_a_clean_list_with_every_kind_of_question()
    {
        QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/examples/soal.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<Question> sample = parse_questions(file.readAll());
        QVERIFY(sample.size() >= 12);
        for (const Question& q : sample)
            QVERIFY2(!q.tanya.isEmpty() && q.jawab != QLatin1String("-"), qPrintable(q.tanya));

        auto any = [&](auto pred) { return std::any_of(sample.begin(), sample.end(), pred); };
        const QFontMetrics display(make_font(FONT_DISPLAY_QUESTION));
        QVERIFY(any([](const Question& q) { return q.tanya.contains('\n'); }));
        QVERIFY(any([](const Question& q) { return q.jawab.contains('\n'); }));
        QVERIFY(any([&](const Question& q) { return display.horizontalAdvance(q.tanya) > 900; }));
    }

    // The answer row never wraps and the question row has only the height the teams and the
    // countdown leave, so every sample question must fit as it stands.
    void every_sample_question_fits_the_audience_window()
    {
        QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/examples/soal.json"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QuizWith quiz(file.readAll());
        VelundraApp& app = quiz.app();
        QVERIFY(app.questions.size() >= 12);
        for (int i = 0; i < app.questions.size(); ++i, app.next_question()) {
            app.show_question();
            app.show_answer();
            app.display_window->layout()->activate();
            const QLabel* block = app.lbl_question_display;
            const QLabel* answer = app.lbl_answer_display;
            QVERIFY2(block->height() >= block->heightForWidth(block->width()),
                     qPrintable(block->text()));
            QVERIFY2(answer->sizeHint().width() <= app.display_window->width(),
                     qPrintable(answer->text()));
        }
    }

    void counter_follows_the_cursor_and_stops_at_both_ends()
    {
        QuizWith quiz(bank_of(THREE));
        VelundraApp& app = quiz.app();
        auto expect_at = [&](int index) {
            QCOMPARE(app.current_q_index, index);
            QCOMPARE(app.lbl_q_counter->text(), QStringLiteral("Soal %1 / 3").arg(index + 1));
            QCOMPARE(app.txt_q_operator->toPlainText(), THREE[index].tanya);
            QCOMPARE(app.lbl_a_operator->text(), QStringLiteral("Jawaban: ") + THREE[index].jawab);
        };

        expect_at(0);
        app.prev_question();
        expect_at(0);
        app.next_question();
        expect_at(1);
        app.next_question();
        expect_at(2);
        app.next_question();
        expect_at(2);
        app.prev_question();
        expect_at(1);
        app.prev_question();
        expect_at(0);
        QVERIFY(quiz.cues().isEmpty());
    }

    void a_step_hides_the_audience_rows_only_when_it_moves_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("moves");

        QTest::newRow("Next >> in the middle hides question and answer") << 1 << true << true;
        QTest::newRow("<< Prev in the middle hides question and answer") << 1 << false << true;
        QTest::newRow("Next >> on the last question leaves the audience window alone")
            << 2 << true << false;
        QTest::newRow("<< Prev on the first question leaves the audience window alone")
            << 0 << false << false;
    }

    void a_step_hides_the_audience_rows_only_when_it_moves()
    {
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(bool, moves);
        QuizWith quiz(bank_of(THREE));
        VelundraApp& app = quiz.app();
        for (int i = 0; i < start; ++i)
            app.next_question();
        app.show_question();
        app.show_answer();
        const QStringList cues_before = quiz.cues();

        forward ? app.next_question() : app.prev_question();

        const int now = start + (moves ? (forward ? 1 : -1) : 0);
        QCOMPARE(app.current_q_index, now);
        QCOMPARE(app.lbl_question_display->text(), moves ? QString() : THREE[start].tanya);
        QCOMPARE(app.lbl_answer_display->text(),
                 moves ? QString() : QStringLiteral("Jawab: ") + THREE[start].jawab);
        QCOMPARE(quiz.cues(), cues_before);
    }

    void revealing_data()
    {
        QTest::addColumn<QString>("presses");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");

        // q: TAMPILKAN SOAL, a: LIHAT JAWABAN, h: SEMBUNYIKAN; on the second question.
        const QString tanya = THREE[1].tanya;
        const QString jawab = QStringLiteral("Jawab: ") + THREE[1].jawab;
        QTest::newRow("the question alone") << "q" << tanya << QString();
        QTest::newRow("the answer before the question shows the answer line alone")
            << "a" << QString() << jawab;
        QTest::newRow("the answer after the question keeps the question") << "qa" << tanya << jawab;
        QTest::newRow("the question after the answer empties the answer line")
            << "aq" << tanya << QString();
        QTest::newRow("the question twice writes it again") << "qq" << tanya << QString();
        QTest::newRow("hiding empties both rows") << "qah" << QString() << QString();
    }

    void revealing()
    {
        QFETCH(QString, presses);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QuizWith quiz(bank_of(THREE));
        VelundraApp& app = quiz.app();
        app.next_question();

        QStringList cues;
        for (const QChar press : presses) {
            if (press == 'q') app.show_question();
            if (press == 'a') app.show_answer();
            if (press == 'h') app.hide_all_question();
            if (press != 'h') cues << QStringLiteral("switch.wav");
        }

        QCOMPARE(app.lbl_question_display->text(), question);
        QCOMPARE(app.lbl_answer_display->text(), answer);
        QCOMPARE(quiz.cues(), cues);
        QCOMPARE(lines_of(app.questions), lines_of(THREE));
    }

    void revealing_shows_the_stored_question_not_the_edited_preview()
    {
        QuizWith quiz(bank_of(THREE));
        quiz.app().txt_q_operator->setPlainText(QStringLiteral("diketik operator"));
        quiz.app().show_question();
        QCOMPARE(quiz.app().lbl_question_display->text(), THREE[0].tanya);
    }

    void line_breaks_and_markup_are_shown_as_written()
    {
        const Question q{QStringLiteral("Baris <b>satu</b> & \nbaris dua"),
                         QStringLiteral("A &amp; B\nC")};
        QuizWith quiz(bank_of({q}));
        VelundraApp& app = quiz.app();
        app.show_question();
        app.show_answer();
        app.display_window->layout()->activate();

        QCOMPARE(app.txt_q_operator->toPlainText(), q.tanya);
        QCOMPARE(app.txt_q_operator->document()->blockCount(), 2);
        QCOMPARE(app.lbl_question_display->text(), q.tanya);
        QCOMPARE(app.lbl_question_display->textFormat(), Qt::PlainText);
        QCOMPARE(lines_shown(app.lbl_question_display), 2);
        QCOMPARE(app.lbl_answer_display->text(), QStringLiteral("Jawab: A &amp; B\nC"));
        QCOMPARE(app.lbl_answer_display->textFormat(), Qt::PlainText);
        QCOMPARE(lines_shown(app.lbl_answer_display), 2);
    }

    void a_long_question_wraps_at_900_pixels()
    {
        const QString long_question = QStringLiteral(
            "Ikrar para pemuda dari berbagai daerah pada tanggal 28 Oktober 1928 dikenal dengan "
            "nama apa?");
        QuizWith quiz(bank_of({{long_question, QStringLiteral("Sumpah Pemuda")}}));
        VelundraApp& app = quiz.app();
        QLabel* block = app.lbl_question_display;
        const QFontMetrics metrics = block->fontMetrics();
        QVERIFY(metrics.horizontalAdvance(long_question) > 2 * 900);
        app.show_question();
        app.display_window->layout()->activate();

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
