// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the operator must be able to read on the control panel whatever the names, answers and
// faults: the answer preview, the team groups' titles, the late presses, the warning strip, and
// the last change with what "Sunting" would undo and redo.
#include "screens/control_panel.h"
#include "screens/fit_label.h"
#include "screens/style.h"
#include "screens/team_group.h"
#include "screens/team_groups.h"
#include "screens/widgets.h"
#include "support/keys.h"
#include "support/question_files.h"
#include "support/windows.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

namespace {

// One character long, which the title check relies on when it strips it with mid(1).
constexpr QChar ELLIPSIS(0x2026);

// Shows the window and lets it come to rest. A title that changes its lines changes the sizes,
// which can call for another layout, so events and layout take turns six times before grab()
// renders the window. A test has to call it again after a change whose effect on the layout it
// wants to measure.
void settle(QWidget* window)
{
    window->show();
    for (int turn = 0; turn < 6; ++turn) {
        QCoreApplication::processEvents();
        if (window->layout()) window->layout()->activate();
    }
    window->grab();
}

// The names share their start and end and differ in the number alone, so a text cut at the wrong
// place would make two schools look alike.
QStringList school_names()
{
    QStringList names;
    for (int n = 1; n <= 10; ++n)
        names << QStringLiteral("SMA Negeri %1 Yogyakarta").arg(n);
    return names;
}

// The text as it reads, without the invisible break points of a long word.
QString visible(const QLabel* label)
{
    return label->text().remove(QChar(0x200B));
}

} // namespace

