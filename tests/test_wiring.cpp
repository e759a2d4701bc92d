// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/control_panel.h"
#include "screens/widgets.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"

#include <QAction>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Clicks and types into the control panel as an operator would and checks what follows on both
// windows, in the quiz, in the sounds and in the dialogs asked. The table-driven test carries most
// of it: set-up steps bring a fixture into a state, a snapshot of what is shown is taken before
// and after one click, and the two may differ by just the changes listed for that row. Time comes
// from a fake scheduler moved by hand, except where a modal dialog must share the event loop with
// real timers. Most dialogs are answered from a script; the keyboard focus test opens the
// program's own and types into them. A bank of two questions, in place for the whole run, gives
// the texts the rows expect.
const QString Q1 = QStringLiteral("Apa ibu kota Jawa Barat?");
const QString Q2 = QStringLiteral("Berapa hasil 2 + 3?");
// The texts must stay equal to Q1 and Q2 and in this order: the rows compare the preview with them
// and count "Soal 1 / 2" for the first and "Soal 2 / 2" for the second.
const QByteArray BANK = R"([{"tanya":"Apa ibu kota Jawa Barat?","jawab":"Bandung"},)"
                        R"({"tanya":"Berapa hasil 2 + 3?","jawab":"5"}])";
// The rows lean on the order: team 2 is Beta and team 3 is Gamma in the prompts they expect.
// every_team() and the stake rows follow the length of this list.
const QStringList NAMES{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};

QString yes_no(bool b)
{
    return b ? QStringLiteral("yes") : QStringLiteral("no");
}

// Everything both windows show that a button may change, by a name a failure can print, and
// whether the countdown runs.
using Shown = QMap<QString, QString>;

// Called before and after a click, so that both maps have the same keys and can be compared entry
// by entry. What is not read here can change without failing a case: a new label or button needs
// its own key. Teams are numbered from 1 in the keys, from 0 in the lists of widgets.
Shown shown(AppFixture& f)
{
    const Ui& ui = f.ui;
    Shown s;
    s["mode button"] = ui.btn_mode->text();
    // Colours are kept as their "#rrggbb" names, so that a row can expect them as text.
    s["mode button colour"] = background_of(ui.btn_mode).name();
    s["counter"] = ui.lbl_q_counter->text();
    s["preview"] = ui.txt_q_operator->toPlainText();
    s["preview answer"] = ui.lbl_a_operator->text();
    s["countdown entry"] = ui.entry_timer->text();
    s["control count"] = ui.lbl_timer_control->text();
    s["caption entry"] = ui.entry_info->text();
    s["caption"] = ui.lbl_info_display->text();
    s["audience question"] = ui.lbl_question_display->text();
    s["audience answer"] = ui.lbl_answer_display->text();
    s["audience count"] = ui.lbl_timer_display->text();
    s["countdown running"] = yes_no(f.countdown().running());
    // The lit panels go into one entry: with team 2 buzzed it is "2", with teams 1 and 3 lit it
    // would be "1,3", and with none it is empty. A panel lit by mistake therefore shows up next to
    // the right one.
    QStringList lit;
    for (int i = 0; i < ui.display_frames.size(); ++i) {
        const QString n = QString::number(i + 1);
        if (background_of(ui.display_frames[i]) == style::COLOR_ACTIVE) lit << n;
        s["control score " + n] = ui.score_labels_control[i]->text();
        s["audience score " + n] = ui.display_labels_score[i]->text();
        s["stake button " + n] = ui.btn_wagers[i]->text();
        s["stake button colour " + n] = background_of(ui.btn_wagers[i]).name();
        s["stake button enabled " + n] = yes_no(ui.btn_wagers[i]->isEnabled());
        s["audience stake " + n] = ui.display_labels_wager[i]->text();
        s["group colour " + n] = background_of(ui.team_frames_control[i]).name();
    }
    s["lit panels"] = lit.join(QLatin1Char(','));
    return s;
}

// "key=value" for each team.
QStringList every_team(const QString& key, const QString& value)
{
    // every_team("stake button", "INPUT TARUHAN") gives "stake button 1=INPUT TARUHAN" and the
    // same for 2 and 3, the form in which a row lists its changes.
    QStringList changes;
    for (int n = 1; n <= NAMES.size(); ++n)
        changes << QStringLiteral("%1 %2=%3").arg(key).arg(n).arg(value);
    return changes;
}

