// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"
#include "app/run.h"
#include "screens/audience_window.h"
#include "screens/buzzer_dialog.h"
#include "screens/control_panel.h"
#include "screens/style.h"
#include "support/english.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/stderr_capture.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <list>
#include <stdexcept>

namespace {

// Remembers every top-level window that was ever shown.
class ShowWatcher final : public QObject {
public:
    // Holds class names in the order the windows appeared; a window shown twice is listed twice.
    QStringList shown;

protected:
    // Meant to be installed on the application object, where a filter sees the events of every
    // object in the main thread, so windows need not be known beforehand.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Null for receivers that are not widgets, so the test below needs the pointer check;
        // isWindow() then leaves out child widgets, which get Show events too.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow())
            shown << widget->metaObject()->className();
        // False lets the event travel on, so watching does not change what is shown.
        return false;
    }
};

// Looks at this moment alone: a window shown and hidden again in between goes unnoticed here,
// while ShowWatcher records it.
bool any_window_visible()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible()) return true;
    return false;
}

// Asks the accessibility interface rather than the widget's own text, so the result is what a
// screen reader is told; a widget without such an interface gives a null string.
QString accessible_name(QWidget* widget)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Team setup that breaks while the names are asked for.
class FailingDialogs final : public Dialogs {
public:
    std::optional<std::int64_t> ask_integer(QWidget*, const QString&, const QString&,
                                            std::optional<std::int64_t>,
                                            std::optional<std::int64_t>,
                                            std::optional<std::int64_t>) override
    {
        // A valid count lets setup go on to the names, where ask_text() throws.
        return 2;
    }
    std::optional<QString> ask_text(QWidget*, const QString&, const QString&) override
    {
        // The test expects this word at the end of the line on stderr, so the two must be changed
        // together.
        throw std::runtime_error("boom");
    }
    void warn(QWidget*, const QString&, const QString&) override {}
    int ask_choice(QWidget*, const QString&, const QString&, const QString&, const QStringList&,
                   int, int escape_button) override
    {
        // Answers as if the dialog had been dismissed, whatever buttons it offers.
        return escape_button;
    }
    std::optional<QString> choose_file(QWidget*, const QString&, const QString&,
                                       const QString&) override
    {
        // No file chosen, the same as a cancelled chooser, so that start-up moves on to the team
        // count.
        return std::nullopt;
    }
};

