// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/control_panel.h"
#include "screens/team_groups.h"
#include "screens/widgets.h"
#include "support/fakes.h"
#include "support/keys.h"

#include <QAction>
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
#include <QtTest>

namespace {

// A digit key with the window system's own time of the press, in milliseconds.
void press_at(AppFixture& f, int digit, quint64 ms)
{
    QWidget* receiver = f.ui.root->focusWidget() ? f.ui.root->focusWidget() : f.ui.root;
    const auto key = Qt::Key(Qt::Key_0 + digit);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString::number(digit));
    down.setTimestamp(ms);
    QApplication::sendEvent(receiver, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString::number(digit));
    up.setTimestamp(ms + 30);
    QApplication::sendEvent(receiver, &up);
    QCoreApplication::processEvents();
}

// How many pixels of the group's title strip are the buzz's yellow.
int yellow_in_title(QGroupBox* group)
{
    const QImage image = group->grab().toImage();
    int count = 0;
    for (int y = 0; y < std::min(image.height(), group->fontMetrics().height() + 4); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == style::COLOR_ACTIVE) ++count;
    return count;
}

QString buzzed_groups(AppFixture& f)
{
    QStringList marked;
    for (int i = 0; i < f.ui.team_frames_control.size(); ++i)
        if (yellow_in_title(f.ui.team_frames_control[i]) > 50) marked << QString::number(i + 1);
    return marked.join(QLatin1Char(','));
}

// What both windows show of the scores, the stakes and the mode, by names a failure prints (the
// caption is the operator's, which undo leaves alone).
using Looks = QMap<QString, QString>;

Looks looks(AppFixture& f)
{
    const Ui& ui = f.ui;
    Looks s;
    s["mode button"] = ui.btn_mode->text() + " on " + background_of(ui.btn_mode).name();
    for (int i = 0; i < ui.team_frames_control.size(); ++i) {
        const QString n = QString::number(i + 1);
        // What the labels were given: a new text may show "…" until the layout gives it room.
        s["control score " + n] = whole_text(ui.score_labels_control[i]);
        s["audience score " + n] = whole_text(ui.display_labels_score[i]);
        s["stake button " + n] =
            QStringLiteral("%1 on %2, %3")
                .arg(ui.btn_wagers[i]->text(), background_of(ui.btn_wagers[i]).name(),
                     ui.btn_wagers[i]->isEnabled() ? "enabled" : "disabled");
        s["audience stake " + n] = whole_text(ui.display_labels_wager[i]);
        s["group " + n] = background_of(ui.team_frames_control[i]).name();
        s["Benar " + n] = background_of(ui.team_button(i, QStringLiteral("Benar"))).name();
        s["Salah " + n] = background_of(ui.team_button(i, QStringLiteral("Salah"))).name();
    }
    return s;
}

// The label shows its whole text on screen: laid out as wide as the text at its own font, and
// the text not cut short.
bool readable(QLabel* label)
{
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::processEvents();
        label->window()->layout()->activate();
    }
    const QString shown = label->text();
    return !shown.isEmpty() && shown == whole_text(label) && label->isVisible() &&
           label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(shown);
}

QMenu* sunting(AppFixture& f)
{
    return f.app->control_panel()->menu(ControlPanel::Menu::Sunting);
}

} // namespace

