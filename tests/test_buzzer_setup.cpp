// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The buzzers in the running program: "Atur Bel" (F2) for the controllers and the box, "Uji Bel"
// (F9) over both windows, the foot's lines and the warnings of what is unplugged, the panels a
// press lights, the box told when the buzzers open, the command line's port, and the controllers
// and the sound sharing SDL. The sources' own behaviour is test_controllers', test_serial's and
// test_keyboard's.
#include "app/buzzer_setup.h"
#include "app/command_line.h"
#include "buzzers/buzzer_check.h"
#include "buzzers/controllers.h"
#include "buzzers/press_router.h"
#include "buzzers/serial.h"
#include "buzzers/serial_protocol.h"
#include "quiz/buzzer_desk.h"
#include "quiz/scheduler.h"
#include "screens/buzzer_check_panel.h"
#include "screens/buzzer_dialog.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "support/fake_box.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/stderr_capture.h"
#include "support/virtual_pad.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <SDL.h>

#include <csignal>
#include <memory>

using namespace std::chrono_literals;

namespace {

// The yellow panel is the one that buzzed, and no other is.
void verify_lit(AppFixture& f, int team)
{
    // Inside a helper a failed QCOMPARE returns from the helper and not from the test. The failure
    // is still recorded, but the caller's next lines run, so a later failure in the same test may
    // only be a consequence of this one.
    QCOMPARE(f.quiz().buzzed_team(), team);
    for (int i = 0; i < f.quiz().team_count(); ++i)
        QCOMPARE(background_of(f.ui.display_frames[i]) == QColor(style::COLOR_ACTIVE), i == team);
}

// The team each button buzzes, with a reset after each press.
QList<int> teams_of_buttons(AppFixture& f, VirtualPad& pad, int buttons)
{
    // One entry for each button, counted from 0. An entry is the index of the team that buzzed, or
    // -1 when the button buzzed nobody.
    QList<int> teams;
    for (int b = 0; b < buttons; ++b) {
        // The reset must come before the click: a lock left by the previous button would refuse
        // this one, and the old team would be read again.
        f.desk().reset();
        pad.click(b);
        teams << f.quiz().buzzed_team();
    }
    // The last press may have locked the quiz, so the caller gets it back open for whatever it
    // presses next.
    f.desk().reset();
    return teams;
}

// "Atur Bel" opened with F2, as the operator opens it.
QPointer<BuzzerDialog> open_setup(AppFixture& f)
{
    // The key goes to the native window, so it takes the path through Qt's shortcut handling that
    // a real F2 takes. The dialog is then looked up as a child of the main window. The result is
    // null if none was made or it did not appear in time, so callers check it before use.
    activate(f.ui.root);
    QTest::keyClick(f.ui.root->windowHandle(), Qt::Key_F2);
    auto* dialog = f.ui.root->findChild<BuzzerDialog*>();
    if (dialog && !QTest::qWaitForWindowExposed(dialog)) return nullptr;
    return dialog;
}

// Teams count from 0 and the labels' object names from 1: team 0 is read from "buzzer_1". The
// dialog must still be there, so rows are read before the key or press that answers for the last
// team.
QString row(BuzzerDialog* dialog, int team)
{
    return dialog->findChild<QLabel*>(QStringLiteral("buzzer_%1").arg(team + 1))->text();
}

QString prompt(BuzzerDialog* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("buzzer_prompt"))->text();
}

// Sent to the dialog's own window, so it does not depend on which widget has the focus or which
// window is active.
void key_in(BuzzerDialog* dialog, Qt::Key key)
{
    QTest::keyClick(dialog->windowHandle(), key);
}

// Until the dialog has gone (it deletes itself once closed).
bool closed(QPointer<BuzzerDialog> dialog)
{
    // The pointer is a QPointer because the dialog may be deleted during the wait. It turns null
    // then, and either null or hidden counts as closed. The wait also runs the event loop, which
    // the deletion needs.
    return QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); });
}

// A settings file that binds the box, as "Atur Bel" would have left it.
QString settings_binding(const QTemporaryDir& dir, const QString& port, const QString& protocol)
{
    const QString file = dir.filePath(QStringLiteral("velundra.conf"));
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("serial/port"), port);
    settings.setValue(QStringLiteral("serial/speed"), 115200);
    settings.setValue(QStringLiteral("serial/protocol"), protocol);
    // The values have to be in the file before the program under test opens it by the returned
    // path.
    settings.sync();
    return file;
}

// A running program with the box bound before it started.
struct BoxFixture {
    // The members are built in the order they are declared below, whatever the order here: the box
    // and the directory first, since the settings file needs the box's path and a place to be
    // written, and the program last, so that it finds the binding when it starts.
    explicit BoxFixture(int teams = 4, const QString& protocol = QStringLiteral("digit"))
        : app(team_names(teams), nullptr, nullptr, {},
              settings_binding(settings_dir, box.path(), protocol))
    {
    }
    // Open, and the box told at once that every lamp is off; what it is told from here on is
    // what received() returns.
    bool connected()
    {
        // Both conditions are needed. The port can be open before the reset message has arrived,
        // and forgetting too early would leave that message at the front of what a test compares
        // later. The comparison is for equality, so any other byte sent at the opening fails it.
        const bool told = QTest::qWaitFor(
            [this] { return app.app->serial()->connected() && box.received() == reset_message(); });
        box.forget_received();
        return told;
    }
    QString status() const { return app.ui.status(ControlPanel::Status::Serial); }

