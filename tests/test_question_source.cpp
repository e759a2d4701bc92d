// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the running program's questions come from: the file named at start, soal.json, the
// chooser, "Muat Ulang Soal" (F5) and "Buka Soal…" (Ctrl+O). How the questions show is
// test_questions'.
#include "app/question_source.h"
#include "quiz/question_bank.h"
#include "quiz/question_table.h"
#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "sheets/sheet_writer.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// A running quiz whose working directory holds the given soal.json.
struct QuizWith {
    // The current directory and its soal.json have to be there before the app starts and looks for
    // them. Members are built in the order they are declared, so dir stays ahead of fixture below,
    // and it also outlives the app when the pair is destroyed.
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

// The rows below lean on the order and the length: a bank of five gives counters ending in "/ 5",
// which no bank of THREE can, and mid() cuts shorter files out of it whose questions are still
// known by index.
const QList<Question> FIVE{
    {QStringLiteral("Apa ibu kota Jepang?"), QStringLiteral("Tokyo")},
    {QStringLiteral("Berapa hasil 6 × 7?"), QStringLiteral("42")},
    {QStringLiteral("Siapa penulis novel Laskar Pelangi?"), QStringLiteral("Andrea Hirata")},
    {QStringLiteral("Planet terbesar?"), QStringLiteral("Jupiter")},
    {QStringLiteral("Gunung tertinggi di Jawa?"), QStringLiteral("Semeru")},
};

// A comma missing between two questions: the reader stops at the second one's brace.
const QByteArray BROKEN("[\n  {\"tanya\": \"a\", \"jawab\": \"b\"}\n  {\"tanya\": \"c\"}\n]");

// Reads from the source tree by the path compiled in, so it works whatever the current directory
// is by then. The macro has to be a string literal, as it is joined to the rest of the path by the
// compiler.
QByteArray sheet_fixture(const char* name)
{
    return read_file(QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/sheets/") +
                     QString::fromUtf8(name));
}

// The whole text expected when a file is refused while a bank is in use: the notice, which may
// itself run over several lines, then the fixed line saying that the questions in use were kept.
QString warned(const char* notice)
{
    return QString::fromUtf8(notice) + QStringLiteral("\nSoal yang sedang dipakai tidak diganti.");
}

} // namespace