class OperatorLoopTest : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(buzzed_groups(f), QString());

        press_at(f, 2, 100000);
        QCOMPARE(buzz->text(), QStringLiteral("BEL: <b>Beta</b> & Co"));
        QVERIFY(readable(buzz));
        QCOMPARE(buzz->textFormat(), Qt::PlainText);
        QCOMPARE(background_of(buzz), QColor(style::COLOR_ACTIVE));
        QCOMPARE(buzz->font().family(), QStringLiteral("Arial"));
        QCOMPARE(buzz->font().pointSize(), 12);
        QVERIFY(buzz->font().bold());
        QCOMPARE(late->text(), QString());
        QCOMPARE(buzzed_groups(f), QStringLiteral("2"));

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
        QCOMPARE(buzzed_groups(f), QString());
        QVERIFY(background_of(buzz) != QColor(style::COLOR_ACTIVE));

        // The next round starts afresh; a reset with the button empties both lines too.
        press_at(f, 1, 200000);
        press_at(f, 2, 201234);
        QCOMPARE(buzz->text(), QStringLiteral("BEL: Alfa"));
        QCOMPARE(late->text(), QStringLiteral("Menyusul: <b>Beta</b> & Co +1,23 s"));
        QCOMPARE(buzzed_groups(f), QStringLiteral("1"));
        QTest::mouseClick(f.ui.button(QStringLiteral("RESET BEL (Spasi)")), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(buzz->text(), QString());
        QCOMPARE(late->text(), QString());
        QCOMPARE(buzzed_groups(f), QString());
    }

    void long_names_in_the_new_lines_never_widen_the_panel()
    {
        const QString longest(120, QLatin1Char('W'));
        AppFixture f({longest, longest + QStringLiteral("2")});
        const PressTime first = PressTime::clock::now() - std::chrono::milliseconds(40);
        f.desk().press(0, first);
        f.desk().press(1, first + std::chrono::milliseconds(40));
        f.quiz().set_score(1, -SCORE_LIMIT);
        QCoreApplication::processEvents();
        f.ui.root->layout()->activate();
        // The name is cut short, never the delay; the whole line is in the tooltip.
        const QString late = f.ui.lbl_late_control->text();
        QVERIFY2(late.startsWith(QStringLiteral("Menyusul: W")) &&
                     late.endsWith(QStringLiteral("\u2026 +0,04 s")),
                 qPrintable(late));
        QVERIFY(f.ui.lbl_late_control->toolTip().contains(longest + QStringLiteral("2 +0,04 s")));
        QCOMPARE(f.ui.root->size(), QSize(600, 800));
    }

    void the_mark_keeps_the_group_colours_of_the_wager_mode()
    {
        AppFixture f(team_names(3));
        f.quiz().toggle_mode();
        f.dialogs.answer_integer(200);
        f.app->control_panel()->team_groups().set_wager_amount(2);
        const Looks before = looks(f);
        f.buzz(2);
        QCoreApplication::processEvents();
        QCOMPARE(buzzed_groups(f), QStringLiteral("3"));
        QCOMPARE(looks(f), before);
    }

    void ctrl_z_restores_both_windows_silently_and_ctrl_y_redoes()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        const Looks start = looks(f);

        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Benar")), Qt::LeftButton);
        QTest::mouseClick(f.ui.btn_mode, Qt::LeftButton);
        f.dialogs.answer_integer(200);
        QTest::mouseClick(f.ui.btn_wagers[0], Qt::LeftButton);
        const Looks staked = looks(f);
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Salah")), Qt::LeftButton);
        const Looks judged = looks(f);
        const QStringList cues = f.cues.played;
        QCOMPARE(cues, (QStringList{"correct.wav", "switch.wav", "wrong.wav"}));

        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(looks(f), staked);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(looks(f), start);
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
        QCOMPARE(looks(f), staked);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(looks(f), judged);
        QCOMPARE(f.cues.played, cues);
        QVERIFY(f.dialogs.warnings().isEmpty());
        // And the keys are the buzzers' still.
        press(Qt::Key_3);
        QCOMPARE(f.quiz().buzzed_team(), 2);
    }

    void the_last_change_says_what_was_done_and_the_menu_what_undo_and_redo_would_do()
    {
        AppFixture f(
            {QStringLiteral("Alfa & Co"), QStringLiteral("Beta"), QStringLiteral("Gamma %1 %3")});
        activate(f.ui.root);
        QLabel* last = f.ui.lbl_last_control;
        QAction* undo = f.ui.action("act_undo");
        QAction* redo = f.ui.action("act_redo");
        QCOMPARE(sunting(f)->actions(), (QList<QAction*>{undo, redo}));
        QCOMPARE(undo->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
        QCOMPARE(redo->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
        // The menu items as the menu shows them: "&&" is an '&' as typed.
        const auto state = [&] {
            return QStringLiteral("%1 | %2 %3 | %4 %5")
                .arg(last->text(), undo->text(), undo->isEnabled() ? "(on)" : "(off)", redo->text(),
                     redo->isEnabled() ? "(on)" : "(off)");
        };
        QCOMPARE(state(), QStringLiteral(" | Urungkan (off) | Ulangi (off)"));

        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Benar")), Qt::LeftButton);
        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Benar")), Qt::LeftButton);
        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Benar")), Qt::LeftButton);
        QCOMPARE(state(), QStringLiteral("Terakhir: Beta Benar +100 → skor 300 | Urungkan: Beta "
                                         "+100 (on) | Ulangi (off)"));
        QVERIFY(readable(last));
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Salah")), Qt::LeftButton);
        QCOMPARE(state(), QStringLiteral("Terakhir: Alfa & Co Salah −50 → skor −50 | Urungkan: "
                                         "Alfa && Co -50 (on) | Ulangi (off)"));
        f.dialogs.answer_integer(250);
        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Edit")), Qt::LeftButton);
        QCOMPARE(state(),
                 QStringLiteral("Terakhir: Beta Edit 300 → skor 250 | Urungkan: Beta 300 → 250 "
                                "(on) | Ulangi (off)"));
        f.dialogs.answer_integer(75);
        QTest::mouseClick(f.ui.team_button(2, QStringLiteral("Edit")), Qt::LeftButton);
        QCOMPARE(state(),
                 QStringLiteral("Terakhir: Gamma %1 %3 Edit 0 → skor 75 | Urungkan: Gamma %1 %3 "
                                "0 → 75 (on) | Ulangi (off)"));
        QTest::mouseClick(f.ui.btn_mode, Qt::LeftButton);
        QCOMPARE(state(), QStringLiteral("Terakhir: ganti mode | Urungkan: ganti mode (on) | "
                                         "Ulangi (off)"));
        f.dialogs.answer_integer(-30);
        QTest::mouseClick(f.ui.btn_wagers[2], Qt::LeftButton);
        QCOMPARE(state(),
                 QStringLiteral("Terakhir: Gamma %1 %3 taruhan −30 | Urungkan: Gamma %1 %3 "
                                "taruhan -30 (on) | Ulangi (off)"));
        f.dialogs.answer_integer(200);
        QTest::mouseClick(f.ui.btn_wagers[1], Qt::LeftButton);
        QCOMPARE(state(), QStringLiteral("Terakhir: Beta taruhan 200 | Urungkan: Beta taruhan 200 "
                                         "(on) | Ulangi (off)"));
        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Salah")), Qt::LeftButton);
        QCOMPARE(state(), QStringLiteral("Terakhir: Beta taruhan kalah −200 → skor 50 | "
                                         "Urungkan: Beta -200 (on) | Ulangi (off)"));

        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(),
                 QStringLiteral("Terakhir: urungkan Beta taruhan kalah −200 → skor 250 | Urungkan: "
                                "Beta taruhan 200 (on) | Ulangi: Beta -200 (on)"));
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(), QStringLiteral("Terakhir: urungkan Gamma %1 %3 taruhan −30 | Urungkan: "
                                         "ganti mode (on) | Ulangi: Gamma %1 %3 taruhan -30 (on)"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(),
                 QStringLiteral("Terakhir: urungkan ganti mode | Urungkan: Gamma %1 %3 0 → 75 "
                                "(on) | Ulangi: ganti mode (on)"));
        for (int i = 0; i < 8; ++i)
            press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(), QStringLiteral("Terakhir: urungkan Beta Benar +100 → skor 0 | Urungkan "
                                         "(off) | Ulangi: Beta +100 (on)"));
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(state(), QStringLiteral("Terakhir: ulangi Beta Benar +100 → skor 100 | Urungkan: "
                                         "Beta +100 (on) | Ulangi: Beta +100 (on)"));
    }

    // A name of any length keeps the menu inside the panel's monitor; both of its ends stay.
    void a_long_name_in_the_menu_is_cut_in_its_middle()
    {
        const QString name = QStringLiteral("SMA Negeri 1 ") + QString(3000, QLatin1Char('x')) +
                             QStringLiteral(" Yogyakarta\tpagi");
        AppFixture f({name, QStringLiteral("Beta")});
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Benar")), Qt::LeftButton);
        const QString shown = f.ui.action("act_undo")->text();
        QVERIFY2(shown.startsWith(QStringLiteral("Urungkan: SMA Negeri 1")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("karta pagi +100")), qPrintable(shown));
        QVERIFY(shown.contains(QChar(0x2026)));
        QMenu* menu = sunting(f);
        QVERIFY(menu->sizeHint().width() < f.ui.root->screen()->availableGeometry().width() / 2);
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
        QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }));
        QAction* undo = f.ui.action("act_undo");
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(undo).center());
        QVERIFY(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
        QCOMPARE(f.quiz().team(0).score, Score{0});
        activate(f.ui.root);
        press(Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
        press(Qt::Key_Space);

        // The menu opened from a text field and left with Escape.
        QTest::mouseClick(f.ui.entry_info, Qt::LeftButton);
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
        QTest::keyRelease(QGuiApplication::focusWindow(), Qt::Key_Alt, Qt::AltModifier);
        QVERIFY(!bar->hasFocus());
        press(Qt::Key_1);
        QCOMPARE(f.quiz().buzzed_team(), 0);
    }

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
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Benar")), Qt::LeftButton);
        QWidget* box = field_named(f.ui, field);
        const QString before = field_text(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClicks(box, QStringLiteral("x1"));
        const QString typed = field_text(box);
        QCOMPARE(typed, before + QStringLiteral("x1"));

        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field_text(box), before);
        QCOMPARE(f.quiz().team(0).score, Score{100});
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(field_text(box), typed);
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(field_text(box), typed);
        QCOMPARE(f.quiz().team(0).score, Score{100});
        QVERIFY(f.quiz().can_undo());
        QVERIFY(!f.quiz().can_redo());
        QVERIFY(!f.quiz().buzzer_locked());
    }
};

QTEST_MAIN(OperatorLoopTest)
#include "test_operator_loop.moc"