// Types into a field as the operator does: a click into it, the old text selected away, the
// new one, and Enter to hand the keys back.
void type_into(QWidget* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    // Without the selection and Delete, the new text would be added to what the field already
    // holds: 30 typed into a field showing 10 would not read 30.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Brings the quiz into the state a case starts from, through the quiz, the countdown or typing.
void set_up(AppFixture& f, const QString& step)
{
    // A step is a word and its numbers: "stake 2 200" splits into "stake", "2" and "200", which
    // sets a stake of 200 for the team at index 1. Steps count teams from 1, the quiz from 0.
    const QStringList words = step.split(QLatin1Char(' '));
    // value() gives an empty string past the end of the list, so a number left out of a step reads
    // as 0 instead of going out of bounds.
    const auto number = [&](int i) { return words.value(i).toLongLong(); };
    // The typed steps are cut by the length of their prefix, 15 and 13 characters, and not by
    // words, because the blanks belong to the text: "type countdown  +12 " types " +12 " with a
    // blank on either side.
    if (step.startsWith(QLatin1String("type countdown ")))
        type_into(f.ui.entry_timer, step.mid(15));
    else if (step.startsWith(QLatin1String("type caption ")))
        type_into(f.ui.entry_info, step.mid(13));
    else if (step == QLatin1String("wager"))
        f.quiz().toggle_mode();
    else if (step == QLatin1String("next"))
        f.quiz().next_question();
    else if (step == QLatin1String("show question"))
        f.quiz().show_question();
    else if (step == QLatin1String("show answer"))
        f.quiz().show_answer();
    else if (words[0] == QLatin1String("count"))
        f.countdown().set_timer(number(1));
    else if (step == QLatin1String("start"))
        f.countdown().start_timer();
    else if (words[0] == QLatin1String("buzz"))
        f.buzz(int(number(1)) - 1);
    else if (words[0] == QLatin1String("stake"))
        f.quiz().set_wager(int(number(1)) - 1, number(2));
    else
        QFAIL(qPrintable(QStringLiteral("unknown set-up step ") + step));
}

QStringList asked_of(const ScriptedDialogs& dialogs)
{
    // A question becomes one line such as "integer: Input / Skor baru Gamma:", and a warning takes
    // the same form with its text as the prompt. Kind, title, wording and order are thus all
    // checked by one comparison of lists.
    QStringList asked;
    for (const ScriptedDialogs::Asked& a : dialogs.asked)
        asked << QStringLiteral("%1: %2 / %3").arg(a.kind, a.title, a.prompt);
    return asked;
}

// What both countdown labels show, or both texts when they disagree.
QString count_shown(const Ui& ui)
{
    // Labels that disagree give a text that equals no plain number, so a comparison with the
    // expected count fails and prints both values.
    const QString control = ui.lbl_timer_control->text();
    const QString audience = ui.lbl_timer_display->text();
    if (control == audience) return control;
    return QStringLiteral("control %1 / audience %2").arg(control, audience);
}

QStringList run_for(AppFixture& f, int seconds)
{
    // The clock moves a second at a time, with the labels read after each step; one jump of all
    // the seconds would show the last count alone. The list has one entry a second, repeated where
    // the count stands still.
    QStringList seen;
    for (int i = 0; i < seconds; ++i) {
        f.scheduler.advance(1s);
        seen << count_shown(f.ui);
    }
    return seen;
}

// Answers the team set-up from a script; every dialog after it is the program's own.
class SetupThenQtDialogs final : public Dialogs {
public:
    // Like the other overrides it asks current() at the moment of the call, so the change from the
    // script to the real dialogs takes effect with the next dialog and the program keeps the one
    // Dialogs object it was given.
    std::optional<std::int64_t> ask_integer(QWidget* parent, const QString& title,
                                            const QString& prompt,
                                            std::optional<std::int64_t> initial,
                                            std::optional<std::int64_t> minimum,
                                            std::optional<std::int64_t> maximum) override
    {
        return current().ask_integer(parent, title, prompt, initial, minimum, maximum);
    }
    std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                    const QString& prompt) override
    {
        return current().ask_text(parent, title, prompt);
    }
    void warn(QWidget* parent, const QString& title, const QString& text) override
    {
        current().warn(parent, title, text);
    }
    int ask_choice(QWidget* parent, const QString& title, const QString& text,
                   const QString& detail, const QStringList& buttons, int default_button,
                   int escape_button) override
    {
        return current().ask_choice(parent, title, text, detail, buttons, default_button,
                                    escape_button);
    }
    std::optional<QString> choose_file(QWidget* parent, const QString& title,
                                       const QString& directory, const QString& filter) override
    {
        return current().choose_file(parent, title, directory, filter);
    }

    // Holds the answers for the team set-up; they must be queued before the program starts.
    ScriptedDialogs setup;
    QtDialogs real;
    // Set by AppWithQtDialogs once start() has returned. Set earlier, the team set-up would open
    // real dialogs and wait for an operator.
    bool started = false;

private:
    // The cast gives both branches the common type Dialogs; the two classes have no conversion
    // between them, and the conditional would not compile without it.
    Dialogs& current() { return started ? static_cast<Dialogs&>(real) : setup; }
};

