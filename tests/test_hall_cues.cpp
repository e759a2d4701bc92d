// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The cues of the running program: a buzz-in heard on the output, the cues that are missing
// named on the control panel, and the whole program with no audio output at all.
#include "screens/control_panel.h"
#include "screens/style.h"
#include "screens/system_group.h"
#include "screens/team_groups.h"
#include "screens/timer_group.h"
#include "screens/widgets.h"
#include "sound/cue_player.h"
#include "support/disk_audio.h"
#include "support/fakes.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// Runs the whole program through AppFixture, each time with a cue player set up another way, and
// checks both the sound and what the windows show. One test records the mixed output and looks for
// the buzzer's samples, one reads the sound status line for different sets of cue files, and the
// last goes through a contest with no audio device. Qt Test calls each _data slot first and then
// runs its test once per row. The player is built before the fixture that is handed its pointer,
// so it is destroyed after it.
class HallCuesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void a_buzz_in_is_heard_and_a_missing_buzzer_leaves_it_silent_data()
    {
        QTest::addColumn<bool>("shipped");
        QTest::newRow("with buzzer.wav in place the buzz-in sounds it") << true;
        QTest::newRow("without buzzer.wav the buzz-in still locks and lights, silently") << false;
    }

    void a_buzz_in_is_heard_and_a_missing_buzzer_leaves_it_silent()
    {
        QFETCH(bool, shipped);
        QTemporaryDir sounds;
        DiskCapture capture(sounds.path());
        {
            // The inner block ends the program before the capture is finished and read, so nothing
            // can still ask for a cue by then.
            AppFixture on(team_names(3), nullptr, capture.player.get());
            QVERIFY(on.started);
            // Without an open output the silent row would pass with nothing to listen to.
            QVERIFY(capture.player->output_open());
            const int rate = capture.rate();
            // The file appears only after the program has started, so this row also needs the cue
            // to be found that late. It holds a fifth of a second at level 5000, a value to search
            // for in the recording.
            if (shipped) write_level_wav(sounds.filePath("buzzer.wav"), 5000, rate / 5, rate);
            on.buzz(1);
            QVERIFY(on.quiz().buzzer_locked());
            QCOMPARE(background_of(on.ui.display_frames[1]), style::COLOR_ACTIVE);
            // Mixed on past the buzz: its cue had its time to sound, or to stay silent.
            QVERIFY(capture.mixed_beyond_now());
        }
        const Captured out = capture.finish();
        QVERIFY(!out.samples.isEmpty());
        // Half the cue is enough: at a rate of 44100 the file has 8820 frames and more than 4410
        // samples at its level must be found. The silent row allows no audible sample at all.
        if (shipped)
            QVERIFY(out.count(5000) > capture.rate() / 10);
        else
            QCOMPARE(out.audible(), 0);
    }

    void missing_cues_are_named_on_the_control_panel_data()
    {
        QTest::addColumn<QStringList>("shipped");
        QTest::addColumn<QString>("status");
        QTest::newRow("with every cue in place there is nothing to say")
            << QStringList{"buzzer.wav", "correct.wav", "wrong.wav", "switch.wav"} << QString();
        // The shipped files and the names in the status complement each other: two of the four are
        // written, so the other two are named.
        QTest::newRow("the cues that are missing are named")
            << QStringList{"buzzer.wav", "switch.wav"}
            << QStringLiteral("Suara: correct.wav, wrong.wav tidak ditemukan");
        QTest::newRow("with no cue at all every one is named")
            << QStringList{}
            << QStringLiteral("Suara: buzzer.wav, correct.wav, wrong.wav, switch.wav tidak "
                              "ditemukan");
    }

    void missing_cues_are_named_on_the_control_panel()
    {
        QFETCH(QStringList, shipped);
        QFETCH(QString, status);
        QTemporaryDir sounds;
        // Written before the player is built, so the cues are in place whenever it looks. 441
        // frames at 44100 make 10 ms, enough for a file that is never listened to.
        for (const QString& name : shipped)
            write_level_wav(sounds.filePath(name), 1000, 441, 44100);
        CuePlayer player(sounds.path());
        AppFixture on(team_names(2), nullptr, &player);
        QVERIFY(player.output_open());
        QCOMPARE(on.ui.status(ControlPanel::Status::Sound), status);
    }

    void the_program_runs_in_full_when_no_audio_output_opens()
    {
        // No SDL driver has this name, so opening the audio fails. It has to be set before the
        // player below is built.
        qputenv("SDL_AUDIODRIVER", "no_such_driver");
        // The working folder belongs to the whole process, so it is kept here and put back after
        // the block.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(VELUNDRA_BUILD_DIR));
        {
            // The program's own player, looking for the build tree's cues.
            CuePlayer own;
            AppFixture on(team_names(3), nullptr, &own);
            QVERIFY(on.started);
            QVERIFY(!own.output_open());
            QCOMPARE(on.ui.status(ControlPanel::Status::Sound),
                     QStringLiteral("Suara: tidak ada perangkat"));
            Quiz& quiz = on.quiz();
            Countdown& countdown = on.countdown();
            ControlPanel& panel = *on.app->control_panel();

            on.buzz(2);
            QVERIFY(quiz.buzzer_locked());
            QCOMPARE(background_of(on.ui.display_frames[2]), style::COLOR_ACTIVE);
            // The reset has to undo both effects of the buzz: the lock and the active colour,
            // which gives way to the team's own.
            on.desk().reset();
            QVERIFY(!quiz.buzzer_locked());
            QCOMPARE(background_of(on.ui.display_frames[2]), QColor(quiz.team(2).orig_color));

            // Every operation that plays a cue, or could, runs to its end.
            quiz.show_question();
            quiz.show_answer();
            quiz.hide_all_question();
            quiz.next_question();
            quiz.prev_question();
            panel.team_groups().process_answer(0, true);
            panel.team_groups().process_answer(1, false);
            quiz.toggle_mode();
            // The answer is queued first, since the call below asks for the stake in a dialog.
            on.dialogs.answer_integer(50);
            panel.team_groups().set_wager_amount(0);
            panel.team_groups().process_answer(0, true);
            panel.team_groups().process_answer(0, true); // no stake left: the warning
            quiz.toggle_mode();
            on.dialogs.answer_integer(20);
            panel.team_groups().manual_edit(1);
            panel.system_group().update_info_text();
            panel.timer_group().set_timer();
            countdown.start_timer();
            // Time moves by the fixture's scheduler, so the test does not wait 30 seconds.
            on.scheduler.advance(std::chrono::seconds(30));
            countdown.stop_timer();
            own.play(Cue::Buzzer);
            // Team 0 has 100 from its first right answer and 50 from the stake; the repeated
            // answer adds nothing. Team 1 ends at the 20 given to the edit dialog.
            QCOMPARE(quiz.team(0).score, Score{150});
            QCOMPARE(quiz.team(1).score, Score{20});
            // The one warning is for the spent stake, so the missing audio device has raised none.
            QCOMPARE(on.dialogs.warnings().size(), 1);
            QCOMPARE(on.ui.lbl_timer_display->text(), QStringLiteral("0"));
            QVERIFY(on.ui.display_window->isVisible());
            QVERIFY(on.ui.root->isVisible());
        }
        QVERIFY(QDir::setCurrent(before));
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
};

// The class is declared in a .cpp file, so moc's output is included below it, where the
// declaration is visible.
QTEST_MAIN(HallCuesTest)
#include "test_hall_cues.moc"
