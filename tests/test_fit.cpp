// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Texts of every size on the screens the program meets: a laptop's, a Full HD monitor's, and a Full
// HD monitor at twice the scale. CTest runs this program once per screen (VELUNDRA_FIT_SCREEN
// names the size it was given, in logical pixels).
#if VELUNDRA_PHONES
#include "app/browser_screen.h"
#include "buzzers/phone_buzzers.h"
#endif
#include "screens/control_panel.h"
#include "screens/fit_label.h"
#include "screens/question_media.h"
#include "screens/system_group.h"
#include "screens/window_place.h"
#include "support/fakes.h"
#include "support/question_files.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// Runs six rounds of event handling and layout, because one resize can post further layout
// requests that a single round would leave waiting. Only the given window's layout is activated,
// so a second top-level window needs a call of its own.
void settle(QWidget* window)
{
    for (int turn = 0; turn < 6; ++turn) {
        QCoreApplication::processEvents();
        if (window->layout()) window->layout()->activate();
    }
}

// Splits a text such as "1366x768" at the x into QSize(1366, 768). An unset variable yields one
// empty part and so an invalid size, which initTestCase() rejects; parts that are not numbers
// become 0, which is valid but fails the comparison with the real screen there.
QSize screen_under_test()
{
    const QStringList parts = qEnvironmentVariable("VELUNDRA_FIT_SCREEN").split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// Whether everything fits without scrolling at this screen's scale: not at twice the scale.
bool unscaled()
{
    // A fuzzy comparison, since the ratio is a floating-point number. A ratio of 1.5 counts as
    // scaled just as 2.0 does.
    return qFuzzyCompare(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.0);
}

// Repeats the ten-word pool in order, so the text is the same on each run and can wrap at its
// spaces. One pass with its spaces is 63 characters: words(200) has 20 * 63 - 1 = 1259.
QString words(int count)
{
    static const QStringList pool{"Sebutkan", "nama",   "ibu",   "kota", "provinsi",
                                  "yang",     "paling", "timur", "di",   "Indonesia"};
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << pool[i % pool.size()];
    return out.join(QLatin1Char(' '));
}

// Runs through a to z and starts again, with no space at which a line could wrap: one_word(28)
// ends in "zab". This is the case that would push a label or a window wider.
QString one_word(int length)
{
    QString word;
    for (int i = 0; i < length; ++i)
        word += QChar(u'a' + i % 26);
    return word;
}

// The texts of one data row. The defaults are ordinary ones, so a row changes only the member it
// is about, and a failure points at that member.
struct Shown {
    QString answer = QStringLiteral("Merkurius");
    QString question = QStringLiteral("Planet apa yang paling dekat dengan Matahari?");
    QString caption = QStringLiteral("PENYISIHAN");
    QString name = QStringLiteral("SMA 1");
    Score score = 0;
};

} // namespace

// Lets QTest carry a Shown in a data column and QFETCH read it back. The macro has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Shown)

class FitTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before the other tests and skips them if it fails, so no size is judged on
    // a screen other than the one named.
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        const QSize expected = screen_under_test();
        QVERIFY2(expected.isValid(), "VELUNDRA_FIT_SCREEN names no screen size");
        // The available area is compared, not the full screen: a desktop panel that takes a strip
        // of the screen makes this fail.
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), expected);
    }

    // Wherever and however large a window is put before it shows, the panel's place brings it
    // whole onto its monitor: no larger than the monitor, its foot and its right edge on it.
    void a_window_is_brought_whole_onto_its_monitor_data()
    {
        // The first column is the size asked for, the second an offset from the top left corner of
        // the monitor's available area.
        QTest::addColumn<QSize>("wanted");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("larger than the monitor") << QSize(5000, 5000) << QPoint(0, 0);
        QTest::newRow("its foot below the monitor") << QSize(400, 300) << QPoint(20, 100'000);
        QTest::newRow("past the right edge") << QSize(400, 300) << QPoint(100'000, 20);
        QTest::newRow("above and left of the monitor") << QSize(400, 300) << QPoint(-700, -500);
        // Exactly the monitor's size, so the size alone fits and only the 40 pixels downwards have
        // to be taken back.
        QTest::newRow("as large as the monitor, moved down")
            << screen_under_test() << QPoint(0, 40);
    }
    void a_window_is_brought_whole_onto_its_monitor()
    {
        // Steps through two stages, the size before showing and the place and size after it,
        // because the frame's margins can only be read from a shown window.
        QFETCH(QSize, wanted);
        QFETCH(QPoint, at);
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        const PanelPlace* place = new PanelPlace(&window);
        window.resize(place->fitted(wanted));
        // Before the window shows, its frame is not counted, so the limit here is the whole
        // available area. 400x300 stays as it is, and 5000x5000 becomes the area's own size.
        QCOMPARE(window.size(), wanted.boundedTo(room.size()));
        // The bad position is set before show(), because the correction under test is the one that
        // happens when the window appears.
        window.move(room.topLeft() + at);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Retried, since the move onto the monitor may arrive after the window is first exposed.
        // The frame is included, so a title bar above the top edge fails too.
        QTRY_VERIFY2(room.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                           .arg(window.x())
                                                                           .arg(window.y())
                                                                           .arg(window.width())
                                                                           .arg(window.height())));
        // Shown, it is fitted inside its frame.
        QCOMPARE(window.size(),
                 wanted.boundedTo(room.size().shrunkBy(window.windowHandle()->frameMargins())));
    }

    void the_control_panel_fits_its_screen_whatever_it_shows_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<Shown>("shown");
        // Eleven sets of texts, built once and crossed with the three team counts below into 33
        // rows. Resetting s to {} between entries keeps one long text from leaking into the next
        // row.
        const QList<std::pair<const char*, Shown>> texts = [] {
            QList<std::pair<const char*, Shown>> t;
            Shown s;
            t.append({"ordinary texts", s});
            s = {};
            s.answer = one_word(160);
            t.append({"a 160-character answer", s});
            s = {};
            s.answer = words(200);
            t.append({"an answer of 200 words", s});
            s = {};
            // words(2000) is 200 * 63 - 1 = 12 599 characters long, so left() cuts it to exactly
            // 10 000.
            s.answer = words(2000).left(10000);
            t.append({"an answer of 10 000 characters", s});
            s = {};
            s.question = one_word(3000);
            t.append({"a question of one 3000-character word", s});
            s = {};
            s.question = words(2000).left(10000);
            t.append({"a question of 10 000 characters", s});
            s = {};
            // words(40) is 4 * 63 - 1 = 251 characters, so the cut to 250 drops just the last
            // letter.
            s.caption = words(40).left(250);
            t.append({"a caption of 250 characters", s});
            s = {};
            // 32767 is the default maximum length of a QLineEdit; a longer text would be cut by
            // the entry itself.
            s.caption = one_word(32767);
            t.append({"a caption as long as the entry takes", s});
            s = {};
            s.name = words(12);
            t.append({"a long team name", s});
            s = {};
            s.name = words(2000).left(10000);
            t.append({"a team name of 10 000 characters", s});
            s = {};
            // The negative limit is the wider one to draw, as the minus sign comes on top of the
            // same digits.
            s.score = -SCORE_LIMIT;
            t.append({"a score at the limit", s});
            return t;
        }();
        for (int teams : {2, 3, 10})
            for (const auto& [what, shown] : texts)
                QTest::addRow("%d teams, %s", teams, what) << teams << shown;
    }

    void the_control_panel_fits_its_screen_whatever_it_shows()
    {
        QFETCH(int, teams);
        QFETCH(Shown, shown);
        QStringList names = team_names(teams);
        // Only the first team gets the row's name; the others keep the fixture's names, so the
        // long one has to share the width with ordinary ones.
        names[0] = shown.name;
        AppFixture f(names);
        QVERIFY(f.started);
        QMainWindow* root = f.ui.root;
        settle(root);
        const QRect screen = root->screen()->availableGeometry();
        // The size once settled and before the long texts go in, kept as the reference for the
        // later check that nothing widened the window. The team's name is already in by now, so
        // the comparison with 300 pixels per team is what covers it.
        const QSize opened = root->size();
        // Two teams ask for 600x800 and ten for 3000x800; whatever exceeds the screen less the
        // window's frame is cut to it.
        QCOMPARE(opened,
                 QSize(300 * teams, 800)
                     .boundedTo(screen.size().shrunkBy(root->windowHandle()->frameMargins())));

        f.quiz().set_questions({{shown.question, shown.answer}});
        f.quiz().show_question();
        f.quiz().show_answer();
        f.ui.entry_info->setText(shown.caption);
        // Called outright after setText(), so the caption's way to the display does not hang on
        // the entry's own signals.
        f.app->control_panel()->system_group().update_info_text();
        f.quiz().toggle_mode();
        f.quiz().set_score(0, shown.score);
        f.quiz().set_wager(0, 100000);
        // Both top-level windows are settled, as each has its own layout to activate, before
        // anything is measured.
        settle(root);
        settle(f.ui.display_window);

        // The frame lies inside the screen, and no text has widened the window.
        QVERIFY2(screen.contains(root->frameGeometry()),
                 qPrintable(QStringLiteral("frame %1,%2 %3x%4 on a screen of %5x%6")
                                .arg(root->frameGeometry().x())
                                .arg(root->frameGeometry().y())
                                .arg(root->frameGeometry().width())
                                .arg(root->frameGeometry().height())
                                .arg(screen.width())
                                .arg(screen.height())));
        // A text that raised the panel's minimum width would make the layout enlarge the window,
        // and this is where it would show.
        QCOMPARE(root->size(), opened);
        QVERIFY(f.ui.display_window->size().width() <= screen.width() &&
                f.ui.display_window->size().height() <= screen.height());

        // Every button can be reached (at the usual scale without scrolling) and shows its
        // caption whole.
        auto* panel_scroll = root->findChild<QScrollArea*>(QStringLiteral("panel_scroll"));
        // Both areas are looked up by object name, so renaming one in the panel yields null here;
        // the check that follows comes before either is used.
        auto* team_scroll = root->findChild<QScrollArea*>(QStringLiteral("team_scroll"));
        QVERIFY(panel_scroll && team_scroll);
        // Only the horizontal bars are ruled out here; a vertical one is allowed. At a larger
        // scale the panel may scroll both ways, and the loop below scrolls to each button instead.
        if (unscaled()) {
            QVERIFY(!panel_scroll->horizontalScrollBar()->isVisible());
            QVERIFY(!team_scroll->horizontalScrollBar()->isVisible());
        }
        for (QPushButton* button : root->findChildren<QPushButton*>()) {
            // Skips buttons that are themselves hidden or inside something hidden. A button merely
            // scrolled out of view still counts as visible to the root and is checked.
            if (!button->isVisibleTo(root)) continue;
            // The inner area scrolls first: the outer one then works with the button's final place
            // inside the teams' strip. In the other order, the inner scroll could move the button
            // after the panel had been placed for it.
            if (team_scroll->widget()->isAncestorOf(button))
                team_scroll->ensureWidgetVisible(button, 0, 0);
            panel_scroll->ensureWidgetVisible(button, 0, 0);
            // Lets the scrolling take effect before the position is read.
            QCoreApplication::processEvents();
            const QRect inside(button->mapTo(root, QPoint()), button->size());
            const QString what = QStringLiteral("\"%1\" at %2,%3 %4x%5")
                                     .arg(button->text())
                                     .arg(inside.x())
                                     .arg(inside.y())
                                     .arg(inside.width())
                                     .arg(inside.height());
            QVERIFY2(root->rect().contains(inside), qPrintable(what));
            // The visible region leaves out what an ancestor clips, so its bounds equal the
            // button's own rectangle only if the button is exposed out to all four edges.
            QVERIFY2(button->visibleRegion().boundingRect() == button->rect(), qPrintable(what));
            const QFontMetrics metrics = button->fontMetrics();
            // Four pixels are asked for beyond the text: a caption 90 pixels wide needs a button
            // of at least 94.
            QVERIFY2(button->width() >= metrics.horizontalAdvance(button->text()) + 4 &&
                         button->height() >= metrics.height(),
                     qPrintable(what));
        }

        // Every team's group shows its score whole; a title takes two lines at most, each
        // within the group, and a name that still does not fit has "…" where a part was left
        // out, with the whole title in the tooltip.
        for (int i = 0; i < teams; ++i) {
            QGroupBox* group = f.ui.team_frames_control[i];
            QLabel* score = f.ui.score_labels_control[i];
            QVERIFY(group->width() >= group->minimumSizeHint().width());
            QVERIFY2(score->width() >= score->fontMetrics().horizontalAdvance(score->text()),
                     qPrintable(QStringLiteral("team %1's score").arg(i + 1)));
            // The full title to compare with, such as "SMA 1 (Key: 1)". The remainder by 10 gives
            // the tenth team, index 9, the key 0.
            const QString title =
                QStringLiteral("%1 (Key: %2)").arg(f.quiz().team(i).name).arg((i + 1) % 10);
            const QStringList lines = group->title().split(QLatin1Char('\n'));
            QVERIFY(lines.size() <= 2);
            for (const QString& line : lines)
                QVERIFY2(group->fontMetrics().horizontalAdvance(line) <= group->width(),
                         qPrintable(line.left(80)));
            // Whatever is cut from the name, the key stays at the end of the last line, since the
            // operator needs it to tell the teams' buzzers apart.
            QVERIFY(lines.last().endsWith(QStringLiteral("(Key: %1)").arg((i + 1) % 10)));
            // A title merely broken at a space joins back to the original and needs no tooltip.
            // One broken inside a word joins back only without the space, and one shortened
            // contains the ellipsis; both must carry the full title in the tooltip.
            if (lines.join(QLatin1Char(' ')) != title) {
                QVERIFY(group->title().contains(QChar(0x2026)) || lines.join(QString()) == title);
                QCOMPARE(group->toolTip(), title);
            }
        }

        // The answer preview keeps to the panel's width: whole, or cut short with all of it in
        // the tooltip.
        QLabel* answer = f.ui.lbl_a_operator;
        const QString preview = QStringLiteral("Jawaban: ") + shown.answer;
        QVERIFY(answer->width() <= root->width());
        // Zero-width spaces give a long word places to wrap and are not part of the answer, so
        // they are removed before comparing. text() returns a copy, which leaves the label as it
        // was.
        if (answer->text().remove(QChar(0x200B)) != preview) {
            QVERIFY(answer->text().endsWith(QChar(0x2026)));
            // Only the first 200 characters are looked for, "Jawaban: " and 191 of the answer, in
            // HTML-escaped form as the tooltip holds them.
            QVERIFY(answer->toolTip().contains(preview.left(200).toHtmlEscaped()));
        }

        // On the audience window every score is whole.
        for (int i = 0; i < teams; ++i) {
            // Measured against the contents rectangle, which leaves out the label's margins, so a
            // score that runs into them fails.
            QLabel* score = f.ui.display_labels_score[i];
            QCOMPARE(score->text(), QString::number(f.quiz().team(i).score));
            QVERIFY(score->fontMetrics().horizontalAdvance(score->text()) <=
                    score->contentsRect().width());
        }
    }

    // A hall with everything on, on each screen: the phones and the browser screen served, the
    // rules not the defaults (their line under the header), no phone joined yet (the warning) and
    // a bank with pictures, or without; answers of one line and of two. Every control is in view
    // without scrolling, nothing moves from one question to the next, and "Tautan" holds every link
    // whole on the screen.
    void everything_on_fits_and_nothing_moves_between_questions_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pictures");
        const QString school = QStringLiteral("SMA Negeri 1 Yogyakarta");
        for (int teams : {2, 4, 10})
            QTest::addRow("%d teams", teams) << teams << school << true;
        // The long name goes to the first team only, at the team count that leaves each group the
        // least width.
        QTest::addRow("10 teams, a name of 10 000 characters")
            << 10 << words(2000).left(10000) << true;
        QTest::addRow("4 teams, a bank without pictures") << 4 << school << false;
    }

    void everything_on_fits_and_nothing_moves_between_questions()
    {
#if !VELUNDRA_PHONES
        QSKIP("built without the phone buzzers");
#else
        QFETCH(int, teams);
        QFETCH(QString, name);
        QFETCH(bool, pictures);
        const QTemporaryDir media;
        // The directory is removed when the test returns, so the picture's path holds for as long
        // as the fixture, declared later and destroyed earlier, can use it.
        const QString picture = media.filePath(QStringLiteral("peta.png"));
        QImage map(640, 480, QImage::Format_RGB32);
        map.fill(Qt::darkGreen);
        QVERIFY(map.save(picture));
        // The second answer is the long one: 60 words make 6 * 63 - 1 = 377 characters, next to
        // one-word answers before and after it.
        QList<Question> bank{
            {QStringLiteral("Pulau apa ini?"), QStringLiteral("Sulawesi")},
            {QStringLiteral("Planet apa yang paling dekat dengan Matahari?"), words(60)},
            {QStringLiteral("Sebutkan ibu kota provinsi paling timur."),
             QStringLiteral("Jayapura")},
            {QStringLiteral("Gambar apa yang hilang?"), QStringLiteral("-")},
        };
        if (pictures) {
            bank[0].gambar.path = picture;
            bank[0].gambar_jawaban.path = picture;
            // This file is not created, so the bank has a question whose picture is missing as
            // well as one with pictures on both question and answer, and two with none.
            bank[3].gambar.path = media.filePath(QStringLiteral("hilang.png"));
        }
        // Declared before the fixture, so the bank is in place when the program starts and is
        // destroyed only after the fixture.
        const WorkDir dir(bank);
        QStringList names = team_names(teams);
        names[0] = name;
        AppFixture f(names);
        QVERIFY(f.started);
        PhoneBuzzers* phones = f.phones();
        QCOMPARE(phones->start(0), PhoneBuzzers::Outcome::Started);
        f.ui.action("action_screen_browser")->trigger();
        QVERIFY(f.browser_screen()->served());
        ContestRules rules;
        rules.points_right = 10;
        rules.points_wrong = 5;
        rules.rebound = Rebound::LockWrong;
        rules.buzz_only_while_running = true;
        f.quiz().set_rules(rules);
        QMainWindow* root = f.ui.root;
        // Waits until no picture is still being decoded, as one that arrives later could shift the
        // layout after the first positions were taken.
        QTRY_COMPARE(f.media()->decodes_pending(), 0);
        settle(root);
        QVERIFY(root->findChild<QWidget*>(QStringLiteral("lbl_rules"))->isVisible());
        QVERIFY(!f.ui.warning(ControlPanel::Warning::Phones).isEmpty());

        // Where each button and text field is, and which scroll bars show, on every question.
        const auto layout = [root] {
            // Describes the layout as a list of texts, so a failed comparison names the widget
            // that moved. Positions are relative to the window, which may itself move freely;
            // hidden widgets are listed too. A scroll area's entry ends in its horizontal and
            // vertical bar, as in "panel_scroll bars 0 1".
            QStringList where;
            for (QWidget* w : root->centralWidget()->findChildren<QWidget*>()) {
                if (!qobject_cast<QPushButton*>(w) && !qobject_cast<QLineEdit*>(w) &&
                    !qobject_cast<QPlainTextEdit*>(w))
                    continue;
                const QRect at(w->mapTo(root, QPoint()), w->size());
                where << QStringLiteral("%1 %2,%3 %4x%5")
                             .arg(w->objectName())
                             .arg(at.x())
                             .arg(at.y())
                             .arg(at.width())
                             .arg(at.height());
            }
            for (auto* scroll : root->findChildren<QScrollArea*>())
                where << QStringLiteral("%1 bars %2 %3")
                             .arg(scroll->objectName())
                             .arg(scroll->horizontalScrollBar()->isVisible())
                             .arg(scroll->verticalScrollBar()->isVisible());
            return where;
        };
        const QStringList first = layout();
        // Each round checks before it moves on, so the four checks see the panel after zero to
        // three calls of next_question(), the first against itself.
        for (int q = 0; q < bank.size(); ++q) {
            if (unscaled()) QCOMPARE(out_of_view(root).join("; "), QString());
            QCOMPARE(layout(), first);
            f.quiz().next_question();
            settle(root);
        }

        // The links: "Tautan…" is in the menu bar with its shortcut, and its dialog shows each
        // of them whole inside the screen.
        QAction* links = f.ui.action("act_links");
        QVERIFY(links->isEnabled());
        QCOMPARE(links->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        QVERIFY(!links->associatedObjects().isEmpty());
        bool seen = false;
        // Queued before the action is triggered, because trigger() does not return while the modal
        // dialog is open; the timer fires inside the dialog's own event loop. A failing check
        // returns only from this lambda and leaves seen false.
        QTimer::singleShot(0, root, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            settle(dialog);
            const QRect screen = dialog->screen()->availableGeometry();
            QVERIFY2(
                screen.contains(dialog->frameGeometry()),
                qPrintable(QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height())));
            QList<QLabel*> shown = dialog->findChildren<QLabel*>(QStringLiteral("phone_link"));
            QCOMPARE(shown.size(), teams);
            // findChild() gives null where a name is absent, so the loop tests each pointer before
            // using the label.
            shown << dialog->findChild<QLabel*>(QStringLiteral("screen_link"))
                  << dialog->findChild<QLabel*>(QStringLiteral("screen_overlay_link"));
            for (QLabel* link : std::as_const(shown)) {
                QVERIFY(link && link->isVisible());
                QCOMPARE(link->visibleRegion().boundingRect(), link->rect());
                QVERIFY(link->width() >= link->fontMetrics().horizontalAdvance(link->text()));
            }
            // Set last, so it tells the test outside that the checks above were all passed. The
            // rejection then closes the dialog and lets trigger() return.
            seen = true;
            dialog->reject();
        });
        links->trigger();
        QVERIFY(seen);
