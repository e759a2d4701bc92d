// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/buzzer_setup.h"
#include "buzzers/controllers.h"
#include "buzzers/press_router.h"
#include "quiz/buzzer_desk.h"
#include "quiz/scheduler.h"
#include "screens/buzzer_dialog.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/stderr_capture.h"
#include "support/virtual_pad.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <SDL.h>

#include <csignal>
#include <memory>

namespace {

// The yellow panel is the one that buzzed, and no other is.
void verify_lit(AppFixture& f, int team)
{
    QCOMPARE(f.quiz().buzzed_team(), team);
    for (int i = 0; i < f.quiz().team_count(); ++i)
        QCOMPARE(background_of(f.ui.display_frames[i]) == QColor(style::COLOR_ACTIVE), i == team);
}

// The team each button buzzes, with a reset after each press.
QList<int> teams_of_buttons(AppFixture& f, VirtualPad& pad, int buttons)
{
    QList<int> teams;
    for (int b = 0; b < buttons; ++b) {
        f.desk().reset();
        pad.click(b);
        teams << f.quiz().buzzed_team();
    }
    f.desk().reset();
    return teams;
}

// "Atur Bel" opened with F2, as the operator opens it.
QPointer<BuzzerDialog> open_setup(AppFixture& f)
{
    activate(f.ui.root);
    QTest::keyClick(f.ui.root->windowHandle(), Qt::Key_F2);
    auto* dialog = f.ui.root->findChild<BuzzerDialog*>();
    if (dialog && !QTest::qWaitForWindowExposed(dialog)) return nullptr;
    return dialog;
}

QString row(BuzzerDialog* dialog, int team)
{
    return dialog->findChild<QLabel*>(QStringLiteral("buzzer_%1").arg(team + 1))->text();
}

QString prompt(BuzzerDialog* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("buzzer_prompt"))->text();
}

void key_in(BuzzerDialog* dialog, Qt::Key key)
{
    QTest::keyClick(dialog->windowHandle(), key);
}

// Until the dialog has gone (it deletes itself once closed).
bool closed(QPointer<BuzzerDialog> dialog)
{
    return QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); });
}

// The GUID that SDL gives the tests' virtual joysticks.
QString virtual_guid()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return {};
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 12, 0);
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return QString::fromLatin1(guid);
}

} // namespace

class ControllersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void zero_setup_buzzes_team_n_on_button_n_of_the_first_controller_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("three teams: buttons 1 to 3, the rest nothing")
            << 3 << 5 << QList<int>{0, 1, 2, -1, -1};
        QTest::newRow("ten teams on a twelve-button encoder")
            << 10 << 12 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -1};
        QTest::newRow("more teams than buttons") << 4 << 2 << QList<int>{0, 1};
    }
    void zero_setup_buzzes_team_n_on_button_n_of_the_first_controller()
    {
        QFETCH(int, teams);
        QFETCH(int, buttons);
        QFETCH(QList<int>, expected);
        AppFixture f(team_names(teams));
        VirtualPad first(f.controllers(), buttons);
        VirtualPad second(f.controllers(), buttons);
        QCOMPARE(teams_of_buttons(f, first, buttons), expected);
        // The others do nothing until bound.
        QCOMPARE(teams_of_buttons(f, second, buttons), QList<int>(buttons, -1));
        // Unplugged, the first hands the zero set-up to the one plugged in after it.
        first.unplug();
        QCOMPARE(teams_of_buttons(f, second, buttons), expected);
        QCOMPARE(buzzes(f), 2 * static_cast<int>(std::count_if(expected.begin(), expected.end(),
                                                               [](int t) { return t >= 0; })));
    }

    void a_press_lights_the_panel_through_the_lock_like_a_key()
    {
        AppFixture f(team_names(3));
        VirtualPad pad(f.controllers());
        pad.click(2);
        verify_lit(f, 2);
        QCOMPARE(f.cues.played, QStringList{"buzzer.wav"});
        // Locked: another button, or a key, is refused.
        pad.click(0);
        activate(f.ui.root);
        press("2");
        verify_lit(f, 2);
        QCOMPARE(buzzes(f), 1);
        press(" ");
        pad.click(0);
        verify_lit(f, 0);
    }

    void a_held_button_buzzes_once_until_released_and_pressed_again()
    {
        AppFixture f(team_names(3));
        VirtualPad pad(f.controllers());
        pad.press(1);
        verify_lit(f, 1);
        f.desk().reset();
        // Still held across the reset: the reader is woken and finds nothing new.
        for (int i = 0; i < 3; ++i) {
            pad.press(1);
            QVERIFY(f.controllers().catch_up());
        }
        QVERIFY(!f.quiz().buzzer_locked());
        pad.release(1);
        QVERIFY(!f.quiz().buzzer_locked());
        pad.press(1);
        verify_lit(f, 1);
        QCOMPARE(buzzes(f), 2);
    }

    void a_button_held_while_plugged_in_does_not_buzz_until_pressed_again()
    {
        AppFixture f(team_names(3));
        VirtualPad pad(f.controllers());
        pad.unplug();
        pad.plug({1});
        QVERIFY(!f.quiz().buzzer_locked());
        // The others buzz as ever while it is held.
        pad.click(2);
        verify_lit(f, 2);
        f.desk().reset();
        pad.release(1);
        QVERIFY(!f.quiz().buzzer_locked());
        pad.press(1);
        verify_lit(f, 1);
        QCOMPARE(buzzes(f), 2);
    }

    void the_first_press_wins_across_a_key_and_a_controller_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("lit");
        QTest::newRow("key 2, then button 1") << "key first" << 1;
        QTest::newRow("button 1, then key 2") << "controller first" << 0;
        // The button is down in SDL but its press is still on its way when the key comes.
        QTest::newRow("key 2 while button 1's press is on its way") << "key overtakes" << 1;
    }
    void the_first_press_wins_across_a_key_and_a_controller()
    {
        QFETCH(QString, order);
        QFETCH(int, lit);
        AppFixture f(team_names(3));
        VirtualPad pad(f.controllers());
        activate(f.ui.root);
        if (order == QLatin1String("key first")) {
            press("2");
            pad.press(0);
        } else if (order == QLatin1String("controller first")) {
            pad.press(0);
            press("2");
        } else {
            pad.press(0, false);
            press("2");
            QVERIFY(f.controllers().catch_up());
        }
        verify_lit(f, lit);
        QCOMPARE(buzzes(f), 1);
    }

    void a_controller_buzzes_while_a_score_dialog_waits_for_the_operator()
    {
        AppFixture f(team_names(3));
        VirtualPad pad(f.controllers());
        QtDialogs real;
        int lit_while_open = -2;
        bool dialog_was_open = false;
        QTimer::singleShot(0, f.ui.root, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            dialog_was_open = modal != nullptr;
            pad.click(1);
            lit_while_open = f.quiz().buzzed_team();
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
        QCOMPARE(f.controllers().connected()[0].info.guid,
                 f.controllers().connected()[1].info.guid);
        QCOMPARE(f.ui.status(ControlPanel::Status::Controllers),
                 QStringLiteral("Bel: 2 pengontrol"));

        QPointer<BuzzerDialog> dialog = open_setup(f);
        QVERIFY(dialog);
        key_in(dialog, Qt::Key_Escape);
        b.click(0); // team 2 on the second controller's first button
        key_in(dialog, Qt::Key_Escape);
        QVERIFY(closed(dialog));

        QCOMPARE(teams_of_buttons(f, a, 3), (QList<int>{0, -1, 2}));
        QCOMPARE(teams_of_buttons(f, b, 3), (QList<int>{1, -1, -1}));
        QCOMPARE(f.controllers().buzzer(1)->controller, QStringLiteral("Virtual Arcade Stick (2)"));
    }

    void the_dialog_binds_moves_keeps_and_removes()
    {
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
        pad.click(5); // move from team 1
        QCOMPARE(row(dialog, 0), QStringLiteral("-"));
        QCOMPARE(row(dialog, 1), QStringLiteral("Virtual Arcade Stick, tombol 6"));
        // Nobody buzzed, and the digits typed here do nothing either.
        press("3 ");
        QVERIFY(!f.quiz().buzzer_locked());
        QCOMPARE(buzzes(f), 0);
        key_in(dialog, Qt::Key_Escape); // keep team 3's
        QVERIFY(closed(dialog));

        QCOMPARE(teams_of_buttons(f, pad, 8), (QList<int>{-1, -1, 2, -1, -1, 1, -1, -1}));

        dialog = open_setup(f);
        QVERIFY(dialog);
        key_in(dialog, Qt::Key_Escape);
        key_in(dialog, Qt::Key_Escape);
        QCOMPARE(row(dialog, 2), QStringLiteral("Virtual Arcade Stick, tombol 3"));
        key_in(dialog, Qt::Key_Backspace); // remove team 3's
        QVERIFY(closed(dialog));
        QCOMPARE(teams_of_buttons(f, pad, 8), (QList<int>{-1, -1, -1, -1, -1, 1, -1, -1}));
        QVERIFY(!f.controllers().buzzer(2));

        // Afterwards the digits buzz, and the controller too.
        activate(f.ui.root);
        press("1");
        verify_lit(f, 0);
        press(" ");
        pad.click(5);
        verify_lit(f, 1);
    }

    void the_dialog_shows_names_literally_and_game_pad_buttons_by_their_names()
    {
        AppFixture f({QStringLiteral("<b>SMA</b> & %1"), QStringLiteral("Tim &2")});
        VirtualPad pad(f.controllers(), 15, SDL_JOYSTICK_TYPE_GAMECONTROLLER);
        QPointer<BuzzerDialog> dialog = open_setup(f);
        QVERIFY(dialog);
        auto* asked = dialog->findChild<QLabel*>(QStringLiteral("buzzer_prompt"));
        QCOMPARE(asked->text(), QStringLiteral("Tekan bel untuk <b>SMA</b> & %1"));
        QCOMPARE(asked->textFormat(), Qt::PlainText);
        QCOMPARE(row(dialog, 1), QStringLiteral("Virtual Controller, tombol 2 (B)"));
        pad.click(9);
        QCOMPARE(row(dialog, 0), QStringLiteral("Virtual Controller, tombol 10 (LB)"));
        QCOMPARE(prompt(dialog), QStringLiteral("Tekan bel untuk Tim &2"));
        dialog->close();
        QVERIFY(closed(dialog));
        pad.click(9);
        verify_lit(f, 0);
    }

    void unplugging_during_a_buzz_keeps_the_buzz_and_the_binding()
    {
        AppFixture f(team_names(3));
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
        press(" 1");
        verify_lit(f, 0);
        press(" ");
        pad->plug();
        QCOMPARE(f.ui.status(ControlPanel::Status::Controllers),
                 QStringLiteral("Bel: 1 pengontrol"));
        pad->click(2);
        verify_lit(f, 2);
        QCOMPARE(buzzes(f), 3);
    }

    // A team whose buzzer is unplugged cannot buzz: the warning strip names it until it is back,
    // with the buttons bound or not.
    void an_unplugged_buzzer_is_a_warning_until_it_is_back()
    {
        using W = ControlPanel::Warning;
        AppFixture f(
            {QStringLiteral("Alfa"), QStringLiteral("Beta & Co"), QStringLiteral("Gamma")});
        QCOMPARE(f.ui.warning(W::Controllers), QString());
        // Nothing bound: the first controller serves every team that it has a button for.
        auto pad = std::make_unique<VirtualPad>(f.controllers(), 2);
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
        QCOMPARE(teams_of_buttons(f, a, 4), (QList<int>{-1, -1, -1, 0}));
        QCOMPARE(teams_of_buttons(f, b, 4), (QList<int>{-1, 1, -1, -1}));
    }

    void bindings_are_kept_for_the_next_start_and_the_next_plug_in()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("velundra.conf"));
        {
            AppFixture f(team_names(3), nullptr, nullptr, QString(), file);
            VirtualPad pad(f.controllers());
            QPointer<BuzzerDialog> dialog = open_setup(f);
            QVERIFY(dialog);
            pad.click(7);
            key_in(dialog, Qt::Key_Backspace);
            pad.click(4);
            QVERIFY(closed(dialog));
        }
        AppFixture f(team_names(3), nullptr, nullptr, QString(), file);
        QCOMPARE(f.controllers().buzzer(0)->controller, QStringLiteral("Virtual Arcade Stick"));
        QVERIFY(!f.controllers().buzzer(0)->connected);
        VirtualPad pad(f.controllers());
        QCOMPARE(teams_of_buttons(f, pad, 8), (QList<int>{-1, -1, -1, -1, 2, -1, -1, 0}));
    }

    void settings_that_make_no_sense_are_left_out_data()
    {
        QTest::addColumn<QString>("team");
        QTest::addColumn<QVariant>("guid");
        QTest::addColumn<QVariant>("controller");
        QTest::addColumn<QVariant>("button");
        QTest::addColumn<int>("button_buzzes");
        const QString guid = virtual_guid();
        QTest::newRow("a good entry")
            << "team2" << QVariant(guid) << QVariant(0) << QVariant(3) << 1;
        QTest::newRow("a GUID in capitals")
            << "team2" << QVariant(guid.toUpper()) << QVariant(0) << QVariant(3) << 1;
        // The same button is also given to team 3 below, which then keeps it.
        QTest::newRow("a team beyond ten")
            << "team11" << QVariant(guid) << QVariant(0) << QVariant(3) << 2;
        QTest::newRow("a short GUID")
            << "team2" << QVariant(QStringLiteral("ff00")) << QVariant(0) << QVariant(3) << -1;
        QTest::newRow("a button that is no number")
            << "team2" << QVariant(guid) << QVariant(0) << QVariant(QStringLiteral("x")) << -1;
        QTest::newRow("a negative button")
            << "team2" << QVariant(guid) << QVariant(0) << QVariant(-1) << -1;
        QTest::newRow("a controller number out of range")
            << "team2" << QVariant(guid) << QVariant(1000) << QVariant(3) << -1;
    }
    void settings_that_make_no_sense_are_left_out()
    {
        QFETCH(QString, team);
        QFETCH(QVariant, guid);
        QFETCH(QVariant, controller);
        QFETCH(QVariant, button);
        QFETCH(int, button_buzzes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("velundra.conf"));
        {
            QSettings written(file, QSettings::IniFormat);
            written.setValue(QStringLiteral("buzzers/configured"), true);
            written.setValue(QStringLiteral("buzzers/%1/guid").arg(team), guid);
            written.setValue(QStringLiteral("buzzers/%1/controller").arg(team), controller);
            written.setValue(QStringLiteral("buzzers/%1/button").arg(team), button);
            // The same button again for another team: the first team keeps it.
            written.setValue(QStringLiteral("buzzers/team3/guid"), guid);
            written.setValue(QStringLiteral("buzzers/team3/controller"), controller);
            written.setValue(QStringLiteral("buzzers/team3/button"), button);
        }
        AppFixture f(team_names(3), nullptr, nullptr, QString(), file);
        VirtualPad pad(f.controllers());
        QCOMPARE(teams_of_buttons(f, pad, 4), (QList<int>{-1, -1, -1, button_buzzes}));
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
        QVERIFY(f.controllers().map().zero_setup());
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
        std::unique_ptr<AppFixture> f;
        QStringList errors;
        {
            StderrCapture capture;
            ControllerOptions failing;
            failing.start_subsystem = [](std::uint32_t) {
                return SDL_SetError("no joysticks here");
            };
            f = std::make_unique<AppFixture>(team_names(3), nullptr, nullptr, QString(), QString(),
                                             failing);
            errors = capture.lines();
        }
        QVERIFY(f->started);
        QVERIFY(!f->controllers().running());
        QCOMPARE(errors.filter(QStringLiteral("velundra:")).size(), 1);
        QVERIFY2(errors.filter(QStringLiteral("velundra:"))
                     .first()
                     .contains(QStringLiteral("no joysticks here")),
                 qPrintable(errors.join(QLatin1Char('\n'))));
        QTRY_COMPARE(f->ui.status(ControlPanel::Status::Controllers),
                     QStringLiteral("Bel: tidak ada pengontrol"));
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
        QCOMPARE(sigaction(SIGINT, &before, &test_library), 0);
        const auto restore = qScopeGuard([&] { sigaction(SIGINT, &test_library, nullptr); });

        // No phones: every press goes on to the quiz at once.
        QtScheduler clock;
        BuzzerDesk desk(quiz, clock);
        PressRouter presses(desk);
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
        QVERIFY(after.sa_handler == before.sa_handler);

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
        cues.reset();
        controllers.reset();
        QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0u);
    }

    void identical_controllers_are_numbered_from_the_second_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the first keeps its name") << "Arcade" << 0 << "Arcade";
        QTest::newRow("the second is (2)") << "Arcade" << 1 << "Arcade (2)";
        QTest::newRow("a placeholder in the name stays") << "Pad %1 %2" << 2 << "Pad %1 %2 (3)";
    }
    void identical_controllers_are_numbered_from_the_second()
    {
        QFETCH(QString, name);
        QFETCH(int, ordinal);
        QFETCH(QString, shown);
        QCOMPARE(ControllerBuzzers::display_name(name, ordinal), shown);
    }

    void a_press_keeps_the_time_sdl_stamped_it_with_data()
    {
        QTest::addColumn<quint32>("event_ms");
        QTest::addColumn<quint32>("now_ms");
        QTest::addColumn<int>("age_ms");
        QTest::newRow("stamped now") << 5000u << 5000u << 0;
        QTest::newRow("stamped 3 ms ago") << 5000u << 5003u << 3;
        QTest::newRow("across the wrap of SDL's count") << 0xfffffffeu << 1u << 3;
        QTest::newRow("a stamp ahead of the count is now") << 5001u << 5000u << 0;
    }
    void a_press_keeps_the_time_sdl_stamped_it_with()
    {
        QFETCH(quint32, event_ms);
        QFETCH(quint32, now_ms);
        QFETCH(int, age_ms);
        const PressTime now = PressTime::clock::now();
        QVERIFY(press_time_of(event_ms, now_ms, now) == now - std::chrono::milliseconds(age_ms));
    }
};

QTEST_MAIN(ControllersTest)
#include "test_controllers.moc"