// The program with its real dialogs after the set-up, on a fake clock and with recorded sounds. A
// test checks started before it touches ui, which stays empty when the start fails.
struct AppWithQtDialogs {
    explicit AppWithQtDialogs(const QStringList& names)
    {
        // The names are queued first because start() asks for the teams through these dialogs.
        dialogs.setup.answer_teams(names);
        app = std::make_unique<VelundraApp>(AppServices{
            &dialogs, &scheduler, &cues, virtual_controllers(), state.path(), state.path()});
        started = app->start();
        // From here on a dialog is a real one, which blocks its caller until somebody closes it: a
        // test needs a ModalTypist in place before it clicks.
        dialogs.started = true;
        if (started) ui = Ui(app->control_panel(), app->audience_window());
    }

    SetupThenQtDialogs dialogs;
    FakeScheduler scheduler;
    QTemporaryDir state;
    RecordingCues cues;
    // Declared after the dialogs, the scheduler, the folder and the cues: members are destroyed in
    // reverse order, so the program goes first and those it holds pointers to are still there
    // while it does.
    std::unique_ptr<VelundraApp> app;
    bool started = false;
    Ui ui;
};

// Types into whichever modal dialog opens next, once it has the keyboard, and notes its title.
// A dialog that does not close is rejected after a while so that the test fails instead of
// hanging.
class ModalTypist final : public QObject {
public:
    // Must be made before the click that opens the dialog. The click does not return while the
    // dialog is open, so the typing has to come from a timer that fires inside the dialog's own
    // event loop.
    explicit ModalTypist(QString keys)
        : keys_(std::move(keys))
    {
        poll_.setInterval(10);
        connect(&poll_, &QTimer::timeout, this, &ModalTypist::look);
        poll_.start();
        // With this object as its context the guard is dropped when the typist is destroyed, so it
        // cannot close a dialog of a later case. hung is set just when a modal dialog is still
        // open after the five seconds.
        QTimer::singleShot(5s, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                hung = true;
                modal->close();
            }
        });
    }

    // Empty as long as no dialog has opened and got the focus, which a test then sees as a wrong
    // title.
    QString title;
    bool hung = false;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // An open dialog does not have the keyboard at once. Keys go to the window in focus, so
        // typing too early would send the digits to the control panel, where they buzz.
        if (!modal || QGuiApplication::focusWindow() != modal->windowHandle()) return;
        // Stopped before the first key: handling the keys may run the event loop again, and
        // another tick would type the text a second time.
        poll_.stop();
        // Read before typing, since the last key is meant to close the dialog and the pointer may
        // not outlive that.
        title = modal->windowTitle();
        for (const QChar c : std::as_const(keys_))
            QTest::keyClick(QGuiApplication::focusWindow(), key_for(c));
    }

    QString keys_;
    QTimer poll_;
};

} // namespace

