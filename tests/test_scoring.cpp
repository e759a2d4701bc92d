/*
 * Drives the quiz application through its own handlers and checks what ends up in the team data,
 * the operator's controls, the audience labels, the cues and the dialogs. The tests build a fresh
 * AppFixture, so scores and stakes do not pass from one table row to the next. Most actions go
 * through run, which queues a dialog reply first and then calls the handler that consumes it.
 * Where cues or dialogs are counted, their records are cleared after setup so that only the tested
 * actions count. Colours are read either from a widget's stored background or from pixels grabbed
 * off the painted widget.
 */
#include "screens/styling.h"
#include "support/fakes.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <clocale>
#include <limits>

namespace {

// The two mode colours come from the application's own constants, so the tables follow a change
// there; cyan and yellow are fixed here and must match what the stake button is given.
const QColor LAVENDER(COLOR_WAGER_MODE);
const QColor PLAIN_GREY(COLOR_DEFAULT_BG);
const QColor CYAN(Qt::cyan);
const QColor YELLOW(Qt::yellow);

// Runs operator actions on one team: "switch", "right", "wrong", "stake N", "stake cancel",
// "edit N", "edit cancel". A number is answered in the dialog the action opens.
void run(AppFixture& f, const QStringList& actions, int team)
{
    // "edit -120" splits into "edit" and "-120": the reply -120 is queued, then manual_edit opens
    // its dialog and takes it. "right" has one word and queues nothing.
    for (const QString& action : actions) {
        const QStringList words = action.split(QLatin1Char(' '));
        // The reply has to be queued before the handler runs, because the handler asks and reads
        // its answer within the same call.
        if (words.size() == 2) {
            // toLongLong gives 0 for text that is not a number, so a misspelt number in a table
            // would be entered as 0 rather than reported.
            if (words[1] == QLatin1String("cancel"))
                f.dialogs.cancel();
            else
                f.dialogs.answer_integer(words[1].toLongLong());
        }
        // The verb decides the handler. An unknown one fails the test, but QFAIL returns from this
        // function alone, so the caller still goes on to its own checks.
        const QString& verb = words[0];
        // The mode belongs to the whole application, so the team argument has no part in this
        // action.
        if (verb == QLatin1String("switch"))
            f.app->toggle_mode();
        else if (verb == QLatin1String("right"))
            f.app->process_answer(team, true);
        else if (verb == QLatin1String("wrong"))
            f.app->process_answer(team, false);
        else if (verb == QLatin1String("stake"))
            f.app->set_wager_amount(team);
        else if (verb == QLatin1String("edit"))
            f.app->manual_edit(team);
        else
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
    }
}

// Warnings and number dialogs are recorded in one list. This picks out copies of the warnings in
// the order they came, so a test can count them without counting the stake and edit dialogs.
QList<ScriptedDialogs::Asked> warnings(const AppFixture& f)
{
    QList<ScriptedDialogs::Asked> found;
    for (const auto& a : f.dialogs.asked)
        if (a.kind == QLatin1String("warn")) found.append(a);
    return found;
}

// A button's face as the style paints it in the given colour: Fusion shades buttons, so the face
// is compared with a stand-in button of the same size and state.
bool painted_as(QPushButton* button, const QColor& color)
{
    // Caption, font, enabled state and size all affect how a button is painted, so the reference
    // copies each of them; then a difference in the pixels can be put down to the colour.
    QPushButton reference(button->text());
    reference.setFont(button->font());
    reference.setEnabled(button->isEnabled());
    reference.resize(button->size());
    set_background(&reference, color);
    // grab renders a widget into a pixmap without its window having to be on the screen.
    const QImage shown = button->grab().toImage();
    const QImage expected = reference.grab().toImage();
    // Compared first, so that the loop below reads the same valid coordinates from both images.
    if (shown.size() != expected.size()) return false;
    const int x = 6; // left of the caption
    // One column over the full height is enough: the shading runs from top to bottom, so each row
    // of the face is compared with its counterpart.
    for (int y = 0; y < shown.height(); ++y)
        if (shown.pixelColor(x, y) != expected.pixelColor(x, y)) return false;
    return true;
}

// Labels and groups fill their background flat; a corner pixel clear of text and frame shows it.
QColor flat_background(QWidget* widget)
{
    // For an image 200 pixels wide this reads the pixel at x 198, y 1, one pixel in from the right
    // and top edges.
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() - 2, 1);
}

