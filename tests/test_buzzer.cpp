/*
 * Drives the whole program with simulated keys and clicks and checks what the buzzers do: which
 * audience panel lights, whether the lock is set and how many sounds play. Each test builds a
 * fresh AppFixture, gives its control window the focus with activate() and then types through
 * press(), which sends keys to whichever window has the focus at that moment. Digits name teams
 * from 1, with 0 for the tenth, while the program's lists and the expected lit team count from 0.
 * verify_panels() then compares every audience panel with its expected colour, and the fixture's
 * record of played cues tells a single buzz from a repeated one.
 */
#include "screens/styling.h"
#include "support/fakes.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// The panel comes first, then its direct children. Widgets nested deeper are left out.
QList<QWidget*> panel_and_children(QFrame* panel)
{
    QList<QWidget*> widgets{panel};
    widgets += panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    return widgets;
}

Qt::Key key_for(QChar c)
{
    if (c == QLatin1Char(' ')) return Qt::Key_Space;
    if (c == QLatin1Char('\n')) return Qt::Key_Return;
    // Qt's digit keys are consecutive, so '7' gives Key_0 + 7, which is Key_7. A character that is
    // no digit has the value -1 and would give a wrong key, so callers pass digits, spaces and
    // line breaks.
    return static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
}

void activate(QWidget* window)
{
    // The window system grants activation later, so the helper waits for the focus. Keys sent
    // before that would go to another window or to none.
    window->activateWindow();
    // Not qWaitForWindowActive: it also counts a window whose transient parent has the focus.
    QVERIFY(QTest::qWaitFor(
        [window] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
}

// Keys go where a real keyboard's would: to the window that has the focus, and inside it to
// the widget that has the keyboard focus.
void press(const QString& keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Looked up once per call: all the keys of one string go to the same window. A failed check
    // here leaves this helper and marks the test as failed, but the test function itself runs on.
    QWindow* target = QGuiApplication::focusWindow();
    QVERIFY(target);
    for (const QChar c : keys)
        QTest::keyClick(target, key_for(c), modifiers);
}

// Counts by file name, so other cues do not add to the number.
int buzzes(const AppFixture& f)
{
    return f.cues.played.count(QStringLiteral("buzzer.wav"));
}

// Every audience panel, and every widget directly inside it, shows its team colour except the
// lit one, which is all yellow.
void verify_panels(const VelundraApp& app, int lit)
{
    // With lit at -1 no index matches, and every panel is expected in its own colour.
    for (int i = 0; i < app.teams.size(); ++i) {
        const QColor expected = i == lit ? QColor(COLOR_ACTIVE) : QColor(app.teams[i].orig_color);
        for (QWidget* widget : panel_and_children(app.display_frames[i]))
            QVERIFY2(background_of(widget) == expected,
                     qPrintable(QStringLiteral("team %1, %2 is %3")
                                    .arg(i + 1)
                                    .arg(widget->metaObject()->className(),
                                         background_of(widget).name())));
    }
}

} // namespace

class BuzzerTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once, before any test builds its fixture.
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void keys_on_the_control_panel_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("keypad");
        // An index from 0, or -1 when nobody may be lit. The test derives the expected lock from
        // it as well.
        QTest::addColumn<int>("lit");
        QTest::addColumn<int>("sounds");
        // Key 3 locks index 2, and the 1 that follows finds the buzzers locked: one lit panel and
        // one sound.
        QTest::newRow("key 3 then key 1 lights only team 3 and sounds once")
            << 4 << "31" << false << 2 << 1;
        QTest::newRow("the same key twice buzzes once") << 4 << "22" << false << 1 << 1;
        // Key 2 lights index 1, the space opens the buzzers and key 3 lights index 2, hence two
        // sounds.
        QTest::newRow("space after a buzz-in lets the next team in")
            << 4 << "2 3" << false << 2 << 2;
        QTest::newRow("space with nothing locked lights nothing and stays silent")
            << 4 << " " << false << -1 << 0;
        QTest::newRow("a key beyond the last team does nothing") << 3 << "5" << false << -1 << 0;
        // Key 5 would be index 4, but three teams end at index 2. It must leave the lock open for
        // the 2 that follows.
        QTest::newRow("a key beyond the last team does not lock the others out")
            << 3 << "52" << false << 1 << 1;
        // Key 0 stands for index 9, so it needs at least ten teams. The next row shows it idle
        // with nine.
        QTest::newRow("the tenth team buzzes in on key 0") << 10 << "0" << false << 9 << 1;
        QTest::newRow("key 0 with fewer than ten teams does nothing")
            << 9 << "0" << false << -1 << 0;
        QTest::newRow("the ninth of ten teams buzzes in on key 9") << 10 << "9" << false << 8 << 1;
        QTest::newRow("a digit on the number pad buzzes like the top row")
            << 3 << "3" << true << 2 << 1;
    }
    void keys_on_the_control_panel()
    {
        QFETCH(int, teams);
        QFETCH(QString, keys);
        QFETCH(bool, keypad);
        QFETCH(int, lit);
        QFETCH(int, sounds);
        AppFixture f(team_names(teams));
        activate(f.window.get());
        QList<QColor> control_before;
        // The control panels' colours before the keys, to compare with afterwards.
        for (QWidget* group : f.app->team_frames_control)
            control_before << background_of(group);

        press(keys, keypad ? Qt::KeypadModifier : Qt::NoModifier);

        QCOMPARE(f.app->buzzer_locked, lit >= 0);
        QCOMPARE(buzzes(f), sounds);
        // The total equals the number of buzzes, so no other cue was played.
        QCOMPARE(f.cues.played.size(), sounds);
        verify_panels(*f.app, lit);
        // Only the audience sees who buzzed.
        for (int i = 0; i < teams; ++i)
            QCOMPARE(background_of(f.app->team_frames_control[i]), control_before[i]);
    }

    void a_reset_restores_every_panel_silently_data()
    {
        QTest::addColumn<bool>("by_button");
        QTest::newRow("the space bar restores the team colours") << false;
        QTest::newRow("the reset button restores the team colours") << true;
    }
    void a_reset_restores_every_panel_silently()
    {
        QFETCH(bool, by_button);
        // Nine teams go past the end of the colour list, so the reset is also checked where
        // colours repeat.
        AppFixture f(team_names(9));
        activate(f.window.get());
        press("8");
        verify_panels(*f.app, 7);
        if (by_button) {
            QPushButton* reset = button_named(f.window.get(), "RESET BEL (Spasi)");
            // Stops here if no button carries that label, rather than clicking on null.
            QVERIFY(reset);
            QTest::mouseClick(reset, Qt::LeftButton);
        } else {
            press(" ");
        }
        QVERIFY(!f.app->buzzer_locked);
        // Still the one sound of the first buzz: neither way of resetting adds a cue.
        QCOMPARE(f.cues.played, QStringList{"buzzer.wav"});
        verify_panels(*f.app, -1);
        // Teams 8 and 9 share the colours of teams 1 and 2.
        QCOMPARE(background_of(f.app->display_frames[7]), QColor(TEAM_COLORS[0]));
        // A new buzz after the reset shows that the buzzers are open again, beyond the panels
        // having changed colour.
        press("1");
        verify_panels(*f.app, 0);
    }

    void a_lit_panel_keeps_its_stake_text_maroon()
    {
        AppFixture f(team_names(3));
        QLabel* stake = f.app->display_labels_wager[1];
        stake->setText("Taruhan: 200");
        // Takes the team's index directly, so 1 is the second team, as key 2 would be.
        f.app->activate_buzzer(1);
        QCOMPARE(background_of(stake), QColor(COLOR_ACTIVE));
        // The yellow goes into the background role alone. The text colour must stay the same while
        // lit and after the reset.
        QCOMPARE(stake->palette().color(QPalette::WindowText), QColor(COLOR_WAGER_TEXT));
        QCOMPARE(stake->text(), QStringLiteral("Taruhan: 200"));
        f.app->reset_buzzer();
        QCOMPARE(background_of(stake), QColor(TEAM_COLORS[1]));
        QCOMPARE(stake->palette().color(QPalette::WindowText), QColor(COLOR_WAGER_TEXT));
    }

    void an_index_outside_the_teams_is_ignored()
    {
        AppFixture f(team_names(3));
        // Three teams have the indexes 0 to 2, so 3 is just past the end and -1 just before the
        // start.
        f.app->activate_buzzer(3);
        f.app->activate_buzzer(-1);
        QVERIFY(!f.app->buzzer_locked);
        QVERIFY(f.cues.played.isEmpty());
        verify_panels(*f.app, -1);
    }

    void the_audience_window_never_takes_the_keys()
    {
        AppFixture f(team_names(3));
        activate(f.window.get());
        // Team 2 holds the lock during the checks below, so a stray reset or a second buzz would
        // show.
        press("2");
        // Clicking the projector's window, say to drag it, leaves the keyboard on the panel.
        QTest::mouseClick(f.app->display_window, Qt::LeftButton);
        f.app->display_window->activateWindow();
        // Leaves time for a change of focus to arrive, which would otherwise go unnoticed.
        QTest::qWait(20);
        QCOMPARE(QGuiApplication::focusWindow(), f.window->windowHandle());

        // Keys that reach the audience window all the same do nothing there.
        auto press_on_audience = [&](const QString& keys) {
            for (const QChar c : keys)
                QTest::keyClick(f.app->display_window->windowHandle(), key_for(c));
        };
        // On the control window the space would open the lock and the 1 would then buzz. Here
        // lock, sound count and lit panel stay as they were.
        press_on_audience(" 1 3");
        QVERIFY(f.app->buzzer_locked);
        QCOMPARE(buzzes(f), 1);
        verify_panels(*f.app, 1);

        press(" ");
        // The same with the buzzers open, when a digit that got through would lock them.
        press_on_audience("3");
        QVERIFY(!f.app->buzzer_locked);
        verify_panels(*f.app, -1);
    }

    void keys_typed_into_a_text_field_stay_there_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("digits and spaces typed into the countdown entry") << "entry_timer";
        QTest::newRow("digits and spaces typed into the caption entry") << "entry_info";
        QTest::newRow("digits and spaces typed into the question preview") << "txt_q_operator";
    }
    void keys_typed_into_a_text_field_stay_there()
    {
        QFETCH(QString, field);
        AppFixture f(team_names(4));
        QWidget* widget = field == "entry_timer"  ? static_cast<QWidget*>(f.app->entry_timer)
                          : field == "entry_info" ? static_cast<QWidget*>(f.app->entry_info)
                                                  : static_cast<QWidget*>(f.app->txt_q_operator);
        // Line edits and the question preview give their text through different calls. The lambda
        // hides that from the checks.
        auto text = [widget] {
            if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text();
            return static_cast<QPlainTextEdit*>(widget)->toPlainText();
        };
        activate(f.window.get());
        // The lock is set before typing. If the typed "1 3" leaked to the buzzers, its space would
        // open the lock and the 3 would light team 3 with a second sound.
        press("2");
        widget->setFocus(Qt::MouseFocusReason);
        QCOMPARE(QApplication::focusWidget(), widget);
        // The field may already hold text, so the growth is checked: exactly three characters
        // more.
        const QString before = text();

        press("1 3");

        QVERIFY(text().contains("1 3"));
        QCOMPARE(text().size(), before.size() + 3);
        QVERIFY(f.app->buzzer_locked);
        QCOMPARE(buzzes(f), 1);
        verify_panels(*f.app, 1);

        // Enter hands the keyboard back to the buzzers.
        press("\n");
        QVERIFY(QApplication::focusWidget() != widget);
        // The space opens the lock team 2 has held since the start, and the 3 then buzzes: the
        // second sound in all.
        press(" 3");
        QCOMPARE(buzzes(f), 2);
        verify_panels(*f.app, 2);
    }

    void leaving_a_text_field_hands_the_keys_back_data()
    {
        QTest::addColumn<bool>("by_click");
        QTest::newRow("Escape in the caption entry gives the digits back to the buzzers") << false;
        QTest::newRow("a click on the panel outside the entry gives the digits back") << true;
    }
    void leaving_a_text_field_hands_the_keys_back()
    {
        QFETCH(bool, by_click);
        AppFixture f(team_names(3));
        activate(f.window.get());
        f.app->entry_info->setFocus(Qt::MouseFocusReason);
        // With the focus in the entry this 2 is text. The same key after leaving the entry must
        // buzz.
        press("2");
        QVERIFY(!f.app->buzzer_locked);
        // The click lands on a plain label, so the focus has to leave the entry even though
        // nothing clickable was hit.
        if (by_click)
            QTest::mouseClick(f.app->lbl_timer_control, Qt::LeftButton);
        else
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        QVERIFY(QApplication::focusWidget() != f.app->entry_info);
        press("2");
        QVERIFY(f.app->buzzer_locked);
        verify_panels(*f.app, 1);
    }
};

QTEST_MAIN(BuzzerTest)
#include "test_buzzer.moc"