#endif
    }

    // While every team answers a written question, its table stands between the timer and the
    // teams: the panel still does not scroll, and every control outside the table's own rows is
    // in view (ten teams' rows may scroll inside the table).
    void a_written_round_keeps_the_panel_in_view_data()
    {
        QTest::addColumn<int>("teams");
        for (int teams : {2, 5, 10})
            QTest::addRow("%d teams", teams) << teams;
    }

    void a_written_round_keeps_the_panel_in_view()
    {
        QFETCH(int, teams);
        Question written{QStringLiteral("Siapa yang membacakan teks proklamasi bersama Soekarno?"),
                         QStringLiteral("Mohammad Hatta")};
        // Set on the question before it goes into the bank; it is what makes show_question() open
        // a round for the teams to answer.
        written.kind = AnswerKind::Written;
        const WorkDir dir(QList<Question>{written});
        AppFixture f(team_names(teams));
        QVERIFY(f.started);
        QMainWindow* root = f.ui.root;
        f.quiz().show_question();
        QVERIFY(f.quiz().round().is_open());
        // With an answer from each team, the table is measured with its rows filled.
        for (int team = 0; team < teams; ++team)
            f.quiz().round().submit(team, QStringLiteral("Hatta"));
        settle(root);
        // At any other scale the panel may scroll, so there the test ends with the round opened
        // and answered and no positions checked.
        if (!unscaled()) return;
        QStringList hidden = out_of_view(root);
        // The rows' own scroll bar and what it scrolls away are the table's to show.
        hidden.removeIf([](const QString& what) {
            return what == QStringLiteral("a scroll bar of answer_rows") ||
                   what.startsWith(QStringLiteral("\"\" at")) ||
                   what.startsWith(QStringLiteral("\"?\"")) ||
                   what.startsWith(QStringLiteral("\"\u2713\"")) ||
                   what.startsWith(QStringLiteral("\"\u2717\""));
        });
        QCOMPARE(hidden.join("; "), QString());
    }

    // Where the panel scrolls, a click on a scroll bar leaves the keys with the buzzers.
    void a_click_on_a_scroll_bar_keeps_the_keys_on_the_buzzers()
    {
        // Ten teams ask for 3000 pixels of width, the likeliest of the counts used here to need a
        // scroll bar.
        AppFixture f(team_names(10));
        QMainWindow* root = f.ui.root;
        settle(root);
        auto* panel_scroll = root->findChild<QScrollArea*>(QStringLiteral("panel_scroll"));
        auto* team_scroll = root->findChild<QScrollArea*>(QStringLiteral("team_scroll"));
        QList<QScrollBar*> bars;
        for (QScrollBar* bar :
             {team_scroll->horizontalScrollBar(), panel_scroll->verticalScrollBar(),
              panel_scroll->horizontalScrollBar()})
            if (bar->isVisible()) bars << bar;
        if (bars.isEmpty()) QSKIP("everything fits this screen: there is no scroll bar to click");
        // Key presses reach the focus widget of an active window, so the test waits for activation
        // before it sends any.
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root));
        int team = 0;
        // Each bar is paired with another team: the first expects team 0 from key 1, the second
        // team 1 from key 2. A buzz left over from the bar before therefore cannot pass for a new
        // one.
        for (QScrollBar* bar : bars) {
            QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 4, bar->height() - 4));
            // The keys go to the window, not to a chosen widget, so they take the way a real key
            // press takes and would end up in the scroll bar if the click had given it the focus.
            QTest::keyClick(root->windowHandle(), Qt::Key_Space);
            QTest::keyClick(root->windowHandle(), static_cast<Qt::Key>(Qt::Key_1 + team));
            QCOMPARE(f.quiz().buzzed_team(), team);
            ++team;
        }
    }
};

// Builds the application object and runs the private slots as tests. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(FitTest)
#include "test_fit.moc"