// QtTest runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row. The tests each set up a working directory and an
// app of their own, so none depends on what another left behind.
class QuestionSourceTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, ahead of the first test and after QTEST_MAIN has made the application object.
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void a_file_named_at_start_is_read_instead_of_soal_json_data()
    {
        QTest::addColumn<QString>("named");
        // Empty means that the file is not written at all. The two bytes "[]" are a file that
        // exists and holds no questions, which gets a different notice.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("counter");
        // With no usable file at start there is no earlier bank to keep, so the notice itself
        // stands in as the one question: the counter reads "Soal 1 / 1" and the operator's text is
        // the notice.
        QTest::addColumn<QString>("question");
        QTest::newRow("a bank in another folder")
            << "lain/kuis.json" << bank_of(FIVE) << "Soal 1 / 5" << FIVE[0].tanya;
        // The notices name the file by its own name.
        QTest::newRow("a missing file") << "lain/hilang.json" << QByteArray() << "Soal 1 / 1"
                                        << "File hilang.json tidak ditemukan!";
        QTest::newRow("an empty list") << "lain/kosong.json" << QByteArray("[]") << "Soal 1 / 1"
                                       << "File kosong.json tidak berisi soal!";
        QTest::newRow("broken JSON") << "lain/rusak.json" << QByteArray("[{") << "Soal 1 / 1"
                                     << "Format JSON salah!";
        QTest::newRow("a spreadsheet")
            << "lain/kuis.xlsx" << sheet_fixture("no_header.xlsx") << "Soal 1 / 2"
            << "Ibu kota Jepang?";
        // The suffix is in capitals on purpose: the sheet has to be read just as one named .ods
        // would be.
        QTest::newRow("an OpenDocument spreadsheet")
            << "lain/kuis.ODS" << sheet_fixture("english.ods") << "Soal 1 / 1"
            << "Capital of Japan?";
        QTest::newRow("a CSV") << "lain/kuis.csv" << sheet_fixture("utf8_bom_semicolon.csv")
                               << "Soal 1 / 2"
                               << "Apa ibu kota Jepang?";
        QTest::newRow("a broken spreadsheet")
            << "lain/rusak.xlsx" << sheet_fixture("truncated.xlsx") << "Soal 1 / 1"
            << "File rusak.xlsx rusak atau terpotong!";
    }

    void a_file_named_at_start_is_read_instead_of_soal_json()
    {
        QFETCH(QString, named);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, counter);
        QFETCH(QString, question);
        // A good soal.json lies ready in every row. Falling back to it would give "Soal 1 / 3",
        // which no row expects, so a named file that fails cannot pass unnoticed for soal.json.
        WorkDir dir(bank_of(THREE));
        // Made for every row, so that in the missing-file row only the file is absent and not its
        // folder as well.
        QDir().mkdir(QStringLiteral("lain"));
        if (!bytes.isEmpty()) QVERIFY(write_file(named, bytes));
        AppFixture f(team_names(2), nullptr, nullptr, named);
        QVERIFY(f.started);
        QCOMPARE(f.ui.lbl_q_counter->text(), counter);
        QCOMPARE(f.ui.txt_q_operator->toPlainText(), question);
        // The integer dialog being the first shows that neither a chooser nor a warning came
        // before it, even when the named file could not be used.
        QCOMPARE(f.dialogs.asked.first().kind, QStringLiteral("integer"));
        // Named relative to where the program started; read again from there.
        QCOMPARE(f.app->questions().question_file(), QFileInfo(named).absoluteFilePath());
    }

    void without_soal_json_a_chooser_comes_first_data()
    {
        QTest::addColumn<bool>("soal_json");
        // Read again at the end to pick the file expected to be in use, so it has to be false in
        // the row where soal.json exists and nothing is chosen.
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("question");
        QTest::newRow("soal.json here: no chooser")
            << true << false << "Soal 1 / 3" << THREE[0].tanya;
        QTest::newRow("no soal.json, a file chosen")
            << false << true << "Soal 1 / 5" << FIVE[0].tanya;
        QTest::newRow("no soal.json, the chooser cancelled") << false << false << "Soal 1 / 1"
                                                             << "File soal.json tidak ditemukan!";
    }

    void without_soal_json_a_chooser_comes_first()
    {
        QFETCH(bool, soal_json);
        QFETCH(bool, choose);
        QFETCH(QString, counter);
        QFETCH(QString, question);
        WorkDir dir(soal_json ? std::optional<QByteArray>(bank_of(THREE)) : std::nullopt);
        // The file to choose is kept out of the working directory, so that directory truly lacks a
        // question file and the path in use tells the two places apart.
        QTemporaryDir elsewhere;
        const QString chosen = elsewhere.filePath(QStringLiteral("Kuis Saya.json"));
        QVERIFY(write_file(chosen, bank_of(FIVE)));

        // The app is put together by hand because its dialogs come up inside start(), and their
        // answers have to be scripted before that. The app is given pointers to these three, so
        // they are declared ahead of it and outlive it.
        ScriptedDialogs dialogs;
        FakeScheduler clock;
        RecordingCues cues;
        // The chooser's answer is scripted only where a chooser should appear, and ahead of the
        // integer dialog's, which is the order the app asks in.
        if (!soal_json) {
            if (choose)
                dialogs.answer_text(chosen);
            else
                dialogs.cancel();
        }
        dialogs.answer_integer(2);
        QTemporaryDir state;
        VelundraApp app(AppServices{&dialogs, &clock, &cues, virtual_controllers(), state.path(),
                                    state.path()});
        QVERIFY(app.start());
        const Ui ui(app.control_panel(), app.audience_window());
        QCOMPARE(ui.lbl_q_counter->text(), counter);
        QCOMPARE(ui.txt_q_operator->toPlainText(), question);
        QCOMPARE(dialogs.asked.first().kind, soal_json ? "integer" : "file");
        if (!soal_json) {
            QCOMPARE(dialogs.asked.first().title, QStringLiteral("Pilih File Soal"));
            // For a file dialog the recorded prompt is the folder it opens in and the buttons are
            // its name filters. With no question file in use yet, it opens in the home folder.
            QCOMPARE(dialogs.asked.first().prompt, QDir::homePath());
            QCOMPARE(dialogs.asked.first().buttons,
                     QStringList{"Berkas soal (*.json *.xlsx *.ods *.csv);;Berkas JSON "
                                 "(*.json);;Lembar kerja (*.xlsx *.ods *.csv)"});
        }
        // The file in use is the one read again.
        const QString in_use =
            choose ? chosen : QDir::current().filePath(QStringLiteral("soal.json"));
        // After a cancelled chooser the file in use is soal.json in the current directory,
        // although it does not exist.
        QCOMPARE(app.questions().question_file(), QFileInfo(in_use).absoluteFilePath());
    }

    void reloading_the_file_data()
    {
        QTest::addColumn<QByteArray>("again"); // empty: the file is gone
        // How many times the quiz moves on before the reload, which makes it the index of the
        // question: 1 shows as "Soal 2".
        QTest::addColumn<int>("at");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("warning");
        QTest::newRow("a clean file replaces the bank and keeps the place")
            << QByteArray(bank_of(FIVE)) << 1 << true << "Soal 2 / 5" << FIVE[1].tanya
            << FIVE[1].jawab << QString();
        // Index 2 is past the end of a bank of two, so the place falls back to index 1, "Soal 2 /
        // 2".
        QTest::newRow("a shorter file goes to its last question")
            << QByteArray(bank_of(FIVE.mid(0, 2))) << 2 << true << "Soal 2 / 2" << FIVE[1].tanya
            << FIVE[1].jawab << QString();
        QTest::newRow("what was hidden stays hidden")
            << QByteArray(bank_of(FIVE)) << 2 << false << "Soal 3 / 5" << FIVE[2].tanya
            << FIVE[2].jawab << QString();
        QTest::newRow("broken JSON keeps the bank and says where it stopped")
            << BROKEN << 1 << true << "Soal 2 / 3" << THREE[1].tanya << THREE[1].jawab
            << warned("Format JSON salah! (baris 3, kolom 3)");
        QTest::newRow("a file gone keeps the bank")
            << QByteArray() << 2 << false << "Soal 3 / 3" << THREE[2].tanya << THREE[2].jawab
            << warned("File soal.json tidak ditemukan!");
        QTest::newRow("an empty list keeps the bank")
            << QByteArray("[]") << 0 << true << "Soal 1 / 3" << THREE[0].tanya << THREE[0].jawab
            << warned("File soal.json tidak berisi soal!");
    }

    void reloading_the_file()
    {
        QFETCH(QByteArray, again);
        QFETCH(int, at);
        QFETCH(bool, shown);
        QFETCH(QString, counter);
        QFETCH(QString, question);
        QFETCH(QString, answer);
        QFETCH(QString, warning);
        // The app reads these three questions at start. The file is changed or removed only later,
        // so what is on screen differs from the disk when F5 is pressed.
        QuizWith q(bank_of(THREE));
        Quiz& quiz = q.quiz();
        const Ui& ui = q.ui();
        for (int i = 0; i < at; ++i)
            quiz.next_question();
        if (shown) {
            quiz.show_question();
            quiz.show_answer();
        }
        // Starting and moving through the quiz may have left sounds and dialogs on record. The
        // sounds are cleared and the dialogs counted, so the checks below see only what the reload
        // itself causes.
        q.fixture.cues.played.clear();
        const qsizetype asked = q.fixture.dialogs.asked.size();
        if (again.isEmpty())
            QFile::remove(QStringLiteral("soal.json"));
        else
            QVERIFY(write_file(QStringLiteral("soal.json"), again));

        // The window has to be ready for the keyboard first, or the key presses would not reach
        // it.
        QVERIFY(wait_for_keys(ui.root));
        press(Qt::Key_F5);

        QCOMPARE(ui.lbl_q_counter->text(), counter);
        QCOMPARE(ui.txt_q_operator->toPlainText(), question);
        // The operator sees the question and its answer whether or not they are shown; the two
        // display labels below stay empty until they are. When shown, they must carry the new
        // file's text after a reload, not the old one's.
        QCOMPARE(ui.lbl_a_operator->text(), QStringLiteral("Jawaban: ") + answer);
        QCOMPARE(ui.lbl_question_display->text(), shown ? question : QString());
        QCOMPARE(ui.lbl_answer_display->text(),
                 shown ? QStringLiteral("Jawab: ") + answer : QString());
        QCOMPARE(quiz.question_shown(), shown);
        const QList<ScriptedDialogs::Asked> dialogs = q.fixture.dialogs.asked.mid(asked);
        if (warning.isEmpty()) {
            QCOMPARE(dialogs.size(), 0);
        } else {
            QCOMPARE(dialogs.size(), 1);
            QCOMPARE(dialogs[0].kind, QStringLiteral("warn"));
            QCOMPARE(dialogs[0].title, QStringLiteral("Muat Ulang Soal"));
            QCOMPARE(dialogs[0].prompt, warning);
            // The labels above prove one question only; this compares the whole bank, so a refused
            // file cannot have replaced part of it.
            QCOMPARE(lines_of(quiz.questions()), lines_of(THREE));
        }
        // A reload is silent, even when it puts a shown question and answer on display again.
        QCOMPARE(q.fixture.cues.played, QStringList{});
        // The keyboard stayed with the buzzers.
        press(Qt::Key_2);
        // Teams count from 0 and the number keys from 1, so key 2 is team 1.
        QCOMPARE(quiz.buzzed_team(), 1);
    }

    // One quiz goes through a cancelled chooser, a refused file and an accepted one in turn. Each
    // step relies on the file in use left by the step before, so their order matters.
    void opening_another_file()
    {
        QuizWith q(bank_of(THREE));
        Quiz& quiz = q.quiz();
        const Ui& ui = q.ui();
        ScriptedDialogs& dialogs = q.fixture.dialogs;
        QTemporaryDir elsewhere;
        const QString other = elsewhere.filePath(QStringLiteral("babak-final.json"));
        const QString broken = elsewhere.filePath(QStringLiteral("rusak.json"));
        QVERIFY(write_file(other, bank_of(FIVE)));
        QVERIFY(write_file(broken, BROKEN));
        quiz.next_question();
        QVERIFY(wait_for_keys(ui.root));

        // Cancelled: nothing changes.
        dialogs.cancel();
        // The chooser opens and is answered while the key press is handled, so its answer is
        // scripted before the press, here and below.
        press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.asked.last().kind, QStringLiteral("file"));
        QCOMPARE(dialogs.asked.last().title, QStringLiteral("Pilih File Soal"));
        QCOMPARE(dialogs.asked.last().buttons,
                 QStringList{"Berkas soal (*.json *.xlsx *.ods *.csv);;Berkas JSON "
                             "(*.json);;Lembar kerja (*.xlsx *.ods *.csv)"});
        // It starts where the file in use is.
        QCOMPARE(dialogs.asked.last().prompt, QDir::current().absolutePath());
        QCOMPARE(lines_of(quiz.questions()), lines_of(THREE));

        // A file that cannot be used is refused, and F5 still reads the file in use.
        dialogs.answer_text(broken);
        press(Qt::Key_O, Qt::ControlModifier);
        // The count covers the whole run, so this also proves that cancelling gave no warning.
        QCOMPARE(dialogs.warnings().size(), 1);
        QCOMPARE(dialogs.warnings().last().title, QStringLiteral("Buka Soal"));
        QCOMPARE(dialogs.warnings().last().prompt, warned("Format JSON salah! (baris 3, kolom 3)"));
        QCOMPARE(lines_of(quiz.questions()), lines_of(THREE));
        // The file in use is cut to one question so that its reading can be seen. The quiz stands
        // at index 1, which no longer exists, so F5 must bring "Soal 1 / 1"; reading the refused
        // file would leave "Soal 2 / 3" and warn again.
        QVERIFY(write_file(QStringLiteral("soal.json"), bank_of(THREE.mid(0, 1))));
        press(Qt::Key_F5);
        QCOMPARE(ui.lbl_q_counter->text(), QStringLiteral("Soal 1 / 1"));

        // A clean one replaces the bank and is the one read again from then on.
        dialogs.answer_text(other);
        press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(ui.lbl_q_counter->text(), QStringLiteral("Soal 1 / 5"));
        QCOMPARE(ui.txt_q_operator->toPlainText(), FIVE[0].tanya);
        QCOMPARE(q.fixture.app->questions().question_file(), other);
        quiz.next_question();
        quiz.next_question();
        // The place is kept by index and not by question. Two steps on is index 2, FIVE[2];
        // without its first question the file has four, and index 2 is now FIVE[3], so "Soal 3 /
        // 4".
        QVERIFY(write_file(other, bank_of(FIVE.mid(1))));
        press(Qt::Key_F5);
        QCOMPARE(ui.lbl_q_counter->text(), QStringLiteral("Soal 3 / 4"));
        QCOMPARE(ui.txt_q_operator->toPlainText(), FIVE[3].tanya);
        QCOMPARE(dialogs.warnings().size(), 1);
        press(Qt::Key_1);
        QCOMPARE(quiz.buzzed_team(), 0);
    }

    // What a sheet's reader noted is told once the bank is in use, with the members' faults; a
    // sheet that cannot be used keeps the bank, and says why, its rows too.
    void a_spreadsheet_opened_and_read_again()
    {
        QuizWith q(bank_of(THREE));
        Quiz& quiz = q.quiz();
        const Ui& ui = q.ui();
        ScriptedDialogs& dialogs = q.fixture.dialogs;
        QTemporaryDir elsewhere;
        const QString sheet = elsewhere.filePath(QStringLiteral("babak 2.xlsx"));
        const QString broken = elsewhere.filePath(QStringLiteral("rusak.ods"));
        const QString unanswered = elsewhere.filePath(QStringLiteral("kosong.csv"));
        // Numbers the rows from 1, as the size is taken before the row is added. The header is row
        // 1 and the first question row 2, the numbers that the "Baris" notices use.
        const auto table = [](const QList<QStringList>& rows) {
            QList<TableRow> made;
            for (const QStringList& cells : rows)
                made.append(TableRow{static_cast<int>(made.size()) + 1, cells});
            return made;
        };
        // One clean question, one whose points are not a number and one without an answer. The
        // second is kept without its points and the third is left out, so two questions remain.
        QVERIFY(write_file(sheet, *write_xlsx(table({{"Soal", "Jawaban", "Poin"},
                                                     {"Satu?", "1", "10"},
                                                     {"Dua?", "2", "banyak"},
                                                     {"Tiga?", ""}}))));
        QVERIFY(write_file(broken, sheet_fixture("truncated.ods")));
        // An empty answer cell and a row too short to have one count as the same fault. Both rows
        // drop out, which leaves no questions and makes the file unusable.
        QVERIFY(write_file(unanswered, write_csv(table({{"Soal", "Jawaban"}, {"a", ""}, {"b"}}))));
        QVERIFY(wait_for_keys(ui.root));
        const qsizetype before = dialogs.warnings().size();

        dialogs.answer_text(broken);
        press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.warnings().size(), before + 1);
        QCOMPARE(dialogs.warnings().last().prompt, warned("File rusak.ods rusak atau terpotong!"));
        dialogs.answer_text(unanswered);
        press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.warnings().last().prompt,
                 warned("File kosong.csv tidak berisi soal!\nBaris 2: jawaban kosong\n"
                        "Baris 3: jawaban kosong"));
        QCOMPARE(lines_of(quiz.questions()), lines_of(THREE));
        // Two refusals have not changed the file in use, so F5 would still read soal.json.
        QCOMPARE(q.fixture.app->questions().question_file(),
                 QDir::current().absoluteFilePath(QStringLiteral("soal.json")));

        dialogs.answer_text(sheet);
        press(Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(ui.lbl_q_counter->text(), QStringLiteral("Soal 1 / 2"));
        QCOMPARE(ui.txt_q_operator->toPlainText(), QStringLiteral("Satu?"));
        QCOMPARE(quiz.current_question().points, 10);
        // Two refusals and now one dialog for the accepted sheet: the rows left out and the faults
        // inside kept questions are told together, not one dialog each.
        QCOMPARE(dialogs.warnings().size(), before + 3);
        QCOMPARE(dialogs.warnings().last().title, QStringLiteral("Isi Soal"));
        // Two counts meet in this text. "Baris" counts the sheet's rows with the header, "Soal"
        // the questions loaded: "Dua?" is on row 3 but is question 2, and the row left out is row
        // 4.
        QCOMPARE(dialogs.warnings().last().prompt,
                 QStringLiteral("Soal dimuat, dengan catatan berikut:\nBaris 4: jawaban kosong\n"
                                "Soal berikut tetap dapat dipakai; yang salah diabaikan:\n"
                                "Soal 2: poin bukan bilangan bulat positif"));
        QCOMPARE(q.fixture.app->questions().question_file(), sheet);

        // F5 reads the sheet again; a clean one says nothing.
        QVERIFY(write_file(sheet, *write_xlsx(table({{"Pertanyaan", "Jawab"}, {"Empat?", "4"}}))));
        press(Qt::Key_F5);
        QCOMPARE(ui.lbl_q_counter->text(), QStringLiteral("Soal 1 / 1"));
        QCOMPARE(ui.txt_q_operator->toPlainText(), QStringLiteral("Empat?"));
        QCOMPARE(dialogs.warnings().size(), before + 3);
        // Broken under the same name: the bank stays.
        QVERIFY(write_file(sheet, sheet_fixture("corrupt.xlsx")));
        press(Qt::Key_F5);
        // The title tells which action failed: this one for F5, "Buka Soal" for Ctrl+O. "Isi Soal"
        // goes with a bank that was taken into use with notes.
        QCOMPARE(dialogs.warnings().last().title, QStringLiteral("Muat Ulang Soal"));
        QCOMPARE(dialogs.warnings().last().prompt,
                 warned("File babak 2.xlsx rusak atau terpotong!"));
        QCOMPARE(ui.txt_q_operator->toPlainText(), QStringLiteral("Empat?"));
        press(Qt::Key_2);
        QCOMPARE(quiz.buzzed_team(), 1);
    }

    // A sheet of many short rows is told in twenty lines and a count, not a wall of text.
    void many_rows_left_out_are_counted_past_twenty()
    {
        // The header is row 1 and the only usable question row 2, so the 25 rows without an answer
        // are rows 3 to 27.
        QByteArray csv = "Soal;Jawaban\nSatu?;1\n";
        for (int i = 0; i < 25; ++i)
            csv += "Tanpa jawaban?;\n";
        // Comes before the CSV is written, as the bare name kuis.csv is resolved against the
        // current directory, both here and when the app opens it.
        WorkDir dir(bank_of(THREE));
        QVERIFY(write_file(QStringLiteral("kuis.csv"), csv));
        AppFixture f(team_names(2), nullptr, nullptr, QStringLiteral("kuis.csv"));
        QVERIFY(f.started);
        QCOMPARE(f.ui.lbl_q_counter->text(), QStringLiteral("Soal 1 / 1"));
        QCOMPARE(f.dialogs.warnings().size(), 1);
        const QStringList lines = f.dialogs.warnings().first().prompt.split(QLatin1Char('\n'));
        // One opening line, twenty notes and the closing count make 22. The notes run from row 3
        // at index 1 to row 22 at index 20, which leaves rows 23 to 27, the five counted in the
        // last line.
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines.at(1), QStringLiteral("Baris 3: jawaban kosong"));
        QCOMPARE(lines.at(20), QStringLiteral("Baris 22: jawaban kosong"));
        QCOMPARE(lines.at(21), QStringLiteral("… dan 5 catatan lainnya"));
    }

    // Missing headings do not make a sheet unusable. The columns are taken by position, the
    // questions load, and the note tells the operator how they were read.
    void a_sheet_without_a_header_says_so_at_start()
    {
        WorkDir dir(bank_of(THREE));
        QVERIFY(write_file(QStringLiteral("kuis.xlsx"), sheet_fixture("no_header.xlsx")));
        AppFixture f(team_names(2), nullptr, nullptr, QStringLiteral("kuis.xlsx"));
        QVERIFY(f.started);
        QCOMPARE(f.ui.lbl_q_counter->text(), QStringLiteral("Soal 1 / 2"));
        QCOMPARE(f.dialogs.warnings().size(), 1);
        QCOMPARE(f.dialogs.warnings().first().prompt,
                 QStringLiteral("Soal dimuat, dengan catatan berikut:\nTidak ada baris judul yang "
                                "menamai kolom Soal dan Jawaban: kolom pertama dibaca sebagai "
                                "soal, kolom kedua sebagai jawaban."));
    }
};

// The test class is declared in this .cpp, so the moc output included below has to follow it;
// without it the Q_OBJECT parts would have no definitions.
QTEST_MAIN(QuestionSourceTest)
#include "test_question_source.moc"