    // This order matters. The program must come after the box and the directory it is started
    // with, and being last it is also destroyed first, while both still exist.
    FakeBox box;
    QTemporaryDir settings_dir;
    AppFixture app;
};

// A hidden child would still be found, so false means that the panel has left the window and is
// not merely out of sight.
bool has_panel(QWidget* window)
{
    return window->findChild<BuzzerCheckPanel*>() != nullptr;
}

// Null when no check is running, so tests confirm has_panel() before they use the result.
BuzzerCheckPanel* panel_of(QWidget* window)
{
    return window->findChild<BuzzerCheckPanel*>();
}

} // namespace

// Qt Test runs each private slot as a test, apart from initTestCase(), which runs once before
// them, and the slots ending in _data, which fill the table for the test of the same name. The
// tests that need a running program build their own, so bindings and locks do not pass from one
// test to the next.
class BuzzerSetupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void a_press_lights_the_panel_through_the_lock_like_a_key()
    {
        // Nothing is bound here, so button n serves team n: button 2 lights the third panel.
        AppFixture f(team_names(3));
        VirtualPad pad(f.controllers());
        pad.click(2);
        verify_lit(f, 2);
        QCOMPARE(f.cues.played, QStringList{"buzzer.wav"});
        // Locked: another button, or a key, is refused.
        pad.click(0);
        // Keys go to the active window, so the main window is made active before the first one is
        // typed.
        activate(f.ui.root);
        press("2");
        verify_lit(f, 2);
        // The count shows that the refused button and the refused key did not reach the quiz as
        // further buzzes. The lit panel alone would not tell that apart from the same team buzzing
        // again.
        QCOMPARE(buzzes(f), 1);
        // Space resets the lock. The button that was refused a moment ago is then accepted.
        press(" ");
        pad.click(0);
        verify_lit(f, 0);
    }

    void a_controller_buzzes_while_a_score_dialog_waits_for_the_operator()
    {
        AppFixture f(team_names(3));
        VirtualPad pad(f.controllers());
        QtDialogs real;
        // Neither a team nor the -1 of nobody, so the check below cannot pass if the timer's
        // function did not run.
        int lit_while_open = -2;
        bool dialog_was_open = false;
        // ask_integer() does not return until its dialog is closed, so the press has to come from
        // inside the dialog's own event loop. A timer of 0 ms set beforehand fires as soon as that
        // loop runs.
        QTimer::singleShot(0, f.ui.root, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            dialog_was_open = modal != nullptr;
            pad.click(1);
            lit_while_open = f.quiz().buzzed_team();
            // Without this the test would hang in ask_integer(). Closing the dialog is a cancel,
            // which is why no number comes back.
            if (modal) modal->close();
        });
        const auto entered = real.ask_integer(f.ui.root, QStringLiteral("Input"),
                                              QStringLiteral("Skor baru Team 1:"), std::nullopt,
                                              -SCORE_LIMIT, SCORE_LIMIT);
        QVERIFY(dialog_was_open);
        QVERIFY(!entered);
        QCOMPARE(lit_while_open, 1);
        verify_lit(f, 1);
    }

    void two_controllers_of_the_same_kind_are_told_apart()
    {
        AppFixture f(team_names(3));
        VirtualPad a(f.controllers());
        VirtualPad b(f.controllers());
        QCOMPARE(f.controllers().connected().size(), 2);
        // The case under test: with equal GUIDs, the kind of controller cannot say which of the
        // two was pressed.
        QCOMPARE(f.controllers().connected()[0].info.guid,
                 f.controllers().connected()[1].info.guid);
        QCOMPARE(f.ui.status(ControlPanel::Status::Controllers),
                 QStringLiteral("Bel: 2 pengontrol"));

        QPointer<BuzzerDialog> dialog = open_setup(f);
        QVERIFY(dialog);
        // Escape leaves team 1 with the first controller's first button and moves on to team 2.
        key_in(dialog, Qt::Key_Escape);
        b.click(0); // team 2 on the second controller's first button
        key_in(dialog, Qt::Key_Escape);
        QVERIFY(closed(dialog));

        // Team 2 has moved to the other controller, so the middle button here buzzes nobody, while
        // teams 1 and 3 keep the buttons they had before the dialog. On the second controller the
        // first button is team 2's and the other two are free.
        QCOMPARE(teams_of_buttons(f, a, 3), (QList<int>{0, -1, 2}));
        QCOMPARE(teams_of_buttons(f, b, 3), (QList<int>{1, -1, -1}));
        // The number in brackets is what tells the operator which of two controllers with the same
        // name is meant.
        QCOMPARE(f.controllers().buzzer(1)->controller, QStringLiteral("Virtual Arcade Stick (2)"));
    }

    void the_dialog_binds_moves_keeps_and_removes()
    {
        // Traced through: button 5 goes to team 1, then moves to team 2, and team 3 keeps button
        // 2. The second visit removes team 3's, which leaves button 5 for team 2 as the one
        // binding.
        AppFixture f(team_names(3));
        VirtualPad pad(f.controllers(), 8);
        QPointer<BuzzerDialog> dialog = open_setup(f);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Atur Bel"));
        QCOMPARE(prompt(dialog), QStringLiteral("Tekan bel untuk Team 1"));
        // The zero set-up is what each team has now.
        QCOMPARE(row(dialog, 0), QStringLiteral("Virtual Arcade Stick, tombol 1"));
        QCOMPARE(row(dialog, 2), QStringLiteral("Virtual Arcade Stick, tombol 3"));

        pad.click(5); // bind
        QCOMPARE(row(dialog, 0), QStringLiteral("Virtual Arcade Stick, tombol 6"));
        QCOMPARE(prompt(dialog), QStringLiteral("Tekan bel untuk Team 2"));
        // A button serves one team at a time. Binding it again takes it from team 1, whose row
        // falls back to a dash, and does not leave two teams on one button.
        pad.click(5); // move from team 1
        QCOMPARE(row(dialog, 0), QStringLiteral("-"));
        QCOMPARE(row(dialog, 1), QStringLiteral("Virtual Arcade Stick, tombol 6"));
        // Nobody buzzed, and the digits typed here do nothing either.
        press("3 ");
        // The dialog takes the presses while it is open: two clicks, a digit and a space have left
        // the quiz unlocked and uncounted.
        QVERIFY(!f.quiz().buzzer_locked());
        QCOMPARE(buzzes(f), 0);
        key_in(dialog, Qt::Key_Escape); // keep team 3's
        QVERIFY(closed(dialog));

        // Button 2 is still team 3's and button 5 is now team 2's. Buttons 0 and 1 are silent:
        // once the teams have been bound, the one-button-per-team order no longer fills the gaps.
        QCOMPARE(teams_of_buttons(f, pad, 8), (QList<int>{-1, -1, 2, -1, -1, 1, -1, -1}));

        dialog = open_setup(f);
        QVERIFY(dialog);
        // Two Escapes pass over team 1, which has no button, and team 2, which keeps button 5. The
        // dialog then waits for team 3.
        key_in(dialog, Qt::Key_Escape);
        key_in(dialog, Qt::Key_Escape);
        QCOMPARE(row(dialog, 2), QStringLiteral("Virtual Arcade Stick, tombol 3"));
        // Backspace removes the binding and also counts as the answer for this team. Team 3 is the
        // last, so the dialog closes.
        key_in(dialog, Qt::Key_Backspace); // remove team 3's
        QVERIFY(closed(dialog));
        QCOMPARE(teams_of_buttons(f, pad, 8), (QList<int>{-1, -1, -1, -1, -1, 1, -1, -1}));
        QVERIFY(!f.controllers().buzzer(2));

        // Afterwards the digits buzz, and the controller too.
        activate(f.ui.root);
        // Team 1 has no controller button any more, but its digit still buzzes.
        press("1");
        verify_lit(f, 0);
        press(" ");
        pad.click(5);
        verify_lit(f, 1);
    }

    void the_dialog_shows_names_literally_and_game_pad_buttons_by_their_names()
    {
        // The names carry what could go wrong on the way to the label: markup, an ampersand, and a
        // "%1" that a further arg() call would take for a place to fill.
        AppFixture f({QStringLiteral("<b>SMA</b> & %1"), QStringLiteral("Tim &2")});
        VirtualPad pad(f.controllers(), 15, SDL_JOYSTICK_TYPE_GAMECONTROLLER);
        QPointer<BuzzerDialog> dialog = open_setup(f);
        QVERIFY(dialog);
        auto* asked = dialog->findChild<QLabel*>(QStringLiteral("buzzer_prompt"));
        QCOMPARE(asked->text(), QStringLiteral("Tekan bel untuk <b>SMA</b> & %1"));
        // With plain text the label shows the tags as typed. Left to detect the format itself,
        // QLabel could take such a name for rich text.
        QCOMPARE(asked->textFormat(), Qt::PlainText);
        // A device of the game controller type gets the button's name after its number. Numbers
        // shown count from 1, so button 1 is "tombol 2" and button 9 below is "tombol 10".
        QCOMPARE(row(dialog, 1), QStringLiteral("Virtual Controller, tombol 2 (B)"));
        pad.click(9);
        QCOMPARE(row(dialog, 0), QStringLiteral("Virtual Controller, tombol 10 (LB)"));
        QCOMPARE(prompt(dialog), QStringLiteral("Tekan bel untuk Tim &2"));
        // Closed halfway, with team 2 still being asked. What was bound up to here holds, as the
        // click after it shows.
        dialog->close();
        QVERIFY(closed(dialog));
        pad.click(9);
        verify_lit(f, 0);
    }

    void unplugging_during_a_buzz_keeps_the_buzz_and_the_binding()
    {
        AppFixture f(team_names(3));
        // Held by pointer and unplugged with the button still down: the test presses and does not
        // release before the controller goes.
        auto pad = std::make_unique<VirtualPad>(f.controllers());
        QCOMPARE(f.ui.status(ControlPanel::Status::Controllers),
                 QStringLiteral("Bel: 1 pengontrol"));
        pad->press(2);
        verify_lit(f, 2);
        pad->unplug();
        QCOMPARE(f.ui.status(ControlPanel::Status::Controllers),
                 QStringLiteral("Bel: tidak ada pengontrol"));
        verify_lit(f, 2);
        // The keyboard goes on as before.
        activate(f.ui.root);
        // The space resets the lock that outlived the controller, and then the digit buzzes team
        // 1.
        press(" 1");
        verify_lit(f, 0);
        press(" ");
        pad->plug();
        QCOMPARE(f.ui.status(ControlPanel::Status::Controllers),
                 QStringLiteral("Bel: 1 pengontrol"));
        pad->click(2);
        verify_lit(f, 2);
        // The button before the unplugging, the digit while it was away, and the button once it
        // was back. The unplugging and plugging add none.
        QCOMPARE(buzzes(f), 3);
    }

    // A team whose buzzer is unplugged cannot buzz: the warning strip names it until it is back,
    // with the buttons bound or not.
    void an_unplugged_buzzer_is_a_warning_until_it_is_back()
    {
        using W = ControlPanel::Warning;
        AppFixture f(
            {QStringLiteral("Alfa"), QStringLiteral("Beta & Co"), QStringLiteral("Gamma")});
        // No controller has been seen yet, so there is nothing to miss: playing with the keyboard
        // alone gives no warning.
        QCOMPARE(f.ui.warning(W::Controllers), QString());
        // Nothing bound: the first controller serves every team that it has a button for.
        auto pad = std::make_unique<VirtualPad>(f.controllers(), 2);
        // Two buttons for three teams: Alfa and Beta & Co have one each and Gamma has none. Gamma
        // is therefore not named when the controller goes.
        QCOMPARE(f.ui.warning(W::Controllers), QString());
        pad->unplug();
        QCOMPARE(f.ui.warning(W::Controllers),
                 QStringLiteral("Pengontrol terlepas: Alfa, Beta & Co"));
        pad->plug();
        QCOMPARE(f.ui.warning(W::Controllers), QString());

        // Bound: only the teams on the controller that went.
        VirtualPad other(f.controllers(), 4, SDL_JOYSTICK_TYPE_GAMECONTROLLER);
        QPointer<BuzzerDialog> dialog = open_setup(f);
        QVERIFY(dialog);
        // The three presses answer for the three teams in turn: Alfa and Gamma on the first
        // controller, Beta & Co on the other. The third one closes the dialog.
        pad->click(0);
        other.click(1);
        pad->click(1);
        QVERIFY(closed(dialog));
        QCOMPARE(f.ui.warning(W::Controllers), QString());
        pad->unplug();
        QCOMPARE(f.ui.warning(W::Controllers), QStringLiteral("Pengontrol terlepas: Alfa, Gamma"));
        // The keyboard still buzzes, and the foot keeps its count.
        QCOMPARE(f.ui.status(ControlPanel::Status::Controllers),
                 QStringLiteral("Bel: 1 pengontrol"));
        // Removing a binding changes the warning at once, with no controller coming or going: Alfa
        // has no buzzer left to miss, while Gamma still has.
        f.controllers().unbind(0);
        QCOMPARE(f.ui.warning(W::Controllers), QStringLiteral("Pengontrol terlepas: Gamma"));
        pad->plug();
        QCOMPARE(f.ui.warning(W::Controllers), QString());
    }

    void unplugging_during_binding_keeps_what_was_bound()
    {
        AppFixture f(team_names(2));
        VirtualPad a(f.controllers());
        VirtualPad b(f.controllers(), 4, SDL_JOYSTICK_TYPE_GAMECONTROLLER);
        QPointer<BuzzerDialog> dialog = open_setup(f);
        QVERIFY(dialog);
        // Bound and then unplugged at once. The row keeps the binding and marks it as not
        // connected, and the dialog goes on asking for team 2 instead of starting over.
        a.click(3);
        a.unplug();
        QCOMPARE(row(dialog, 0),
                 QStringLiteral("Virtual Arcade Stick, tombol 4 (tidak terhubung)"));
        QCOMPARE(prompt(dialog), QStringLiteral("Tekan bel untuk Team 2"));
        b.click(1);
        QVERIFY(closed(dialog));
        QCOMPARE(f.ui.status(ControlPanel::Status::Controllers),
                 QStringLiteral("Bel: 1 pengontrol"));

        a.plug();
        // Each controller has got its own binding back: button 3 of the one that returned is team
        // 1's, and button 1 of the one that stayed is team 2's.
        QCOMPARE(teams_of_buttons(f, a, 4), (QList<int>{-1, -1, -1, 0}));
        QCOMPARE(teams_of_buttons(f, b, 4), (QList<int>{-1, 1, -1, -1}));
    }

    void bindings_are_kept_for_the_next_start_and_the_next_plug_in()
    {
        QTemporaryDir dir;
        // Both programs are given this one file. The first is destroyed at the end of its block,
        // so the second starts from what was saved and not from anything in memory.
        const QString file = dir.filePath(QStringLiteral("velundra.conf"));
        {
            AppFixture f(team_names(3), nullptr, nullptr, QString(), file);
            VirtualPad pad(f.controllers());
            QPointer<BuzzerDialog> dialog = open_setup(f);
            QVERIFY(dialog);
            // Team 1 gets button 7, team 2 gives its button up, and team 3 gets button 4.
            pad.click(7);
            key_in(dialog, Qt::Key_Backspace);
            pad.click(4);
            QVERIFY(closed(dialog));
        }
        AppFixture f(team_names(3), nullptr, nullptr, QString(), file);
        // No controller is plugged in yet in this second program, so the name comes from the
        // settings and the binding reads as not connected.
        QCOMPARE(f.controllers().buzzer(0)->controller, QStringLiteral("Virtual Arcade Stick"));
        QVERIFY(!f.controllers().buzzer(0)->connected);
        VirtualPad pad(f.controllers());
        // The new controller takes up the saved bindings as it is plugged in: button 4 for team 3
        // and button 7 for team 1. Team 2's removal was kept as well, so button 1 stays silent.
        QCOMPARE(teams_of_buttons(f, pad, 8), (QList<int>{-1, -1, -1, -1, 2, -1, -1, 0}));
    }

    void the_menu_opens_the_dialog_and_gives_the_keys_back()
    {
        AppFixture f(team_names(3));
        QMenu* bel = f.app->control_panel()->menu(ControlPanel::Menu::Bel);
        QCOMPARE(bel->title(), QStringLiteral("Bel"));
        // The first of the menu: the phones' entries follow it.
        QAction* setup = bel->actions().first();
        QCOMPARE(setup->text(), QStringLiteral("Atur Bel…"));
        QCOMPARE(setup->shortcut(), QKeySequence(Qt::Key_F2));

        activate(f.ui.root);
        setup->trigger();
        QPointer<BuzzerDialog> dialog = f.ui.root->findChild<BuzzerDialog*>();
        QVERIFY(dialog);
        QVERIFY(dialog->isModal());
        // Escape keeps each team's buzzer and closes the dialog after the last.
        for (int i = 0; i < 3; ++i)
            key_in(dialog, Qt::Key_Escape);
        QVERIFY(closed(dialog));
        // Escape writes no binding. Going through all the teams with it leaves the set-up as if
        // the dialog had not been opened.
        QVERIFY(f.controllers().map().zero_setup());
        // The window gets the keyboard back from the window system some time after the dialog has
        // gone. A digit typed before that could be lost.
        QVERIFY(wait_for_keys(f.ui.root));
        press("2");
        verify_lit(f, 1);

        // The menu opened with the mouse and closed again leaves the keys with the buzzers.
        press(" ");
        QMenuBar* bar = f.ui.root->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(bel->menuAction()).center());
        QVERIFY(QTest::qWaitFor([bel] { return bel->isVisible(); }));
        QTest::keyClick(bel, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([bel] { return !bel->isVisible(); }));
        QVERIFY(wait_for_keys(f.ui.root));
        press("3");
        verify_lit(f, 2);
    }

    void without_a_joystick_subsystem_the_keyboard_works_as_before()
    {
        // Declared outside the block so that the program outlives the capture, which is meant to
        // cover the start alone.
        std::unique_ptr<AppFixture> f;
        QStringList errors;
        {
            StderrCapture capture;
            ControllerOptions failing;
            // SDL_SetError() always returns -1, which is how SDL's start functions report failure,
            // so this one call both sets the message and fails.
            failing.start_subsystem = [](std::uint32_t) {
                return SDL_SetError("no joysticks here");
            };
            f = std::make_unique<AppFixture>(team_names(3), nullptr, nullptr, QString(), QString(),
                                             failing);
            errors = capture.lines();
        }
        QVERIFY(f->started);
        QVERIFY(!f->controllers().running());
        // One line for the operator and not one for each attempt, and it carries SDL's own reason.
        QCOMPARE(errors.filter(QStringLiteral("velundra:")).size(), 1);
        QVERIFY2(errors.filter(QStringLiteral("velundra:"))
                     .first()
                     .contains(QStringLiteral("no joysticks here")),
                 qPrintable(errors.join(QLatin1Char('\n'))));
        QTRY_COMPARE(f->ui.status(ControlPanel::Status::Controllers),
                     QStringLiteral("Bel: tidak ada pengontrol"));
        // With no subsystem there are no events to wait for, and that counts as being up to date
        // rather than as a failure.
        QVERIFY(f->controllers().catch_up());
        activate(f->ui.root);
        press("3");
        verify_lit(*f, 2);
        // The dialog still opens, and closes, with nothing to read.
        QPointer<BuzzerDialog> dialog = open_setup(*f);
        QVERIFY(dialog);
        dialog->close();
        QVERIFY(closed(dialog));
    }

    void controllers_and_sound_start_and_stop_in_either_order_data()
    {
        QTest::addColumn<bool>("sound_starts_first");
        QTest::addColumn<bool>("sound_stops_first");
        // Four rows, each order of starting with each order of stopping. SDL is shared by the
        // whole process, so either side could take it away from the other.
        for (bool starts : {true, false})
            for (bool stops : {true, false})
                QTest::addRow("%s starts first, %s stops first", starts ? "sound" : "controllers",
                              stops ? "sound" : "controllers")
                    << starts << stops;
    }

    void controllers_and_sound_start_and_stop_in_either_order()
    {
        QFETCH(bool, sound_starts_first);
        QFETCH(bool, sound_stops_first);
        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {})});
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("velundra.conf")), QSettings::IniFormat);
        ControllerOptions options = virtual_controllers();
        options.settings = &settings;
        // Whichever starts SDL first must keep SDL's hands off Ctrl+C.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
        // SDL takes only a signal left at its default, and the test library has one of its own.
        struct sigaction before {};
        before.sa_handler = SIG_DFL;
        struct sigaction test_library {};
        // Puts SIGINT at its default and keeps the test library's handler in the same call.
        QCOMPARE(sigaction(SIGINT, &before, &test_library), 0);
        // A failed check returns from the middle of the test, so the handler is put back by the
        // guard on every way out.
        const auto restore = qScopeGuard([&] { sigaction(SIGINT, &test_library, nullptr); });

        // No phones: every press goes on to the quiz at once.
        QtScheduler clock;
        BuzzerDesk desk(quiz, clock);
        PressRouter presses(desk);
        // Declared after the quiz, the desk and the router, so both are destroyed before them,
        // also when a check returns early.
        std::unique_ptr<CuePlayer> cues;
        std::unique_ptr<ControllerBuzzers> controllers;
        const auto start_sound = [&] {
            cues = std::make_unique<CuePlayer>(QStringLiteral(VELUNDRA_BUILD_DIR "/assets/sounds"));
            return cues->open_output();
        };
        if (sound_starts_first) QVERIFY(start_sound());
        controllers = std::make_unique<ControllerBuzzers>(quiz, presses, options);
        if (!sound_starts_first) QVERIFY(start_sound());
        QVERIFY(controllers->running());
        QVERIFY(SDL_WasInit(SDL_INIT_AUDIO));
        QVERIFY(SDL_WasInit(SDL_INIT_JOYSTICK));
        struct sigaction after {};
        QCOMPARE(sigaction(SIGINT, nullptr, &after), 0);
        // SDL would have put its own handler here if it had been free to. The default still
        // standing means that Ctrl+C still ends the program.
        QVERIFY(after.sa_handler == before.sa_handler);

        // Stopping one side has to shut its own subsystem and leave the other working. It is not
        // enough that the other is still marked as started, so the controller must buzz or the
        // sound must take a cue.
        if (sound_stops_first) {
            cues.reset();
            QVERIFY(!SDL_WasInit(SDL_INIT_AUDIO));
            VirtualPad pad(*controllers);
            pad.click(1);
            QCOMPARE(quiz.buzzed_team(), 1);
        } else {
            controllers.reset();
            QVERIFY(!SDL_WasInit(SDL_INIT_JOYSTICK));
            QVERIFY(cues->output_open());
            cues->play(Cue::Buzzer);
            QCOMPARE(cues->cues_held(), 1);
        }
        // One of the two is already gone, and resetting an empty pointer does nothing, so both
        // rows end here with neither left. The mask must then be 0.
        cues.reset();
        controllers.reset();
        QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0u);
    }

    void a_box_hears_when_the_buzzers_open_data()
    {
        QTest::addColumn<bool>("only_while_running");
        QTest::newRow("buzzers open only while the countdown runs: A") << true;
        QTest::newRow("buzzers always open: nothing") << false;
    }

    void a_box_hears_when_the_buzzers_open()
    {
        QFETCH(bool, only_while_running);
        BoxFixture f;
        QVERIFY(f.connected());
        // The rules are read, changed in one field and set again, so the others stay as the
        // fixture has them.
        ContestRules rules = f.app.quiz().rules();
        rules.buzz_only_while_running = only_while_running;
        f.app.quiz().set_rules(rules);
        f.app.countdown().set_timer(10);
        f.app.countdown().start_timer();
        // A press after it: what the box was told before the lamp is all it was told.
        QVERIFY(f.box.send("2"));
        QTRY_VERIFY(f.box.received().endsWith(lamp_message(1)));
        // The whole text is compared and not searched. With the rule off, an opening message sent
        // by mistake would stand before the lamp's and fail the test.
        QCOMPARE(f.box.received(),
                 (only_while_running ? open_message() : QByteArray()) + lamp_message(1));
    }

    void a_box_unplugged_mid_stream_comes_back()
    {
        BoxFixture f(3);
        QVERIFY(f.connected());
        QVERIFY(!f.status().contains(QStringLiteral("tidak terhubung")));
        QVERIFY(f.box.send("1"));
        QTRY_COMPARE(f.app.quiz().buzzed_team(), 0);
        // Team 1 holds the lock, so whatever is read of this before the cable goes is refused. The
        // aim is a port that disappears with data on the way.
        QVERIFY(f.box.send("B2B2"));
        f.box.unplug();
        // The loss is noticed through the event loop, so it is waited for. The foot's line keeps
        // the port's path and adds that it is not connected, which shows that the binding was not
        // dropped.
        QTRY_VERIFY(!f.app.app->serial()->connected());
        QVERIFY(f.status().contains(f.box.path()));
        QVERIFY(f.status().endsWith(QStringLiteral("(tidak terhubung)")));
        QCOMPARE(f.app.ui.warning(ControlPanel::Warning::Serial),
                 QStringLiteral("Kotak bel terlepas: ") + f.box.path());
        // Nothing buzzes and nothing is lost while it is away.
        activate(f.app.ui.root);
        press(" ");
        press("3");
        QCOMPARE(f.app.quiz().buzzed_team(), 2);

        f.box.plug();
        // Nothing asks for the port here: the program has to find the box again by itself.
        QTRY_VERIFY_WITH_TIMEOUT(f.app.app->serial()->connected(), 5000);
        QTRY_VERIFY(!f.status().contains(QStringLiteral("tidak terhubung")));
        QCOMPARE(f.app.ui.warning(ControlPanel::Warning::Serial), QString());
        // A box plugged in again shows the lock as it stands.
        QTRY_COMPARE(f.box.received(), lamp_message(2));
        press(" ");
        QVERIFY(f.box.send("2"));
        QTRY_COMPARE(f.app.quiz().buzzed_team(), 1);
    }

    void a_box_missing_at_start_is_opened_when_it_comes()
    {
        FakeBox box;
        // Taken while the box is there, then its path is removed, so the program starts with a
        // binding to a port that does not exist.
        const QString path = box.path();
        box.unplug();
        QFile::remove(path);
        QTemporaryDir settings_dir;
        AppFixture f(team_names(3), nullptr, nullptr, {},
                     settings_binding(settings_dir, path, QStringLiteral("digit")));
        // The binding stays and is shown as not connected. If it were dropped at the failed
        // opening, the box plugged in later would not be looked for.
        QTRY_VERIFY(f.ui.status(ControlPanel::Status::Serial).endsWith("(tidak terhubung)"));
        box.plug();
        QTRY_VERIFY_WITH_TIMEOUT(f.app->serial()->connected(), 5000);
        QVERIFY(box.send("3"));
        QTRY_COMPARE(f.quiz().buzzed_team(), 2);
    }

    // Every source names itself on both windows' tiles; nothing buzzes, nothing sounds, and
    // the box's lamps go round.
    void the_buzzer_check_lights_every_source_and_buzzes_nobody()
    {
        BoxFixture f(4);
        QVERIFY(f.connected());
        VirtualPad pad(f.app.controllers());
        activate(f.app.ui.root);
        // What the box receives from here on starts with the check's own lamps, so the order can
        // be compared from its first byte.
        f.box.forget_received();
        press(Qt::Key_F9);
        QVERIFY(f.app.buzzer_check()->running());
        QVERIFY(has_panel(f.app.ui.root));
        QVERIFY(has_panel(f.app.ui.display_window));
        QCOMPARE(panel_of(f.app.ui.root)->geometry(), f.app.ui.root->rect());

        press("1");
        pad.click(1);
        QVERIFY(f.box.send("3"));
        // The box's press arrives through the port and needs the event loop. It is sent last, so
        // this one wait is enough before all three tiles are read.
        QTRY_VERIFY(panel_of(f.app.ui.root)->lit(2));
        // The cast gives both entries one pointer type, which the braced list needs.
        for (QWidget* window : {static_cast<QWidget*>(f.app.ui.root), f.app.ui.display_window}) {
            BuzzerCheckPanel* shown = panel_of(window);
            QCOMPARE(shown->source(0), QStringLiteral("Kunci 1"));
            QCOMPARE(shown->source(1), QStringLiteral("Pengontrol 1 tombol 2"));
            QCOMPARE(shown->source(2), QStringLiteral("Serial ") + f.box.path());
            // The fourth team was not pressed and is the control: its tile must be dark and name
            // no source.
            QVERIFY(!shown->lit(3));
            QCOMPARE(shown->source(3), QString());
        }
        QVERIFY(!f.app.quiz().buzzer_locked());
        QVERIFY(f.app.cues.played.isEmpty());
        // The fifth message is the first lamp again, which shows that the round starts over after
        // the last team. Only the start is compared, since the lamps keep going while the check
        // runs.
        QTRY_VERIFY_WITH_TIMEOUT(f.box.received().startsWith("L1\nL2\nL3\nL4\nL1\n"), 5000);

        press(Qt::Key_Escape);
        QVERIFY(!f.app.buzzer_check()->running());
        QVERIFY(!has_panel(f.app.ui.root));
        QVERIFY(!has_panel(f.app.ui.display_window));
        // The lamps are put out at the end. Without that the box would go on showing a team that
        // had not buzzed.
        QTRY_VERIFY(f.box.received().endsWith("R\n"));
        // The next digit buzzes for real.
        QVERIFY(has_keys(f.app.ui.root));
        press("2");
        QCOMPARE(f.app.quiz().buzzed_team(), 1);
        // One buzz in all, the digit just pressed. The key, the button and the box's press made
        // during the check were not counted afterwards.
        QCOMPARE(buzzes(f.app), 1);
    }

    void f9_ends_the_check_too()
    {
        AppFixture f(team_names(2));
        activate(f.ui.root);
        press(Qt::Key_F9);
        QVERIFY(has_panel(f.ui.root));
        press(Qt::Key_F9);
        QVERIFY(!has_panel(f.ui.root));
        QVERIFY(!f.buzzer_check()->running());
        // The menu entry is checkable, and its tick must follow the check when the key ends it.
        QVERIFY(!f.ui.action("action_buzzer_check")->isChecked());
    }

    void the_dialog_shows_the_box_and_lets_go_of_it()
    {
        BoxFixture f(2, QStringLiteral("baris"));
        QVERIFY(f.connected());
        activate(f.app.ui.root);
        press(Qt::Key_F2);
        QPointer<BuzzerDialog> dialog = f.app.ui.root->findChild<BuzzerDialog*>();
        QVERIFY(dialog);
        auto* bound = dialog->findChild<QLabel*>(QStringLiteral("serial_binding"));
        QCOMPARE(bound->text(), f.box.path() + QStringLiteral(", 115200 bps, Baris"));
        f.box.unplug();
        // The dialog is open all the while, so its text has to follow the port and not just be
        // right when it opens.
        QTRY_COMPARE(bound->text(),
                     f.box.path() + QStringLiteral(", 115200 bps, Baris (tidak terhubung)"));
        dialog->findChild<QPushButton*>(QStringLiteral("serial_unbind"))->click();
        QCOMPARE(bound->text(), QString::fromUtf8(style::TEXT_SERIAL_NONE));
        // The binding is gone from the settings too, so the next start does not look for the box.
        // The foot's line is empty then and not "tidak terhubung", which is for a box that is
        // bound.
        QVERIFY(!f.app.settings->contains(QStringLiteral("serial/port")));
        QCOMPARE(f.status(), QString());
        dialog->close();
    }

    // The list is the system's; here it is given the box, as if the system had listed it.
    void the_dialog_binds_a_listed_port_with_its_speed_and_protocol()
    {
        FakeBox box;
        AppFixture f(team_names(3));
        activate(f.ui.root);
        press(Qt::Key_F2);
        QPointer<BuzzerDialog> dialog = f.ui.root->findChild<BuzzerDialog*>();
        QVERIFY(dialog);
        // Replaces what the dialog listed. The box is put second so that choosing it takes a real
        // change of index, and its description carries markup that must be shown as typed.
        dialog->show_serial({{QStringLiteral("ttyS9"), QStringLiteral("Port lain")},
                             {box.path(), QStringLiteral("Kotak & <b>bel</b>")}},
                            {9600, 19200, 38400, 57600, 115200}, {"Digit", "Baris"});
        auto* ports = dialog->findChild<QComboBox*>(QStringLiteral("serial_port"));
        QCOMPARE(ports->itemText(1), box.path() + QStringLiteral(" — Kotak & <b>bel</b>"));
        ports->setCurrentIndex(1);
        // Index 1 of each list passed above: 19200 of the speeds and "Baris" of the protocols.
        dialog->findChild<QComboBox*>(QStringLiteral("serial_speed"))->setCurrentIndex(1);
        dialog->findChild<QComboBox*>(QStringLiteral("serial_protocol"))->setCurrentIndex(1);
        dialog->findChild<QPushButton*>(QStringLiteral("serial_bind"))->click();
        QTRY_VERIFY(f.app->serial()->connected());
        // The binding is read after the connection was confirmed, since it is dereferenced here
        // without a check of its own.
        QCOMPARE(*f.app->serial()->binding(),
                 (SerialBinding{box.path(), 19200, SerialProtocol::Baris}));
        QCOMPARE(f.settings->value(QStringLiteral("serial/speed")).toInt(), 19200);
        QCOMPARE(f.settings->value(QStringLiteral("serial/protocol")).toString(),
                 QStringLiteral("baris"));
        QTRY_COMPARE(dialog->findChild<QLabel*>(QStringLiteral("serial_binding"))->text(),
                     box.path() + QStringLiteral(", 19200 bps, Baris"));
        // Closed before the press that should buzz, for an open dialog keeps presses from the
        // quiz.
        dialog->close();
        // In this protocol a press is a whole line, "B", the team's number from 1 and a line
        // break, so B3 is the team with index 2.
        QVERIFY(box.send("B3\n"));
        QTRY_COMPARE(f.quiz().buzzed_team(), 2);
    }

    void the_command_line_binds_a_port_for_one_run_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("speed");
        QTest::addColumn<QString>("protocol");
        // Empty for arguments that are accepted. In the rows that are refused it holds the
        // message, and their port, speed and protocol are fillers that the test does not read.
        QTest::addColumn<QString>("says");
        // What is left out has a default: 115200 for the speed and Digit for the protocol.
        QTest::newRow("a port") << QStringList{"--serial", "/dev/pts/3"} << "/dev/pts/3" << 115200
                                << "Digit"
                                << "";
        // The form with an equals sign, a speed after the colon, and another argument after it
        // that must not disturb the port.
        QTest::newRow("a port and its speed")
            << QStringList{"--serial=/dev/ttyUSB0:9600", "kuis.json"} << "/dev/ttyUSB0" << 9600
            << "Digit"
            << "";
        // The protocol is accepted in capitals, and the port's short name is kept as it was given,
        // without a directory put before it.
        QTest::newRow("the line protocol")
            << QStringList{"--serial", "ttyACM0", "--serial-protocol", "BARIS"} << "ttyACM0"
            << 115200 << "Baris"
            << "";
        QTest::newRow("a speed out of range")
            << QStringList{"--serial", "ttyACM0:300"} << "" << 0 << ""
            << "velundra: the serial speed 300 is not one of 9600, 19200, 38400, 57600, 115200";
        // The part before the colon is the name, so a speed alone leaves it empty and is refused.
        QTest::newRow("no port") << QStringList{"--serial", ":9600"} << "" << 0 << ""
                                 << "velundra: the serial port's name is empty";
        QTest::newRow("an unknown protocol")
            << QStringList{"--serial", "ttyACM0", "--serial-protocol", "hb"} << "" << 0 << ""
            << "velundra: unknown serial protocol 'hb': digit or baris";
        QTest::newRow("a protocol with no port")
            << QStringList{"--serial-protocol", "baris"} << "" << 0 << ""
            << "velundra: --serial-protocol needs --serial";
        QTest::newRow("two ports") << QStringList{"--serial", "a", "--serial", "b"} << "" << 0 << ""
                                   << "velundra: only one serial port can be given";
    }

    void the_command_line_binds_a_port_for_one_run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, port);
        QFETCH(int, speed);
        QFETCH(QString, protocol);
        QFETCH(QString, says);
        const CommandLine line = parse_command_line(arguments);
        // Just the first line is compared, so further lines after it do not matter here.
        QCOMPARE(line.message.section(QLatin1Char('\n'), 0, 0), says);
        if (!says.isEmpty()) {
            // With no status set, -1 makes the comparison fail plainly instead of reading an empty
            // value.
            QCOMPARE(line.exit_status.value_or(-1), 2);
            return;
        }
        QVERIFY(!line.exit_status);
        // Checked before the lines below dereference it, since a failed check returns here.
        QVERIFY(line.serial);
        QCOMPARE(line.serial->port, port);
        QCOMPARE(line.serial->speed, speed);
        QCOMPARE(protocol_name(line.serial->protocol), protocol);
    }

    void the_help_names_the_serial_options()
    {
        const CommandLine line = parse_command_line({QStringLiteral("--help")});
        // The option is matched together with the form of its value, so a change to the syntax has
        // to be made in the help as well.
        QVERIFY(line.message.contains(QLatin1String("--serial <PORT[:SPEED]>")));
        QVERIFY(line.message.contains(QLatin1String("--serial-protocol <digit|baris>")));
    }
};

// Provides main() and creates the application object before any test runs. The .moc include after
// it is needed because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(BuzzerSetupTest)
#include "test_buzzer_setup.moc"
