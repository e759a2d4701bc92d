// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The keyboard as the buzzers: KeyboardBuzzers on a window of its own, pressing through the
// router to a desk. How the keys meet the control panel (its text fields, menus and dialogs) is
// the whole program's, in test_operator_loop.
#include "buzzers/keyboard.h"
#include "support/desk.h"
#include "support/keys.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    // The keys in the order typed: the team with the floor and the buzz-ins heard, one per
    // race won.
    void digits_buzz_and_space_resets_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("lit");
        QTest::addColumn<int>("sounds");
        const int none = Qt::NoModifier;
        QTest::newRow("key 3 then key 1 gives team 3 the floor, once")
            << 4 << "31" << none << 2 << 1;
        QTest::newRow("the same key twice buzzes once") << 4 << "22" << none << 1 << 1;
        QTest::newRow("space after a buzz-in lets the next team in")
            << 4 << "2 3" << none << 2 << 2;
        QTest::newRow("space with nothing locked locks nothing") << 4 << " " << none << -1 << 0;
        QTest::newRow("a key beyond the last team does nothing") << 3 << "5" << none << -1 << 0;
        QTest::newRow("a key beyond the last team does not lock the others out")
            << 3 << "52" << none << 1 << 1;
        QTest::newRow("the tenth team buzzes in on key 0") << 10 << "0" << none << 9 << 1;
        QTest::newRow("key 0 with fewer than ten teams does nothing")
            << 9 << "0" << none << -1 << 0;
        QTest::newRow("the ninth of ten teams buzzes in on key 9") << 10 << "9" << none << 8 << 1;
        QTest::newRow("a digit on the number pad buzzes like the top row")
            << 3 << "3" << int(Qt::KeypadModifier) << 2 << 1;
        // Layouts such as AZERTY need Shift for the digits of the top row.
        QTest::newRow("Shift with a digit buzzes") << 3 << "1" << int(Qt::ShiftModifier) << 0 << 1;
        QTest::newRow("Ctrl with a digit does nothing")
            << 3 << "1" << int(Qt::ControlModifier) << -1 << 0;
        QTest::newRow("Alt with a digit does nothing")
            << 3 << "1" << int(Qt::AltModifier) << -1 << 0;
    }
    void digits_buzz_and_space_resets()
    {
        QFETCH(int, teams);
        QFETCH(QString, keys);
        QFETCH(int, modifiers);
        QFETCH(int, lit);
        QFETCH(int, sounds);
        Desk d(teams);
        QVERIFY(d.take_keys());
        press(keys, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(d.quiz.buzzer_locked(), lit >= 0);
        QCOMPARE(d.quiz.buzzed_team(), lit);
        QCOMPARE(d.buzzed.size(), sounds);
    }

    // The boundaries of the key range, which the keys above do not reach.
    void team_for_key_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("teams");
        QTest::addColumn<int>("team");
        QTest::newRow("1 is the first team") << int(Qt::Key_1) << 2 << 0;
        QTest::newRow("2 of two teams is the second") << int(Qt::Key_2) << 2 << 1;
        QTest::newRow("3 of two teams is none") << int(Qt::Key_3) << 2 << -1;
        QTest::newRow("9 of nine teams is the ninth") << int(Qt::Key_9) << 9 << 8;
        QTest::newRow("0 of ten teams is the tenth") << int(Qt::Key_0) << 10 << 9;
        QTest::newRow("0 of nine teams is none") << int(Qt::Key_0) << 9 << -1;
        QTest::newRow("the key just below 0 is none") << int(Qt::Key_Slash) << 10 << -1;
        QTest::newRow("the key just above 9 is none") << int(Qt::Key_Colon) << 10 << -1;
        QTest::newRow("space is none") << int(Qt::Key_Space) << 10 << -1;
        QTest::newRow("a letter is none") << int(Qt::Key_A) << 10 << -1;
        QTest::newRow("Shift+1 on a US layout is none") << int(Qt::Key_Exclam) << 10 << -1;
    }
    void team_for_key()
    {
        QFETCH(int, key);
        QFETCH(int, teams);
        QFETCH(int, team);
        QCOMPARE(KeyboardBuzzers::team_for_key(key, teams), team);
    }

    void a_held_digit_buzzes_only_once()
    {
        Desk d(3);
        QVERIFY(d.take_keys());
        QWindow* window = d.keys.windowHandle();
        qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCOMPARE(d.quiz.buzzed_team(), 0);
        press(" ");
        // The key is still down: the window system repeats it.
        for (int i = 0; i < 3; ++i)
            qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_1, Qt::NoModifier,
                              QStringLiteral("1"), true);
        qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier,
                          QStringLiteral("1"));
        QVERIFY(!d.quiz.buzzer_locked());
        QCOMPARE(d.buzzed, QList<int>{0});
    }

    // The keys come in the order they were pressed, Space among them: a digit handled after Space
    // buzzes, although its event's time, put on the program's clock by the shortest delay seen,
    // dates it well before the reset was handled (here, events that reach the program late).
    void a_digit_right_after_space_always_buzzes()
    {
        Desk d(3);
        QVERIFY(d.take_keys());
        QWindow* window = d.keys.windowHandle();
        const auto key = [window](ulong ms, int qt_key, const QString& text) {
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, ms, QEvent::KeyPress, qt_key, Qt::NoModifier, text);
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, ms + 1, QEvent::KeyRelease, qt_key, Qt::NoModifier, text);
        };
        key(500'000, Qt::Key_1, QStringLiteral("1"));
        QCOMPARE(d.quiz.buzzed_team(), 0);
        // Time passes on the program's clock while the next events are on their way: they are
        // stamped 10 ms after the first and arrive 60 ms after it.
        QTest::qWait(60);
        key(500'010, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(!d.quiz.buzzer_locked());
        key(500'010, Qt::Key_2, QStringLiteral("2"));
        QCOMPARE(d.quiz.buzzed_team(), 1);
        QVERIFY(d.quiz.refused_presses().isEmpty());
        // A controller's press dated so is another matter: it belonged to the race before.
        d.desk.reset();
        d.desk.press(2, PressTime::clock::now() - std::chrono::milliseconds(50));
        QVERIFY(!d.quiz.buzzer_locked());
        QCOMPARE(d.quiz.refused_presses().size(), 1);
    }

    // Keys typed into a text field are the field's: they never reach the window's filter.
    void a_text_field_keeps_its_keys()
    {
        Desk d(3);
        auto* layout = new QVBoxLayout(&d.keys);
        auto* field = new QLineEdit;
        layout->addWidget(field);
        QVERIFY(d.take_keys());
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        press("1 2");
        QCOMPARE(field->text(), QStringLiteral("1 2"));
        QVERIFY(!d.quiz.buzzer_locked());
        QVERIFY(d.buzzed.isEmpty());
        // Once it lets go of the keyboard, the digits buzz again.
        field->clearFocus();
        d.keys.setFocus();
        press("2");
        QCOMPARE(d.quiz.buzzed_team(), 1);
        QCOMPARE(field->text(), QStringLiteral("1 2"));
    }
};

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