// Every modal dialog that opens, walked for English and then answered as an operator would:
// a file chooser cancelled, the team count 2 and the names typed, "Mulai Baru" at "Pemulihan",
// "Batal" at "Akhiri kuis?", OK at a warning.
class DialogWalker final : public QObject {
public:
    // A modal dialog holds up the code that opened it while running an event loop of its own. The
    // timer keeps firing inside that loop, so the walker can answer dialogs from within a blocked
    // start() or close.
    DialogWalker()
    {
        poll_.setInterval(10);
        connect(&poll_, &QTimer::timeout, this, &DialogWalker::look);
        poll_.start();
    }
    QStringList titles;
    QStringList english;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // Each dialog is handled once, however many ticks it stays open. One that is modal but not
        // yet visible is not remembered, so a later tick picks it up.
        if (!modal || modal == last_ || !modal->isVisible()) return;
        last_ = modal;
        titles << modal->windowTitle();
        for (const QString& text : english_in(modal))
            english << modal->windowTitle() + QStringLiteral(": ") + text;
        // Answering is put off until look() has returned, because the answer may open the next
        // dialog and the timer must be free to fire for it. With the dialog as context, the call
        // is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, modal, [modal] { answer(modal); });
    }
    static void answer(QWidget* modal)
    {
        // This test must come before the search for a line edit: Qt's own file dialog contains
        // one, and would otherwise have a team name typed into it.
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            chooser->reject();
            return;
        }
        if (auto* field = modal->findChild<QLineEdit*>()) {
            // The title tells the two kinds of input apart: "Setup Awal" gets the count 2, and a
            // dialog with another title gets "Alfa", so both teams end up with the same name.
            const bool count = modal->windowTitle() == QLatin1String("Setup Awal");
            field->setText(count ? QStringLiteral("2") : QStringLiteral("Alfa"));
            // Pressing Return takes the dialog through its own key handling, as typing would,
            // instead of accepting it from outside.
            QTest::keyClick(field, Qt::Key_Return);
            return;
        }
        // Buttons are found by the label the program itself looks up for them, so a reworded label
        // needs no change here. The first of the two that the dialog has is clicked.
        for (const char* choice : {style::TEXT_RESUME_NO, style::TEXT_END_NO}) {
            if (QPushButton* button = button_named(modal, style::text(choice))) {
                button->click();
                return;
            }
        }
        // Reached when the dialog has neither a text field nor one of the two buttons. A modal
        // window that is not a message box is left open.
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->accept();
    }
    QTimer poll_;
    // A QPointer turns null when its dialog is destroyed, so a later dialog allocated at the same
    // address is not mistaken for one already answered.
    QPointer<QWidget> last_;
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it fills the table for the slot of the same name, which then runs once per
// row.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, when QTEST_MAIN has already made the
    // application object.
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void cancelled_count_ends_with_status_zero_and_no_window()
    {
        ShowWatcher watcher;
        qApp->installEventFilter(&watcher);
        ScriptedDialogs dialogs;
        RecordingCues cues;
        FakeScheduler clock;
        dialogs.cancel(); // the file chooser: no soal.json here
        dialogs.cancel();
        // Each call to fresh_state() makes another directory, so the two paths handed over differ.
        QCOMPARE(run_velundra(AppServices{&dialogs, &clock, &cues, virtual_controllers(),
                                          fresh_state(), fresh_state()}),
                 0);
        qApp->removeEventFilter(&watcher);
        // Comparing with an empty list, rather than testing for emptiness, prints the contents if
        // the test fails.
        QCOMPARE(watcher.shown, QStringList{});
        // The chooser and the team count, and no more: cancelling the chooser leads on to the
        // count, while cancelling the count ends the run before a name is asked for.
        QCOMPARE(dialogs.asked.size(), 2);
        QCOMPARE(dialogs.asked[1].kind, QStringLiteral("integer"));
        // Stricter than the watcher: a window that was built but kept hidden would be found here
        // as well.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // FailingDialogs cancels the chooser, gives 2 teams and throws at the first name. start() has
    // to turn that exception into a false result and a line on stderr rather than let it out.
    void a_failing_team_setup_shows_no_window_and_says_why_on_stderr()
    {
        ShowWatcher watcher;
        qApp->installEventFilter(&watcher);
        FailingDialogs dialogs;
        RecordingCues cues;
        FakeScheduler clock;
        VelundraApp app(AppServices{&dialogs, &clock, &cues, virtual_controllers(), fresh_state(),
                                    fresh_state()});
        bool started = true;
        QStringList errors;
        {
            // The lines are read while the capture is still alive, and the block ends it before
            // the checks below can report anything.
            StderrCapture capture;
            started = app.start();
            errors = capture.lines();
        }
        qApp->removeEventFilter(&watcher);
        QVERIFY(!started);
        QCOMPARE(watcher.shown, QStringList{});
        QVERIFY(!any_window_visible());
        // The accessors must give null, so a panel that exists but stays hidden is not enough.
        QVERIFY(!app.control_panel());
        QVERIFY(!app.audience_window());
        QVERIFY2(errors.contains(QStringLiteral("velundra: team setup failed: boom")),
                 qPrintable(errors.join(QLatin1Char('\n'))));
    }

    void setup_dialogs_come_first_with_the_control_panel_hidden()
    {
        ScriptedDialogs dialogs;
        RecordingCues cues;
        FakeScheduler clock;
        VelundraApp app(AppServices{&dialogs, &clock, &cues, virtual_controllers(), fresh_state(),
                                    fresh_state()});
        QStringList states;
        // Takes a snapshot at each dialog, since the order of start-up cannot be seen from its end
        // result. The booleans print as 0 or 1, which gives strings such as "visible=0 audio=1
        // questions=0 audience=0".
        dialogs.while_open = [&] {
            states << QStringLiteral("visible=%1 audio=%2 questions=%3 audience=%4")
                          .arg(any_window_visible())
                          .arg(cues.opened)
                          .arg(!app.quiz().questions().isEmpty())
                          .arg(app.audience_window() != nullptr);
        };
        // No soal.json here: the file chooser comes first, before anything is read.
        dialogs.cancel();
        // The scripted answers are queued in the order the program asks: chooser, count, then one
        // name per team.
        dialogs.answer_integer(2);
        dialogs.answer_text(QStringLiteral("Alpha"));
        dialogs.answer_text(QStringLiteral("Beta"));

        QVERIFY(app.start());
        QCOMPARE(dialogs.asked.size(), 4);
        // takeFirst() returns the entry by value and the reference keeps it alive. Removing it
        // moves the rest down, so the count is now at index 0 and team n's name at index n.
        const auto& chooser = dialogs.asked.takeFirst();
        QCOMPARE(chooser.kind, QStringLiteral("file"));
        QCOMPARE(chooser.title, QStringLiteral("Pilih File Soal"));
        // For a file question the prompt field holds the folder the chooser starts in, and the
        // buttons field holds its filter string.
        QCOMPARE(chooser.prompt, QDir::homePath());
        QCOMPARE(chooser.buttons, QStringList{"Berkas soal (*.json *.xlsx *.ods *.csv);;Berkas "
                                              "JSON (*.json);;Lembar kerja (*.xlsx *.ods *.csv)"});
        // Removes the chooser's snapshot, the one taken with no questions loaded. Those that
        // remain must show questions=1, although the chooser was cancelled.
        QCOMPARE(states.takeFirst(), QStringLiteral("visible=0 audio=1 questions=0 audience=0"));
        const auto& count = dialogs.asked[0];
        QCOMPARE(count.kind, QStringLiteral("integer"));
        QCOMPARE(count.title, QStringLiteral("Setup Awal"));
        QCOMPARE(count.prompt, QStringLiteral("Berapa jumlah Tim yang bertanding?"));
        // The count starts at 3 and may go from 2 to 10.
        QCOMPARE(count.initial, std::optional<std::int64_t>(3));
        QCOMPARE(count.minimum, std::optional<std::int64_t>(2));
        QCOMPARE(count.maximum, std::optional<std::int64_t>(10));
        for (int n = 1; n <= 2; ++n) {
            QCOMPARE(dialogs.asked[n].kind, QStringLiteral("text"));
            QCOMPARE(dialogs.asked[n].title, QStringLiteral("Nama Tim"));
            QCOMPARE(dialogs.asked[n].prompt,
                     QStringLiteral("Masukkan Nama Tim %1 (Misal: SMA 1):").arg(n));
        }
        // One for the count and one for each of the two names.
        QCOMPARE(states.size(), 3);
        for (const QString& state : states)
            QCOMPARE(state, QStringLiteral("visible=0 audio=1 questions=1 audience=0"));
        QVERIFY(app.control_panel() && app.control_panel()->isVisible());
        QVERIFY(app.audience_window() && app.audience_window()->isVisible());
    }

    // Each row gives the arguments, the file expected from them, the exit status and the first
    // line of the message. Status 0 goes with a printed answer and 2 with a mistake; in both cases
    // the expected file is empty.
    void command_line_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("status"); // -1: the program starts
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing") << QStringList{} << "" << -1 << "";
        // The blank belongs to the name: one argument is one file, and it is not split.
        QTest::newRow("a file") << QStringList{"kuis saya.json"} << "kuis saya.json" << -1 << "";
        QTest::newRow("a file after --, even one that looks like an option")
            << QStringList{"--", "-babak.json"} << "-babak.json" << -1 << "";
        QTest::newRow("the help") << QStringList{"--help"} << "" << 0 << "Usage: velundra [FILE]";
        QTest::newRow("the short help") << QStringList{"-h"} << "" << 0 << "Usage: velundra [FILE]";
        // The help wins over a file given before it, and that file is dropped from the result.
        QTest::newRow("the help after a file")
            << QStringList{"kuis.json", "--help"} << "" << 0 << "Usage: velundra [FILE]";
        // The macro is a string literal, joined to the text before it at compile time.
        QTest::newRow("the version")
            << QStringList{"--version"} << "" << 0 << "velundra " VELUNDRA_VERSION;
        QTest::newRow("the short version")
            << QStringList{"-v"} << "" << 0 << "velundra " VELUNDRA_VERSION;
        QTest::newRow("--help after -- is a file")
            << QStringList{"--", "--help"} << "--help" << -1 << "";
        // The first -- ends the options; what follows is a name, even when it is -- again.
        QTest::newRow("a second -- is a file") << QStringList{"--", "--"} << "--" << -1 << "";
        QTest::newRow("short options are not run together")
            << QStringList{"-hv"} << "" << 2 << "velundra: unknown option '-hv'";
        QTest::newRow("a value given to the help")
            << QStringList{"--help=x"} << "" << 2 << "velundra: unknown option '--help=x'";
        QTest::newRow("a lone dash is no file")
            << QStringList{"-"} << "" << 2 << "velundra: unknown option '-'";
        QTest::newRow("an unknown option with a value")
            << QStringList{"--teams=3"} << "" << 2 << "velundra: unknown option '--teams=3'";
        // The complaint is about the first argument, so "xcb" is never reported as a file.
        QTest::newRow("an option of the toolkit's is not taken")
            << QStringList{"-platform", "xcb"} << "" << 2 << "velundra: unknown option '-platform'";
        QTest::newRow("an unknown option after a file")
            << QStringList{"kuis.json", "--full"} << "" << 2 << "velundra: unknown option '--full'";
        QTest::newRow("two files") << QStringList{"a.json", "b.json"} << "" << 2
                                   << "velundra: only one question file can be given";
        // The -- changes how a name is read, not how many are allowed: both names count towards
        // the limit of one.
        QTest::newRow("two files, one after --")
            << QStringList{"a.json", "--", "-b.json"} << "" << 2
            << "velundra: only one question file can be given";
        // An empty argument is a mistake, unlike no argument at all, which starts the program.
        QTest::newRow("an empty name")
            << QStringList{""} << "" << 2 << "velundra: the question file's name is empty";
    }
    void command_line()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(int, status);
        QFETCH(QString, says);
        const CommandLine line = parse_command_line(arguments);
        QCOMPARE(line.question_file, file);
        // An exit status that is not set means the program should start; -1 stands for that in the
        // table.
        QCOMPARE(line.exit_status.value_or(-1), status);
        // Cuts the message at its first line break, so the table need not repeat the whole help.
        // An empty message gives an empty string.
        QCOMPARE(line.message.section(QLatin1Char('\n'), 0, 0), says);
        if (status == 2) QVERIFY(line.message.contains(QStringLiteral("Usage: velundra [FILE]")));
        // The help lists every option it takes.
        if (says.startsWith(QLatin1String("Usage")))
            for (const char* option : {"-h, --help", "-v, --version"})
                QVERIFY2(line.message.contains(QLatin1String(option)), qPrintable(line.message));
    }

    // The program itself, before any window: what it prints, where, and its status.
    void a_command_line_mistake_ends_the_program_with_status_2()
    {
        // Runs the built program as a separate process and returns its exit code, standard output
        // and standard error, in that order.
        const auto run = [](const QStringList& arguments) {
            QProcess program;
            program.start(QStringLiteral(VELUNDRA_BUILD_DIR "/velundra"), arguments);
            // A program that goes on running, say because it opened its windows instead of ending,
            // is killed after ten seconds rather than left to hang the test.
            if (!program.waitForFinished(10000)) program.kill();
            return std::tuple{program.exitCode(), program.readAllStandardOutput(),
                              program.readAllStandardError()};
        };
        const auto [bad, bad_out, bad_err] = run({QStringLiteral("--fullscreen")});
        QCOMPARE(bad, 2);
        // Mistakes go to stderr and leave stdout empty; for the help and the version below it is
        // the other way round.
        QVERIFY(bad_out.isEmpty());
        QVERIFY2(bad_err.startsWith("velundra: unknown option '--fullscreen'\nUsage: velundra"),
                 bad_err.constData());
        const auto [two, two_out, two_err] =
            run({QStringLiteral("a.json"), QStringLiteral("b.json")});
        QCOMPARE(two, 2);
        QVERIFY2(two_err.startsWith("velundra: only one question file"), two_err.constData());
        const auto [help, help_out, help_err] = run({QStringLiteral("--help")});
        QCOMPARE(help, 0);
        QVERIFY2(help_out.startsWith("Usage: velundra [FILE]\n"), help_out.constData());
        QVERIFY(help_err.isEmpty());
        const auto [version, version_out, version_err] = run({QStringLiteral("--version")});
        QCOMPARE(version, 0);
        // The whole output is compared, so an extra line or a missing line break fails the test.
        QCOMPARE(version_out, QByteArray("velundra " VELUNDRA_VERSION "\n"));
        QVERIFY(version_err.isEmpty());
    }

    void start_values()
    {
        AppFixture f(::team_names(3));
        QVERIFY(f.started);
        // The start-up opens the two windows and nothing else.
        QWidgetList shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) shown << window;
        QCOMPARE(shown.size(), 2);
        QVERIFY(shown.contains(f.ui.root) && shown.contains(f.ui.display_window));
        QCOMPARE(f.quiz().buzzer_locked(), false);
        QCOMPARE(f.countdown().running(), false);
        QCOMPARE(f.countdown().seconds(), Score{0});
        // The entry field proposes 10 seconds while the countdown itself still stands at 0: the
        // proposal is not loaded at start.
        QCOMPARE(f.ui.entry_timer->text(), QStringLiteral("10"));
        QCOMPARE(f.quiz().wagering_mode(), false);
        QCOMPARE(f.quiz().current_q_index(), 0);
        QCOMPARE(f.quiz().team_count(), 3);
        for (const Team& team : f.quiz().teams()) {
            QCOMPARE(team.score, Score{0});
            QCOMPARE(team.wager, Score{0});
        }
    }

    // The answer under test goes to the second of three teams, which is why the fallback name is
    // "Tim 2" in these rows.
    void names_as_entered_data()
    {
        QTest::addColumn<ScriptedDialogs::Answer>("answer");
        QTest::addColumn<QString>("name");
        QTest::newRow("a typed name is kept")
            << ScriptedDialogs::Answer{QStringLiteral("SMA 1")} << QStringLiteral("SMA 1");
        // An empty text that was confirmed and a cancelled dialog are different answers in the
        // script; this row and the next show that they lead to the same name.
        QTest::newRow("an empty name becomes Tim 2")
            << ScriptedDialogs::Answer{QString()} << QStringLiteral("Tim 2");
        QTest::newRow("a cancelled name dialog gives Tim 2 and setup goes on")
            << ScriptedDialogs::Answer{ScriptedDialogs::Cancel{}} << QStringLiteral("Tim 2");
        QTest::newRow("three blanks count as no name")
            << ScriptedDialogs::Answer{QStringLiteral("   ")} << QStringLiteral("Tim 2");
        QTest::newRow("tabs, a line break and a no-break space count as no name")
            << ScriptedDialogs::Answer{QStringLiteral("\t\n\u00a0 ")} << QStringLiteral("Tim 2");
        // Blanks matter just for deciding whether there is a name at all; they are not trimmed
        // from one that is kept.
        QTest::newRow("blanks around a name are kept as typed")
            << ScriptedDialogs::Answer{QStringLiteral(" SMA 1 ")} << QStringLiteral(" SMA 1 ");
        QTest::newRow("markup and ampersands are shown as typed")
            << ScriptedDialogs::Answer{QStringLiteral("<b>Tom & Jerry</b>")}
            << QStringLiteral("<b>Tom & Jerry</b>");
    }

    void names_as_entered()
    {
        QFETCH(ScriptedDialogs::Answer, answer);
        QFETCH(QString, name);
        ScriptedDialogs dialogs;
        RecordingCues cues;
        FakeScheduler clock;
        dialogs.cancel(); // the file chooser
        dialogs.answer_integer(3);
        dialogs.answer_text(QStringLiteral("First"));
        dialogs.answer(answer);
        dialogs.answer_text(QStringLiteral("Third"));
        // The application is declared after the fakes it is given pointers to, so it is destroyed
        // before them.
        VelundraApp app(AppServices{&dialogs, &clock, &cues, virtual_controllers(), fresh_state(),
                                    fresh_state()});
        QVERIFY(app.start());

        // The chooser, the count and three names: a blank or cancelled name is not asked for
        // again.
        QCOMPARE(dialogs.asked.size(), 5);
        QCOMPARE(app.quiz().team_count(), 3);
        QCOMPARE(app.quiz().team(0).name, QStringLiteral("First"));
        QCOMPARE(app.quiz().team(1).name, name);
        QCOMPARE(app.quiz().team(2).name, QStringLiteral("Third"));

        const Ui ui(app.control_panel(), app.audience_window());
        QLabel* label = ui.display_name(1);
        QVERIFY(label);
        QCOMPARE(label->text(), name);
        // By default a QLabel guesses the format, and a name such as "<b>Tom & Jerry</b>" would
        // lose its tags and turn bold.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // What the operator and a screen reader get for the group title, mnemonics aside.
        QCOMPARE(accessible_name(ui.team_frames_control[1]),
                 QStringLiteral("%1 (Key: 2)").arg(name));
        // For the row with markup, this shows that the name also reaches a screen reader
        // unaltered.
        QCOMPARE(accessible_name(label), name);
    }

    void team_colours_and_keys_repeat_after_seven()
    {
        AppFixture f(::team_names(10));
        // Seven colours, then the first three again: the team at index 7 has the colour of index
        // 0, and index 9 that of index 2.
        const QStringList colours{"#ffcccc", "#ccffcc", "#ccccff", "#ffffcc", "#ffccff",
                                  "#ccffff", "#e0e0e0", "#ffcccc", "#ccffcc", "#ccccff"};
        QCOMPARE(f.quiz().team_count(), 10);
        for (int i = 0; i < 10; ++i) {
            const Team& team = f.quiz().team(i);
            QCOMPARE(team.orig_color, colours[i]);
            // The keys do not follow the colours' cycle of seven: index 0 gives "1", index 8 gives
            // "9" and index 9 gives "0", so ten teams have ten different digits.
            QCOMPARE(team.shortcut, QString::number((i + 1) % 10));
            // Checks the colour actually set on the audience frame, not just the one stored with
            // the team.
            QCOMPARE(f.ui.display_frames[i]->palette().color(QPalette::Window), QColor(colours[i]));
        }
        QCOMPARE(f.ui.team_frames_control[9]->title(), QStringLiteral("Team 10 (Key: 0)"));
    }

    // The expected width is 300 pixels per team: 2 teams make 600 and 10 make 3000.
    void window_titles_and_sizes_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::newRow("two teams make a 600-pixel panel") << 2 << 600;
        QTest::newRow("three teams make a 900-pixel panel") << 3 << 900;
        QTest::newRow("ten teams make a 3000-pixel panel") << 10 << 3000;
    }

    void window_titles_and_sizes()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        AppFixture f(::team_names(count));
        QMainWindow* root = f.ui.root;
        QCOMPARE(root->windowTitle(), QStringLiteral("Control Panel - %1 Tim Aktif").arg(count));
        QCOMPARE(root->size(), QSize(width, 800));
        // Laid out and shown, nothing inside makes the window grow past the size it was given.
        QCoreApplication::processEvents();
        // Forces the layout to be worked out now, so that a minimum size larger than the window
        // would show in the next comparison.
        root->layout()->activate();
        QCOMPARE(root->size(), QSize(width, 800));
        QWidget* audience = f.ui.display_window;
        QCOMPARE(audience->windowTitle(), QStringLiteral("Layar Penonton"));
        QCOMPARE(audience->size(), QSize(1000, 700));
        QVERIFY(audience->isWindow());
        // The audience window is a separate window on screen, yet has the panel as its parent, and
        // a Qt parent deletes its children.
        QCOMPARE(audience->parentWidget(), root);
        // Each of these lists has one entry per team, so a team's index is valid in all of them.
        QCOMPARE(f.ui.display_frames.size(), count);
        QCOMPARE(f.ui.display_labels_score.size(), count);
        QCOMPARE(f.ui.display_labels_wager.size(), count);
        QCOMPARE(f.ui.team_frames_control.size(), count);
        QCOMPARE(f.ui.score_labels_control.size(), count);
        QCOMPARE(f.ui.btn_wagers.size(), count);
    }

    void quitting_the_application_closes_both_windows()
    {
        AppFixture f(::team_names(2));
        // QPointers, so that the checks after the loop can tell a window that was closed from one
        // that was deleted: both must still exist and be hidden.
        QPointer<QWidget> root = f.ui.root;
        QPointer<QWidget> audience = f.ui.display_window;
        // Queued before exec() starts, because quitting has no effect until the loop runs.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        // Only a guard: a refused quit would leave the loop running.
        QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(1); });
        // A proper quit returns 0, while the guard's exit gives 1 and so fails here.
        QCOMPARE(QApplication::exec(), 0);
        QVERIFY(root && !root->isVisible());
        QVERIFY(audience && !audience->isVisible());
    }

    void audience_window_survives_its_close_button_and_closes_with_the_panel()
    {
        AppFixture f(::team_names(2));
        QPointer<QWidget> audience = f.ui.display_window;
        // A close request aimed at the audience window itself must be refused; closing the panel
        // further down is what takes it off the screen.
        QVERIFY(!close_from_window_manager(audience));
        QVERIFY(audience && audience->isVisible());
        QVERIFY(f.ui.root->isVisible());
        QVERIFY(f.ui.root->close());
        QVERIFY(audience && !audience->isVisible());
    }

    // The whole program with its real dialogs, from the file chooser at start to the question at
    // the end: none of them says a word of English.
    void every_dialog_of_the_program_speaks_indonesian()
    {
        // Declared outside both runs, so that the recovery file written by the first is still
        // there when the second starts.
        QTemporaryDir state;
        {
            // A quiz left over, with points in play, so that "Pemulihan" is asked.
            AppFixture::Restart restart;
            restart.state_dir = state.path();
            AppFixture first(restart, team_names(2));
            first.quiz().process_answer(0, true);
            // Written with the point, before this run ends.
            first.app->recovery()->flush();
            QVERIFY(QFile::exists(QDir(state.path()).filePath(QStringLiteral("recovery.json"))));
        }
        QTemporaryDir no_questions;
        const QString before = QDir::currentPath();
        // An empty current folder has no soal.json, which makes the program open its file chooser.
        QDir::setCurrent(no_questions.path());
        // Must exist before start(), which blocks on its first dialog until the walker answers it.
        DialogWalker walker;
        {
            FakeScheduler clock;
            RecordingCues cues;
            // Results saved at the end go to the state folder, never the user's documents.
            VelundraApp app(AppServices{nullptr, &clock, &cues, virtual_controllers(), state.path(),
                                        state.path()});
            QVERIFY(app.start());
            // "Atur Bel" (F2) is a window of its own, beside the panel.
            activate(app.control_panel());
            // Sent to the window handle rather than to a widget, so that the key takes the path of
            // a real key press, shortcuts included.
            QTest::keyClick(app.control_panel()->windowHandle(), Qt::Key_F2);
            auto* setup = app.control_panel()->findChild<BuzzerDialog*>();
            QVERIFY(setup);
            // findChild() also returns a hidden dialog, so being found does not yet mean being
            // open.
            QTRY_VERIFY(setup->isVisible());
            // The walker looks at modal windows alone, so this dialog's title and texts are added
            // by hand.
            walker.titles << setup->windowTitle();
            for (const QString& text : english_in(setup))
                walker.english << setup->windowTitle() + QStringLiteral(": ") + text;
            setup->reject();
            // "Mulai Baru" discarded the earlier points, so the new run gets some of its own
            // before it is closed.
            app.quiz().process_answer(1, true);
            close_from_window_manager(app.control_panel());
            // The title is recorded before the dialog is answered, hence the second wait: it lets
            // the answer take effect before the application object goes away.
            QTRY_VERIFY(walker.titles.contains(QStringLiteral("Velundra")));
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QDir::setCurrent(before);
        // Guards the last check: a dialog that never opened would add no English either, and the
        // test would pass without having looked at it.
        for (const char* title :
             {"Pilih File Soal", "Pemulihan", "Setup Awal", "Nama Tim", "Atur Bel", "Velundra"})
            QVERIFY2(walker.titles.contains(QString::fromUtf8(title)),
                     qPrintable(walker.titles.join(QStringLiteral(", "))));
        QVERIFY2(walker.english.isEmpty(), qPrintable(walker.english.join(QStringLiteral(" | "))));
    }

private:
    // Each start keeps its recovery file apart, so that none finds another's.
    QString fresh_state()
    {
        const QTemporaryDir& dir = states_.emplace_back();
        // QVERIFY cannot be used here, as it returns without a value and this function must return
        // a string; qFatal ends the whole test program instead.
        if (!dir.isValid()) qFatal("no temporary state directory");
        return dir.path();
    }

    // A list never moves its elements, so each directory stays where it was made. The directories
    // are removed with the test object, after the last test has used its paths.
    std::list<QTemporaryDir> states_;
};

// Supplies main() with a QApplication. The include that follows brings in the code moc generates
// for a Q_OBJECT class defined in a source file.
QTEST_MAIN(StartupTest)
#include "test_startup.moc"
