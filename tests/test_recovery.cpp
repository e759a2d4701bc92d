// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/editor_menu.h"
#include "app/question_source.h"
#include "app/results.h"
#include "quiz/bank_writer.h"
#include "quiz/question_bank.h"
#include "quiz/question_table.h"
#include "quiz/recovery.h"
#include "screens/control_panel.h"
#include "screens/editor/bank_editor.h"
#include "screens/editor/bank_model.h"
#include "screens/editor/question_form.h"
#include "screens/system_group.h"
#include "screens/team_groups.h"
#include "screens/widgets.h"
#include "sheets/sheet_writer.h"
#include "support/fakes.h"
#include "support/full_disk.h"
#include "support/keys.h"
#include "support/question_files.h"
#include "support/stderr_capture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>

namespace {

// First argument that turns this same executable into the child process: two tests start
// QCoreApplication::applicationFilePath() with it, and main() compares argv[1] to it before
// anything else. After it come the state directory, the directory holding the bank and,
// optionally, the number of changes to play. The child reports its progress on stdout and then
// waits to be ended by a signal, so the tests can stop a running quiz from outside at a known
// point.
constexpr const char* CHILD = "--scripted-quiz";

// Four questions, a number the kill test relies on: it restarts in a directory whose own bank has
// one question, so a count of 4 after the resume shows that the child's bank was read.
const QByteArray BANK = R"([{"tanya":"Satu?","jawab":"1"},{"tanya":"Dua?","jawab":"2"},)"
                        R"({"tanya":"Tiga?","jawab":"3"},{"tanya":"Empat?","jawab":"4"}])";
// The script and many tests use the team indices 0 to 2 directly, so there must be at least three
// names. The keys count from 1: Key_2 buzzes index 1, Beta.
const QStringList NAMES{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")};

// A quiz as the operator plays it, one change after another; each changes what the recovery
// file keeps.
const QList<std::function<void(Quiz&)>> SCRIPT{
    [](Quiz& q) { q.process_answer(0, true); },
    [](Quiz& q) { q.process_answer(1, false); },
    [](Quiz& q) { q.set_score(2, 250); },
    [](Quiz& q) { q.next_question(); },
    [](Quiz& q) { q.update_info_text(QStringLiteral("babak final")); },
    [](Quiz& q) { q.toggle_mode(); },
    [](Quiz& q) { q.set_wager(0, 300); },
    [](Quiz& q) { q.set_wager(1, -40); },
    [](Quiz& q) { q.process_answer(0, true); },
    [](Quiz& q) { q.undo(); },
    [](Quiz& q) { q.undo(); },
    [](Quiz& q) { q.redo(); },
    [](Quiz& q) { q.next_question(); },
    [](Quiz& q) { q.process_answer(1, false); },
    [](Quiz& q) { q.toggle_mode(); },
    [](Quiz& q) { q.process_answer(2, true); },
    [](Quiz& q) { q.prev_question(); },
    [](Quiz& q) { q.set_score(0, -999); },
    [](Quiz& q) { q.undo(); },
    [](Quiz& q) { q.update_info_text(QStringLiteral("selesai")); },
};

QString recovery_path(const QString& dir)
{
    return QDir(dir).filePath(QStringLiteral("recovery.json"));
}

// Every write is synced to the disk, which on a busy machine takes far longer than QTRY's five
// seconds; the wait says what ends up on disk, not how soon.
constexpr int DISK_WAIT = 60000;

// Reads and parses the file afresh on each call, so it can be polled while the quiz is being
// written. Without a usable record it gives nullopt, which compares unequal to any snapshot, so
// `on_disk(dir) == snapshot` is simply false until a whole record is there.
std::optional<QuizSnapshot> on_disk(const QString& dir)
{
    const recovery::Parsed parsed = recovery::from_json(read_file(recovery_path(dir)));
    if (!parsed.record) return std::nullopt;
    return parsed.record->quiz;
}

// The whole record, for tests that check the question file or the like, which is stored beside the
// quiz snapshot and not in it.
std::optional<recovery::Record> record_on_disk(const QString& dir)
{
    return recovery::from_json(read_file(recovery_path(dir))).record;
}

// A bank of count questions, each naming the file: "round2 soal 3?".
QByteArray bank_named(const QString& name, int count)
{
    QList<Question> questions;
    // n counts from 1 as the operator does, while the quiz's index counts from 0: index 2 of
    // bank_named("round2", 16) reads "round2 soal 3?" and goes with "3".
    for (int n = 1; n <= count; ++n)
        questions << Question{QStringLiteral("%1 soal %2?").arg(name).arg(n), QString::number(n)};
    return bank_of(questions);
}

// What the directory holds besides the history's journal, which lives beside the recovery file.
QStringList entries(const QString& dir)
{
    // Hidden and system entries are asked for so that a leftover temporary file or a FIFO would
    // show up too. Sorting by name gives a fixed order, which the comparison with FILE_AND_LOCK
    // needs.
    QStringList found = QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    found.removeAll(QStringLiteral("history.jsonl"));
    return found;
}

// In the name order that entries() returns. A directory equal to this list has a recovery file,
// its lock and no temporary file left behind.
const QStringList FILE_AND_LOCK{QStringLiteral("recovery.json"), QStringLiteral("recovery.lock")};

QStringList asked_of(const ScriptedDialogs& dialogs)
{
    QStringList asked;
    // One dialog becomes one line, so a test can compare kind, title, prompt, detail and buttons
    // at once. A warning without detail or buttons therefore ends in " /  / ". The texts go in
    // through a single arg() call, which replaces in one pass, so a "%1" inside a prompt is left
    // as it is.
    for (const ScriptedDialogs::Asked& a : dialogs.asked)
        asked << QStringLiteral("%1: %2 / %3 / %4 / %5")
                     .arg(a.kind, a.title, a.prompt, a.detail, a.buttons.join(QLatin1Char('|')));
    return asked;
}

// What both windows show that a resumed quiz puts back, by names a failure prints.
QMap<QString, QString> kept_on_screen(AppFixture& f)
{
    // The map is filled once before the program ends and once after the resume, then compared
    // whole, so a new entry here is covered without touching the test. What belongs to the moment,
    // such as the buzz line or the question on display, must stay out: the resume test expects
    // that to start empty.
    const Ui& ui = f.ui;
    QMap<QString, QString> s;
    s["title"] = ui.root->windowTitle();
    s["mode button"] = ui.btn_mode->text() + " on " + background_of(ui.btn_mode).name();
    s["caption"] = ui.lbl_info_display->text();
    s["counter"] = ui.lbl_q_counter->text();
    s["preview"] = ui.txt_q_operator->toPlainText();
    // Keys number the teams from 1, so "audience score 2" is the label at index 1. Background
    // colours are taken along with the texts because a button or group may have the right words
    // and still show the wrong state.
    for (int i = 0; i < ui.team_frames_control.size(); ++i) {
        const QString n = QString::number(i + 1);
        s["group " + n] = ui.team_frames_control[i]->title() + " on " +
                          background_of(ui.team_frames_control[i]).name();
        s["audience name " + n] = ui.display_name(i)->text();
        s["control score " + n] = ui.score_labels_control[i]->text();
        s["audience score " + n] = ui.display_labels_score[i]->text();
        s["stake button " + n] = ui.btn_wagers[i]->text() + " on " +
                                 background_of(ui.btn_wagers[i]).name() +
                                 (ui.btn_wagers[i]->isEnabled() ? ", enabled" : ", disabled");
        s["audience stake " + n] = ui.display_labels_wager[i]->text();
        s["Benar " + n] = background_of(ui.team_button(i, QStringLiteral("Benar"))).name();
    }
    return s;
}

// The script's snapshots on the quiz alone: after the teams, then after each change.
QList<QuizSnapshot> expected_snapshots(const QString& bank)
{
    // Plays SCRIPT on a bare Quiz, with no windows, files or child process, which gives the tests
    // a reference that does not depend on the code that saves and resumes. Index 0 is the state
    // before the first change and index n the state after n changes, so the 20 changes give 21
    // snapshots.
    Quiz quiz;
    quiz.set_questions(read_questions(bank));
    QList<Team> teams;
    for (int i = 0; i < NAMES.size(); ++i)
        teams << make_team(i + 1, NAMES[i]);
    // The teams go in before the first snapshot because the child reports "saved 0" only after its
    // setup has been answered.
    quiz.set_teams(teams);
    QList<QuizSnapshot> snapshots{quiz.snapshot()};
    for (const auto& step : SCRIPT) {
        step(quiz);
        snapshots << quiz.snapshot();
    }
    return snapshots;
}

// The child: the real program with its setup answered, playing the script. After each change it
// waits until the file holds what the quiz now holds, then says "saved n".
int scripted_quiz(int argc, char* argv[])
{
    // Exit codes tell the parent where it stopped: 2 if the start was refused, 3 if a state did
    // not reach the disk in time. Otherwise it stays in the event loop until a signal ends it or
    // asks it to quit.
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    const QString state = QString::fromLocal8Bit(argv[2]);
    // The app below is given no question file, so it takes the soal.json of the current directory.
    // That makes the parent's bank directory the one that the recovery file must name afterwards.
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    ScriptedDialogs dialogs;
    FakeScheduler clock;
    RecordingCues cues;
    // The answers have to be queued before start(), which asks for the team count and the names
    // while it runs.
    dialogs.answer_teams(NAMES);
    VelundraApp app(AppServices{&dialogs, &clock, &cues, virtual_controllers(), state, state});
    if (!app.start()) return 2;
    // Polls the file every 100 microseconds and gives up after 10 seconds. A line "saved n" is
    // printed only once the file compares equal to the quiz, so whoever reads it may rely on
    // change n being on disk, even if the process is killed right after.
    const auto saved = [&](int n) {
        QElapsedTimer waited;
        waited.start();
        while (on_disk(state) != app.quiz().snapshot()) {
            if (waited.elapsed() > 10000) return false;
            QThread::usleep(100);
        }
        std::printf("saved %d\n", n);
        // stdout is a pipe here and so fully buffered: without the flush the line would stay in
        // the child, and the parent would wait for it in vain.
        std::fflush(stdout);
        return true;
    };
    // The untouched quiz counts as a state of its own, so a kill before the first change has
    // something to be checked against.
    if (!saved(0)) return 3;
    // A fifth argument stops the script after that many changes.
    const int steps = argc > 4 ? QByteArray(argv[4]).toInt() : int(SCRIPT.size());
    // n counts changes, so change n is SCRIPT[n - 1]. The caller must give a count from 0 to
    // SCRIPT.size(); 0 skips the loop and leaves the freshly set up quiz.
    for (int n = 1; n <= steps; ++n) {
        SCRIPT[n - 1](app.quiz());
        // saved() runs no event loop while it polls, so whatever the change has queued is handled
        // before the wait begins.
        QCoreApplication::processEvents();
        if (!saved(n)) return 3;
    }
    // Waits for its end.
    return QApplication::exec();
}

} // namespace

// Runs the whole program against temporary state directories with scripted dialogs, and checks
// three things against each other: the quiz in memory, the recovery file on disk and what the
// windows show. A restart is a second AppFixture on the same directory, made after the first is
// destroyed so that the lock is free. Qt Test runs the private slots, feeding a slot from its
// namesake ending in _data. bank_dir_ is the only member they share.
class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Needs the QApplication that main() has already made, the same order as in
        // scripted_quiz().
        VelundraApp::prepare_toolkit();
        bank_dir_.emplace(BANK);
    }
    void cleanupTestCase() { bank_dir_.reset(); }

    void closing_asks_only_with_scores_or_stakes_in_play_data()
    {
        // play is a list of steps separated by ", ", in the words the test below matches. A number
        // after a space is the step's argument, as in "stake 150".
        QTest::addColumn<QString>("play");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing played yet") << "" << false;
        QTest::newRow("a score in play") << "wrong" << true;
        // "right" takes the team to 100 and "edit 0" back to 0. What decides is the score at the
        // moment of closing, not whether something was ever played.
        QTest::newRow("a score brought back to 0") << "right, edit 0" << false;
        QTest::newRow("a score undone") << "right, undo" << false;
        QTest::newRow("a stake in play") << "switch, stake 150" << true;
        QTest::newRow("a stake of 0") << "switch, stake 0" << false;
    }

    void closing_asks_only_with_scores_or_stakes_in_play()
    {
        QFETCH(QString, play);
        QFETCH(bool, asks);
        AppFixture f(NAMES);
        Quiz& quiz = f.quiz();
        // Skipping empty parts makes the first row, with nothing to play, run no step at all.
        for (const QString& step : play.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            // The part after the first space: "stake 150" gives 150. A step without one, such as
            // "undo", gives 0, which its branch does not use.
            const Score number = step.section(QLatin1Char(' '), 1).toLongLong();
            if (step == QLatin1String("wrong")) quiz.process_answer(1, false);
            if (step == QLatin1String("right")) quiz.process_answer(1, true);
            if (step.startsWith(QLatin1String("edit"))) quiz.set_score(1, number);
            if (step == QLatin1String("undo")) quiz.undo();
            if (step == QLatin1String("switch")) quiz.toggle_mode();
            if (step.startsWith(QLatin1String("stake"))) quiz.set_wager(2, number);
        }
        // Shows that a recovery file really exists before the window is closed. Without this, the
        // check at the end that it is gone would pass even if it had never been written.
        f.app->recovery()->flush();
        QVERIFY(on_disk(f.state_dir()) == quiz.snapshot());
        f.dialogs.answer_integer(0); // "Akhiri", if asked

        close_from_window_manager(f.ui.root);

        // The setup asked 1 + 3 questions, the team count and three names. Dropping those four
        // leaves what closing the window asked.
        const QStringList asked = asked_of(f.dialogs).mid(1 + NAMES.size());
        const QString folder = QDir(f.documents.path()).filePath(QStringLiteral("Velundra"));
        QCOMPARE(asked, asks ? QStringList{QStringLiteral("choice: Velundra / Akhiri kuis? / Hasil "
                                                          "akan disimpan di %1 / Akhiri|Batal")
                                               .arg(folder)}
                             : QStringList{});
        // Ended by the operator: both windows gone, and nothing left to resume.
        QVERIFY(!f.ui.root->isVisible());
        QVERIFY(!f.ui.display_window->isVisible());
        QVERIFY(!QFileInfo::exists(recovery_path(f.state_dir())));
    }

    void batal_keeps_both_windows_the_file_and_the_keys()
    {
        AppFixture f(NAMES);
        activate(f.ui.root);
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Benar")), Qt::LeftButton);
        // The click moves the focus into the caption entry, where a digit would be typed as text.
        // The end of the test presses Key_2 and expects a buzz, so the focus must have gone back
        // from the entry by then.
        QTest::mouseClick(f.ui.entry_info, Qt::LeftButton);
        f.app->recovery()->flush();
        QVERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());
        // Answers are button indices: in "Akhiri|Batal", 0 ends the quiz and 1 cancels.
        f.dialogs.answer_integer(1);

        close_from_window_manager(f.ui.root);

        QCOMPARE(f.dialogs.asked.last().title, QStringLiteral("Velundra"));
        QVERIFY(f.ui.root->isVisible());
        QVERIFY(f.ui.display_window->isVisible());
        QCOMPARE(f.ui.score_labels_control[0]->text(), QStringLiteral("100"));
        QCOMPARE(f.ui.display_labels_score[0]->text(), QStringLiteral("100"));
        QVERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());
        // Nothing answered counts as "Batal" too.
        close_from_window_manager(f.ui.root);
        QVERIFY(f.ui.root->isVisible());

        activate(f.ui.root);
        // Sent to whichever window has the focus, as a real key press would be. Key_2 belongs to
        // the second team, index 1.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QCOMPARE(f.ui.lbl_buzz_control->text(), QStringLiteral("BEL: Beta"));
    }

    void a_quit_from_outside_never_waits_and_keeps_the_file()
    {
        AppFixture f(NAMES);
        // A score in play matters here: the file is kept because there is something to resume, and
        // it is also the case in which closing the window by hand would ask.
        f.quiz().process_answer(2, false);
        f.app->recovery()->flush();
        QVERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());
        const qsizetype asked = f.dialogs.asked.size();
        // Queued with a delay of 0 so that it fires once exec() is running; quit() has no effect
        // before there is a loop to leave.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // If the quit is held up, by a dialog for instance, this ends the loop with code 1 after
        // five seconds, so that the comparison with 0 fails instead of the test hanging.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        QCOMPARE(f.dialogs.asked.size(), asked);
        QVERIFY(!f.ui.root->isVisible());
        QVERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());
    }

    void the_panel_says_while_the_quiz_is_not_on_disk()
    {
        const QString not_kept = QStringLiteral("Pemulihan: tidak tersimpan");
        AppFixture f(NAMES);
        const QString path = recovery_path(f.state_dir());
        // Waits for the writes of the start, so that none of them can put the file back while it
        // is being swapped for a directory.
        f.app->recovery()->flush();
        QVERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());
        QCOMPARE(f.ui.status(ControlPanel::Status::Recovery), QString());

        // A directory where the file goes: every write fails until it is gone.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        {
            StderrCapture quiet;
            f.quiz().process_answer(0, true);
            QTRY_COMPARE(f.ui.status(ControlPanel::Status::Recovery), not_kept);
            QVERIFY(QDir(path).removeRecursively());
            // The line on the panel follows the outcome of writes, so it takes another change,
            // whose write succeeds, to clear it.
            f.quiz().process_answer(1, true);
            QTRY_COMPARE(f.ui.status(ControlPanel::Status::Recovery), QString());
        }
        f.app->recovery()->flush();
        QVERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());

        // A second Velundra on a directory already held keeps nothing, and says so from the
        // start.
        QTemporaryDir held;
        // Stands in for the other running program: it holds the directory's lock for as long as it
        // lives, which is the rest of this test. It must be made before the fixture, or the
        // fixture would get the lock.
        RecoveryFile first(held.path());
        StderrCapture quiet;
        AppFixture second(AppFixture::Restart{held.path()}, NAMES);
        QVERIFY(second.started);
        QTRY_COMPARE(second.ui.status(ControlPanel::Status::Recovery), not_kept);
        // The warning comes first, before the setup asks anything, so the operator knows from the
        // start that this quiz will not be resumed.
        QCOMPARE(asked_of(second.dialogs).constFirst(),
                 QStringLiteral("warn: Pemulihan / Velundra lain sedang berjalan; kuis ini tidak "
                                "akan dipulihkan. /  / "));
        QCOMPARE(second.dialogs.warnings().size(), 1);

        // A state directory that cannot be made keeps nothing either.
        QTemporaryFile blocker;
        QVERIFY(blocker.open());
        // A path below an ordinary file cannot be created by anyone. Taking away permissions
        // instead would not stop a test run as root.
        const QString nowhere = QDir(blocker.fileName()).filePath(QStringLiteral("velundra"));
        AppFixture third(AppFixture::Restart{nowhere}, NAMES);
        QVERIFY(third.started);
        QCOMPARE(third.ui.status(ControlPanel::Status::Recovery), not_kept);
        QCOMPARE(asked_of(third.dialogs).constFirst(),
                 QStringLiteral("warn: Pemulihan / Folder pemulihan %1 tidak dapat dibuat; kuis "
                                "ini tidak akan dipulihkan. /  / ")
                     .arg(nowhere));

        // A lock that is no file: the operator is told which, to put it right.
        QTemporaryDir odd;
        const QString lock = QDir(odd.path()).filePath(QStringLiteral("recovery.lock"));
        // A directory in the lock's place: it is there, but cannot be opened for writing as a
        // file.
        QVERIFY(QDir().mkpath(lock));
        AppFixture fourth(AppFixture::Restart{odd.path()}, NAMES);
        QVERIFY(fourth.started);
        QCOMPARE(fourth.ui.status(ControlPanel::Status::Recovery), not_kept);
        QCOMPARE(asked_of(fourth.dialogs).constFirst(),
                 QStringLiteral("warn: Pemulihan / Kunci pemulihan %1 tidak dapat dipakai; kuis "
                                "ini tidak akan dipulihkan. /  / ")
                     .arg(lock));

        // A torn one, as a power cut leaves it, is taken over without a word.
        QTemporaryDir torn;
        // The length is given explicitly because the first byte is NUL, which would otherwise end
        // the string and leave an empty file.
        QVERIFY(write_file(QDir(torn.path()).filePath(QStringLiteral("recovery.lock")),
                           QByteArray("\x00\xff\x13\x37", 4)));
        AppFixture fifth(AppFixture::Restart{torn.path()}, NAMES);
        QVERIFY(fifth.started);
        QCOMPARE(fifth.dialogs.warnings().size(), 0);
        // No warning alone would not prove that the lock was taken over. A change that reaches the
        // disk does.
        fifth.quiz().process_answer(0, true);
        fifth.app->recovery()->flush();
        QVERIFY(on_disk(torn.path()) == fifth.quiz().snapshot());
        QCOMPARE(fifth.ui.status(ControlPanel::Status::Recovery), QString());
    }

    // The rows come from a helper shared by the tests of failing writes. They supply the columns
    // fetched below: which fault strikes, how far into the write, whether the old file survives,
    // and the words the message must contain.
    void a_write_that_fails_keeps_the_old_file_and_says_so_data() { full_disk_table(); }

    void a_write_that_fails_keeps_the_old_file_and_says_so()
    {
        QFETCH(FullDisk::Fault, fault);
        QFETCH(double, full_at);
        QFETCH(bool, old_kept);
        QFETCH(QString, problem);
        // The fixture is handed the address of disk and the path of state, so both are declared
        // before it and destroyed after it.
        FullDisk disk;
        QTemporaryDir state;
        AppFixture f(AppFixture::Restart{state.path(), 0, &disk}, NAMES);
        QVERIFY(f.started);
        RecoveryFile& file = *f.app->recovery();
        f.quiz().set_score(0, 100);
        QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == f.quiz().snapshot(), DISK_WAIT);
        // The state is already on disk, but the writer may not be done yet. The flush makes sure
        // nothing from before is still being written when the fault is switched on.
        file.flush();
        const QByteArray old = read_file(recovery_path(state.path()));
        const qsizetype asked = f.dialogs.asked.size();

        // The same number of digits: the failing write is as long as the last one.
        disk.room = std::min<qint64>(old.size() - 1, qint64(double(old.size()) * full_at));
        // room stops at one byte less than the file: for 400 bytes, a full_at of 0.5 gives 200 and
        // a full_at of 1 gives 399, so even the last case falls short. The fault is switched on
        // after room is set, so that no write meets it with the wrong limit.
        disk.fault = fault;
        StderrCapture quiet;
        f.quiz().set_score(0, 200);
        file.flush();
        // flush() waits for the write, but the warning reaches the window through the event loop,
        // hence the retrying comparison.
        QTRY_COMPARE(f.dialogs.warnings().size(), 1);
        const ScriptedDialogs::Asked warned = f.dialogs.asked.at(asked);
        QCOMPARE(warned.kind, QStringLiteral("warn"));
        QCOMPARE(warned.title, QStringLiteral("Pemulihan"));
        QVERIFY2(
            warned.prompt.startsWith(QStringLiteral("Kuis tidak dapat disimpan untuk pemulihan: ")),
            qPrintable(warned.prompt));
        QVERIFY2(warned.prompt.contains(problem), qPrintable(warned.prompt));
        QCOMPARE(f.ui.status(ControlPanel::Status::Recovery),
                 QStringLiteral("Pemulihan: tidak tersimpan"));
        // Some faults strike after the new file has been renamed into place. The save is then
        // reported as failed all the same, but what is on disk is the new file, whole, and so
        // equal to the quiz.
        if (old_kept)
            QCOMPARE(read_file(recovery_path(state.path())), old);
        else
            QVERIFY(on_disk(state.path()) == f.quiz().snapshot());
        // A temporary file that could not be completed has been removed again.
        QCOMPARE(entries(state.path()), FILE_AND_LOCK);

        // While it goes on failing, the foot says so and no warning comes again.
        f.quiz().set_score(1, 300);
        file.flush();
        // What the write told this thread, it told before flush() returned: handled by now.
        flush_events();
        QCOMPARE(f.dialogs.warnings().size(), 1);
        if (old_kept) QCOMPARE(read_file(recovery_path(state.path())), old);

        disk.fault = FullDisk::Fault::None;
        // Recovery needs no action by the operator: the next change is written as usual, with the
        // scores of the failed writes in it, since the file holds the whole quiz and not a list of
        // changes.
        f.quiz().set_score(2, 50);
        QTRY_COMPARE(f.ui.status(ControlPanel::Status::Recovery), QString());
        QVERIFY(on_disk(state.path()) == f.quiz().snapshot());
        QCOMPARE(entries(state.path()), FILE_AND_LOCK);
        QCOMPARE(f.dialogs.warnings().size(), 1);
        // The warning handed the keys back to the buzzers.
        activate(f.ui.root);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
    }

    void a_results_save_that_fails_keeps_each_file_whole_and_says_so_data()
    {
        // The file names given here become the column file, which tells the test which of the two
        // outputs the disk refuses.
        full_disk_table({QStringLiteral("pdf"), QStringLiteral("csv")});
    }

    // The results go through the same careful write: each of the PDF and the CSV is the new one,
    // whole, or the one saved before, never a torn or empty file, and the operator is told.
    void a_results_save_that_fails_keeps_each_file_whole_and_says_so()
    {
        QFETCH(FullDisk::Fault, fault);
        QFETCH(double, full_at);
        QFETCH(bool, old_kept);
        QFETCH(QString, problem);
        QFETCH(QString, file);
        FullDisk disk;
        QTemporaryDir state;
        AppFixture f(AppFixture::Restart{state.path(), 0, &disk}, NAMES);
        QVERIFY(f.started);
        const QString pdf = f.documents.filePath(QStringLiteral("hasil.pdf"));
        const QString csv = f.documents.filePath(QStringLiteral("hasil.csv"));
        const QString failing = file == QLatin1String("pdf") ? pdf : csv;
        // The path is queued before the action is triggered, because the dialog asks for it during
        // trigger(). Only the PDF is named; the CSV goes beside it under the same base name,
        // hasil.csv.
        const auto save = [&f, &pdf] {
            f.dialogs.answer_text(pdf);
            f.ui.action("act_save_results")->trigger();
        };
        f.quiz().process_answer(0, true);
        save();
        // What the first, undisturbed save left. The files are compared with these bytes after the
        // failed one.
        const QByteArray old_pdf = read_file(pdf);
        const QByteArray old_csv = read_file(csv);
        QVERIFY(old_pdf.startsWith("%PDF-") && old_csv.contains("Benar"));

        f.quiz().process_answer(1, false);
        f.app->recovery()->flush();
        // Worked out from the quiz and the history before the save. Nothing changes either of them
        // until the end of the test, so the same bytes are expected from both later saves.
        const QByteArray new_csv = results::csv(f.quiz(), f.app->history().events());
        // Limits the fault to names with this ending, so that the other output and the recovery
        // file are written normally.
        disk.only = QStringLiteral(".") + file;
        // Measured by the failing file as it was saved before. The 1 taken off keeps it short at a
        // full_at of 1 as well: 1000 bytes give 999.
        disk.room = qint64(double(read_file(failing).size()) * full_at) - 1;
        disk.fault = fault;
        const qsizetype asked = f.dialogs.warnings().size();
        const QString before = f.ui.status(ControlPanel::Status::Results);
        save();
        // The save is finished when trigger() returns, so the fault can be lifted here, before the
        // checks and the second save.
        disk.fault = FullDisk::Fault::None;

        const QList<ScriptedDialogs::Asked> warned = f.dialogs.warnings().mid(asked);
        QCOMPARE(warned.size(), 1);
        QCOMPARE(warned[0].title, QStringLiteral("Simpan Hasil"));
        QVERIFY2(warned[0].prompt.startsWith(
                     QStringLiteral("Hasil tidak dapat disimpan:\n%1: ").arg(failing)),
                 qPrintable(warned[0].prompt));
        QVERIFY2(warned[0].prompt.contains(problem), qPrintable(warned[0].prompt));
        // Not said to be saved.
        QCOMPARE(f.ui.status(ControlPanel::Status::Results), before);
        // The file the disk failed is the old one, or, once renamed, the new one whole; the CSV
        // is not written after a PDF that failed.
        const bool pdf_new = file == QLatin1String("csv") || !old_kept;
        if (pdf_new) {
            QVERIFY(read_file(pdf) != old_pdf);
            QVERIFY(read_file(pdf).startsWith("%PDF-"));
            // A PDF ends with this marker, perhaps followed by a line break, so finding it last
            // shows that the file was not cut off.
            QVERIFY(read_file(pdf).trimmed().endsWith("%%EOF"));
        } else {
            QCOMPARE(read_file(pdf), old_pdf);
        }
        // Three of the four cases leave the old CSV: a row for the PDF stops before the CSV is
        // reached, even if the new PDF is already in place, and a CSV refused before its rename is
        // untouched. Only a CSV refused after its rename is new.
        QCOMPARE(read_file(csv), file == QLatin1String("csv") && !old_kept ? new_csv : old_csv);
        // No temporary file is left beside them.
        QCOMPARE(QDir(f.documents.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 (QStringList{QStringLiteral("hasil.csv"), QStringLiteral("hasil.pdf")}));

        // Once the disk takes them again, they are saved.
        save();
        // Still the one warning of the failed save; the save that works adds none.
        QCOMPARE(f.dialogs.warnings().size(), asked + 1);
        QCOMPARE(read_file(csv), new_csv);
        // The warning handed the keys back to the buzzers.
        activate(f.ui.root);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_3);
        QCOMPARE(f.quiz().buzzed_team(), 2);
    }

    void a_history_write_that_fails_keeps_whole_lines_and_says_so_data()
    {
        full_disk_table({QStringLiteral("history.jsonl")}, true);
    }

    // The journal is appended to: a write that fails leaves it as it was, line for line, and is
    // shown as the recovery file's is, at the foot and in the strip; its lines go with the next
    // write, so that the history misses no event and holds none twice.
    void a_history_write_that_fails_keeps_whole_lines_and_says_so()
    {
        QFETCH(FullDisk::Fault, fault);
        QFETCH(double, full_at);
        QFETCH(QString, problem);
        QFETCH(QString, file);
        FullDisk disk;
        QTemporaryDir state;
        AppFixture f(AppFixture::Restart{state.path(), 0, &disk}, NAMES);
        QVERIFY(f.started);
        // Events of the same kind at the same time make lines of the same length.
        f.wall_time = 1'800'000'000'000;
        HistoryJournal& journal = *f.app->journal();
        f.quiz().set_score(0, 100);
        journal.flush();
        const QByteArray old = read_file(journal.path());
        // Length of the last line with its newline. The search starts before the final newline:
        // for "aaaa\nbbbbbb\n", 12 bytes, it finds index 4, and 12 - 4 - 1 = 7. With a single line
        // nothing is found, and -1 gives the whole size.
        const qsizetype line = old.size() - old.lastIndexOf('\n', old.size() - 2) - 1;
        QVERIFY(old.endsWith('\n') && line > 10);
        const qsizetype asked = f.dialogs.asked.size();

        disk.only = file;
        // Counted against one line and not the whole file, because the journal is appended to. The
        // next event makes a line of the same length, so a limit of at most line - 1 is sure to
        // cut it short.
        disk.room = std::min<qint64>(line - 1, qint64(double(line) * full_at));
        disk.fault = fault;
        StderrCapture quiet;
        f.quiz().set_score(0, 200);
        journal.flush();
        QTRY_COMPARE(f.ui.status(ControlPanel::Status::History),
                     QStringLiteral("Riwayat: tidak tersimpan"));
        const QString warned = f.ui.warning(ControlPanel::Warning::History);
        QVERIFY2(warned.startsWith(QStringLiteral("Riwayat gagal disimpan: ")), qPrintable(warned));
        QVERIFY2(warned.contains(problem), qPrintable(warned));
        // Byte for byte the old journal: a piece of a line that did get written has been taken off
        // again, so a reader never meets half an event.
        QCOMPARE(read_file(journal.path()), old);
        QCOMPARE(entries(state.path()), FILE_AND_LOCK);
        // The recovery file's own warning and dialog are for the recovery file.
        QCOMPARE(f.ui.status(ControlPanel::Status::Recovery), QString());
        QCOMPARE(f.dialogs.asked.size(), asked);

        // While it goes on failing, the file stays as it was.
        f.quiz().set_score(1, 300);
        journal.flush();
        QCOMPARE(read_file(journal.path()), old);

        disk.fault = FullDisk::Fault::None;
        f.quiz().set_score(2, 50);
        QTRY_COMPARE(f.ui.status(ControlPanel::Status::History), QString());
        QCOMPARE(f.ui.warning(ControlPanel::Warning::History), QString());
        journal.flush();
        // The lines for the scores 200 and 300 were refused earlier and must have gone in together
        // with the one for 50. Comparing the parsed journal with the events in memory finds a
        // missing line, a doubled one and a wrong order alike.
        QCOMPARE(history::from_journal(read_file(journal.path()), NAMES.size()),
                 f.app->history().events());
        QVERIFY(read_file(journal.path()).endsWith('\n'));
        QCOMPARE(entries(state.path()), FILE_AND_LOCK);
        QCOMPARE(f.dialogs.asked.size(), asked);
    }

    void an_editor_save_that_fails_keeps_the_old_bank_and_says_so_data() { full_disk_table(); }

    // The bank's editor saves through the same careful write: the bank on disk is the old one
    // byte for byte (or, once renamed, the new one whole), the editor says the save failed and
    // stays unsaved, and once the disk takes it again a save works.
    void an_editor_save_that_fails_keeps_the_old_bank_and_says_so()
    {
        QFETCH(FullDisk::Fault, fault);
        QFETCH(double, full_at);
        QFETCH(bool, old_kept);
        QFETCH(QString, problem);
        FullDisk disk;
        QTemporaryDir state;
        // A bank of its own, since this test overwrites it; bank_dir_ is shared with other tests
        // and has to stay as it is.
        const WorkDir bank(bank_named(QStringLiteral("lama"), 3));
        AppFixture f(AppFixture::Restart{state.path(), 0, &disk, bank.bank_path()}, NAMES);
        QVERIFY(f.started);
        const QByteArray old = read_file(bank.bank_path());
        f.ui.action("action_edit_bank")->trigger();
        BankEditor* editor = f.editor_menu()->editor();
        QVERIFY(editor);
        // Rows count from 0, so this is "lama soal 2?", the question that the quiz is checked for
        // further down.
        editor->select_rows({1});
        editor->form()->question_field()->setPlainText(QStringLiteral("Soal yang baru?"));
        // Taken from the editor's model after the edit and before the save: the exact bytes that a
        // successful save has to produce. Typing in the form must therefore reach the model at
        // once.
        const QByteArray fresh = question_file_bytes(editor->model().questions(), bank.path());

        disk.only = QStringLiteral("soal.json");
        disk.room = qint64(double(fresh.size()) * full_at) - 1;
        disk.fault = fault;
        const qsizetype asked = f.dialogs.warnings().size();
        editor->action(QStringLiteral("editor_save"))->trigger();
        disk.fault = FullDisk::Fault::None;

        const QList<ScriptedDialogs::Asked> warned = f.dialogs.warnings().mid(asked);
        QCOMPARE(warned.size(), 1);
        QCOMPARE(warned[0].title, QStringLiteral("Simpan Soal"));
        QVERIFY2(warned[0].prompt.startsWith(
                     QStringLiteral("Soal tidak dapat disimpan:\n%1: ").arg(bank.bank_path())),
                 qPrintable(warned[0].prompt));
        QVERIFY2(warned[0].prompt.contains(problem), qPrintable(warned[0].prompt));
        // After a failed save the editor must go on counting as modified, even where the new bytes
        // did land on disk, so that the operator can save again.
        QVERIFY(editor->modified());
        QVERIFY(editor->isWindowModified());
        QCOMPARE(read_file(bank.bank_path()), old_kept ? old : fresh);
        // No temporary file is left beside it.
        QCOMPARE(QDir(bank.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("soal.json")});
        // The quiz goes on with the bank it had.
        QCOMPARE(f.quiz().questions().at(1).tanya, QStringLiteral("lama soal 2?"));

        // Nothing was edited in between, so the second save has to write the same bytes as the
        // first one tried to.
        editor->action(QStringLiteral("editor_save"))->trigger();
        QCOMPARE(f.dialogs.warnings().size(), asked + 1);
        QCOMPARE(read_file(bank.bank_path()), fresh);
        QVERIFY(!editor->modified());
    }

    void pemulihan_names_the_teams_their_scores_and_the_time_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<Score>>("scores");
        QTest::addColumn<QDateTime>("saved");
        QTest::addColumn<QString>("question_file");
        QTest::addColumn<QString>("detail");
        // A quiz saved today is shown with the time alone, one from another day with the date as
        // well. Seconds are dropped and not rounded: 14:32:59 is shown as 14:32.
        const QDate today = QDate::currentDate();
        QTest::newRow("today")
            << NAMES << QList<Score>{300, 150, 0} << QDateTime(today, QTime(14, 32, 59))
            << "/srv/kuis/round2.json"
            << QString::fromUtf8(
                   "Alfa 300 · Beta 150 · Gamma 0 — disimpan 14:32\nSoal: round2.json");
        // Names with markup, a double space and an ampersand must come out just as they were
        // typed, and the scores include a negative one and SCORE_LIMIT. Of the question file's
        // path only the last part is shown.
        QTest::newRow("another day, scores below zero, names as typed")
            << QStringList{QStringLiteral("<b>SMA 1</b>"), QStringLiteral("Tim  &2")}
            << QList<Score>{-50, SCORE_LIMIT} << QDateTime(QDate(2026, 3, 7), QTime(9, 5))
            << "/srv/kuis/soal.json"
            << QString::fromUtf8("<b>SMA 1</b> -50 · Tim  &2 %1 — disimpan 07/03/2026 09:05\n"
                                 "Soal: soal.json")
                   .arg(SCORE_LIMIT);
        QTest::newRow("a file that names no question file")
            << NAMES << QList<Score>{1, 2, 3} << QDateTime(today, QTime(8, 0)) << ""
            << QString::fromUtf8("Alfa 1 · Beta 2 · Gamma 3 — disimpan 08:00");
    }

    void pemulihan_names_the_teams_their_scores_and_the_time()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<Score>, scores);
        QFETCH(QDateTime, saved);
        QFETCH(QString, question_file);
        QFETCH(QString, detail);
        // Written by hand instead of by a played quiz, so that the row can choose the names, the
        // scores and above all the time of saving.
        recovery::Record record;
        record.quiz.names = names;
        // Needs one standing per name, in the same order, since the message pairs them by
        // position.
        for (Score score : scores)
            record.quiz.standings.teams << TeamStanding{score, 0, StakeStatus::Untouched};
        record.question_file = question_file;
        record.saved = saved;
        QTemporaryDir state;
        QVERIFY(write_file(recovery_path(state.path()), recovery::to_json(record)));

        // The 0 answers the question whether to go on: button 0 is "Lanjutkan", 1 is "Mulai Baru".
        // No team names are passed because a resumed quiz asks for none.
        AppFixture again(AppFixture::Restart{state.path(), 0});
        QVERIFY(again.started);
        QCOMPARE(asked_of(again.dialogs).constFirst(),
                 QStringLiteral("choice: Pemulihan / Kuis sebelumnya terhenti. Lanjutkan? / %1 / "
                                "Lanjutkan|Mulai Baru")
                     .arg(detail));
    }

    void lanjutkan_puts_the_last_quiz_back_into_both_windows()
    {
        QTemporaryDir state;
        QMap<QString, QString> before;
        QuizSnapshot snapshot;
        {
            // Lives in a block of its own: the second start needs the directory's lock, which this
            // one holds until it is destroyed.
            AppFixture first(AppFixture::Restart{state.path()}, NAMES);
            QVERIFY(first.started);
            ControlPanel& panel = *first.app->control_panel();
            first.quiz().process_answer(1, true);
            // Queued for the dialog that manual_edit() opens on the next line. It makes Gamma -75,
            // as the resume question later lists it beside Alfa 0 and Beta 100.
            first.dialogs.answer_integer(-75);
            panel.team_groups().manual_edit(2);
            first.quiz().toggle_mode();
            first.dialogs.answer_integer(400);
            panel.team_groups().set_wager_amount(0);
            first.quiz().next_question();
            first.quiz().next_question();
            first.ui.entry_info->setText(QStringLiteral("final <b>&</b>"));
            panel.system_group().update_info_text();
            // A shown question and a buzz are set on purpose just before the end. Neither belongs
            // to what is kept, and the checks after the restart expect both to be gone.
            first.quiz().show_question();
            first.buzz(0);
            QCoreApplication::processEvents();
            before = kept_on_screen(first);
            // Taken before the wait, so the file is compared with the same state that was just
            // read from the windows.
            snapshot = first.quiz().snapshot();
            QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == snapshot, DISK_WAIT);
        }

        AppFixture again(AppFixture::Restart{state.path(), 0});
        QVERIFY(again.started);
        const QStringList asked = asked_of(again.dialogs);
        // One dialog in all: after "Lanjutkan" neither the team count nor the names are asked for.
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].startsWith(QString::fromUtf8(
                     "choice: Pemulihan / Kuis sebelumnya terhenti. Lanjutkan? / Alfa 0 · Beta 100 "
                     "· Gamma -75 — disimpan ")),
                 qPrintable(asked[0]));
        QVERIFY2(asked[0].endsWith(QStringLiteral("\nSoal: soal.json / Lanjutkan|Mulai Baru")),
                 qPrintable(asked[0]));
        QCOMPARE(kept_on_screen(again), before);
        QVERIFY(again.quiz().snapshot() == snapshot);
        // The caption entry holds the caption in use, so "Update Teks" does not undo it.
        QCOMPARE(again.ui.entry_info->text(), QStringLiteral("FINAL <B>&</B>"));
        QTest::mouseClick(again.ui.button(QStringLiteral("Update Teks")), Qt::LeftButton);
        QCOMPARE(again.ui.lbl_info_display->text(), QStringLiteral("FINAL <B>&</B>"));
        // What belongs to the moment starts as at any start.
        QVERIFY(!again.quiz().question_shown());
        QVERIFY(!again.quiz().buzzer_locked());
        QCOMPARE(again.ui.lbl_buzz_control->text(), QString());
        QCOMPARE(again.ui.lbl_question_display->text(), QString());
        QVERIFY(!again.quiz().can_undo());
        QCOMPARE(again.ui.lbl_last_control->text(), QString());
        // And it goes on being kept.
        again.quiz().process_answer(2, true);
        QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == again.quiz().snapshot(), DISK_WAIT);
    }

    void mulai_baru_starts_as_today_and_the_new_quiz_replaces_the_old()
    {
        QTemporaryDir state;
        {
            AppFixture first(AppFixture::Restart{state.path()}, NAMES);
            first.quiz().process_answer(1, true);
            QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == first.quiz().snapshot(), DISK_WAIT);
        }
        // The 1 picks "Mulai Baru". Two teams instead of three, so a leftover of the old quiz
        // would show in the count.
        AppFixture fresh(AppFixture::Restart{state.path(), 1},
                         {QStringLiteral("Merah"), QStringLiteral("Biru")});
        QVERIFY(fresh.started);
        const QStringList asked = asked_of(fresh.dialogs);
        // The resume question, the team count and two names.
        QCOMPARE(asked.size(), 4);
        QVERIFY(asked[0].startsWith(QStringLiteral("choice: Pemulihan")));
        QVERIFY(asked[1].startsWith(QStringLiteral("integer: Setup Awal")));
        QCOMPARE(fresh.quiz().team_count(), 2);
        QCOMPARE(fresh.ui.score_labels_control[1]->text(), QStringLiteral("0"));
        QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == fresh.quiz().snapshot(), DISK_WAIT);
        // The new quiz can be read from the file before its writer is done, so the flush comes
        // before the directory is listed.
        fresh.app->recovery()->flush();
        QCOMPARE(entries(state.path()), FILE_AND_LOCK);
    }

    void a_resume_reads_the_question_file_it_ran_on_data()
    {
        // named says whether the second start is given lain.json as its question file; kind is the
        // format in which round2 is stored.
        QTest::addColumn<bool>("named");
        QTest::addColumn<QString>("kind");
        QTest::newRow("whatever the command line names") << true << "json";
        QTest::newRow("and not the soal.json of where it starts") << false << "json";
        QTest::newRow("a spreadsheet is read again as one") << true << "xlsx";
        QTest::newRow("and a CSV") << false << "csv";
    }

    // The quiz ran on round2.json, opened with "Buka Soal…"; the next start names another.
    void a_resume_reads_the_question_file_it_ran_on()
    {
        QFETCH(bool, named);
        QFETCH(QString, kind);
        QTemporaryDir state;
        QTemporaryDir files;
        const QString other = files.filePath(QStringLiteral("lain.json"));
        const QString round2 = files.filePath(QStringLiteral("round2.") + kind);
        QVERIFY(write_file(other, bank_named(QStringLiteral("lain"), 2)));
        QByteArray bank = bank_named(QStringLiteral("round2"), 16);
        if (kind != QLatin1String("json")) {
            // Spreadsheet and CSV are made from the same JSON bank, so the checks below hold for
            // the three formats alike and a difference can only come from reading the file.
            const QList<TableRow> table =
                table_from_questions(parse_question_file(bank).questions, files.path());
            bank = kind == QLatin1String("xlsx") ? *write_xlsx(table) : write_csv(table);
        }
        QVERIFY(write_file(round2, bank));
        {
            AppFixture first(AppFixture::Restart{state.path(), 0, nullptr, other}, NAMES);
            QVERIFY(first.started);
            QTRY_COMPARE_WITH_TIMEOUT(record_on_disk(state.path())->question_file, other,
                                      DISK_WAIT);
            // The first run starts on lain.json and changes to round2 while running, so the record
            // has to follow the file in use and not the one given at the start.
            first.dialogs.answer_text(round2);
            first.app->questions().open_question_file();
            // Two steps lead to index 2, shown as "Soal 3 / 16". lain.json has just 2 questions,
            // so reading the wrong file could not bring this question back.
            first.quiz().next_question();
            first.quiz().next_question();
            first.quiz().process_answer(0, true);
            QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == first.quiz().snapshot(), DISK_WAIT);
            QCOMPARE(record_on_disk(state.path())->question_file, round2);
        }

        AppFixture again(AppFixture::Restart{state.path(), 0, nullptr, named ? other : QString()});
        QVERIFY(again.started);
        const QStringList asked = asked_of(again.dialogs);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(
            asked[0].endsWith(QStringLiteral("\nSoal: round2.%1 / Lanjutkan|Mulai Baru").arg(kind)),
            qPrintable(asked[0]));
        QCOMPARE(again.app->questions().question_file(), round2);
        QCOMPARE(again.ui.lbl_q_counter->text(), QStringLiteral("Soal 3 / 16"));
        QCOMPARE(again.quiz().current_question().tanya, QStringLiteral("round2 soal 3?"));
        QCOMPARE(again.ui.score_labels_control[0]->text(), QStringLiteral("100"));
        // It goes on naming it, and F5 reads it again.
        again.quiz().process_answer(1, true);
        QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == again.quiz().snapshot(), DISK_WAIT);
        QCOMPARE(record_on_disk(state.path())->question_file, round2);
    }

    void a_resume_whose_question_file_is_gone_says_so_and_asks_for_it_data()
    {
        // gone says what is at the recorded path when the quiz is resumed, chosen whether the
        // operator picks a replacement or cancels the file dialog.
        QTest::addColumn<QString>("gone");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("deleted, another chosen") << "deleted" << true;
        QTest::newRow("a directory in its place, another chosen") << "directory" << true;
        QTest::newRow("a FIFO in its place, another chosen") << "fifo" << true;
        QTest::newRow("deleted, the choice cancelled") << "deleted" << false;
    }

    void a_resume_whose_question_file_is_gone_says_so_and_asks_for_it()
    {
        QFETCH(QString, gone);
        QFETCH(bool, chosen);
        QTemporaryDir state;
        QTemporaryDir files;
        const QString recorded = files.filePath(QStringLiteral("babak final.json"));
        const QString replacement = files.filePath(QStringLiteral("salinan.json"));
        QVERIFY(write_file(replacement, bank_named(QStringLiteral("salinan"), 5)));
        if (gone == QLatin1String("directory")) QVERIFY(QDir().mkpath(recorded));
        // Opening a FIFO for reading blocks until somebody writes to it, so a start that opened
        // the recorded path without looking at its type first would hang here.
        if (gone == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(recorded), 0600), 0);
        recovery::Record record;
        record.quiz.names = NAMES;
        record.quiz.standings.teams = {{200, 0, StakeStatus::Untouched}, {}, {}};
        // Index 3, the fourth question. The replacement has five, so the index still fits there
        // and has to lead to "salinan soal 4?".
        record.quiz.current_q_index = 3;
        record.quiz.caption = QStringLiteral("FINAL");
        record.question_file = recorded;
        record.saved = QDateTime::currentDateTime();
        QVERIFY(write_file(recovery_path(state.path()), recovery::to_json(record)));

        // The app is given pointers to these three, so they are declared before it and outlive it.
        ScriptedDialogs dialogs;
        FakeScheduler clock;
        RecordingCues cues;
        // Answers are used up in the order of the dialogs: first 0 for "Lanjutkan", then a path or
        // a cancel for the file dialog. The warning in between takes none.
        dialogs.answer_integer(0);
        if (chosen)
            dialogs.answer_text(replacement);
        else
            dialogs.cancel();
        // The bank given here must not step in for the missing one. If it did, the cancelled case
        // would find the four questions of BANK instead of the single notice.
        VelundraApp app(
            AppServices{&dialogs, &clock, &cues, virtual_controllers(), state.path(), state.path()},
            bank_dir_->bank_path());
        QVERIFY(app.start());
        const QStringList asked = asked_of(dialogs);
        // The resume question, the warning that names the missing file, and the file dialog.
        QCOMPARE(asked.size(), 3);
        QVERIFY(asked[0].startsWith(QStringLiteral("choice: Pemulihan")));
        QCOMPARE(asked[1], QStringLiteral("warn: Pemulihan / Berkas soal kuis ini, %1, tidak ada "
                                          "atau tidak dapat dibaca.\nPilih berkas soalnya. /  / ")
                               .arg(recorded));
        // The chooser starts where the file was.
        QCOMPARE(dialogs.asked[2].kind, QStringLiteral("file"));
        QCOMPARE(dialogs.asked[2].prompt, files.path());

        // Without the file, the question comes back within the bank there is: the notice.
        QuizSnapshot expected = record.quiz;
        // The notice is a bank of one question, so the recorded index 3 comes down to 0; names,
        // scores and caption stay as they were.
        if (!chosen) expected.current_q_index = 0;
        QVERIFY(app.quiz().snapshot() == expected);
        app.recovery()->flush();
        if (chosen) {
            QCOMPARE(app.questions().question_file(), replacement);
            QCOMPARE(app.quiz().current_question().tanya, QStringLiteral("salinan soal 4?"));
        } else {
            // The notice says what is wrong, on the panel; the file stays the one to read again.
            QCOMPARE(app.questions().question_file(), recorded);
            QCOMPARE(app.quiz().questions().size(), 1);
            QVERIFY2(
                app.quiz().current_question().tanya.contains(QStringLiteral("babak final.json")),
                qPrintable(app.quiz().current_question().tanya));
        }
        // With a replacement the record changes over to it. After a cancel it goes on naming the
        // missing file, so a later start looks for that one again.
        QTRY_COMPARE_WITH_TIMEOUT(record_on_disk(state.path())->question_file,
                                  chosen ? replacement : recorded, DISK_WAIT);
        QVERIFY(record_on_disk(state.path())->quiz == expected);
    }

    // The old quiz is given up only once the new one is on disk.
    void mulai_baru_then_a_cancelled_count_keeps_the_old_quiz()
    {
        QTemporaryDir state;
        QuizSnapshot old;
        {
            AppFixture first(AppFixture::Restart{state.path()}, NAMES);
            first.quiz().process_answer(2, true);
            old = first.quiz().snapshot();
            QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == old, DISK_WAIT);
        }
        {
            // This start gets a block of its own so that the app is gone, and with it the lock,
            // before the third start on the same directory.
            ScriptedDialogs dialogs;
            FakeScheduler clock;
            RecordingCues cues;
            // Two answers: 1 for "Mulai Baru", then a cancel where the team count is asked.
            dialogs.answer_integer(1);
            dialogs.cancel();
            VelundraApp app(AppServices{&dialogs, &clock, &cues, virtual_controllers(),
                                        state.path(), state.path()});
            // Giving up the setup makes start() return false. By then the old recovery file must
            // not have been replaced or removed.
            QVERIFY(!app.start());
            QCOMPARE(asked_of(dialogs).size(), 2);
        }
        AppFixture again(AppFixture::Restart{state.path(), 0});
        QVERIFY(again.started);
        QVERIFY(again.quiz().snapshot() == old);
        QCOMPARE(again.ui.score_labels_control[2]->text(), QStringLiteral("100"));
        QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == old, DISK_WAIT);
        // The start's own write of the same quiz may still have its temporary file.
        again.app->recovery()->flush();
        QCOMPARE(entries(state.path()), FILE_AND_LOCK);
    }

    void an_unusable_file_is_set_aside_and_the_start_is_as_today_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("problem");
        QByteArray good;
        {
            recovery::Record kept;
            kept.quiz.names = {QStringLiteral("A"), QStringLiteral("B")};
            kept.quiz.standings.teams = {{100, 0, StakeStatus::Untouched}, {}};
            kept.saved = QDateTime::currentDateTime();
            good = recovery::to_json(kept);
        }
        QTest::newRow("corrupt") << "file" << QByteArray("{\"format\": \x01\x02 garbage")
                                 << "bukan JSON";
        // Without its last 20 bytes the text lacks its closing brace, so it fails as JSON and not
        // merely for a missing value.
        QTest::newRow("truncated") << "file" << good.left(good.size() - 20) << "bukan JSON";
        // Works on a copy, as replace() changes the array in place. It depends on the exact text
        // that to_json() writes: with another spacing or version number nothing would be replaced,
        // and this row would hold a perfectly good file.
        QTest::newRow("of another version")
            << "file" << QByteArray(good).replace("\"version\": 2", "\"version\": 7")
            << "versi format 7, bukan 2";
        // Neither holds the start nor sends the writes elsewhere.
        QTest::newRow("a FIFO") << "fifo" << QByteArray() << "bukan berkas biasa";
        QTest::newRow("a link to a good file") << "link" << good << "tautan simbolik";
    }

    void an_unusable_file_is_set_aside_and_the_start_is_as_today()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, problem);
        QTemporaryDir state;
        QTemporaryDir elsewhere;
        const QString path = recovery_path(state.path());
        const QString target = elsewhere.filePath(QStringLiteral("target.json"));
        if (kind == QLatin1String("file")) QVERIFY(write_file(path, bytes));
        if (kind == QLatin1String("fifo")) QCOMPARE(::mkfifo(QFile::encodeName(path), 0600), 0);
        if (kind == QLatin1String("link")) {
            QVERIFY(write_file(target, bytes));
            QVERIFY(QFile::link(target, path));
        }

        QStringList said;
        // A pointer, so that the fixture can be made inside the block that captures stderr and
        // still be used after it.
        std::unique_ptr<AppFixture> f;
        {
            StderrCapture capture;
            f = std::make_unique<AppFixture>(AppFixture::Restart{state.path()}, NAMES);
            said = capture.lines();
        }
        QVERIFY(f->started);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("cannot be used")), qPrintable(said[0]));
        // QDir::System is needed for the FIFO row, since such entries are not listed as files.
        const QStringList aside = QDir(state.path())
                                      .entryList({QStringLiteral("recovery.json.unusable-*")},
                                                 QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        // Said on screen too, with what happened and where the file went.
        const QStringList asked = asked_of(f->dialogs);
        // The warning, the team count and three names: after the file is set aside, the setup runs
        // as if there had been none.
        QCOMPARE(asked.size(), 2 + NAMES.size());
        QVERIFY2(asked[0].startsWith(
                     QStringLiteral("warn: Pemulihan / Berkas pemulihan %1 tidak dapat dipakai (")
                         .arg(path)),
                 qPrintable(asked[0]));
        QVERIFY2(asked[0].contains(problem), qPrintable(asked[0]));
        QVERIFY2(asked[0].endsWith(QStringLiteral("), jadi dipindahkan ke %1. /  / ")
                                       .arg(QDir(state.path()).filePath(aside[0]))),
                 qPrintable(asked[0]));
        QVERIFY(asked[1].startsWith(QStringLiteral("integer: Setup Awal")));
        QCOMPARE(f->quiz().team(0).name, NAMES[0]);
        QTRY_VERIFY_WITH_TIMEOUT(on_disk(state.path()) == f->quiz().snapshot(), DISK_WAIT);
        // The new recovery file is a plain file in the state directory. Had the link been kept,
        // the quiz would have been written over the file it points to, which the next check rules
        // out.
        QVERIFY(!QFileInfo(path).isSymLink());
        if (kind == QLatin1String("link")) QCOMPARE(read_file(target), bytes);
    }

    void an_end_asked_from_outside_keeps_only_a_quiz_with_points_in_play_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<bool>("kept");
        QTest::newRow("nothing played yet: nothing to keep") << 0 << false;
        QTest::newRow("points in play: kept to resume") << 2 << true;
    }

    void an_end_asked_from_outside_keeps_only_a_quiz_with_points_in_play()
    {
        QFETCH(int, steps);
        QFETCH(bool, kept);
        QTemporaryDir state;
        QProcess child;
        // Lets the child's errors through to the test's own stderr and leaves its stdout to be
        // read here for the "saved n" lines.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(
            QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(CHILD), state.path(), bank_dir_->path(), QString::number(steps)});
        QVERIFY(child.waitForStarted());
        // -1 means that no state has been reported yet; 0 already stands for the untouched quiz.
        int saved = -1;
        // One wake-up may bring several lines or a piece of one, so the inner loop takes complete
        // lines only. mid(6) drops "saved ": "saved 12\n" becomes 12. The wait fails on a timeout
        // or when the child ends, and the check below then reports the shortfall.
        while (saved < steps && child.waitForReadyRead(DISK_WAIT))
            while (child.canReadLine())
                saved = child.readLine().mid(6).trimmed().toInt();
        QCOMPARE(saved, steps);

        ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
        QVERIFY(child.waitForFinished(DISK_WAIT));
        // SIGTERM would by default kill the process, which QProcess reports as a crash. A normal
        // exit with code 0 shows that the program took the signal as a request to quit.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QFileInfo::exists(recovery_path(state.path())), kept);
        if (kept)
            QVERIFY(on_disk(state.path()) == expected_snapshots(bank_dir_->bank_path())[steps]);
    }

    // A real program killed at many points of a quiz: on restart, the quiz is the last one
    // written, never a torn one.
    void a_kill_at_any_point_loses_at_most_the_change_being_written()
    {
        // Entry n is what the file must hold once the child has said "saved n".
        const QList<QuizSnapshot> expected = expected_snapshots(bank_dir_->bank_path());
        // A fixed seed makes the delays the same from run to run, though the point that the child
        // has reached still depends on the machine.
        QRandomGenerator random(20261218);
        // With 20 changes this makes 48 rounds: two for each reported state from 0 to 19, then
        // eight at a random moment.
        const int rounds = 2 * int(SCRIPT.size()) + 8;
        int resumed = 0;
        for (int round = 0; round < rounds; ++round) {
            QTemporaryDir state;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(CHILD), state.path(), bank_dir_->path()});
            QVERIFY(child.waitForStarted());
            // Most rounds stop after a given change, a little way into the next one's write;
            // the last few at a random moment from the start.
            const bool at_random = round >= 2 * int(SCRIPT.size());
            // Two rounds in a row share a stopping point: rounds 6 and 7 both wait for "saved 3",
            // and their random delays then land in different places of the fourth change.
            const int after = round / 2;
            int saved = -1;
            if (at_random) {
                // Between 60 and 250 milliseconds after the start, which may be before the first
                // write. saved then stays -1, and having no recovery file is accepted.
                QThread::usleep(random.bounded(60000, 250000));
                while (child.canReadLine())
                    saved = child.readLine().mid(6).trimmed().toInt();
            } else {
                while (saved < after && child.waitForReadyRead(10000))
                    while (child.canReadLine())
                        saved = child.readLine().mid(6).trimmed().toInt();
                // Not an exact comparison, because the child runs on while its lines are being
                // read and may already be further along.
                QVERIFY(saved >= after);
                QThread::usleep(random.bounded(0, 3000));
            }
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            // QProcess reports a process ended by a signal as a crash, so this confirms that the
            // child was still running when SIGKILL reached it.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            // Lines printed before the kill may still be waiting in the pipe. They count, since
            // each was printed after its state was on disk, and a number that is too low would
            // make the comparison below too strict.
            while (child.canReadLine())
                saved = std::max(saved, child.readLine().mid(6).trimmed().toInt());

            const QString where = QStringLiteral("round %1, saved %2").arg(round).arg(saved);
            // Once "saved 0" has been seen, the file must exist whatever moment the kill hit. Only
            // a round without a report may have none.
            const bool left_over = QFileInfo::exists(recovery_path(state.path()));
            QVERIFY2(left_over || saved < 0, qPrintable(where));
            // Started where another soal.json lies: the quiz goes on with the child's questions.
            const WorkDir elsewhere(bank_named(QStringLiteral("lain"), 1));
            // The names are there for the rounds that left no recovery file, in which the setup
            // runs as at a first start.
            AppFixture again(AppFixture::Restart{state.path(), 0}, NAMES);
            QVERIFY2(again.started, qPrintable(where));
            // A write cut short may leave its temporary file; the next start clears it away. The
            // new run's own first write, which has a temporary file of its own, is waited for.
            again.app->recovery()->flush();
            const QStringList left = QDir(state.path()).entryList(QDir::Files | QDir::Hidden);
            // Whatever remains after taking away the three names that belong here is a leftover of
            // the write that was cut short.
            QSet<QString> strays(left.begin(), left.end());
            strays.subtract({QStringLiteral("recovery.json"), QStringLiteral("recovery.lock"),
                             QStringLiteral("history.jsonl")});
            QVERIFY2(strays.isEmpty(), qPrintable(where + ": " + left.join(QLatin1Char(' '))));
            // With nothing to resume, the clean start checked above is all that this round can
            // show.
            if (!left_over) continue;
            QVERIFY2(again.dialogs.asked.constFirst().title == QLatin1String("Pemulihan"),
                     qPrintable(where));
            QCOMPARE(again.app->questions().question_file(), bank_dir_->bank_path());
            QCOMPARE(again.quiz().questions().size(), 4);
            const QuizSnapshot restored = again.quiz().snapshot();
            // The child may have put the next state on disk and been killed before reporting it.
            // After "saved 7" both entry 7 and entry 8 are right; with no report, -1 leads to
            // entry 0 alone. The limit keeps the index at 20, the last entry.
            const int next = std::min(saved + 1, int(expected.size()) - 1);
            QVERIFY2((saved >= 0 && restored == expected[saved]) || restored == expected[next],
                     qPrintable(where));
            // The snapshot comes from the quiz in memory; this checks that the audience window
            // shows the same scores.
            for (int i = 0; i < NAMES.size(); ++i)
                QCOMPARE(again.ui.display_labels_score[i]->text(),
                         QString::number(restored.standings.teams[i].score));
            ++resumed;
        }
        // Guards the test itself: if the child seldom got as far as a write, the loop would skip
        // its checks and still pass. At least 25 of the 48 rounds must have resumed a quiz.
        QVERIFY(resumed > rounds / 2);
    }

    // A write that fails is in the strip until a write works again; the foot keeps its line.
    void a_failed_recovery_write_is_a_warning()
    {
        AppFixture f(team_names(3));
        const QString path = QDir(f.state_dir()).filePath(QStringLiteral("recovery.json"));
        // Waits for the first write, since the file must be there to be swapped for a directory
        // below.
        QTRY_VERIFY(QFile::exists(path));
        QCOMPARE(f.ui.warning(ControlPanel::Warning::Recovery), QString());
        // A directory where the file goes: every write fails until it is gone.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        StderrCapture quiet;
        f.quiz().process_answer(0, true);
        QTRY_VERIFY(f.ui.warning(ControlPanel::Warning::Recovery)
                        .startsWith(QStringLiteral("Pemulihan gagal disimpan")));
        QCOMPARE(f.ui.status(ControlPanel::Status::Recovery),
                 QStringLiteral("Pemulihan: tidak tersimpan"));
        QVERIFY(QDir(path).removeRecursively());
        // A further change is what brings the next write, and its success takes the warning out of
        // the strip again.
        f.quiz().process_answer(1, true);
        QTRY_COMPARE(f.ui.warning(ControlPanel::Warning::Recovery), QString());
    }

private:
    // Optional so that it can be made in initTestCase() and removed in cleanupTestCase(); the
    // tests in between may use it without asking. It holds BANK. Its path is the directory the
    // child runs in, and its bank_path() is the question file that a resumed quiz must name.
    std::optional<WorkDir> bank_dir_;
};

int main(int argc, char* argv[])
{
    // Decided before the QApplication below is made, because scripted_quiz() makes its own and a
    // process may have only one. Four arguments are the program, CHILD, the state directory and
    // the bank directory; a fifth is the number of changes. Other command lines go to Qt Test.
    if ((argc == 4 || argc == 5) && qstrcmp(argv[1], CHILD) == 0) return scripted_quiz(argc, argv);
    QApplication application(argc, argv);
    RecoveryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