// Test Lib runs the private slots; one with a partner ending in _data runs once for each row of
// it. Each case builds its own fixture, so no score, stake or count passes from one row to the
// next, while the question bank is shared.
class WiringTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Comes before any fixture is built, so that every case runs with the same toolkit
        // settings.
        VelundraApp::prepare_toolkit();
        // The program reads soal.json from its working directory.
        bank_dir_.emplace(BANK);
    }
    // The folder goes after the last case and not between cases, as each new fixture reads the
    // bank again.
    void cleanupTestCase() { bank_dir_.reset(); }

    // Each button of the control panel, clicked with the mouse, and everything it changes on
    // both windows; anything else that changes fails the case.
    void every_button_does_its_own_job_data()
    {
        // Steps for set_up(), carried out in order before the first snapshot, so what they change
        // is not counted as the button's doing.
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("team"); // from 1; 0 for the buttons outside the team groups
        // Empty when no number is to be asked for, "cancel" to dismiss the dialog, otherwise the
        // number to enter.
        QTest::addColumn<QString>("answer");
        // The full list of differences as "key=value", with the keys of shown(). A change left out
        // fails the case just as a wrong one does.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QStringList>("cues");
        // The dialogs in the form asked_of() gives them; an empty list means that the click must
        // open none.
        QTest::addColumn<QStringList>("asked");

        const QStringList none;
        const QStringList switched{QStringLiteral("switch.wav")};
        const QString lavender = style::COLOR_WAGER_MODE.name();
        const QString plain = style::COLOR_DEFAULT_BG.name();

        QTest::newRow("the mode button switches to the wager mode")
            << none << "Mode: BIASA" << 0 << ""
            << QStringList{"mode button=Mode: PERTARUHAN", "mode button colour=#dda0dd",
                           "caption=BABAK PERTARUHAN"} +
                   every_team("stake button", "INPUT TARUHAN") +
                   every_team("stake button enabled", "yes") +
                   every_team("stake button colour", lavender) +
                   every_team("group colour", lavender)
            << switched << none;
        // Just team 2 has a stake, so just its button text and its audience stake are listed. The
        // other two buttons already read INPUT TARUHAN, and a listed change that changes nothing
        // is refused.
        QTest::newRow("the mode button switches back and clears the stakes")
            << QStringList{"wager", "stake 2 200"} << "Mode: PERTARUHAN" << 0 << ""
            << QStringList{"mode button=Mode: BIASA", "mode button colour=#d3d3d3",
                           "caption=BABAK PENYISIHAN", "stake button 2=INPUT TARUHAN",
                           "audience stake 2="} +
                   every_team("stake button enabled", "no") +
                   every_team("stake button colour", plain) + every_team("group colour", plain)
            << switched << none;
        // The steps lead to question 2 with its question and answer on the audience's screen;
        // going back must empty both there, while the operator's preview moves to question 1.
        QTest::newRow("<< Prev goes back a question and hides it")
            << QStringList{"next", "show question", "show answer"} << "<< Prev" << 0 << ""
            << QStringList{"counter=Soal 1 / 2", "preview=" + Q1, "preview answer=Jawaban: Bandung",
                           "audience question=", "audience answer="}
            << none << none;
        QTest::newRow("Next >> goes on a question and hides the one shown")
            << QStringList{"show question", "show answer"} << "Next >>" << 0 << ""
            << QStringList{"counter=Soal 2 / 2", "preview=" + Q2, "preview answer=Jawaban: 5",
                           "audience question=", "audience answer="}
            << none << none;
        // The rule is in what is missing: "countdown entry" is not listed, so the typed 30 has to
        // be there after the click.
        QTest::newRow("Next >> leaves the count the operator typed in the entry")
            << QStringList{"type countdown 30"} << "Next >>" << 0 << ""
            << QStringList{"counter=Soal 2 / 2", "preview=" + Q2, "preview answer=Jawaban: 5"}
            << none << none;
        QTest::newRow("<< Prev leaves the count the operator typed in the entry")
            << QStringList{"next", "type countdown 30"} << "<< Prev" << 0 << ""
            << QStringList{"counter=Soal 1 / 2", "preview=" + Q1, "preview answer=Jawaban: Bandung"}
            << none << none;
        QTest::newRow("SEMBUNYIKAN hides the question and its answer")
            << QStringList{"show question", "show answer"} << "SEMBUNYIKAN" << 0 << ""
            << QStringList{"audience question=", "audience answer="} << none << none;
        QTest::newRow("TAMPILKAN SOAL shows the question")
            << none << "TAMPILKAN SOAL" << 0 << "" << QStringList{"audience question=" + Q1}
            << switched << none;
        // The question is not listed, so showing the answer must leave the audience's question as
        // it was, here empty. The audience reads "Jawab:", the operator's preview "Jawaban:".
        QTest::newRow("LIHAT JAWABAN shows the answer")
            << none << "LIHAT JAWABAN" << 0 << "" << QStringList{"audience answer=Jawab: Bandung"}
            << switched << none;
        QTest::newRow("Set takes the count from the entry")
            << QStringList{"type countdown 7"} << "Set" << 0 << ""
            << QStringList{"control count=7", "audience count=7"} << none << none;
        // The field holds " +12 " and the count must become 12, shown without sign or blanks.
        QTest::newRow("Set takes a number with a sign and blanks around it")
            << QStringList{"type countdown  +12 "} << "Set" << 0 << ""
            << QStringList{"control count=12", "audience count=12"} << none << none;
        // The count of 5 is there to be kept: 1.5 must neither be cut to 1 nor reset the labels to
        // 0, and no warning is asked.
        QTest::newRow("Set with a text that is not a whole number changes nothing")
            << QStringList{"count 5", "type countdown 1.5"} << "Set" << 0 << "" << none << none
            << none;
        // The first second is taken off at once: a count of 5 shows 4 right after the click, and 3
        // after the second that the test adds at its end.
        QTest::newRow("START on a set count starts the countdown")
            << QStringList{"count 5"} << "START" << 0 << ""
            << QStringList{"control count=4", "audience count=4", "countdown running=yes"} << none
            << none;
        // Starting has already brought 5 down to 4. The labels are not listed, so STOP must leave
        // them at 4, and they must still show 4 a second later.
        QTest::newRow("STOP stops a running countdown")
            << QStringList{"count 5", "start"} << "STOP" << 0 << ""
            << QStringList{"countdown running=no"} << none << none;
        // One row for each team, so that a button wired to its neighbour is found: the prompt must
        // name this team, and the 200 must land on its button and its audience panel alone.
        for (int n = 1; n <= NAMES.size(); ++n) {
            const QString team = QString::number(n);
            QTest::addRow("the stake button of team %d asks for its stake and shows it", n)
                << QStringList{"wager"} << "INPUT TARUHAN" << n << "200"
                << QStringList{"stake button " + team + "=TARUHAN: 200",
                               "stake button colour " + team + "=#ffff00",
                               "audience stake " + team + "=Taruhan: 200"}
                << none << QStringList{"integer: Input Taruhan / Nilai " + NAMES[n - 1] + ":"};
        }
        QTest::newRow("Benar adds 100 to its own team")
            << none << "Benar" << 2 << ""
            << QStringList{"control score 2=100", "audience score 2=100"}
            << QStringList{"correct.wav"} << none;
        QTest::newRow("Salah takes 50 from its own team")
            << none << "Salah" << 3 << ""
            << QStringList{"control score 3=-50", "audience score 3=-50"}
            << QStringList{"wrong.wav"} << none;
        // The score goes from 0 to 200, the stake, and not to 100 as in the normal mode. The stake
        // is then gone: the button asks for one again and the audience's line is empty.
        QTest::newRow("Benar in the wager mode wins the stake and uses it up")
            << QStringList{"wager", "stake 2 200"} << "Benar" << 2 << ""
            << QStringList{"control score 2=200", "audience score 2=200",
                           "stake button 2=INPUT TARUHAN", "stake button colour 2=#00ffff",
                           "audience stake 2="}
            << QStringList{"correct.wav"} << none;
        // No sound and no change of score are expected, just the warning.
        QTest::newRow("Benar in the wager mode without a stake warns and changes nothing")
            << QStringList{"wager"} << "Benar" << 2 << "" << none << none
            << QStringList{"warn: Peringatan / Input taruhan dulu!"};
        QTest::newRow("Edit sets the score of its own team")
            << none << "Edit" << 3 << "75"
            << QStringList{"control score 3=75", "audience score 3=75"} << none
            << QStringList{"integer: Input / Skor baru Gamma:"};
        QTest::newRow("a cancelled Edit changes nothing")
            << none << "Edit" << 2 << "cancel" << none << none
            << QStringList{"integer: Input / Skor baru Beta:"};
        // The buzz of the set-up lights panel 2, so "lit panels" goes from "2" to empty. Its sound
        // is cleared from the record before the click.
        QTest::newRow("RESET BEL (Spasi) puts the lit panel out")
            << QStringList{"buzz 2"} << "RESET BEL (Spasi)" << 0 << "" << QStringList{"lit panels="}
            << none << none;
        // The entry itself is not listed: it keeps "final" while the caption shows FINAL.
        QTest::newRow("Update Teks shows the caption entry upper-cased")
            << QStringList{"type caption final"} << "Update Teks" << 0 << ""
            << QStringList{"caption=FINAL"} << none << none;
    }
    void every_button_does_its_own_job()
    {
        QFETCH(QStringList, setup);
        QFETCH(QString, button);
        QFETCH(int, team);
        QFETCH(QString, answer);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, cues);
        QFETCH(QStringList, asked);

        AppFixture f(NAMES);
        QVERIFY(f.started);
        // Shows that the bank was read; with other questions the rows would fail on texts that
        // have nothing to do with the button.
        QCOMPARE(f.quiz().questions().size(), 2);
        for (const QString& step : std::as_const(setup))
            set_up(f, step);
        // The start and the set-up may have played sounds and asked questions of their own; what
        // is recorded from here on belongs to the click.
        f.cues.played.clear();
        f.dialogs.asked.clear();
        const Shown before = shown(f);
        // Starts as a copy of what is shown now, so whatever a row does not mention is expected to
        // stay the same.
        Shown expected = before;
        for (const QString& change : std::as_const(changes)) {
            // Split at the first "=" alone, so a value may hold one itself. "audience stake 2="
            // gives an empty value, which means that the label is cleared.
            const QString key = change.section(QLatin1Char('='), 0, 0);
            const QString value = change.section(QLatin1Char('='), 1);
            // A misspelt key would add an entry to the expected map that the comparison, which
            // walks the keys of the second snapshot, does not look at: the change would go
            // unchecked.
            QVERIFY2(before.contains(key), qPrintable(QStringLiteral("nothing shows ") + key));
            // A change to the value already shown would pass even if the button did nothing.
            QVERIFY2(before[key] != value,
                     qPrintable(QStringLiteral("%1 already is \"%2\"").arg(key, value)));
            expected[key] = value;
        }
        // Queued before the click, because the dialog opens and wants its answer during it.
        if (answer == QLatin1String("cancel"))
            f.dialogs.cancel();
        else if (!answer.isEmpty())
            f.dialogs.answer_integer(answer.toLongLong());

        // Rows count teams from 1 and 0 stands for a button outside the groups. The team is needed
        // since its buttons, such as "Benar", have the same text in every group.
        QPushButton* target = team ? f.ui.team_button(team - 1, button) : f.ui.button(button);
        QVERIFY2(target, qPrintable(QStringLiteral("no button ") + button));
        // A click on a disabled button does nothing, which the rows that expect no change would
        // take for success.
        QVERIFY(target->isEnabled());
        QTest::mouseClick(target, Qt::LeftButton);

        const Shown after = shown(f);
        QStringList wrong;
        // The differences are gathered and reported together, so one run shows everything a
        // wrongly wired button touched.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (it.value() != expected[it.key()])
                wrong << QStringLiteral("%1 is \"%2\", not \"%3\" (before: \"%4\")")
                             .arg(it.key(), it.value(), expected[it.key()], before[it.key()]);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("\n"))));
        QCOMPARE(f.cues.played, cues);
        QCOMPARE(asked_of(f.dialogs), asked);
        // An answer left over means that the dialog it was meant for did not open.
        QVERIFY2(f.dialogs.answers.isEmpty(), "the click did not ask what it should");

        // A countdown that runs goes on by itself on both windows; one that stands does not.
        const QString count = after["control count"];
        // Read before the clock moves, because the second added below could end the countdown.
        // After START the count is 4 and running, so 3 is expected; a count that stands must read
        // the same.
        const bool running = f.countdown().running();
        f.scheduler.advance(1s);
        QCOMPARE(count_shown(f.ui), running ? QString::number(count.toLongLong() - 1) : count);
    }

    void number_dialogs_name_the_team_and_bound_the_entry()
    {
        // A name with tags and an ampersand shows whether the prompt carries it as typed, neither
        // escaped nor stripped.
        AppFixture f({"Alpha", "<b>Beta</b> & co"});
        // The stake buttons are disabled in the normal mode, so the wager mode has to come first.
        QTest::mouseClick(f.ui.btn_mode, Qt::LeftButton);
        f.dialogs.asked.clear();
        // One cancel for each of the two dialogs below. Their limits are recorded when they open,
        // so no number has to be entered.
        f.dialogs.cancel();
        f.dialogs.cancel();

        QTest::mouseClick(f.ui.team_button(1, QStringLiteral("Edit")), Qt::LeftButton);
        QTest::mouseClick(f.ui.btn_wagers[1], Qt::LeftButton);

        QCOMPARE(f.dialogs.asked.size(), 2);
        const auto& edit = f.dialogs.asked[0];
        QCOMPARE(edit.kind, QStringLiteral("integer"));
        QCOMPARE(edit.title, QStringLiteral("Input"));
        QCOMPARE(edit.prompt, QStringLiteral("Skor baru <b>Beta</b> & co:"));
        // No value is offered at the start: the operator types the score instead of correcting an
        // old one.
        QCOMPARE(edit.initial, std::nullopt);
        // The limits are the same on both sides of zero, as a score may be negative: a wrong
        // answer takes 50 from a team at 0.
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

    void ticks_go_on_while_a_score_dialog_waits_for_the_operator()
    {
        AppFixture f(team_names(2));
        f.countdown().set_timer(5);
        f.countdown().start_timer();
        QStringList seen;
        // Run by the scripted dialog while it is open, before it gives its answer, so these five
        // seconds pass in the middle of the click.
        f.dialogs.while_open = [&] { seen = run_for(f, 5); };
        f.dialogs.answer_integer(75);
        QTest::mouseClick(f.ui.team_button(0, QStringLiteral("Edit")), Qt::LeftButton);
        // The start shows 4, so the first second gives 3. The count reaches 0 at the fourth and
        // stays there at the fifth instead of going to -1, and the buzzer sounds once.
        QCOMPARE(seen, QStringList({"3", "2", "1", "0", "0"}));
        QCOMPARE(f.cues.played, QStringList{QStringLiteral("buzzer.wav")});
        // The 75 entered after the ticks must still reach the quiz and both windows.
        QCOMPARE(f.quiz().team(0).score, Score{75});
        QCOMPARE(f.ui.score_labels_control[0]->text(), QStringLiteral("75"));
        QCOMPARE(f.ui.display_labels_score[0]->text(), QStringLiteral("75"));
    }

    void runs_on_and_expires_while_a_modal_dialog_is_open()
    {
        // Real timers, since the question is whether they fire inside the dialog's event loop.
        // Declared before the fixture, which uses it, so that it is destroyed after it.
        QtScheduler qt_timers;
        AppFixture f({"A", "B"}, &qt_timers);
        // Two seconds are the shortest count with a step to watch: 1 is shown at the start, 0
        // follows with the buzzer.
        f.countdown().set_timer(2);
        f.countdown().start_timer();
        QCOMPARE(count_shown(f.ui), QStringLiteral("1"));

        QDialog dialog(f.ui.root);
        dialog.setModal(true);
        QStringList seen_while_open;
        QTimer watch;
        watch.setInterval(5ms);
        connect(&watch, &QTimer::timeout, &dialog, [&] {
            // A count is noted when it differs from the last one, so the many looks in a second
            // leave one entry. It is read before the check for the buzzer, so the final 0 is in
            // the list when the dialog closes.
            if (seen_while_open.isEmpty() || seen_while_open.last() != count_shown(f.ui))
                seen_while_open << count_shown(f.ui);
            if (!f.cues.played.isEmpty()) dialog.accept();
        });
        watch.start();
        // Only a guard against hanging; the dialog normally closes at the buzzer.
        QTimer::singleShot(10s, &dialog, &QDialog::reject);

        // exec() returns Accepted if the buzzer closed the dialog and Rejected if the guard had
        // to, so a countdown that stands still behind a dialog fails here.
        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(seen_while_open, QStringList({"1", "0"}));
        QCOMPARE(f.cues.played, QStringList{QStringLiteral("buzzer.wav")});
        QVERIFY(!f.countdown().running());
    }

    // The program's own dialogs take the keyboard while open; once closed, the digits must
    // buzz again straight away.
    void the_digits_buzz_again_once_a_real_dialog_closes_data()
    {
        QTest::addColumn<bool>("wager_mode");
        QTest::addColumn<QString>("button");
        // The characters to type, the last of which closes the dialog: "\n" for Enter, "\x1b" for
        // Escape.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qlonglong>("score");
        QTest::addColumn<QString>("stake");
        QTest::newRow("after Edit") << false << "Edit"
                                    << "75\n"
                                    << "Input" << 75LL << "";
        // The 75 is typed in full before Escape, so a score of 0 shows that the entry was thrown
        // away.
        QTest::newRow("after a cancelled Edit") << false << "Edit"
                                                << "75\x1b"
                                                << "Input" << 0LL << "";
        QTest::newRow("after the stake dialog") << true << "INPUT TARUHAN"
                                                << "200\n"
                                                << "Input Taruhan" << 0LL << "Taruhan: 200";
        // No stake has been set, so "Benar" opens the warning, and Enter alone closes it.
        QTest::newRow("after the warning") << true << "Benar"
                                           << "\n"
                                           << "Peringatan" << 0LL << "";
    }
    void the_digits_buzz_again_once_a_real_dialog_closes()
    {
        QFETCH(bool, wager_mode);
        QFETCH(QString, button);
        QFETCH(QString, keys);
        QFETCH(QString, title);
        QFETCH(qlonglong, score);
        QFETCH(QString, stake);

        AppWithQtDialogs f(NAMES);
        QVERIFY(f.started);
        QWindow* panel = f.ui.root->windowHandle();
        // A window gets the focus some time after it is shown, so this waits. Without it, the
        // check for the focus coming back would not have a known starting point.
        QTRY_COMPARE(QGuiApplication::focusWindow(), panel);
        if (wager_mode) QTest::mouseClick(f.ui.btn_mode, Qt::LeftButton);

        // In place before the click, which returns only when the dialog has closed.
        ModalTypist typist(keys);
        QTest::mouseClick(f.ui.team_button(1, button), Qt::LeftButton);
        QVERIFY2(!typist.hung, "the dialog did not close");
        QCOMPARE(typist.title, title);
        // The button belongs to the team at index 1, Beta, so its score and stake are the ones to
        // read.
        QCOMPARE(f.ui.score_labels_control[1]->text(), QString::number(score));
        QCOMPARE(f.ui.display_labels_score[1]->text(), QString::number(score));
        QCOMPARE(f.ui.display_labels_wager[1]->text(), stake);
        // The digits typed into the dialog were the dialog's.
        QVERIFY(!f.app->quiz().buzzer_locked());

        // The focus returns to the panel through the event loop, not within the click, so it has
        // to be waited for before the next key.
        QTRY_COMPARE(QGuiApplication::focusWindow(), panel);
        // Key 3 is the third team, index 2, another one than the team whose dialog was open. The
        // key goes to the window in focus, as a real one would, and not to a chosen widget.
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_3);
        QCOMPARE(f.app->quiz().buzzed_team(), 2);
        QCOMPARE(background_of(f.ui.display_frames[2]), style::COLOR_ACTIVE);
        // One buzz in all: neither the digits typed into the dialog nor a repeat of the 3 may have
        // sounded.
        QCOMPARE(f.cues.played.count(QStringLiteral("buzzer.wav")), 1);
    }

    // Where the program was built without phone buzzers, its menus say so.
    void the_menus_say_whether_there_are_phone_buzzers()
    {
        AppFixture f(team_names(2));
        // The phones' entries follow the controllers' one and the check, after a separator.
        const QList<QAction*> actions =
            f.app->control_panel()->menu(ControlPanel::Menu::Bel)->actions();
        // Guards the fixed positions read below, up to index 3; a shorter menu fails here instead
        // of being read past its end.
        QCOMPARE(actions.size() > 3, true);
        QCOMPARE(actions[1]->text(), QStringLiteral("Uji Bel"));
        QVERIFY(actions[2]->isSeparator());
        QAction* phones = actions[3];
#if VELUNDRA_PHONES
        QCOMPARE(phones->text(), QStringLiteral("Bel HP"));
        QVERIFY(phones->isEnabled());
#else
        // Without phone support the entry stays in the menu, disabled and with the reason in its
        // text, so the positions are the same in both builds.
        QCOMPARE(phones->text(), QStringLiteral("Bel HP (tidak tersedia di versi ini)"));
        QVERIFY(!phones->isEnabled());
#endif
        // The browser screen is served by the phones' server: "Tampilan" says so too.
        QAction* screen =
            f.app->control_panel()->menu(ControlPanel::Menu::Tampilan)->actions().value(3);
        // value(3) gives a null pointer when the menu has fewer than four entries, which is caught
        // here before the text is read.
        QVERIFY(screen);
#if VELUNDRA_PHONES
        QCOMPARE(screen->text(), QStringLiteral("Layar di Browser"));
        QVERIFY(screen->isEnabled());
#else
        QCOMPARE(screen->text(), QStringLiteral("Layar di Browser (tidak tersedia di versi ini)"));
        QVERIFY(!screen->isEnabled());
#endif
    }

private:
    // Optional because the folder is to exist from initTestCase() to cleanupTestCase(), not from
    // the construction of the test object.
    std::optional<WorkDir> bank_dir_;
};

// Makes the application object before the test object and runs the slots; widgets cannot be
// created without it.
QTEST_MAIN(WiringTest)
#include "test_wiring.moc"