// Gives failure messages a readable name for a child widget. Labels get a prefix to tell them from
// a button with the same text, and other widgets fall back to their class name, such as QLineEdit.
QString describe(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return QStringLiteral("label ") + label->text();
    return QString::fromLatin1(widget->metaObject()->className());
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot named before the ending, which then runs once per row.
class ScoringTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the other slots, after the application object exists and before a fixture
    // builds its first widget.
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    // Each row gives the starting mode, the actions for one team and the state expected at the
    // end. The values must be streamed in the order and with the types of the columns, which is
    // why scores carry LL.
    void judgements_data()
    {
        QTest::addColumn<bool>("wager_mode");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<qlonglong>("score");
        QTest::addColumn<QString>("stake_label");
        QTest::addColumn<QString>("stake_button");
        QTest::addColumn<QColor>("stake_colour");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<int>("warnings");

        // Expected on the audience's stake label whenever the team has no stake on show.
        const QString none;
        const QString taruhan = QStringLiteral("TARUHAN");
        const QString input = QStringLiteral("INPUT TARUHAN");
        const QString right = QStringLiteral("correct.wav");
        const QString wrong = QStringLiteral("wrong.wav");
        // Held as qlonglong so that it fits the score column and can be turned into text for the
        // edit and stake actions.
        const qlonglong limit = SCORE_LIMIT;
        const auto num = [](qlonglong n) { return QString::number(n); };

        QTest::newRow("a right answer in the ordinary mode adds 100")
            << false << QStringList{"right"} << 100LL << none << taruhan << CYAN
            << QStringList{right} << 0;
        QTest::newRow("a wrong answer at 0 goes down to -50")
            << false << QStringList{"wrong"} << -50LL << none << taruhan << CYAN
            << QStringList{wrong} << 0;
        QTest::newRow("three right answers make 300")
            << false << QStringList{"right", "right", "right"} << 300LL << none << taruhan << CYAN
            << QStringList{right, right, right} << 0;
        QTest::newRow("wrong answers keep going below zero")
            << false << QStringList{"wrong", "wrong", "wrong"} << -150LL << none << taruhan << CYAN
            << QStringList{wrong, wrong, wrong} << 0;
        // The edit puts the score at -120 first and plays no cue, then 100 is added: -120 + 100 =
        // -20, with a single cue.
        QTest::newRow("a right answer climbs from a negative score")
            << false << QStringList{"edit -120", "right"} << -20LL << none << taruhan << CYAN
            << QStringList{right} << 0;
        // Once judged, the stake is gone from the audience label, the button asks for input again
        // and its colour becomes cyan instead of the mode's lavender.
        QTest::newRow("a stake of 200 judged right adds 200 and is used up")
            << true << QStringList{"stake 200", "right"} << 200LL << none << input << CYAN
            << QStringList{right} << 0;
        QTest::newRow("a stake of 200 judged wrong takes 200")
            << true << QStringList{"stake 200", "wrong"} << -200LL << none << input << CYAN
            << QStringList{wrong} << 0;
        // The cue follows the judgement and not the sign of the change: 0 + (-30) = -30, yet the
        // right sound plays.
        QTest::newRow("a stake of -30 judged right lowers the score and still sounds right")
            << true << QStringList{"stake -30", "right"} << -30LL << none << input << CYAN
            << QStringList{right} << 0;
        // A wrong answer subtracts the stake, so 0 - (-30) = 30.
        QTest::newRow("a stake of -30 judged wrong raises the score")
            << true << QStringList{"stake -30", "wrong"} << 30LL << none << input << CYAN
            << QStringList{wrong} << 0;
        // A stake of 0 counts as set for the labels and the yellow button, but as missing for the
        // judgement, which warns, plays nothing and leaves the labels as they were.
        QTest::newRow("a stake of 0 is shown but a judgement asks for a stake first")
            << true << QStringList{"stake 0", "right"} << 0LL << QStringLiteral("Taruhan: 0")
            << QStringLiteral("TARUHAN: 0") << YELLOW << QStringList{} << 1;
        // The first judgement uses up the 200, so the second finds none: the score stays at 200
        // and one cue stands beside one warning.
        QTest::newRow("a second judgement after the stake was used brings the warning")
            << true << QStringList{"stake 200", "right", "right"} << 200LL << none << input << CYAN
            << QStringList{right} << 1;
        // Starting from 40 shows that the score is left alone and not reset to 0. The button is
        // still lavender because no stake was ever used.
        QTest::newRow("a judgement in the wager mode without a stake changes nothing")
            << true << QStringList{"edit 40", "wrong"} << 40LL << none << input << LAVENDER
            << QStringList{} << 1;
        // The stakes do not add up: the right answer is worth 50, not 250.
        QTest::newRow("a new stake replaces the old one")
            << true << QStringList{"stake 200", "stake 50", "right"} << 50LL << none << input
            << CYAN << QStringList{right} << 0;
        // Cancelling differs from entering 0: the 200 stays in force and the wrong answer takes
        // it.
        QTest::newRow("a cancelled stake dialog keeps the stake already set")
            << true << QStringList{"stake 200", "stake cancel", "wrong"} << -200LL << none << input
            << CYAN << QStringList{wrong} << 0;
        QTest::newRow("a cancelled stake dialog sets no stake")
            << true << QStringList{"stake cancel", "right"} << 0LL << none << input << LAVENDER
            << QStringList{} << 1;
        QTest::newRow("a stake waits for its judgement")
            << true << QStringList{"stake 200"} << 0LL << QStringLiteral("Taruhan: 200")
            << QStringLiteral("TARUHAN: 200") << YELLOW << QStringList{} << 0;
        QTest::newRow("Edit with 0 sets 0 silently")
            << false << QStringList{"right", "edit 0"} << 0LL << none << taruhan << CYAN
            << QStringList{right} << 0;
        QTest::newRow("Edit with 75 sets 75 silently")
            << false << QStringList{"edit 75"} << 75LL << none << taruhan << CYAN << QStringList{}
            << 0;
        QTest::newRow("a cancelled Edit leaves the score alone")
            << false << QStringList{"right", "edit cancel"} << 100LL << none << taruhan << CYAN
            << QStringList{right} << 0;
        // Edit writes the score only, so 75 appears while the stake of 40 stays on the label and
        // the button.
        QTest::newRow("Edit in the wager mode leaves the stake alone")
            << true << QStringList{"stake 40", "edit 75"} << 75LL << QStringLiteral("Taruhan: 40")
            << QStringLiteral("TARUHAN: 40") << YELLOW << QStringList{} << 0;
        // limit + 100 would pass the bound, so the score is held at limit. The cue still plays
        // although the score does not move.
        QTest::newRow("a right answer at the top limit stays at the limit")
            << false << QStringList{"edit " + num(limit), "right"} << limit << none << taruhan
            << CYAN << QStringList{right} << 0;
        QTest::newRow("a wrong answer at the bottom limit stays at the limit")
            << false << QStringList{"edit " + num(-limit), "wrong"} << -limit << none << taruhan
            << CYAN << QStringList{wrong} << 0;
        QTest::newRow("the largest stake won at the top limit stays at the limit")
            << true << QStringList{"edit " + num(limit), "stake " + num(limit), "right"} << limit
            << none << input << CYAN << QStringList{right} << 0;
        // Subtracting a negative stake adds it: limit - (-limit) is twice the limit, which is held
        // to limit.
        QTest::newRow("the most negative stake lost at the top limit stays at the limit")
            << true << QStringList{"edit " + num(limit), "stake " + num(-limit), "wrong"} << limit
            << none << input << CYAN << QStringList{wrong} << 0;
        QTest::newRow("the largest stake lost at the bottom limit stays at the limit")
            << true << QStringList{"edit " + num(-limit), "stake " + num(limit), "wrong"} << -limit
            << none << input << CYAN << QStringList{wrong} << 0;
        // The entry is the largest signed 64-bit number. Kept as typed, it would overflow when the
        // right answer adds 100.
        QTest::newRow("an entry beyond the limit is held to the limit")
            << false << QStringList{"edit " + num(std::numeric_limits<qlonglong>::max()), "right"}
            << limit << none << taruhan << CYAN << QStringList{right} << 0;
    }

    void judgements()
    {
        QFETCH(bool, wager_mode);
        QFETCH(QStringList, actions);
        QFETCH(qlonglong, score);
        QFETCH(QString, stake_label);
        QFETCH(QString, stake_button);
        QFETCH(QColor, stake_colour);
        QFETCH(QStringList, cues);
        QFETCH(int, warnings);

        AppFixture f({"Alpha", "Beta", "Gamma"});
        if (wager_mode) f.app->toggle_mode();
        // Switching the mode plays a cue of its own, so the records are emptied after it and not
        // before.
        f.cues.played.clear();
        f.dialogs.asked.clear();
        // The middle team has a neighbour on either side, so an index that is off by one shows up
        // in the check of the other teams.
        const int team = 1;

        run(f, actions, team);

        // The score lives in the team's data and is copied to the operator's label and the
        // audience's label; all three have to agree.
        QCOMPARE(f.app->teams[team].score, score);
        QCOMPARE(f.app->score_labels_control[team]->text(), QString::number(score));
        QCOMPARE(f.app->display_labels_score[team]->text(), QString::number(score));
        QCOMPARE(f.app->display_labels_wager[team]->text(), stake_label);
        QCOMPARE(f.app->btn_wagers[team]->text(), stake_button);
        QCOMPARE(background_of(f.app->btn_wagers[team]), stake_colour);
        QCOMPARE(f.cues.played, cues);
        // The fetched column named warnings hides the function of that name, so the call needs the
        // leading colons.
        const auto warned = ::warnings(f);
        QCOMPARE(warned.size(), warnings);
        for (const auto& w : warned) {
            QCOMPARE(w.title, QStringLiteral("Peringatan"));
            QCOMPARE(w.prompt, QStringLiteral("Input taruhan dulu!"));
        }
        QVERIFY2(f.dialogs.answers.isEmpty(), "an action did not open the dialog it should");

        for (int other : {0, 2}) {
            QCOMPARE(f.app->teams[other].score, 0);
            QCOMPARE(f.app->score_labels_control[other]->text(), QStringLiteral("0"));
            QCOMPARE(f.app->display_labels_score[other]->text(), QStringLiteral("0"));
            QCOMPARE(f.app->display_labels_wager[other]->text(), QString());
        }
    }

    void number_dialogs_name_the_team_and_bound_the_entry()
    {
        AppFixture f({"Alpha", "<b>Beta</b> & co"});
        f.app->toggle_mode();
        f.dialogs.asked.clear();
        // One cancel for each of the two dialogs below; the test looks at what was asked and not
        // at the outcome.
        f.dialogs.cancel();
        f.dialogs.cancel();

        f.app->manual_edit(1);
        f.app->set_wager_amount(1);

        QCOMPARE(f.dialogs.asked.size(), 2);
        const auto& edit = f.dialogs.asked[0];
        QCOMPARE(edit.kind, QStringLiteral("integer"));
        QCOMPARE(edit.title, QStringLiteral("Input"));
        QCOMPARE(edit.prompt, QStringLiteral("Skor baru <b>Beta</b> & co:"));
        // No starting value is offered, so the operator cannot confirm an old score by accident.
        QCOMPARE(edit.initial, std::nullopt);
        // The range is the same on both sides of 0, since scores may be negative and so may
        // stakes.
        QCOMPARE(edit.minimum, std::optional<std::int64_t>(-SCORE_LIMIT));
        QCOMPARE(edit.maximum, std::optional<std::int64_t>(SCORE_LIMIT));
        const auto& stake = f.dialogs.asked[1];
        QCOMPARE(stake.kind, QStringLiteral("integer"));
        QCOMPARE(stake.title, QStringLiteral("Input Taruhan"));
        QCOMPARE(stake.prompt, QStringLiteral("Nilai <b>Beta</b> & co:"));
        QCOMPARE(stake.initial, std::nullopt);
        QCOMPARE(stake.minimum, std::optional<std::int64_t>(-SCORE_LIMIT));
        QCOMPARE(stake.maximum, std::optional<std::int64_t>(SCORE_LIMIT));
    }

    void switching_twice_clears_the_stake_each_time()
    {
        AppFixture f({"Alpha", "Beta"});
        QVERIFY(!f.app->btn_wagers[0]->isEnabled());
        QVERIFY(!f.app->btn_wagers[1]->isEnabled());

        f.app->toggle_mode();
        QVERIFY(f.app->wagering_mode);
        QCOMPARE(f.app->btn_mode->text(), QStringLiteral("Mode: PERTARUHAN"));
        // The channel values are written out here, so this check pins the exact shade whatever the
        // constants say.
        QCOMPARE(background_of(f.app->btn_mode), QColor(0xdd, 0xa0, 0xdd));
        QCOMPARE(f.app->lbl_info_display->text(), QStringLiteral("BABAK PERTARUHAN"));
        for (QPushButton* b : f.app->btn_wagers) {
            QVERIFY(b->isEnabled());
            QCOMPARE(b->text(), QStringLiteral("INPUT TARUHAN"));
        }

        // Drops the cue of the first switch. Entering stakes plays none, so the next switch should
        // leave exactly one.
        f.cues.played.clear();
        run(f, {"stake 200"}, 0);
        run(f, {"stake 70"}, 1);
        f.app->toggle_mode();
        QVERIFY(!f.app->wagering_mode);
        QCOMPARE(f.cues.played, QStringList{"switch.wav"});
        QCOMPARE(f.app->btn_mode->text(), QStringLiteral("Mode: BIASA"));
        QCOMPARE(background_of(f.app->btn_mode), QColor(0xd3, 0xd3, 0xd3));
        QCOMPARE(f.app->lbl_info_display->text(), QStringLiteral("BABAK PENYISIHAN"));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(f.app->teams[i].wager, 0);
            QCOMPARE(f.app->display_labels_wager[i]->text(), QString());
            QCOMPARE(f.app->btn_wagers[i]->text(), QStringLiteral("INPUT TARUHAN"));
            QVERIFY(!f.app->btn_wagers[i]->isEnabled());
        }
        // The stake is gone: in the ordinary mode "Benar" is worth the usual 100.
        run(f, {"right"}, 0);
        // A stake of 200 that had survived the switch would be worth 200 here.
        QCOMPARE(f.app->teams[0].score, DEFAULT_SCORE_WIN);

        // Sets a stake in the ordinary mode, so that the switch into the wager mode has something
        // to clear as well.
        run(f, {"stake 500"}, 1); // the handler runs even though the button is disabled
        f.cues.played.clear();
        f.app->toggle_mode();
        QVERIFY(f.app->wagering_mode);
        QCOMPARE(f.cues.played, QStringList{"switch.wav"});
        QCOMPARE(f.app->btn_mode->text(), QStringLiteral("Mode: PERTARUHAN"));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(f.app->teams[i].wager, 0);
            QCOMPARE(f.app->display_labels_wager[i]->text(), QString());
            QVERIFY(f.app->btn_wagers[i]->isEnabled());
        }
        f.dialogs.asked.clear();
        // With the 500 cleared, the judgement finds no stake: it warns once and the score stays at
        // 0. A surviving stake would have made it 500.
        run(f, {"right"}, 1);
        QCOMPARE(warnings(f).size(), 1);
        QCOMPARE(f.app->teams[1].score, 0);
        // Switching touches no score.
        QCOMPARE(f.app->teams[0].score, DEFAULT_SCORE_WIN);
    }

    void stake_buttons_click_only_in_the_wager_mode()
    {
        AppFixture f({"Alpha", "Beta"});
        f.dialogs.asked.clear();
        // Queued before the first click but left unused by it, because a disabled button ignores
        // the mouse. The same reply then serves the second click.
        f.dialogs.answer_integer(10);
        QTest::mouseClick(f.app->btn_wagers[0], Qt::LeftButton);
        QVERIFY(f.dialogs.asked.isEmpty());

        f.app->toggle_mode();
        QTest::mouseClick(f.app->btn_wagers[0], Qt::LeftButton);
        QCOMPARE(f.dialogs.asked.size(), 1);
        QCOMPARE(f.app->teams[0].wager, 10);
    }

    // The mode colour is expected on the groups and their children, the stake colour on the first
    // team's stake button alone.
    void group_colours_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QColor>("mode_colour");
        QTest::addColumn<QColor>("stake_colour");

        QTest::newRow("after the first switch the whole group is lavender")
            << QStringList{"switch"} << LAVENDER << LAVENDER;
        QTest::newRow("after switching back the whole group is #f0f0f0")
            << QStringList{"switch", "switch"} << PLAIN_GREY << PLAIN_GREY;
        QTest::newRow("after two switches and back the group is lavender again")
            << QStringList{"switch", "switch", "switch"} << LAVENDER << LAVENDER;
        QTest::newRow("a stake turns only its button yellow")
            << QStringList{"switch", "stake 200"} << LAVENDER << YELLOW;
        QTest::newRow("a used stake turns its button cyan")
            << QStringList{"switch", "stake 200", "wrong"} << LAVENDER << CYAN;
        // The switch clears the stake and paints over the yellow, so the button ends up like the
        // rest of its group.
        QTest::newRow("a switch after a stake gives the button the mode colour")
            << QStringList{"switch", "stake 200", "switch"} << PLAIN_GREY << PLAIN_GREY;
    }

    void group_colours()
    {
        QFETCH(QStringList, actions);
        QFETCH(QColor, mode_colour);
        QFETCH(QColor, stake_colour);

        AppFixture f({"Alpha", "Beta", "Gamma"});
        // The actions touch the first team only; the stake buttons of the other two must keep the
        // mode colour.
        run(f, actions, 0);

        for (int t = 0; t < f.app->team_frames_control.size(); ++t) {
            QGroupBox* group = f.app->team_frames_control[t];
            QCOMPARE(flat_background(group), mode_colour);
            // Direct children only, so that widgets nested inside a control are not taken for
            // controls of the group.
            const auto children =
                group->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            // Pins the number of controls, so that the loop cannot pass by finding none. Adding a
            // control to the group means raising this count.
            QCOMPARE(children.size(), 5);
            for (QWidget* child : children) {
                const bool is_stake = child == f.app->btn_wagers[t];
                const QColor expected = is_stake && t == 0 ? stake_colour : mode_colour;
                const QString what = QStringLiteral("team %1, %2").arg(t + 1).arg(describe(child));
                // Buttons are shaded and need the reference button; the other children are flat,
                // so one pixel will do.
                if (auto* button = qobject_cast<QPushButton*>(child))
                    QVERIFY2(painted_as(button, expected), qPrintable(what));
                else
                    QVERIFY2(flat_background(child) == expected, qPrintable(what));
            }
        }
    }

    void caption_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        QTest::newRow("words are upper-cased") << "final babak"
                                               << "FINAL BABAK";
        // The text grows from six letters to seven, so the upper-casing cannot work letter by
        // letter in place.
        QTest::newRow("sharp s becomes two letters") << "straße"
                                                     << "STRASSE";
        // Turkish rules would turn i into a dotted capital; the caption has to use the rules that
        // depend on no locale.
        QTest::newRow("a dotted i becomes a plain I even under a Turkish locale") << "istanbul"
                                                                                  << "ISTANBUL";
        QTest::newRow("blanks, digits and punctuation stay as typed") << "  babak 2: semi-final!? "
                                                                      << "  BABAK 2: SEMI-FINAL!? ";
        QTest::newRow("markup is shown as typed") << "<b>x</b> &amp;"
                                                  << "<B>X</B> &AMP;";
        QTest::newRow("an empty entry empties the caption") << ""
                                                            << "";
    }

    void caption()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        // A default-constructed QLocale holds the current default, which is kept here to be put
        // back afterwards.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // Copied into a string because the buffer behind the returned pointer may be overwritten
        // by the next setlocale call.
        const std::string c_locale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "tr_TR.UTF-8"); // only where the machine has it
        // Runs on every way out, including the early return of a failed check, so that the Turkish
        // locale does not leak into later rows.
        auto restore = qScopeGuard([&] {
            QLocale::setDefault(previous);
            std::setlocale(LC_ALL, c_locale.c_str());
        });

        AppFixture f({"Alpha", "Beta"});
        QLabel* caption = f.app->lbl_info_display;
        // Red is set on purpose: the update has to bring back the usual text colour, which is
        // checked below.
        set_text_color(caption, Qt::red);
        f.cues.played.clear();
        f.app->entry_info->setText(typed);
        QTest::mouseClick(update_button(f), Qt::LeftButton);

        QCOMPARE(caption->text(), shown);
        QCOMPARE(caption->textFormat(), Qt::PlainText);
        // Rich text would swallow the tags; as plain text the caption needs room for every one.
        QVERIFY(caption->sizeHint().width() >= caption->fontMetrics().horizontalAdvance(shown));
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(COLOR_INFO_TEXT));
        QCOMPARE(f.app->entry_info->text(), typed);
        QVERIFY(f.cues.played.isEmpty());

        // A switch writes the caption of the new mode over the operator's own text, and switching
        // back does not restore that text.
        f.app->toggle_mode();
        QCOMPARE(caption->text(), QStringLiteral("BABAK PERTARUHAN"));
        QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(COLOR_INFO_TEXT));
        f.app->toggle_mode();
        QCOMPARE(caption->text(), QStringLiteral("BABAK PENYISIHAN"));
    }

private:
    // Finds the button by its caption beside the entry field, so the test clicks it as the
    // operator would.
    static QPushButton* update_button(AppFixture& f)
    {
        return button_named(f.app->entry_info->parentWidget(), QStringLiteral("Update Teks"));
    }
};

QTEST_MAIN(ScoringTest)
#include "test_scoring.moc"
