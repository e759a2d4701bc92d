// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game controllers as buzzers: ControllerBuzzers on a desk of its own, with SDL's virtual
// joysticks. What the running program shows of them ("Atur Bel", the foot's line, the warning,
// the panels they light) is test_buzzer_setup's.
#include "buzzers/controller_reader.h"
#include "buzzers/controllers.h"
#include "support/desk.h"
#include "support/keys.h"
#include "support/virtual_pad.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <SDL.h>

namespace {

// The controllers of a desk of their own, their bindings in its settings.
struct Pads {
    explicit Pads(int teams)
        : desk(teams)
    {
    }
    ControllerOptions options()
    {
        ControllerOptions given = virtual_controllers();
        given.settings = &desk.settings;
        return given;
    }
    // Declared before the controllers because members are built in this order: the initialiser
    // below uses the desk's quiz and router, and options() takes the address of its settings.
    // Destruction runs the other way, so the desk outlives the controllers that were given them.
    Desk desk;
    ControllerBuzzers controllers{desk.quiz, desk.router, options()};
};

// The team each button buzzes, with a reset after each press.
QList<int> teams_of_buttons(Desk& d, VirtualPad& pad, int buttons)
{
    // Entry b is the team, counted from 0, that button b buzzed, or -1 if it buzzed none. The
    // reset before each click keeps an earlier buzz from holding the lock: with three teams and
    // five buttons the zero set-up gives 0, 1, 2, -1, -1.
    QList<int> teams;
    for (int b = 0; b < buttons; ++b) {
        d.desk.reset();
        pad.click(b);
        teams << d.quiz.buzzed_team();
    }
    // Leaves the desk unlocked, so that a test can go on to another pad.
    d.desk.reset();
    return teams;
}

// The GUID that SDL gives the tests' virtual joysticks.
QString virtual_guid()
{
    // Set before SDL starts, since SDL reads it while starting up; it keeps SDL from putting its
    // own handlers on the process's signals.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Without the joystick subsystem the result is an empty string.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return {};
    // No axes, twelve buttons and no hats.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 12, 0);
    // A GUID is 16 bytes, written as 32 hex digits; the last place is for the closing zero.
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    // Detached before the subsystem is given up, so that this joystick is not left among those a
    // test plugs in later.
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    return QString::fromLatin1(guid);
}

} // namespace

