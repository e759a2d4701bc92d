// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The operator's loop on the running program: keys, clicks and menus on the control panel, and
// what both windows and the hall's ears make of them. The keyboard's own rules are
// test_keyboard's; what the panel shows for the quiz's changes is test_control_panel's.
#include "buzzers/keyboard.h"
#include "screens/control_panel.h"
#include "screens/style.h"
#include "screens/team_groups.h"
#include "screens/widgets.h"
#include "support/fakes.h"
#include "support/keys.h"

#include <QAction>
#include <QBackingStore>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

namespace {

void press_on(QWidget* window, const QString& keys)
{
    for (const QChar c : keys)
        QTest::keyClick(window->windowHandle(), key_for(c));
}

// Every audience panel, and every widget directly inside it, shows its team colour except the
// lit one, which is all yellow.
void verify_panels(AppFixture& f, int lit)
{
    for (int i = 0; i < f.quiz().team_count(); ++i) {
        const QColor expected = i == lit ? QColor(style::COLOR_ACTIVE)
                                         : QColor::fromString(f.quiz().team(i).orig_color);
        QWidget* panel = f.ui.display_frames[i];
        QList<QWidget*> widgets{panel};
        widgets += panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* widget : widgets)
            QVERIFY2(background_of(widget) == expected,
                     qPrintable(QStringLiteral("team %1, %2 is %3")
                                    .arg(i + 1)
                                    .arg(widget->metaObject()->className(),
                                         background_of(widget).name())));
    }
}

// The colour at a widget's point in its window's backing store: what the window system has been
// handed, or was last handed, for that pixel. Invalid where the backing store keeps no image.
QColor stored(QWidget* widget, QPoint at)
{
    QBackingStore* store = widget->window()->backingStore();
    auto* image = store ? dynamic_cast<QImage*>(store->paintDevice()) : nullptr;
    if (!image) return {};
    const QPoint pixel = widget->mapTo(widget->window(), at) * image->devicePixelRatio();
    return image->pixelColor(pixel);
}

// Counts a widget's paints.
struct Paints final : QObject {
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

// A digit key with the window system's own time of the press, in milliseconds.
void press_at(AppFixture& f, int digit, quint64 ms)
{
    // Sent straight to the focused widget, or to the window when nothing has focus, so the digit
    // takes the route a real key press would.
    QWidget* receiver = f.ui.root->focusWidget() ? f.ui.root->focusWidget() : f.ui.root;
    const auto key = Qt::Key(Qt::Key_0 + digit);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString::number(digit));
    // The timestamp is set by hand because the delays under test are computed from it, not from
    // when the event happens to be handled.
    down.setTimestamp(ms);
    QApplication::sendEvent(receiver, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString::number(digit));
    up.setTimestamp(ms + 30);
    QApplication::sendEvent(receiver, &up);
    // Runs whatever the press queued, so the caller can read the labels at once.
    QCoreApplication::processEvents();
}

QMenu* sunting(AppFixture& f)
{
    return f.app->control_panel()->menu(ControlPanel::Menu::Sunting);
}

} // namespace

class OperatorLoopTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the toolkit is prepared before any fixture
    // builds its windows.
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void the_control_panel_shows_who_buzzed_and_who_came_late()
    {
        AppFixture f(
            {QStringLiteral("Alfa"), QStringLiteral("<b>Beta</b> & Co"), QStringLiteral("Gamma")});
        activate(f.ui.root);
        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));
        QLabel* buzz = f.ui.lbl_buzz_control;
        QLabel* late = f.ui.lbl_late_control;
        const int header_height = buzz->parentWidget()->height();
        QCOMPARE(buzz->text(), QString());
        QCOMPARE(late->text(), QString());
        QCOMPARE(buzzed_groups(f.ui), QString());

        press_at(f, 2, 100000);
        QCOMPARE(buzz->text(), QStringLiteral("BEL: <b>Beta</b> & Co"));
        QVERIFY(readable(buzz));
        QCOMPARE(buzz->textFormat(), Qt::PlainText);
        QCOMPARE(background_of(buzz), QColor(style::COLOR_ACTIVE));
        QCOMPARE(buzz->font().family(), QStringLiteral("Arial"));
        QCOMPARE(buzz->font().pointSize(), 12);
        QVERIFY(buzz->font().bold());
        QCOMPARE(late->text(), QString());
        QCOMPARE(buzzed_groups(f.ui), QStringLiteral("2"));

        // The delays are the keys' own times apart, however late the events were handled.
        press_at(f, 3, 100080);
        press_at(f, 3, 100150);
        press_at(f, 2, 100200);
        QTest::qWait(20);
        press_at(f, 1, 100314);
        QCOMPARE(late->text(), QStringLiteral("Menyusul: Gamma +0,08 s, Alfa +0,31 s"));
        QVERIFY(readable(late));
        QCOMPARE(buzz->text(), QStringLiteral("BEL: <b>Beta</b> & Co"));
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QCOMPARE(f.cues.played.count(QStringLiteral("buzzer.wav")), 1);
        // Nothing below the header moved.
        QCOMPARE(buzz->parentWidget()->height(), header_height);

        press(Qt::Key_Space);
        QCoreApplication::processEvents();
        QCOMPARE(buzz->text(), QString());
        QCOMPARE(late->text(), QString());
        QCOMPARE(buzzed_groups(f.ui), QString());
        QVERIFY(background_of(buzz) != QColor(style::COLOR_ACTIVE));

        // The next round starts afresh; a reset with the button empties both lines too.
        press_at(f, 1, 200000);
        press_at(f, 2, 201234);
        QCOMPARE(buzz->text(), QStringLiteral("BEL: Alfa"));
        QCOMPARE(late->text(), QStringLiteral("Menyusul: <b>Beta</b> & Co +1,23 s"));
        QCOMPARE(buzzed_groups(f.ui), QStringLiteral("1"));
        QTest::mouseClick(f.ui.button(QStringLiteral("RESET BEL (Spasi)")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(buzz->text(), QString());
        QCOMPARE(late->text(), QString());
        QCOMPARE(buzzed_groups(f.ui), QString());
    }

    void ctrl_z_restores_both_windows_silently_and_ctrl_y_redoes()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        const Looks start = looks(f.ui);

        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Benar")), Qt::LeftButton);
        QTest::mouseClick(f.ui.btn_mode, Qt::LeftButton);
        f.dialogs.answer_integer(200);
        QTest::mouseClick(f.ui.btn_wagers[0], Qt::LeftButton);
        const Looks staked = looks(f.ui);
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Salah")), Qt::LeftButton);
        const Looks judged = looks(f.ui);
        const QStringList cues = f.cues.played;
        QCOMPARE(cues, (QStringList{"correct.wav", "switch.wav", "wrong.wav"}));

        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(looks(f.ui), staked);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(looks(f.ui), start);
        // The hall reads the caption of the mode it is in again.
        QCOMPARE(f.ui.lbl_info_display->text(), QStringLiteral("BABAK PENYISIHAN"));

        press(Qt::Key_Y, Qt::ControlModifier);
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.ui.lbl_info_display->text(), QStringLiteral("BABAK PERTARUHAN"));
        // A caption typed now is the operator's: undoing the switch leaves it.
        f.ui.entry_info->setText(QStringLiteral("final"));
        QTest::mouseClick(f.ui.button(QStringLiteral("Update Teks")), Qt::LeftButton);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.ui.lbl_info_display->text(), QStringLiteral("FINAL"));
        QVERIFY(!f.quiz().wagering_mode());
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(f.ui.lbl_info_display->text(), QStringLiteral("FINAL"));
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(looks(f.ui), staked);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(looks(f.ui), judged);
        QCOMPARE(f.cues.played, cues);
        QVERIFY(f.dialogs.warnings().isEmpty());
        // And the keys are the buzzers' still.
        press(Qt::Key_3);
        QCOMPARE(f.quiz().buzzed_team(), 2);
    }

    void the_menu_bar_never_takes_the_keys_from_the_buzzers()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));
        QMenuBar* bar = f.ui.root->menuBar();
        QMenu* menu = sunting(f);
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Benar")), Qt::LeftButton);

        // Urungkan chosen with the mouse.
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        // The popup may appear a little after the click, and its item cannot be clicked before
        // then.
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        QAction* undo = f.ui.action("act_undo");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(undo).center());
        QVERIFY(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
        // Back from 100 to 0, which shows that the click reached the undo item and did not just
        // close the menu.
        QCOMPARE(f.quiz().team(0).score, Score{0});
        activate(f.ui.root);
        press(Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
        // Clears the buzz so that the next digit can win; otherwise the later check would see team
        // 1 still holding the buzzer.
        press(Qt::Key_Space);

        // The menu opened from a text field and left with Escape.
        QTest::mouseClick(f.ui.entry_info, Qt::LeftButton);
        // Makes sure the field had the focus before the menu opened. A digit typed into a focused
        // field is text and not a buzz, so the buzz of team 3 below shows that the field did not
        // keep the keys.
        QVERIFY(f.ui.entry_info->hasFocus());
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->actionGeometry(menu->menuAction()).center());
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        QTest::keyClick(menu, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
        activate(f.ui.root);
        press(Qt::Key_3);
        QCOMPARE(f.quiz().buzzed_team(), 2);
        press(Qt::Key_Space);

        // Alt pressed and released alone (QtTest presses the modifier first, as a keyboard does).
        QTest::keyPress(QGuiApplication::focusWindow(), Qt::Key_Alt, Qt::AltModifier);
        // Some styles move the focus to the menu bar when Alt is tapped alone, and the next digit
        // would then go to the menu.
        QTest::keyRelease(QGuiApplication::focusWindow(), Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(!bar->hasFocus());
        press(Qt::Key_1);
        QCOMPARE(f.quiz().buzzed_team(), 0);
    }

    // Qt Test pairs this with the test of the same name without "_data" and runs that test once
    // per row. The strings are the names field_named() looks up.
    void undo_keys_in_a_text_field_are_the_fields_own_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("the countdown entry") << "countdown entry";
        QTest::newRow("the caption entry") << "caption entry";
        QTest::newRow("the question preview") << "question preview";
    }

    void undo_keys_in_a_text_field_are_the_fields_own()
    {
        QFETCH(QString, field);
        AppFixture f(team_names(3));
        activate(f.ui.root);
        // Gives the quiz something to undo: if Ctrl+Z leaked out of the field, the score would
        // drop from 100 to 0.
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Benar")), Qt::LeftButton);
        QWidget* box = field_named(f.ui, field);
        const QString before = field_text(box);
        QTest::mouseClick(box, Qt::LeftButton);
        // Moves the cursor to the very end, in a field of one line or of several, so that the
        // typed text is appended and can be compared with the old text plus "x1".
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_End);
        // The 1 is also a buzzer key, so typing it checks that a digit in the field stays text;
        // the last line of the test confirms that nobody buzzed.
        QTest::keyClicks(box, QStringLiteral("x1"));
        const QString typed = field_text(box);
        QCOMPARE(typed, before + QStringLiteral("x1"));

        // A single undo removes both characters, as the field treats the typing as one step.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field_text(box), before);
        QCOMPARE(f.quiz().team(0).score, Score{100});
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(field_text(box), typed);
        press(Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Shift+Z must redo within the field too, just as Ctrl+Y did.
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(field_text(box), typed);
        QCOMPARE(f.quiz().team(0).score, Score{100});
        // The quiz still has its one step to undo and none to redo, so none of these keys reached
        // its history.
        QVERIFY(f.quiz().can_undo());
        QVERIFY(!f.quiz().can_redo());
        QVERIFY(!f.quiz().buzzer_locked());
    }

    void the_keyboard_starts_on_the_control_panel()
    {
        AppFixture f(team_names(3));
        QVERIFY(f.started);
        // The audience window opens last, yet the keyboard starts on the control panel.
        QVERIFY(wait_for_keys(f.ui.root));
        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));
        press("2");
        QCOMPARE(f.quiz().buzzed_team(), 1);
        press(" ");
        QVERIFY(!f.quiz().buzzer_locked());
        press("3", Qt::KeypadModifier);
        QCOMPARE(f.quiz().buzzed_team(), 2);
    }

    void keys_on_the_control_panel_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("lit");
        QTest::addColumn<int>("sounds");
        const int none = Qt::NoModifier;
        // The keyboard's own rules are test_keyboard's; here, what the running program makes of
        // them on both windows and in the hall's ears.
        QTest::newRow("key 3 then key 1 lights only team 3 and sounds once")
            << 4 << "31" << none << 2 << 1;
        QTest::newRow("space after a buzz-in lets the next team in")
            << 4 << "2 3" << none << 2 << 2;
        QTest::newRow("space with nothing locked lights nothing and stays silent")
            << 4 << " " << none << -1 << 0;
        QTest::newRow("the tenth team buzzes in on key 0") << 10 << "0" << none << 9 << 1;
        QTest::newRow("a digit on the number pad buzzes like the top row")
            << 3 << "3" << int(Qt::KeypadModifier) << 2 << 1;
        // No shortcut of the panel's takes a digit.
        QTest::newRow("Ctrl with a digit does nothing")
            << 3 << "1" << int(Qt::ControlModifier) << -1 << 0;
        QTest::newRow("Alt with a digit does nothing")
            << 3 << "1" << int(Qt::AltModifier) << -1 << 0;
    }
    void keys_on_the_control_panel()
    {
        QFETCH(int, teams);
        QFETCH(QString, keys);
        QFETCH(int, modifiers);
        QFETCH(int, lit);
        QFETCH(int, sounds);
        AppFixture f(team_names(teams));
        activate(f.ui.root);
        QList<QColor> control_before;
        for (QWidget* group : std::as_const(f.ui.team_frames_control))
            control_before << background_of(group);

        press(keys, Qt::KeyboardModifiers(modifiers));

        QCOMPARE(f.quiz().buzzer_locked(), lit >= 0);
        QCOMPARE(f.quiz().buzzed_team(), lit);
        QCOMPARE(buzzes(f), sounds);
        QCOMPARE(f.cues.played.size(), sounds);
        verify_panels(f, lit);
        // Only the audience sees who buzzed.
        for (int i = 0; i < teams; ++i)
            QCOMPARE(background_of(f.ui.team_frames_control[i]), control_before[i]);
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
        AppFixture f(team_names(9));
        activate(f.ui.root);
        press("8");
        verify_panels(f, 7);
        if (by_button) {
            QPushButton* reset = f.ui.button(QStringLiteral("RESET BEL (Spasi)"));
            QVERIFY(reset);
            QTest::mouseClick(reset, Qt::LeftButton);
        } else {
            press(" ");
        }
        QVERIFY(!f.quiz().buzzer_locked());
        QCOMPARE(f.cues.played, QStringList{"buzzer.wav"});
        verify_panels(f, -1);
        // Teams 8 and 9 share the colours of teams 1 and 2.
        QCOMPARE(background_of(f.ui.display_frames[7]), QColor::fromString(TEAM_COLORS[0]));
        press("1");
        verify_panels(f, 0);
    }

    void a_clicked_button_is_not_pressed_again_by_the_keyboard()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        QPushButton* reset = f.ui.button(QStringLiteral("RESET BEL (Spasi)"));
        QSignalSpy clicks(reset, &QPushButton::clicked);
        QTest::mouseClick(reset, Qt::LeftButton);
        press(" \n");
        QCOMPARE(clicks.count(), 1);
        // And the digits still buzz after the click.
        press("1");
        QCOMPARE(f.quiz().buzzed_team(), 0);
    }

    // The buzz is painted inside the key's own handling, not merely scheduled for the event loop's
    // next turn: what else the loop has to do then (the control panel, the cue) would delay it.
    void a_buzz_is_painted_before_the_key_event_returns()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        QVERIFY(QTest::qWaitForWindowExposed(f.ui.display_window));
        QWidget* face = f.ui.display_frames[0];
        const QColor team = QColor::fromString(f.quiz().team(0).orig_color);
        // The face's own pixel left of the centred name.
        const QPoint corner(2, 2);
        QTRY_COMPARE(stored(face, corner), team);
        Paints paints(face);

        qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyPress, Qt::Key_1, Qt::NoModifier,
                          QStringLiteral("1"));
        QCOMPARE(f.quiz().buzzed_team(), 0);
        QVERIFY(paints.count > 0);
        QCOMPARE(stored(face, corner), QColor(style::COLOR_ACTIVE));
    }

    void tab_never_moves_the_keys_into_a_text_field()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        for (QWidget* field :
             {static_cast<QWidget*>(f.ui.entry_timer), static_cast<QWidget*>(f.ui.entry_info),
              static_cast<QWidget*>(f.ui.txt_q_operator)})
            QCOMPARE(field->focusPolicy(), Qt::ClickFocus);
        QWidget* keys = QApplication::focusWidget();
        QVERIFY(keys);
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QGuiApplication::focusWindow(), i % 2 ? Qt::Key_Backtab : Qt::Key_Tab,
                            i % 2 ? Qt::ShiftModifier : Qt::NoModifier);
            QCOMPARE(QApplication::focusWidget(), keys);
        }
        auto* header = f.ui.root->findChild<QLabel*>(QStringLiteral("lbl_header"));
        QCOMPARE(header->text(), QStringLiteral("KONTROL OPERATOR"));
        press("2");
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QCOMPARE(buzzes(f), 1);
    }

    // Another source of a buzz (a controller, a phone) reaches the quiz while a number dialog
    // is open, and the dialog's number is not touched.
    void a_buzz_from_elsewhere_lands_while_a_score_dialog_is_open()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        f.dialogs.answer_integer(20);
        f.dialogs.while_open = [&] { f.buzz(2); };
        f.app->control_panel()->team_groups().manual_edit(0);
        f.dialogs.while_open = nullptr;
        QCOMPARE(f.quiz().team(0).score, Score{20});
        QCOMPARE(f.quiz().buzzed_team(), 2);
        QCOMPARE(buzzes(f), 1);
        verify_panels(f, 2);
        press(" 1");
        QCOMPARE(f.quiz().buzzed_team(), 0);
    }

    void the_audience_window_never_takes_the_keys()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        press("2");
        // Clicking the projector's window, say to drag it, leaves the keyboard on the panel.
        QTest::mouseClick(f.ui.display_window, Qt::LeftButton);
        f.ui.display_window->activateWindow();
        // The click and the request are handled, and whatever they queued, before the look.
        flush_events();
        QCOMPARE(QGuiApplication::focusWindow(), f.ui.root->windowHandle());

        // Keys that reach the audience window all the same do nothing there.
        press_on(f.ui.display_window, " 1 3");
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QCOMPARE(buzzes(f), 1);
        verify_panels(f, 1);

        press(" ");
        press_on(f.ui.display_window, "3");
        QVERIFY(!f.quiz().buzzer_locked());
        verify_panels(f, -1);
    }

    void keys_in_a_text_field_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("leave");
        for (const char* field : {"countdown entry", "caption entry", "question preview"})
            for (const char* leave : {"Enter", "Escape", "a click on a button",
                                      "a click on the panel", "a click on a disabled stake button"})
                QTest::addRow("%s, left by %s", field, leave)
                    << QString::fromLatin1(field) << QString::fromLatin1(leave);
    }
    void keys_in_a_text_field()
    {
        QFETCH(QString, field);
        QFETCH(QString, leave);
        AppFixture f(team_names(3));
        activate(f.ui.root);
        QWidget* target = field_named(f.ui, field);
        auto* header = f.ui.root->findChild<QLabel*>(QStringLiteral("lbl_header"));
        QVERIFY(header);
        QCOMPARE(header->text(), QStringLiteral("KONTROL OPERATOR"));
        QTest::mouseClick(target, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), target);
        // While the digits type, the header says that the buzzers are deaf.
        QCOMPARE(header->text(), QStringLiteral("Bel tidak aktif — Esc untuk kembali"));
        QCOMPARE(header->palette().color(QPalette::WindowText), style::COLOR_KEYS_TAKEN);
        const QString before = field_text(target);

        // A digit there is text: it buzzes nobody in.
        press("1");
        QVERIFY(!f.quiz().buzzer_locked());
        QCOMPARE(buzzes(f), 0);
        // A space there is text too: it must not unlock a team that has buzzed in.
        f.buzz(1);
        press(" 3");
        QVERIFY(field_text(target).contains(QStringLiteral("1 3")));
        QCOMPARE(field_text(target).size(), before.size() + 3);
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QCOMPARE(buzzes(f), 1);
        verify_panels(f, 1);
        if (target == f.ui.txt_q_operator) {
            // The preview may hold a question of several lines.
            press("\n", Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), target);
            QVERIFY(field_text(target).contains(QStringLiteral("1 3\n")));
        }
        const QString typed = field_text(target);

        if (leave == QLatin1String("Enter"))
            press("\n");
        else if (leave == QLatin1String("Escape"))
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
        else if (leave == QLatin1String("a click on a button"))
            QTest::mouseClick(f.ui.button(QStringLiteral("SEMBUNYIKAN")), Qt::LeftButton);
        else if (leave == QLatin1String("a click on the panel"))
            QTest::mouseClick(f.ui.lbl_timer_control, Qt::LeftButton);
        else
            QTest::mouseClick(f.ui.btn_wagers[0], Qt::LeftButton);
        QVERIFY(QApplication::focusWidget() != target);
        QCOMPARE(field_text(target), typed);
        QCOMPARE(header->text(), QStringLiteral("KONTROL OPERATOR"));
        QCOMPARE(header->palette().color(QPalette::WindowText),
                 f.ui.root->palette().color(QPalette::WindowText));

        press(" 3");
        QCOMPARE(f.quiz().buzzed_team(), 2);
        QCOMPARE(buzzes(f), 2);
        verify_panels(f, 2);
    }

    // A field's own context menu borrows the keyboard for a moment: the header keeps saying that
    // the buzzers are deaf, and the field has the keys again when it closes.
    void a_popup_over_a_text_field_leaves_it_the_keys()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        auto* header = f.ui.root->findChild<QLabel*>(QStringLiteral("lbl_header"));
        QTest::mouseClick(f.ui.entry_info, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f.ui.entry_info);
        QMenu popup(f.ui.entry_info);
        popup.addAction(QStringLiteral("Salin"));
        popup.popup(f.ui.entry_info->mapToGlobal(QPoint(2, 2)));
        QTRY_VERIFY(QApplication::activePopupWidget() == &popup);
        QCOMPARE(header->text(), QStringLiteral("Bel tidak aktif — Esc untuk kembali"));
        popup.close();
        QTRY_COMPARE(QApplication::focusWidget(), f.ui.entry_info);
        QCOMPARE(header->text(), QStringLiteral("Bel tidak aktif — Esc untuk kembali"));
        press("1");
        QVERIFY(!f.quiz().buzzer_locked());
    }
};

// Creates the application object and runs the slots. The moc include follows because the Q_OBJECT
// class is defined in a source file, not a header.
QTEST_MAIN(OperatorLoopTest)
#include "test_operator_loop.moc"
