// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/keyboard.h"
#include "screens/control_panel.h"
#include "screens/style.h"
#include "screens/team_groups.h"
#include "screens/widgets.h"
#include "support/fakes.h"
#include "support/keys.h"

#include <QBackingStore>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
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

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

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
        QTest::newRow("key 3 then key 1 lights only team 3 and sounds once")
            << 4 << "31" << none << 2 << 1;
        QTest::newRow("the same key twice buzzes once") << 4 << "22" << none << 1 << 1;
        QTest::newRow("space after a buzz-in lets the next team in")
            << 4 << "2 3" << none << 2 << 2;
        QTest::newRow("space with nothing locked lights nothing and stays silent")
            << 4 << " " << none << -1 << 0;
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

    // The boundaries of the key range, which the clicks above do not reach.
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

    void a_held_digit_buzzes_only_once()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        QWindow* window = f.ui.root->windowHandle();
        qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCOMPARE(f.quiz().buzzed_team(), 0);
        press(" ");
        // The key is still down: the window system repeats it.
        for (int i = 0; i < 3; ++i)
            qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_1, Qt::NoModifier,
                              QStringLiteral("1"), true);
        qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier,
                          QStringLiteral("1"));
        QVERIFY(!f.quiz().buzzer_locked());
        QCOMPARE(buzzes(f), 1);
        verify_panels(f, -1);
    }

    // The keys come in the order they were pressed, Space among them: a digit handled after Space
    // buzzes, although its event's time, put on the program's clock by the shortest delay seen,
    // dates it well before the reset was handled (here, events that reach the program late).
    void a_digit_right_after_space_always_buzzes()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        QWindow* window = f.ui.root->windowHandle();
        const auto key = [window](ulong ms, int qt_key, const QString& text) {
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, ms, QEvent::KeyPress, qt_key, Qt::NoModifier, text);
            QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
                window, ms + 1, QEvent::KeyRelease, qt_key, Qt::NoModifier, text);
        };
        key(500'000, Qt::Key_1, QStringLiteral("1"));
        QCOMPARE(f.quiz().buzzed_team(), 0);
        QTest::qWait(60);
        key(500'010, Qt::Key_Space, QStringLiteral(" "));
        QVERIFY(!f.quiz().buzzer_locked());
        key(500'010, Qt::Key_2, QStringLiteral("2"));
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QVERIFY(f.quiz().refused_presses().isEmpty());
        // A controller's press dated so is another matter: it belonged to the race before.
        f.desk().reset();
        f.desk().press(2, PressTime::clock::now() - std::chrono::milliseconds(50));
        QVERIFY(!f.quiz().buzzer_locked());
        QCOMPARE(f.quiz().refused_presses().size(), 1);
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
        QTest::qWait(20);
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

QTEST_MAIN(KeyboardTest)
#include "test_keyboard.moc"