// Qt Test runs each slot once for every row that the slot of the same name ending in _data adds,
// or just once if there is none. A renamed test must keep the two names in step. Each test that
// needs a desk builds its own, so buzzes and bindings do not carry over between rows.
class ControllersTest : public QObject {
    Q_OBJECT

private slots:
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
        Pads f(teams);
        // The order of these two lines matters: the pad plugged in first is the one that the zero
        // set-up serves.
        VirtualPad first(f.controllers, buttons);
        VirtualPad second(f.controllers, buttons);
        QCOMPARE(teams_of_buttons(f.desk, first, buttons), expected);
        // The others do nothing until bound.
        QCOMPARE(teams_of_buttons(f.desk, second, buttons), QList<int>(buttons, -1));
        // Unplugged, the first hands the zero set-up to the one plugged in after it.
        first.unplug();
        QCOMPARE(teams_of_buttons(f.desk, second, buttons), expected);
        // Two of the three passes buzz, one for each pad while it had the zero set-up. With three
        // teams that is 2 * 3 = 6 buzzes; the pass over the unbound second pad adds none.
        QCOMPARE(f.desk.buzzed.size(),
                 2 * static_cast<int>(std::count_if(expected.begin(), expected.end(),
                                                    [](int t) { return t >= 0; })));
    }

    void a_held_button_buzzes_once_until_released_and_pressed_again()
    {
        Pads f(3);
        VirtualPad pad(f.controllers);
        pad.press(1);
        QCOMPARE(f.desk.quiz.buzzed_team(), 1);
        f.desk.desk.reset();
        // Still held across the reset: the reader is woken and finds nothing new.
        for (int i = 0; i < 3; ++i) {
            pad.press(1);
            QVERIFY(f.controllers.catch_up());
        }
        QVERIFY(!f.desk.quiz.buzzer_locked());
        pad.release(1);
        QVERIFY(!f.desk.quiz.buzzer_locked());
        pad.press(1);
        QCOMPARE(f.desk.quiz.buzzed_team(), 1);
        // The list of buzzes runs on across resets: one entry for the first press, one for the
        // press after the release, and none for the presses repeated while held.
        QCOMPARE(f.desk.buzzed, (QList<int>{1, 1}));
    }

    void a_button_held_while_plugged_in_does_not_buzz_until_pressed_again()
    {
        Pads f(3);
        VirtualPad pad(f.controllers);
        // The pad comes plugged in with no button down, so it is taken out first and put back with
        // button 1 held.
        pad.unplug();
        pad.plug({1});
        QVERIFY(!f.desk.quiz.buzzer_locked());
        // The others buzz as ever while it is held.
        pad.click(2);
        QCOMPARE(f.desk.quiz.buzzed_team(), 2);
        // Team 2's buzz holds the lock; without this reset the checks on button 1 below could not
        // tell a release that does nothing from one that was shut out.
        f.desk.desk.reset();
        pad.release(1);
        QVERIFY(!f.desk.quiz.buzzer_locked());
        pad.press(1);
        QCOMPARE(f.desk.quiz.buzzed_team(), 1);
        QCOMPARE(f.desk.buzzed, (QList<int>{2, 1}));
    }

    // A button and a key of the keyboard's own buzzers, in either order.
    void the_first_press_wins_across_a_key_and_a_controller_data()
    {
        QTest::addColumn<QString>("order");
        // The winning team, counted from 0: key 2 is team 1, and the button called 1 in the row
        // names is SDL's button 0, for team 0.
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
        Pads f(3);
        VirtualPad pad(f.controllers);
        QVERIFY(f.desk.take_keys());
        if (order == QLatin1String("key first")) {
            press("2");
            pad.press(0);
        } else if (order == QLatin1String("controller first")) {
            pad.press(0);
            press("2");
        } else {
            // With false the press is not delivered here; it waits until catch_up() below, after
            // the key has already buzzed.
            pad.press(0, false);
            press("2");
            QVERIFY(f.controllers.catch_up());
        }
        QCOMPARE(f.desk.quiz.buzzed_team(), lit);
        // The winner alone is not enough: the later press must not be reported as a buzz either.
        QCOMPARE(f.desk.buzzed.size(), 1);
    }

    void settings_that_make_no_sense_are_left_out_data()
    {
        QTest::addColumn<QString>("team");
        QTest::addColumn<QVariant>("guid");
        QTest::addColumn<QVariant>("controller");
        QTest::addColumn<QVariant>("button");
        QTest::addColumn<int>("button_buzzes");
        // The bindings name a controller by its GUID, so the rows need the one SDL really gives
        // these pads. It is fetched before the test body starts its own controllers.
        const QString guid = virtual_guid();
        QTest::newRow("a good entry")
            << "team2" << QVariant(guid) << QVariant(0) << QVariant(3) << 1;
        QTest::newRow("a GUID in capitals")
            << "team2" << QVariant(guid.toUpper()) << QVariant(0) << QVariant(3) << 1;
        // The same button is also given to team 3 below, which then keeps it.
        QTest::newRow("a team beyond ten")
            << "team11" << QVariant(guid) << QVariant(0) << QVariant(3) << 2;
        // In this row and those below, the test gives team 3 the same bad value, so both entries
        // are dropped and the button buzzes nobody.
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
        Desk d(3);
        // With this set, the zero set-up stays out of the way: buttons 0 to 2 are expected to buzz
        // nobody although three teams play. Only button 3 can buzz, through the entries below.
        d.settings.setValue(QStringLiteral("buzzers/configured"), true);
        d.settings.setValue(QStringLiteral("buzzers/%1/guid").arg(team), guid);
        d.settings.setValue(QStringLiteral("buzzers/%1/controller").arg(team), controller);
        d.settings.setValue(QStringLiteral("buzzers/%1/button").arg(team), button);
        // The same button again for another team: the first team keeps it.
        d.settings.setValue(QStringLiteral("buzzers/team3/guid"), guid);
        d.settings.setValue(QStringLiteral("buzzers/team3/controller"), controller);
        d.settings.setValue(QStringLiteral("buzzers/team3/button"), button);
        d.settings.sync();
        ControllerOptions options = virtual_controllers();
        options.settings = &d.settings;
        // Built only once the entries are written, so that it starts with them.
        ControllerBuzzers controllers(d.quiz, d.router, options);
        VirtualPad pad(controllers);
        QCOMPARE(teams_of_buttons(d, pad, 4), (QList<int>{-1, -1, -1, button_buzzes}));
    }

    void identical_controllers_are_numbered_from_the_second_data()
    {
        QTest::addColumn<QString>("name");
        // Counted from 0 among controllers of the same name, so ordinal 1 is shown as (2).
        QTest::addColumn<int>("ordinal");
        QTest::addColumn<QString>("shown");
        QTest::newRow("the first keeps its name") << "Arcade" << 0 << "Arcade";
        QTest::newRow("the second is (2)") << "Arcade" << 1 << "Arcade (2)";
        // Filling in the name and then the number with chained QString::arg() calls would put the
        // number in place of the name's own %1.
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
        // The age is a difference modulo 2^32: 1 - 0xfffffffe comes to 3, where a plain signed
        // difference would be hugely negative.
        QTest::newRow("across the wrap of SDL's count") << 0xfffffffeu << 1u << 3;
        // Here the same unsigned subtraction gives 4294967295 ms, nearly 50 days, so such a result
        // has to count as no age at all.
        QTest::newRow("a stamp ahead of the count is now") << 5001u << 5000u << 0;
    }
    void a_press_keeps_the_time_sdl_stamped_it_with()
    {
        QFETCH(quint32, event_ms);
        QFETCH(quint32, now_ms);
        QFETCH(int, age_ms);
        const PressTime now = PressTime::clock::now();
        // The present moment is passed in, not read inside, so the result can be compared exactly.
        QVERIFY(press_time_of(event_ms, now_ms, now) == now - std::chrono::milliseconds(age_ms));
    }
};

// The key presses need a GUI application, which this macro sets up. The .moc include has to follow
// the class, since Q_OBJECT is used in a .cpp file.
QTEST_MAIN(ControllersTest)
#include "test_controllers.moc"