// The tests drive a `Windows` fixture: presses go in through desk(), changes through quiz(), mouse
// clicks or keys, and the results are read from the widgets in `ui`. Answers to dialogs are set
// with dialogs.answer_integer() before the step that asks for them.
class ControlPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepare_toolkit(); }

    // Two lines at most, and "…" where the answer goes on: never one line for an answer of
    // many short ones.
    void the_answer_preview_shows_two_lines_then_an_ellipsis_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");

        QTest::newRow("one short line is whole") << "Merkurius"
                                                 << "Jawaban: Merkurius";
        QTest::newRow("two short lines are whole") << "Merkurius\nVenus"
                                                   << "Jawaban: Merkurius\nVenus";
        QTest::newRow("three short lines show two, then an ellipsis")
            << "Merkurius\nVenus\nBumi"
            << "Jawaban: Merkurius\nVenus…";
        QTest::newRow("ten short lines show two, then an ellipsis")
            << "a\nb\nc\nd\ne\nf\ng\nh\ni\nj"
            << "Jawaban: a\nb…";
        QTest::newRow("an empty second line shows the ellipsis alone on it") << "a\n\nc"
                                                                             << "Jawaban: a\n…";
        // The break after "b" starts a third line, empty as it is, so the preview treats the
        // answer as going on.
        QTest::newRow("a break at the end of two lines leaves them whole but for the ellipsis")
            << "a\nb\n"
            << "Jawaban: a\nb…";
    }

    void the_answer_preview_shows_two_lines_then_an_ellipsis()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        Windows f(team_names(3));
        f.quiz().set_questions({{QStringLiteral("Sebutkan tiga planet."), answer}});
        settle(f.ui.root);
        QLabel* preview = f.ui.lbl_a_operator;
        QCOMPARE(visible(preview), shown);
        const QFontMetrics metrics(preview->font());
        // metrics.size() honours line breaks, so a label too low for its second line fails here
        // even when its text is right.
        QVERIFY(preview->contentsRect().height() >= metrics.size(0, visible(preview)).height());
        // An answer shown whole has no tooltip. One that is cut has it, escaped for rich text,
        // hence the same escaping of the first three characters.
        if (shown.endsWith(ELLIPSIS))
            QVERIFY(preview->toolTip().contains(answer.left(3).toHtmlEscaped()));
        else
            QCOMPARE(preview->toolTip(), QString());
    }

    // One line when it fits; else two, broken between words; else the middle of the name goes,
    // marked "…". The key is whole every time.
    void a_team_title_takes_two_lines_then_loses_its_middle_data()
    {
        // `room` is a text and not a number of pixels: its width in the title font is the width
        // allowed, so the rows are not tied to pixel sizes of one font.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("room"); // the widest text that must fit
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("a title that fits takes one line")
            << "SMA Negeri 1 Yogyakarta"
            << "1"
            << "SMA Negeri 1 Yogyakarta (Key: 1)"
            << QStringList{"SMA Negeri 1 Yogyakarta (Key: 1)"};
        QTest::newRow("one that does not breaks between words")
            << "SMA Negeri 1 Yogyakarta"
            << "1"
            << "Yogyakarta (Key: 1)" << QStringList{"SMA Negeri 1", "Yogyakarta (Key: 1)"};
        // Here the name alone fills the line exactly, so the break falls before the key and the
        // name is not split.
        QTest::newRow("a name that fits one line leaves the key to the second")
            << "SMA Negeri 1 Yogyakarta"
            << "1"
            << "SMA Negeri 1 Yogyakarta" << QStringList{"SMA Negeri 1 Yogyakarta", "(Key: 1)"};
        QTest::newRow("blanks and signs stay as typed")
            << "SMA  & %1 Co"
            << "2"
            << "Co (Key: 2)" << QStringList{"SMA  & %1", "Co (Key: 2)"};
        // The first line keeps the beginning; the second spends its room on "…", the end of the
        // name and the key. How many letters of "Yogyakarta" fit depends on the font, so "karta"
        // is an example and is not compared.
        QTest::newRow("what two lines cannot hold goes from the middle")
            << "SMA Negeri 10 Yogyakarta"
            << "0"
            << "SMA Negeri 10" << QStringList{"SMA Negeri 10", "…karta (Key: 0)"};
        QTest::newRow("a single long word breaks inside")
            << "Supercalifragilistik"
            << "3"
            << "Supercalifragilis" << QStringList{"Supercalifragilis", "tik (Key: 3)"};
        QTest::newRow("a long word that two lines cannot hold loses its middle")
            << "Supercalifragilistikexpialidocious"
            << "3"
            << "Supercalifragi" << QStringList{"Supercalifragi", "…docious (Key: 3)"};
    }

    void a_team_title_takes_two_lines_then_loses_its_middle()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, room);
        QFETCH(QStringList, lines);
        const QFontMetrics metrics(make_font(style::FONT_GROUP_TITLE));
        const int width = metrics.horizontalAdvance(room);
        const QStringList shown = TeamGroup::title_lines(name, key, metrics, width);
        for (const QString& line : shown)
            QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
        // Where the middle went, the name's end is kept.
        if (shown.last().startsWith(ELLIPSIS)) {
            QCOMPARE(shown.first(), lines.first());
            QVERIFY(shown.last().endsWith(QStringLiteral(" (Key: %1)").arg(key)));
            // Takes off the leading "…" and the trailing key: "…karta (Key: 0)" leaves "karta",
            // which must be the end of the name and at least two characters long.
            const QString kept =
                shown.last().mid(1).chopped(QStringLiteral(" (Key: %1)").arg(key).size());
            QVERIFY(name.endsWith(kept));
            QVERIFY(kept.size() >= 2);
            return;
        }
        QCOMPARE(shown, lines);
    }

    // Ten schools on a laptop's screen: every title on two lines, whole, the groups level.
    void ten_schools_are_told_apart_at_1366_pixels()
    {
        Windows f(school_names());
        f.ui.root->resize(1366, 748);
        settle(f.ui.root);
        int frame_top = -1;
        for (int i = 0; i < 10; ++i) {
            QGroupBox* group = f.ui.team_frames_control[i];
            // 1366 pixels over ten groups is at most 136 each, so this bound makes sure that the
            // titles are tested in the narrow case.
            QVERIFY2(group->width() < 140, qPrintable(QString::number(group->width())));
            QCOMPARE(
                group->title(),
                QStringLiteral("SMA Negeri %1\nYogyakarta (Key: %2)").arg(i + 1).arg((i + 1) % 10));
            QCOMPARE(group->toolTip(), QString());
            // The score stands below both lines of the title, level in every group.
            QLabel* score = f.ui.score_labels_control[i];
            QVERIFY(score->y() > 2 * group->fontMetrics().lineSpacing());
            // Positions are taken in the window's coordinates, since y() alone counts from the
            // label's own parent. The first group sets the height and the others must match it.
            if (frame_top < 0) frame_top = score->mapTo(f.ui.root, QPoint()).y();
            QCOMPARE(score->mapTo(f.ui.root, QPoint()).y(), frame_top);
        }
        // Wide again, the titles take one line and the scores move up.
        f.ui.root->resize(3000, 800);
        settle(f.ui.root);
        QCOMPARE(f.ui.team_frames_control[0]->title(),
                 QStringLiteral("SMA Negeri 1 Yogyakarta (Key: 1)"));
        QVERIFY(f.ui.score_labels_control[0]->mapTo(f.ui.root, QPoint()).y() < frame_top);
    }

    // One long name takes two lines; the other groups make the same room, so that every
    // frame and score stands level.
    void the_groups_stay_level_when_one_title_takes_two_lines()
    {
        Windows f({QStringLiteral("A"),
                   QStringLiteral("SMA Negeri 1 Yogyakarta Utara Selatan Timur Barat Tengah"),
                   QStringLiteral("B")});
        // At 600 pixels a group has no more than 200, too little for the middle name on one line
        // and plenty for "A" and "B".
        f.ui.root->resize(600, 800);
        settle(f.ui.root);
        QCOMPARE(f.ui.team_frames_control[0]->title(), QStringLiteral("A (Key: 1)"));
        QVERIFY(f.ui.team_frames_control[1]->title().contains(QLatin1Char('\n')));
        const auto top = [&](int i) {
            return f.ui.score_labels_control[i]->mapTo(f.ui.root, QPoint()).y();
        };
        QCOMPARE(top(0), top(1));
        QCOMPARE(top(2), top(1));
        // A line lower than where the scores stand under titles of one line.
        Windows short_names({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")});
        // The same width as above, with short names throughout, gives the height of the scores
        // under one-line titles. The difference below must be one line of the title font, no more.
        short_names.ui.root->resize(600, 800);
        settle(short_names.ui.root);
        QCOMPARE(
            top(0) -
                short_names.ui.score_labels_control[0]->mapTo(short_names.ui.root, QPoint()).y(),
            f.ui.team_frames_control[0]->fontMetrics().lineSpacing());
    }

    // A buzzer that names its player: the header and "Menyusul" say who, a team without players
    // (or a key) only the team, a name as typed.
    void the_header_names_the_player_who_buzzed()
    {
        Windows f(school_names());
        f.ui.root->resize(1920, 1000);
        settle(f.ui.root);
        QCOMPARE(f.quiz().set_roster(0, {{-1, QStringLiteral("Rina")}}), players::Fault::None);
        QCOMPARE(f.quiz().set_roster(1, {{-1, QStringLiteral("Budi")}, {-1, QStringLiteral("<b>Sari</b> & Co")}}),
                 players::Fault::None);
        // A second in the past, so that the later stamps of +20 and +30 ms are not ahead of the
        // real clock.
        const PressTime first = PressTime::clock::now() - std::chrono::seconds(1);
        // The last argument is the player's place in the team's roster: 0 is Rina, and the 1 below
        // is the second player of team 1.
        f.desk().press(0, first, BuzzerDesk::Arrival::Racing, 0);
        f.desk().press(1, first + std::chrono::milliseconds(20), BuzzerDesk::Arrival::Racing, 1);
        // Team 2 has no roster, so place 0 names nobody and the late line gives the team alone.
        f.desk().press(2, first + std::chrono::milliseconds(30), BuzzerDesk::Arrival::Racing, 0);
        settle(f.ui.root);
        QCOMPARE(f.ui.lbl_buzz_control->text(), QStringLiteral("BEL: SMA Negeri 1 Yogyakarta — Rina"));
        // Plain text keeps markup in a name on screen as typed; as rich text, "<b>" would vanish
        // and turn the name bold.
        QCOMPARE(f.ui.lbl_buzz_control->textFormat(), Qt::PlainText);
        QVERIFY2(f.ui.lbl_late_control->text().startsWith(QStringLiteral(
                     "Menyusul: SMA Negeri 2 Yogyakarta — <b>Sari</b> & Co +0,02 s, SMA")),
                 qPrintable(f.ui.lbl_late_control->text()));
        f.desk().reset();
        // Without a player argument the header falls back to the team, although team 0 still has
        // its roster.
        f.desk().press(0, PressTime::clock::now());
        settle(f.ui.root);
        QCOMPARE(f.ui.lbl_buzz_control->text(), QStringLiteral("BEL: SMA Negeri 1 Yogyakarta"));
    }

    // "Menyusul" keeps its size: the late teams that fit, in the order they came, then how many
    // more, with all of them in the tooltip.
    void late_presses_that_do_not_fit_are_counted()
    {
        Windows f(school_names());
        f.ui.root->resize(1366, 748);
        settle(f.ui.root);
        const PressTime first = PressTime::clock::now() - std::chrono::seconds(1);
        f.desk().press(0, first);
        QCOMPARE(f.quiz().buzzed_team(), 0);
        QLabel* late = f.ui.lbl_late_control;
        // One late team after another: every one is listed or counted, whatever fits.
        for (int team = 1; team < 10; ++team) {
            f.desk().press(team, first + std::chrono::milliseconds(team * 10));
            settle(f.ui.root);
            const QString shown = late->text();
            // The first late team, 10 ms behind, reads "+0,01 s" with a decimal comma, and stays
            // listed however many come after it.
            QVERIFY2(shown.startsWith(QStringLiteral("Menyusul: SMA Negeri 2 Yogyakarta +0,01 s")),
                     qPrintable(shown));
            // ", +" begins the count of teams left out. A delay has a plus as well, but it follows
            // a name and not a comma, so it does not match; -1 means nobody was left out.
            const qsizetype more = shown.lastIndexOf(QStringLiteral(", +"));
            // A listed team's delay ends in " s", and the match is case-sensitive, so the " S" of
            // "SMA" does not count.
            const int listed = static_cast<int>(shown.count(QStringLiteral(" s")));
            const int counted = more > 0 ? shown.mid(more + 3).toInt() : 0;
            // The loop starts at 1, so `team` is also the number of late teams. With five late and
            // three listed the line must end in ", +2"; without a count it must end in a delay.
            QVERIFY2(listed + counted == team && (more < 0) == shown.endsWith(QStringLiteral(" s")),
                     qPrintable(shown));
            QVERIFY(late->font().pointSizeF() >= 9.0);
            QVERIFY(late->fontMetrics().horizontalAdvance(shown) <= late->contentsRect().width());
            QCOMPARE(late->toolTip().isEmpty(), counted == 0);
        }
        QVERIFY(late->toolTip().contains(QStringLiteral("SMA Negeri 10 Yogyakarta +0,09 s")));

        // With room for all of them, all are listed, at their own size.
        f.ui.root->resize(3000, 800);
        settle(f.ui.root);
        QVERIFY2(late->text().endsWith(QStringLiteral("SMA Negeri 10 Yogyakarta +0,09 s")),
                 qPrintable(late->text()));
        QCOMPARE(late->toolTip(), QString());
        f.desk().reset();
        settle(f.ui.root);
        QCOMPARE(late->text(), QString());
    }

    // Under the header, white on dark red, a line per warning in a fixed order whoever tells it
    // first; the strip goes when the last warning does. The foot keeps its quiet lines.
    void warnings_stand_in_a_strip_under_the_header()
    {
        Windows f(team_names(10));
        ControlPanel& panel = f.panel();
        settle(f.ui.root);
        auto* strip = panel.findChild<QWidget*>(QStringLiteral("warning_strip"));
        QVERIFY(strip);
        QVERIFY(!strip->isVisible());

        using W = ControlPanel::Warning;
        // Told in the reverse of the order on screen: a line's place comes from its slot, not from
        // the time of the call.
        panel.show_warning(W::Phones, QStringLiteral("Belum ada HP: <b>Alfa</b> & Co"));
        panel.show_warning(W::Recovery, QStringLiteral("Pemulihan gagal disimpan"));
        settle(f.ui.root);
        QVERIFY(strip->isVisible());
        QCOMPARE(f.ui.warning(W::Phones), QStringLiteral("Belum ada HP: <b>Alfa</b> & Co"));
        QCOMPARE(f.ui.warning(W::Controllers), QString());
        // No empty line between the two.
        QVERIFY(!strip->findChild<FitLabel*>(QStringLiteral("warning_controllers"))->isVisible());
        QList<FitLabel*> lines;
        for (const char* name : {"warning_recovery", "warning_phones"})
            lines << strip->findChild<FitLabel*>(QString::fromLatin1(name));
        QVERIFY(lines[0]->y() < lines[1]->y());
        for (FitLabel* line : lines) {
            QVERIFY(line->isVisible());
            QCOMPARE(line->textFormat(), Qt::PlainText);
            QCOMPARE(line->palette().color(QPalette::WindowText), QColor(Qt::white));
            QCOMPARE(line->font().pointSizeF(), 10.0);
            QVERIFY(line->font().bold());
        }
        QCOMPARE(background_of(strip), QColor(0x8b, 0x00, 0x00));
        const QImage shot = f.ui.root->grab().toImage();
        // The pixel shows what is really painted, where the check before it asks the widget. The
        // point lies two pixels inside the left edge, at half the strip's height.
        const QPoint inside = strip->mapTo(f.ui.root, QPoint(2, strip->height() / 2));
        QCOMPARE(shot.pixelColor(inside), QColor(0x8b, 0x00, 0x00));
        // Between the header and the question bank.
        const auto top_of = [&](const QWidget* w) { return w->mapTo(f.ui.root, QPoint()).y(); };
        // The header is reached as the parent of its label, so renaming the label or wrapping it
        // in another widget breaks this lookup.
        auto* header = panel.findChild<QWidget*>(QStringLiteral("lbl_header"))->parentWidget();
        auto* questions = panel.findChild<QWidget*>(QStringLiteral("question_group"));
        QVERIFY(top_of(header) + header->height() <= top_of(strip));
        QVERIFY(top_of(strip) + strip->height() <= top_of(questions));

        // A warning longer than the panel is wide ends in "…" at its own size, the whole of it in
        // the tooltip; the panel keeps its width.
        const QSize size = f.ui.root->size();
        // Eighty names in a row, far more than the panel's width can hold. The size taken just
        // before tells whether the warning widened the window.
        const QString names = team_names(10).join(QStringLiteral(", ")).repeated(8);
        panel.show_warning(W::Controllers, QStringLiteral("Pengontrol terlepas: ") + names);
        settle(f.ui.root);
        auto* controllers = strip->findChild<FitLabel*>(QStringLiteral("warning_controllers"));
        QVERIFY(controllers->text().endsWith(ELLIPSIS));
        QCOMPARE(controllers->font().pointSizeF(), 10.0);
        QVERIFY(controllers->toolTip().contains(names.left(40)));
        QCOMPARE(f.ui.root->size(), size);
        QVERIFY(lines[0]->y() < controllers->y() && controllers->y() < lines[1]->y());

        // An empty text takes a warning away; with the third gone the strip must hide.
        for (W slot : {W::Recovery, W::Controllers, W::Phones})
            panel.show_warning(slot, QString());
        settle(f.ui.root);
        QVERIFY(!strip->isVisible());
    }

    void long_names_in_the_new_lines_never_widen_the_panel()
    {
        // W is among the widest letters. The "2" on the second name is its last character, so
        // finding it in the tooltip proves that the end was not cut there.
        const QString longest(120, QLatin1Char('W'));
        Windows f({longest, longest + QStringLiteral("2")});
        const PressTime first = PressTime::clock::now() - std::chrono::milliseconds(40);
        f.desk().press(0, first);
        f.desk().press(1, first + std::chrono::milliseconds(40));
        // A score at the negative limit is a long text too, so the score label is put under strain
        // along with the names.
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
        Windows f(team_names(3));
        f.quiz().toggle_mode();
        // The answer must be in place before the next line, where setting the wager asks for the
        // amount in a dialog.
        f.dialogs.answer_integer(200);
        f.panel().team_groups().set_wager_amount(2);
        // Taken before the buzz. After it, the mark has to show on index 2, which reads as team
        // "3", while the compared looks stay the same.
        const Looks before = looks(f.ui);
        f.buzz(2);
        QCoreApplication::processEvents();
        QCOMPARE(buzzed_groups(f.ui), QStringLiteral("3"));
        QCOMPARE(looks(f.ui), before);
    }

    void the_last_change_says_what_was_done_and_the_menu_what_undo_and_redo_would_do()
    {
        // The names carry an '&', which a menu takes as the mark of a mnemonic, and "%1" and "%3",
        // which would be filled in by mistake if a text were built with chained arg() calls.
        Windows f(
            {QStringLiteral("Alfa & Co"), QStringLiteral("Beta"), QStringLiteral("Gamma %1 %3")});
        // The shortcuts pressed below go to the active window, so it has to be active first.
        activate(f.ui.root);
        QLabel* last = f.ui.lbl_last_control;
        QAction* undo = f.ui.action("act_undo");
        QAction* redo = f.ui.action("act_redo");
        QMenu* sunting = f.panel().menu(ControlPanel::Menu::Sunting);
        QCOMPARE(sunting->actions(), (QList<QAction*>{undo, redo}));
        QCOMPARE(undo->shortcuts(), QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
        QCOMPARE(redo->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
        // The menu items as the menu shows them: "&&" is an '&' as typed.
        const auto state = [&] {
            // The multi-string arg() fills the five places in a single pass, so the "%1" and "%3"
            // in the third team's name stay as they are. Chained calls would replace them.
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
        // The label writes a true minus sign, "−50", and the menu a plain hyphen, "-50". The
        // expected texts must keep that difference, and the '&' is doubled in the menu but not in
        // the label.
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Salah")), Qt::LeftButton);
        QCOMPARE(state(), QStringLiteral("Terakhir: Alfa & Co Salah −50 → skor −50 | Urungkan: "
                                         "Alfa && Co -50 (on) | Ulangi (off)"));
        // An edit sets the score and does not add: 300 becomes 250. The answer is given before the
        // click, because the dialog opens during it.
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
        // In the wager mode a wrong answer costs the stake: 250 − 200 leaves 50.
        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Salah")), Qt::LeftButton);
        QCOMPARE(state(), QStringLiteral("Terakhir: Beta taruhan kalah −200 → skor 50 | "
                                         "Urungkan: Beta -200 (on) | Ulangi (off)"));

        // Undo restores 250 and offers the lost stake for redo, while the undo item goes back to
        // the step before it, the setting of the 200.
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(),
                 QStringLiteral("Terakhir: urungkan Beta taruhan kalah −200 → skor 250 | Urungkan: "
                                "Beta taruhan 200 (on) | Ulangi: Beta -200 (on)"));
        // Two steps, the stakes set for Beta and then for Gamma, so the mode change is next to
        // undo.
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(), QStringLiteral("Terakhir: urungkan Gamma %1 %3 taruhan −30 | Urungkan: "
                                         "ganti mode (on) | Ulangi: Gamma %1 %3 taruhan -30 (on)"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(),
                 QStringLiteral("Terakhir: urungkan ganti mode | Urungkan: Gamma %1 %3 0 → 75 "
                                "(on) | Ulangi: ganti mode (on)"));
        // Six steps are left: two edits, one wrong answer and three right ones. The eight presses
        // go two past the first step, and those must change nothing.
        for (int i = 0; i < 8; ++i)
            press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(state(), QStringLiteral("Terakhir: urungkan Beta Benar +100 → skor 0 | Urungkan "
                                         "(off) | Ulangi: Beta +100 (on)"));
        // Redo goes forward from the oldest step: the first of the three +100 is back, for a score
        // of 100, and the second is next.
        press(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(state(), QStringLiteral("Terakhir: ulangi Beta Benar +100 → skor 100 | Urungkan: "
                                         "Beta +100 (on) | Ulangi: Beta +100 (on)"));
    }

    // A name of any length keeps the menu inside the panel's monitor; both of its ends stay.
    void a_long_name_in_the_menu_is_cut_in_its_middle()
    {
        // In a menu text a tab sets off the shortcut column, so the one in this name has to become
        // a blank, as the check for "karta pagi" shows. The 3000 letters between the ends force
        // the cut.
        const QString name = QStringLiteral("SMA Negeri 1 ") + QString(3000, QLatin1Char('x')) +
                             QStringLiteral(" Yogyakarta\tpagi");
        Windows f({name, QStringLiteral("Beta")});
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Benar")), Qt::LeftButton);
        const QString shown = f.ui.action("act_undo")->text();
        QVERIFY2(shown.startsWith(QStringLiteral("Urungkan: SMA Negeri 1")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("karta pagi +100")), qPrintable(shown));
        QVERIFY(shown.contains(QChar(0x2026)));
        QMenu* menu = f.panel().menu(ControlPanel::Menu::Sunting);
        // The limit is half of the screen's usable width, which is stricter than merely staying on
        // the monitor.
        QVERIFY(menu->sizeHint().width() < f.ui.root->screen()->availableGeometry().width() / 2);
    }
};

// QTEST_MAIN makes a QApplication here, which widgets need before the first of them is built.
QTEST_MAIN(ControlPanelTest)
#include "test_control_panel.moc"
