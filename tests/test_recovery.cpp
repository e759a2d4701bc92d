// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question_bank.h"
#include "quiz/recovery.h"
#include "screens/control_panel.h"
#include "screens/system_group.h"
#include "screens/team_groups.h"
#include "screens/widgets.h"
#include "support/fakes.h"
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

#include <csignal>
#include <cstdio>
#include <functional>

namespace {

constexpr const char* CHILD = "--scripted-quiz";

const QByteArray BANK = R"([{"tanya":"Satu?","jawab":"1"},{"tanya":"Dua?","jawab":"2"},)"
                        R"({"tanya":"Tiga?","jawab":"3"},{"tanya":"Empat?","jawab":"4"}])";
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

std::optional<QuizSnapshot> on_disk(const QString& dir)
{
    return recovery::from_json(read_file(recovery_path(dir))).snapshot;
}

QStringList asked_of(const ScriptedDialogs& dialogs)
{
    QStringList asked;
    for (const ScriptedDialogs::Asked& a : dialogs.asked)
        asked << QStringLiteral("%1: %2 / %3 / %4 / %5")
                     .arg(a.kind, a.title, a.prompt, a.detail, a.buttons.join(QLatin1Char('|')));
    return asked;
}

// What both windows show that a resumed quiz puts back, by names a failure prints.
QMap<QString, QString> kept_on_screen(AppFixture& f)
{
    const Ui& ui = f.ui;
    QMap<QString, QString> s;
    s["title"] = ui.root->windowTitle();
    s["mode button"] = ui.btn_mode->text() + " on " + background_of(ui.btn_mode).name();
    s["caption"] = ui.lbl_info_display->text();
    s["counter"] = ui.lbl_q_counter->text();
    s["preview"] = ui.txt_q_operator->toPlainText();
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
    Quiz quiz;
    quiz.set_questions(read_questions(bank));
    QList<Team> teams;
    for (int i = 0; i < NAMES.size(); ++i)
        teams << make_team(i + 1, NAMES[i]);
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
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    const QString state = QString::fromLocal8Bit(argv[2]);
    QDir::setCurrent(QString::fromLocal8Bit(argv[3]));
    ScriptedDialogs dialogs;
    FakeScheduler clock;
    RecordingCues cues;
    dialogs.answer_teams(NAMES);
    VelundraApp app(AppServices{&dialogs, &clock, &cues, virtual_controllers(), state, state});
    if (!app.start()) return 2;
    const auto saved = [&](int n) {
        QElapsedTimer waited;
        waited.start();
        while (on_disk(state) != app.quiz().snapshot()) {
            if (waited.elapsed() > 10000) return false;
            QThread::usleep(100);
        }
        std::printf("saved %d\n", n);
        std::fflush(stdout);
        return true;
    };
    if (!saved(0)) return 3;
    for (int n = 1; n <= SCRIPT.size(); ++n) {
        SCRIPT[n - 1](app.quiz());
        QCoreApplication::processEvents();
        if (!saved(n)) return 3;
    }
    // Waits for its end.
    return QApplication::exec();
}

} // namespace

class RecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        bank_dir_.emplace(BANK);
    }
    void cleanupTestCase() { bank_dir_.reset(); }

    void closing_asks_only_with_scores_or_stakes_in_play_data()
    {
        QTest::addColumn<QString>("play");
        QTest::addColumn<bool>("asks");
        QTest::newRow("nothing played yet") << "" << false;
        QTest::newRow("a score in play") << "wrong" << true;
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
        for (const QString& step : play.split(QStringLiteral(", "), Qt::SkipEmptyParts)) {
            const Score number = step.section(QLatin1Char(' '), 1).toLongLong();
            if (step == QLatin1String("wrong")) quiz.process_answer(1, false);
            if (step == QLatin1String("right")) quiz.process_answer(1, true);
            if (step.startsWith(QLatin1String("edit"))) quiz.set_score(1, number);
            if (step == QLatin1String("undo")) quiz.undo();
            if (step == QLatin1String("switch")) quiz.toggle_mode();
            if (step.startsWith(QLatin1String("stake"))) quiz.set_wager(2, number);
        }
        QTRY_VERIFY(on_disk(f.state_dir()) == quiz.snapshot());
        f.dialogs.answer_integer(0); // "Akhiri", if asked

        close_from_window_manager(f.ui.root);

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
        QTest::mouseClick(f.ui.entry_info, Qt::LeftButton);
        QTRY_VERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());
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
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QCOMPARE(f.ui.lbl_buzz_control->text(), QStringLiteral("BEL: Beta"));
    }

    void a_quit_from_outside_never_waits_and_keeps_the_file()
    {
        AppFixture f(NAMES);
        f.quiz().process_answer(2, false);
        QTRY_VERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());
        const qsizetype asked = f.dialogs.asked.size();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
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
        QTRY_VERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());
        QCOMPARE(f.ui.status(ControlPanel::Status::Recovery), QString());

        // A directory where the file goes: every write fails until it is gone.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        {
            StderrCapture quiet;
            f.quiz().process_answer(0, true);
            QTRY_COMPARE(f.ui.status(ControlPanel::Status::Recovery), not_kept);
            QVERIFY(QDir(path).removeRecursively());
            f.quiz().process_answer(1, true);
            QTRY_COMPARE(f.ui.status(ControlPanel::Status::Recovery), QString());
        }
        QTRY_VERIFY(on_disk(f.state_dir()) == f.quiz().snapshot());

        // A second Velundra on a directory already held keeps nothing, and says so from the
        // start.
        QTemporaryDir held;
        RecoveryFile first(held.path());
        StderrCapture quiet;
        AppFixture second(AppFixture::Restart{held.path()}, NAMES);
        QVERIFY(second.started);
        QTRY_COMPARE(second.ui.status(ControlPanel::Status::Recovery), not_kept);
    }

    void lanjutkan_puts_the_last_quiz_back_into_both_windows()
    {
        QTemporaryDir state;
        QMap<QString, QString> before;
        QuizSnapshot snapshot;
        {
            AppFixture first(AppFixture::Restart{state.path()}, NAMES);
            QVERIFY(first.started);
            ControlPanel& panel = *first.app->control_panel();
            first.quiz().process_answer(1, true);
            first.dialogs.answer_integer(-75);
            panel.team_groups().manual_edit(2);
            first.quiz().toggle_mode();
            first.dialogs.answer_integer(400);
            panel.team_groups().set_wager_amount(0);
            first.quiz().next_question();
            first.quiz().next_question();
            first.ui.entry_info->setText(QStringLiteral("final <b>&</b>"));
            panel.system_group().update_info_text();
            first.quiz().show_question();
            first.quiz().activate_buzzer(0);
            QCoreApplication::processEvents();
            before = kept_on_screen(first);
            snapshot = first.quiz().snapshot();
            QTRY_VERIFY(on_disk(state.path()) == snapshot);
        }

        AppFixture again(AppFixture::Restart{state.path(), 0});
        QVERIFY(again.started);
        QCOMPARE(asked_of(again.dialogs),
                 QStringList{QStringLiteral("choice: Pemulihan / Kuis sebelumnya terhenti (3 tim). "
                                            "Lanjutkan? /  / Lanjutkan|Mulai Baru")});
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
        QTRY_VERIFY(on_disk(state.path()) == again.quiz().snapshot());
    }

    void mulai_baru_deletes_the_file_and_starts_as_today()
    {
        QTemporaryDir state;
        {
            AppFixture first(AppFixture::Restart{state.path()}, NAMES);
            first.quiz().process_answer(1, true);
            QTRY_VERIFY(on_disk(state.path()) == first.quiz().snapshot());
        }
        AppFixture fresh(AppFixture::Restart{state.path(), 1},
                         {QStringLiteral("Merah"), QStringLiteral("Biru")});
        QVERIFY(fresh.started);
        const QStringList asked = asked_of(fresh.dialogs);
        QCOMPARE(asked.size(), 4);
        QVERIFY(asked[0].startsWith(QStringLiteral("choice: Pemulihan")));
        QVERIFY(asked[1].startsWith(QStringLiteral("integer: Setup Awal")));
        QCOMPARE(fresh.quiz().team_count(), 2);
        QCOMPARE(fresh.ui.score_labels_control[1]->text(), QStringLiteral("0"));
        QTRY_VERIFY(on_disk(state.path()) == fresh.quiz().snapshot());
    }

    void mulai_baru_then_a_cancelled_count_leaves_no_file()
    {
        QTemporaryDir state;
        {
            AppFixture first(AppFixture::Restart{state.path()}, NAMES);
            QTRY_VERIFY(on_disk(state.path()) == first.quiz().snapshot());
        }
        ScriptedDialogs dialogs;
        FakeScheduler clock;
        RecordingCues cues;
        dialogs.answer_integer(1);
        dialogs.cancel();
        VelundraApp app(AppServices{&dialogs, &clock, &cues, virtual_controllers(), state.path(),
                                    state.path()});
        QVERIFY(!app.start());
        QVERIFY(!QFileInfo::exists(recovery_path(state.path())));
    }

    void an_unusable_file_is_set_aside_and_the_start_is_as_today_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QByteArray good;
        {
            QuizSnapshot kept;
            kept.names = {QStringLiteral("A"), QStringLiteral("B")};
            kept.standings.teams = {{100, 0, StakeStatus::Untouched}, {}};
            good = recovery::to_json(kept);
        }
        QTest::newRow("corrupt") << QByteArray("{\"format\": \x01\x02 garbage");
        QTest::newRow("truncated") << good.left(good.size() - 20);
        QTest::newRow("of another version")
            << QByteArray(good).replace("\"version\": 1", "\"version\": 7");
    }

    void an_unusable_file_is_set_aside_and_the_start_is_as_today()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir state;
        QVERIFY(write_file(recovery_path(state.path()), bytes));

        QStringList said;
        std::unique_ptr<AppFixture> f;
        {
            StderrCapture capture;
            f = std::make_unique<AppFixture>(AppFixture::Restart{state.path()}, NAMES);
            said = capture.lines();
        }
        QVERIFY(f->started);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].contains(QStringLiteral("cannot be used")), qPrintable(said[0]));
        const QStringList asked = asked_of(f->dialogs);
        QCOMPARE(asked.size(), 1 + NAMES.size());
        QVERIFY(asked[0].startsWith(QStringLiteral("integer: Setup Awal")));
        QCOMPARE(f->quiz().team(0).name, NAMES[0]);
        QCOMPARE(QDir(state.path()).entryList({QStringLiteral("recovery.json.unusable-*")}).size(),
                 1);
        QTRY_VERIFY(on_disk(state.path()) == f->quiz().snapshot());
    }

    // A real program killed at many points of a quiz: on restart, the quiz is the last one
    // written, never a torn one.
    void a_kill_at_any_point_loses_at_most_the_change_being_written()
    {
        const QList<QuizSnapshot> expected = expected_snapshots(bank_dir_->bank_path());
        QRandomGenerator random(20261218);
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
            const int after = round / 2;
            int saved = -1;
            if (at_random) {
                QThread::usleep(random.bounded(60000, 250000));
                while (child.canReadLine())
                    saved = child.readLine().mid(6).trimmed().toInt();
            } else {
                while (saved < after && child.waitForReadyRead(10000))
                    while (child.canReadLine())
                        saved = child.readLine().mid(6).trimmed().toInt();
                QVERIFY(saved >= after);
                QThread::usleep(random.bounded(0, 3000));
            }
            ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            while (child.canReadLine())
                saved = std::max(saved, child.readLine().mid(6).trimmed().toInt());

            const QString where = QStringLiteral("round %1, saved %2").arg(round).arg(saved);
            const bool left_over = QFileInfo::exists(recovery_path(state.path()));
            QVERIFY2(left_over || saved < 0, qPrintable(where));
            AppFixture again(AppFixture::Restart{state.path(), 0}, NAMES);
            QVERIFY2(again.started, qPrintable(where));
            // A write cut short may leave its temporary file; the next start clears it away. The
            // new run's own first write, which has a temporary file of its own, is waited for.
            again.app->recovery()->flush();
            const QStringList left = QDir(state.path()).entryList(QDir::Files | QDir::Hidden);
            QSet<QString> strays(left.begin(), left.end());
            strays.subtract({QStringLiteral("recovery.json"), QStringLiteral("recovery.lock"),
                             QStringLiteral("history.jsonl")});
            QVERIFY2(strays.isEmpty(), qPrintable(where + ": " + left.join(QLatin1Char(' '))));
            if (!left_over) continue;
            QVERIFY2(again.dialogs.asked.constFirst().title == QLatin1String("Pemulihan"),
                     qPrintable(where));
            const QuizSnapshot restored = again.quiz().snapshot();
            const int next = std::min(saved + 1, int(expected.size()) - 1);
            QVERIFY2((saved >= 0 && restored == expected[saved]) || restored == expected[next],
                     qPrintable(where));
            for (int i = 0; i < NAMES.size(); ++i)
                QCOMPARE(again.ui.display_labels_score[i]->text(),
                         QString::number(restored.standings.teams[i].score));
            ++resumed;
        }
        QVERIFY(resumed > rounds / 2);
    }

private:
    std::optional<WorkDir> bank_dir_;
};

int main(int argc, char* argv[])
{
    if (argc == 4 && qstrcmp(argv[1], CHILD) == 0) return scripted_quiz(argc, argv);
    QApplication application(argc, argv);
    RecoveryTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_recovery.moc"
