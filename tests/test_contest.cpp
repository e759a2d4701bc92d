// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/contest_menu.h"
#include "app/results.h"
#include "quiz/answer_round.h"
#include "quiz/countdown.h"
#include "quiz/history.h"
#include "quiz/question_bank.h"
#include "quiz/recovery.h"
#include "screens/audience_window.h"
#include "screens/fit_label.h"
#include "screens/history_dialog.h"
#include "screens/standings_view.h"
#include "screens/style.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"
#include "support/virtual_pad.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QAction>
#include <QKeySequence>
#include <QtTest>

#include <ctime>

namespace {

// Runs a quiz contest through its rules, buzzers, history, standings, results files and recovery,
// and checks what the operator, the audience and the saved files show. The small helpers build a
// contest without windows or read a CSV, a page or a PDF back into lists that can be compared
// whole. Tests of the whole program use AppFixture, where a reply to a dialog is queued before the
// action that asks for it. Tests of a restart run one fixture in an inner scope and a second on
// the same folder or settings. Teams count from 0 in calls, while the digit keys count from 1.
const QStringList NAMES{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gama")};

// Points and countdown here differ from the defaults that other tests see, +100, −50 and 10
// seconds, so a comparison with ContestRules{} tells kept rules from rules that were lost.
ContestRules some_rules()
{
    ContestRules rules;
    rules.name = QStringLiteral("Cerdas Cermat 2026");
    rules.points_right = 10;
    // A positive amount that a wrong answer takes off: from 0 the score goes to −5.
    rules.points_wrong = 5;
    rules.countdown_seconds = 20;
    rules.answer_seconds = 0;
    return rules;
}

// A contest's quiz and its history, without the program: what the results are made from.
struct Contest {
    // The members are complete before this body runs, so the history already exists when the teams
    // and the questions are set.
    explicit Contest(const QStringList& names)
    {
        QList<Team> teams;
        // Teams are numbered from 1 while the list counts from 0, so team 1 takes names.at(0).
        for (int n = 1; n <= names.size(); ++n)
            teams.append(make_team(n, names.at(n - 1)));
        quiz.set_teams(std::move(teams));
        quiz.set_questions(THREE);
    }
    // Declaration order is construction order: the countdown needs the clock, and the history
    // needs the quiz and the countdown. Destruction runs the other way, so none of them outlives
    // what it refers to.
    FakeScheduler clock;
    Quiz quiz;
    Countdown countdown{clock};
    History history{quiz, countdown, {}};
};

// Asks for the role the widget itself paints its background with, since different kinds of widget
// may use different palette roles.
QColor background_of(const QWidget* widget)
{
    return widget->palette().color(widget->backgroundRole());
}

// Closes the dialog of that name once it is up.
void close_when_shown(const QString& name)
{
    // Call this before the dialog is opened: a modal dialog holds up its opener, and only a timer
    // that is already running can close it from inside the dialog's event loop. The application
    // owns the timer, so it outlives this call and goes on looking until it finds the dialog.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(window);
                dialog && dialog->objectName() == name && dialog->isVisible()) {
                dialog->reject();
                // The timer is still calling this function, so it is deleted later from the event
                // loop; a plain delete would destroy the lambda while it runs.
                poll->deleteLater();
                return;
            }
    });
    poll->start(10);
}

// Plain files only, sorted by name: a subfolder is left out, "x.csv" comes before "x.pdf", and a
// folder that does not exist gives an empty list.
QStringList files_in(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// One word on a page of a PDF, where pdftotext finds it.
struct PdfWord {
    QString text;
    // The word's left edge, and below it its top edge; y grows down the page, so a larger y is
    // further down.
    double x = 0;
    double y = 0;
};

// The PDF as pdftotext reads it: its words page by page, with their places, or nothing when
// pdftotext is not installed.
std::optional<QList<QList<PdfWord>>> pdf_words(const QString& pdf)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // No value means the tool is missing, which lets a caller skip. A reader that fails or takes
    // over 30 seconds gives an empty list instead, so a check on the number of pages fails rather
    // than being skipped.
    if (pdftotext.isEmpty()) return std::nullopt;
    QProcess reader;
    // With -bbox the tool writes a page element followed by one element per word with its box; the
    // final "-" sends that to standard output instead of a file.
    reader.start(pdftotext, {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0) return QList<QList<PdfWord>>{};
    QList<QList<PdfWord>> pages;
    // Two alternatives in one pattern, so the matches come in document order and each word follows
    // the page it stands on. For a page the three captures stay empty. Being static, the pattern
    // is compiled once.
    static const QRegularExpression line(
        QStringLiteral("<page |<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    const QString out = QString::fromUtf8(reader.readAllStandardOutput());
    for (const QRegularExpressionMatch& found : line.globalMatch(out)) {
        if (found.captured(0).startsWith(QLatin1String("<page"))) {
            // A page without words still gets its empty list, so index n stays page n + 1.
            pages.append(QList<PdfWord>());
            continue;
        }
        // last() on an empty list is not allowed, so a word before the first page is passed over.
        if (pages.isEmpty()) continue;
        // The tool writes its words as markup, where "<Cerdas>" reads "&lt;Cerdas&gt;". Reading
        // the piece as HTML and taking its plain text gives the characters back.
        QTextDocument unescape;
        unescape.setHtml(found.captured(3));
        pages.last().append(
            {unescape.toPlainText(), found.captured(1).toDouble(), found.captured(2).toDouble()});
    }
    return pages;
}

// A page's text, its words in reading order, one space between each.
QString page_text(const QList<PdfWord>& words)
{
    QStringList texts;
    for (const PdfWord& word : words)
        texts << word.text;
    // Text that lies in several cells becomes one string, so a caller can look for a run such as
    // "Dewan Juri Nama Tanda tangan".
    return texts.join(QLatin1Char(' '));
}

// Matches whole words exactly, upper and lower case included, so a caption of two words is never
// found. The result keeps the page's order, and last() is the match that comes latest on the page.
QList<PdfWord> words_reading(const QList<PdfWord>& words, const QString& text)
{
    QList<PdfWord> found;
    for (const PdfWord& word : words)
        if (word.text == text) found << word;
    return found;
}

// A buzzer question, a written one with another answer that counts, a choice.
const QByteArray ANSWER_BANK = R"([
    {"tanya": "Siapa penemu lampu pijar?", "jawab": "Edison"},
    {"tanya": "Ibu kota Indonesia?", "jawab": "Jakarta", "jenis": "tulis",
     "jawab_lain": ["DKI Jakarta"]},
    {"tanya": "Ibu kota <Jawa Barat>?", "jawab": "B", "jenis": "pilihan",
     "pilihan": ["Jakarta", "Bandung", "Surabaya", "Medan"]}
])";

// A contest of three teams on ANSWER_BANK, at its written question.
struct AnswerContest : Contest {
    AnswerContest() : Contest(NAMES)
    {
        // Replaces the questions that the base has just set. A bank that does not parse ends the
        // whole run with the parser's notice, as nothing built on it could be judged.
        const QuestionFile file = parse_question_file(ANSWER_BANK);
        if (!file.ok()) qFatal("%s", qPrintable(file.notice));
        quiz.set_questions(file.questions);
        // From the buzzer question to the second one, which is why the results call the written
        // question "Soal 2".
        quiz.next_question();
    }
};

// The cells of every table of the results' page whose first header is first, as the PDF's
// document lays them out.
QList<QList<QStringList>> page_tables(const QString& html, const QString& first)
{
    QTextDocument document;
    document.setHtml(html);
    QList<QList<QStringList>> tables;
    // Looks at the frames directly under the root; a table nested inside another table's cell
    // would not be found.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        auto* table = qobject_cast<QTextTable*>(frame);
        // The cast gives null for a frame that is no table. The first header tells the tables
        // apart: "Tim" picks the answer tables and leaves out the history, whose header starts
        // with "Waktu".
        if (!table || table->cellAt(0, 0).firstCursorPosition().block().text() != first) continue;
        QList<QStringList> rows;
        for (int r = 0; r < table->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < table->columns(); ++c) {
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor cursor = cell.firstCursorPosition();
                // Moving the position while the anchor stays selects the cell from its first to
                // its last position. In an empty cell the two are equal and the text is empty.
                cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                cells << cursor.selectedText();
            }
            rows << cells;
        }
        tables << rows;
    }
    return tables;
}

// The CSV's answer section: its lines after the empty one that ends the history.
QList<QByteArray> answer_lines(const QByteArray& csv)
{
    // The last history line ends in \r\n and the empty line adds another, so the two together mark
    // the gap. Without an answer section there is no such run, and the list is empty.
    const qsizetype gap = csv.indexOf("\r\n\r\n");
    if (gap < 0) return {};
    // Skips the four bytes of the gap. Splitting "a\r\nb\r\n" at \n gives "a\r", "b\r" and an
    // empty piece; the empty one is dropped and each remaining line then loses its \r.
    QList<QByteArray> lines = csv.mid(gap + 4).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines)
        line.chop(1);
    return lines;
}

} // namespace

// Qt Test runs initTestCase first and then the slots in the order they are declared. A slot ending
// in _data fills the table for the slot of the same name, which then runs once per row.
class ContestTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The history's times as a clock in UTC reads them.
        qputenv("TZ", "UTC");
        // Makes the C library take up the TZ set above. It has to happen before any test turns a
        // time into text, or the expected 00:00:00 would depend on the machine's zone.
        tzset();
    }

    // "Atur Pemain…" (Ctrl+P; test_screen_menu holds every shortcut to its own) sets every roster the dialog gives,
    // one step per team that Ctrl+Z takes back; after it, the next digit buzzes.
    void the_players_dialog_sets_the_rosters_and_gives_the_keys_back()
    {
        AppFixture f(NAMES);
        activate(f.ui.root);
        QAction* act = f.ui.action("act_players");
        QCOMPARE(act->text(), QStringLiteral("Atur Pemain…"));
        QCOMPARE(act->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));

        // One roster per team, in team order. Beta's is not filled in, so Beta must come out with
        // no players.
        PlayersDialog::Rosters rosters(f.quiz().team_count());
        rosters[0] = {{-1, QStringLiteral("Rina")}, {-1, QStringLiteral("Budi")}};
        rosters[2] = {{-1, QStringLiteral("Sari")}};
        // The reply is queued first: the triggered action asks its dialog and has already set the
        // rosters when it returns.
        f.dialogs.answer(rosters);
        act->trigger();
        QCOMPARE(f.dialogs.asked.last().kind, QStringLiteral("rosters"));
        QCOMPARE(f.quiz().team(0).players.size(), 2);
        QCOMPARE(f.quiz().team(2).players.at(0).name, QStringLiteral("Sari"));
        QVERIFY(f.quiz().team(1).players.isEmpty());
        // A roster the quiz refuses is said, and the others stand.
        rosters[1] = {{-1, QStringLiteral("Eko")}, {-1, QStringLiteral("eko")}};
        // "Eko" and "eko" differ only in case and count as the same name, so Beta's roster is
        // refused and Beta keeps the empty one it had. One warning tells of it.
        f.dialogs.answer(rosters);
        act->trigger();
        QCOMPARE(f.dialogs.warnings().size(), 1);
        QVERIFY(f.dialogs.warnings().at(0).prompt.contains(QStringLiteral("dipakai dua kali")));
        QVERIFY(f.quiz().team(1).players.isEmpty());
        // The digit may be pressed only once the main window takes keys again after the dialog;
        // key 2 is then team 1, Beta.
        QVERIFY(wait_for_keys(f.ui.root));
        press(QStringLiteral("2"));
        QCOMPARE(f.quiz().buzzed_team(), 1);
    }

    // Two programs share one settings file. The first takes the rules from the dialog and ends
    // with the inner scope, and the second must start with the same rules although no one sets
    // them there.
    void the_rules_apply_at_once_and_the_next_contest_keeps_them()
    {
        QTemporaryDir kept;
        const QString settings = kept.filePath("velundra.conf");
        {
            AppFixture f(NAMES, nullptr, nullptr, {}, settings);
            activate(f.ui.root);
            f.dialogs.answer(some_rules());
            f.ui.action("act_rules")->trigger();
            QCOMPARE(f.quiz().rules(), some_rules());
            // The new countdown time also goes straight into the entry beside "Set", in place of
            // the default 10.
            QCOMPARE(f.ui.entry_timer->text(), QStringLiteral("20"));
            // Both scores start at 0, so one right answer gives 10 and one wrong answer −5.
            f.quiz().process_answer(0, true);
            f.quiz().process_answer(1, false);
            QCOMPARE(f.quiz().team(0).score, Score{10});
            QCOMPARE(f.quiz().team(1).score, Score{-5});
            // A cancelled dialog changes nothing; after either, the next digit buzzes.
            f.dialogs.cancel();
            f.ui.action("act_rules")->trigger();
            QCOMPARE(f.quiz().rules(), some_rules());
            QVERIFY(wait_for_keys(f.ui.root));
            press(QStringLiteral("3"));
            QCOMPARE(f.quiz().buzzed_team(), 2);
        }
        AppFixture next(NAMES, nullptr, nullptr, {}, settings);
        QCOMPARE(next.quiz().rules(), some_rules());
        QCOMPARE(next.ui.entry_timer->text(), QStringLiteral("20"));

        // Every rule comes back, the written answers' deduction too; settings of a version
        // before it leave it off.
        QSettings file(settings, QSettings::IniFormat);
        ContestRules every = some_rules();
        every.written_wrong_deducted = true;
        ContestMenu::save_rules(file, every);
        QCOMPARE(ContestMenu::saved_rules(file), every);
        // Takes out a single key and leaves the rest of the file. The result equals some_rules()
        // because those leave the deduction off, so a missing key must read as off and must not
        // disturb the other rules.
        file.remove(QStringLiteral("rules/written_wrong_deducted"));
        QCOMPARE(ContestMenu::saved_rules(file), some_rules());
    }

    // Rules kept from the last contest come back at every start: while they differ from the
    // defaults, one line under the header names them, whole, and "Pemulihan" names them too.
    void rules_other_than_the_defaults_are_shown_under_the_header()
    {
        QTemporaryDir kept;
        const QString settings = kept.filePath("velundra.conf");
        ContestRules rules = some_rules();
        rules.rebound = Rebound::LockWrong;
        rules.buzz_only_while_running = true;
        // Names the points, the rebound, the buzzer rule and the countdown. The contest's name and
        // an answer time of 0 do not appear, although both are set in these rules.
        const QString line = QStringLiteral(
            "Aturan: +10 / −5 · Tim salah dikunci · bel saat waktu berjalan · hitung mundur 20 s");
        // Gives the line's text, or nothing when the line is absent or hidden. An empty or
        // misplaced line gives a text of its own, so one comparison with the expected line also
        // tells what went wrong.
        const auto shown = [](const AppFixture& f) {
            auto* label = f.ui.root->findChild<FitLabel*>(QStringLiteral("lbl_rules"));
            if (!label || !label->isVisibleTo(f.ui.root)) return QString();
            if (label->full_text().isEmpty()) return QStringLiteral("an empty line");
            // Under the header and above the questions, and not cut short.
            auto* questions = f.ui.root->findChild<QWidget*>(QStringLiteral("question_group"));
            // The three widgets may have different parents, so their places are all mapped to the
            // root first. The label's top must not be above the bottom of btn_mode, nor its bottom
            // below the top of the question group.
            const int y = label->mapTo(f.ui.root, QPoint()).y();
            if (y < f.ui.btn_mode->mapTo(f.ui.root, QPoint()).y() + f.ui.btn_mode->height() ||
                y + label->height() > questions->mapTo(f.ui.root, QPoint()).y() ||
                label->text() != label->full_text())
                return QStringLiteral("misplaced: ") + label->text();
            return label->full_text();
        };
        {
            AppFixture f(NAMES, nullptr, nullptr, {}, settings);
            QCOMPARE(shown(f), QString());
            f.dialogs.answer(rules);
            f.ui.action("act_rules")->trigger();
            QCOMPARE(shown(f), line);
        }
        // Declared outside the inner scope, so the folder is still there when the second program
        // starts on it.
        QTemporaryDir state;
        {
            // This program is not given the settings file used above, so it starts at the defaults
            // and without the line.
            AppFixture f(AppFixture::Restart{state.path(), 0, nullptr, {}}, NAMES);
            QCOMPARE(f.quiz().rules(), ContestRules{});
            QCOMPARE(shown(f), QString());
            // Back at the defaults, whatever the name: no line.
            f.quiz().set_rules(rules);
            QCOMPARE(shown(f), line);
            ContestRules named;
            named.name = QStringLiteral("Final");
            f.quiz().set_rules(named);
            QCOMPARE(shown(f), QString());
            f.quiz().set_rules(rules);
            f.quiz().process_answer(0, true);
            // Writes the state out now; the next program finds its rules and score in this folder
            // alone.
            f.app->recovery()->flush();
        }
        AppFixture again(AppFixture::Restart{state.path(), 0, nullptr, {}}, NAMES);
        // Looks the dialog up by title instead of taking the last one asked, so another dialog at
        // the start does not disturb the check.
        const auto resume = std::find_if(
            again.dialogs.asked.begin(), again.dialogs.asked.end(),
            [](const ScriptedDialogs::Asked& a) { return a.title == QStringLiteral("Pemulihan"); });
        QVERIFY(resume != again.dialogs.asked.end());
        // The rules must be the last line of the detail, with the same words as the line under the
        // header.
        QVERIFY2(resume->detail.endsWith(QLatin1Char('\n') + line), qPrintable(resume->detail));
        QCOMPARE(shown(again), line);
    }

    // The entry offers "Set" the question's own time while it is under the cursor; any other
    // question leaves what the operator typed there, and only a new countdown rule replaces it.
    void a_question_time_goes_into_the_set_entry()
    {
        // Made before the fixture, whose quiz then holds these three questions. Only B has a time
        // and points of its own; A and C fall back on the rules.
        WorkDir dir(QByteArray(R"([{"tanya": "A?", "jawab": "a"},)"
                               R"( {"tanya": "B?", "jawab": "b", "waktu": 45, "poin": 300},)"
                               R"( {"tanya": "C?", "jawab": "c"}])"));
        AppFixture f(NAMES);
        activate(f.ui.root);
        QLineEdit* entry = f.ui.entry_timer;
        QCOMPARE(entry->text(), QStringLiteral("10"));
        QTest::mouseClick(entry, Qt::LeftButton);
        // Selects the 10 already in the entry, so that the typed 30 replaces it rather than being
        // added to it.
        QTest::keyClick(entry, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(entry, QStringLiteral("30"));
        QTest::keyClick(entry, Qt::Key_Return);
        f.ui.button(QStringLiteral("Set"))->click();
        QCOMPARE(f.countdown().seconds(), Score{30});
        QStringList seen;
        // Clicks a button and notes what the entry shows afterwards; the notes are compared in one
        // go further down.
        const auto step = [&](const char* button) {
            f.ui.button(QString::fromLatin1(button))->click();
            seen << entry->text();
        };
        step("Next >>");
        // Moving to B puts 45 into the entry, but the countdown stays at 30 until "Set" is
        // clicked.
        QCOMPARE(f.countdown().seconds(), Score{30});
        f.ui.button(QStringLiteral("Set"))->click();
        QCOMPARE(f.countdown().seconds(), Score{45});
        step("Next >>");
        step("<< Prev");
        step("<< Prev");
        // After the first step to B come C, B again and A: 45 for B each time, and the typed 30
        // for the two questions without a time.
        QCOMPARE(seen, (QStringList{"45", "30", "45", "30"}));
        f.quiz().process_answer(0, true);
        QCOMPARE(f.quiz().team(0).score, Score{100});
        step("Next >>");
        // B's 300 points take the place of the rule's 100, so 100 + 300 = 400. The wrong answer
        // costs half of them, 150, as the default 50 is half of 100.
        f.quiz().process_answer(0, true);
        f.quiz().process_answer(1, false);
        QCOMPARE(f.quiz().team(0).score, Score{400});
        QCOMPARE(f.quiz().team(1).score, Score{-150});

        // Another rule leaves the entry alone; a new countdown rule is the operator's anew.
        ContestRules rules;
        rules.points_right = 10;
        f.quiz().set_rules(rules);
        step("<< Prev");
        // On A the entry still shows the typed 30; the new countdown rule makes it 20 at once.
        rules.countdown_seconds = 20;
        f.quiz().set_rules(rules);
        seen << entry->text();
        step("Next >>");
        step("Next >>");
        // The first five notes were 45, 30, 45, 30 and 45. From the sixth on: A with 30, then 20
        // after the new rule, B with its own 45, and C with 20, because the rule has replaced what
        // was typed.
        QCOMPARE(seen.mid(5), (QStringList{"30", "20", "45", "20"}));
    }

    // With an answer time in the rules, a buzz sets the countdown to that time and starts it,
    // without the operator touching "Set" or "START".
    void the_answer_time_starts_the_countdown_on_a_buzz()
    {
        AppFixture f(NAMES);
        activate(f.ui.root);
        ContestRules rules;
        rules.answer_seconds = 15;
        f.quiz().set_rules(rules);
        press(QStringLiteral("2"));
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QVERIFY(f.countdown().running());
        // The countdown starts from 15 and has taken its first step by the time the press returns,
        // so it reads 14, while the history records the 15 it was started with.
        QCOMPARE(f.countdown().seconds(), Score{14});
        const HistoryEvent& started = f.app->history().events().last();
        QCOMPARE(started.kind, HistoryEvent::Kind::TimerStarted);
        QCOMPARE(started.value, Score{15});
        // Without an answer time a buzz leaves the countdown alone.
        f.countdown().stop_timer();
        f.quiz().set_rules({});
        // The space resets the buzzers, still locked by Beta's press, and only then can key 1 buzz
        // as a first press.
        press(QStringLiteral(" 1"));
        QVERIFY(!f.countdown().running());
    }

    // "Lempar ke berikutnya" with every kind of buzzer: each hands its presses to the desk.
    void a_wrong_answer_passes_on_whatever_the_buzzer_data()
    {
        QTest::addColumn<QString>("source");
        QTest::newRow("keys") << "keys";
        QTest::newRow("controllers") << "controllers";
        QTest::newRow("phones") << "phones";
    }
    void a_wrong_answer_passes_on_whatever_the_buzzer()
    {
        QFETCH(QString, source);
        WorkDir dir(THREE);
        AppFixture f(NAMES);
        activate(f.ui.root);
        // Holds a pad only in the row for controllers; the other rows run without one.
        std::optional<VirtualPad> pad;
        if (source == QLatin1String("controllers")) pad.emplace(f.controllers());
        // Hides the source from the steps below, which name teams from 0. The keys count from 1,
        // so team 0 is key 1; the pad and the desk take the number as it is.
        const auto buzz = [&](int team) {
            if (source == QLatin1String("keys"))
                press(QString::number(team + 1));
            else if (pad)
                pad->click(team);
            else
                f.desk().press(team, PressTime::clock::now());
        };
        ContestRules rules;
        rules.rebound = Rebound::PassOn;
        f.quiz().set_rules(rules);
        // Alfa comes first and has the buzz; Gama's later press does not change that, but is kept
        // as the next in line.
        buzz(0);
        buzz(2);
        QCOMPARE(f.quiz().buzzed_team(), 0);
        // The question passes to Gama, the next team that pressed, not to Beta, the next in
        // number.
        f.ui.team_button(0, QStringLiteral("Salah"))->click();
        QCOMPARE(f.quiz().buzzed_team(), 2);
        QCOMPARE(background_of(f.ui.display_frames[2]), style::COLOR_ACTIVE);
        const QColor own = QColor::fromString(f.quiz().team(0).orig_color);
        // The team judged wrong is shown in its own colour at half strength: each channel is
        // halved in whole numbers, so 255 becomes 127.
        const QColor half(own.red() / 2, own.green() / 2, own.blue() / 2);
        QCOMPARE(background_of(f.ui.display_frames[0]), half);
        // The sound has played once for Alfa's buzz and once more by the time Gama has the
        // question.
        QCOMPARE(f.cues.played.count(QStringLiteral("buzzer.wav")), 2);
        QTRY_COMPARE(f.ui.lbl_buzz_control->text(), QStringLiteral("BEL: Gama"));
        // The team judged wrong stays out after a reset, until the question changes.
        f.desk().reset();
        buzz(0);
        // An unlocked buzzer shows that Alfa's press was refused outright, since a press that
        // counts would have locked it.
        QVERIFY(!f.quiz().buzzer_locked());
        f.quiz().next_question();
        QCOMPARE(background_of(f.ui.display_frames[0]), own);
        buzz(0);
        QCOMPARE(f.quiz().buzzed_team(), 0);
    }

    // With buzzers that open only while the countdown runs, an early press neither locks the
    // buzzer nor sounds. It is named in the "Menyusul" line with its reason, goes into the
    // history, and costs the team a wait.
    void a_false_start_is_named_in_menyusul()
    {
        AppFixture f(NAMES);
        activate(f.ui.root);
        ContestRules rules;
        rules.buzz_only_while_running = true;
        f.quiz().set_rules(rules);
        press(QStringLiteral("2"));
        QVERIFY(!f.quiz().buzzer_locked());
        QTRY_COMPARE(f.ui.lbl_late_control->text(), QStringLiteral("Menyusul: Beta terlalu cepat"));
        QCOMPARE(f.cues.played.count(QStringLiteral("buzzer.wav")), 0);
        // START opens the buzzers; Beta still serves its three seconds.
        f.ui.button(QStringLiteral("Set"))->click();
        f.ui.button(QStringLiteral("START"))->click();
        QVERIFY(f.countdown().running());
        press(QStringLiteral("2"));
        QVERIFY(!f.quiz().buzzer_locked());
        // Refused for its time, and said so while another team wins.
        QTRY_COMPARE(f.ui.lbl_late_control->text(),
                     QStringLiteral("Menyusul: Beta terlalu cepat, Beta masih dihukum"));
        press(QStringLiteral("1"));
        QCOMPARE(f.quiz().buzzed_team(), 0);
        // Beta's second press under penalty has the same reason as the one before, so it adds to
        // that entry as (2×). The early press stays an entry of its own, as its reason differs.
        press(QStringLiteral("2"));
        QTRY_COMPARE(f.ui.lbl_late_control->text(),
                     QStringLiteral("Menyusul: Beta terlalu cepat, Beta masih dihukum (2×)"));
        // A reference and not a copy, so last() further down sees the events that are added in
        // between.
        const QList<HistoryEvent>& events = f.app->history().events();
        QCOMPARE(events.first().kind, HistoryEvent::Kind::FalseStart);
        QCOMPARE(events.first().team, 1);
        // STOP closes them again; without a false start's time, every press is one more.
        f.ui.button(QStringLiteral("STOP"))->click();
        // With a penalty of 0 seconds, Gama's second press is "too early" again rather than "still
        // penalised", and the two are counted together as (2×).
        rules.false_start_seconds = 0;
        f.quiz().set_rules(rules);
        // The reset also clears the line, so Beta's earlier entries no longer stand before Gama's.
        press(QStringLiteral(" "));
        press(QStringLiteral("3"));
        press(QStringLiteral("3"));
        QTRY_COMPARE(f.ui.lbl_late_control->text(),
                     QStringLiteral("Menyusul: Gama terlalu cepat (2×)"));
        QCOMPARE(events.last().kind, HistoryEvent::Kind::FalseStart);
        QCOMPARE(events.last().team, 2);
    }

    // F6 puts the standings where the question was and takes them away again. The team frames
    // stay, and a buzz also lights the team's row in the standings.
    void the_standings_take_the_question_place_and_a_buzz_still_lights()
    {
        AppFixture f(QStringList{"Alfa", "Beta", "Gama", "Delta"});
        activate(f.ui.root);
        ContestRules rules;
        rules.name = QStringLiteral("Final");
        f.quiz().set_rules(rules);
        // Two teams get the same score to show how a tie is placed: 300, 100, 100 and 0 give
        // places 1, 2, 2 and 4. Equal teams keep their team order.
        f.quiz().set_score(0, 100);
        f.quiz().set_score(1, 300);
        f.quiz().set_score(2, 100);
        // Puts a question up first, so there is something for the standings to cover and to give
        // back.
        f.quiz().show_question();
        AudienceWindow& audience = *f.app->audience_window();
        press(Qt::Key_F6);
        QVERIFY(audience.standings_shown());
        StandingsView& standings = *audience.standings();
        QTRY_VERIFY(standings.isVisible());
        QVERIFY(!f.ui.lbl_question_display->isVisible());
        QCOMPARE(standings.shown_rows(),
                 (QStringList{"1. Beta 300", "2. Alfa 100", "2. Gama 100", "4. Delta 0"}));
        QCOMPARE(whole_text(standings.findChild<QLabel*>("standings_title")),
                 QStringLiteral("Final — KLASEMEN"));
        // Scores move the rows while they are shown.
        f.quiz().set_score(3, 500);
        QCOMPARE(standings.shown_rows().first(), QStringLiteral("1. Delta 500"));
        // Looked up after the new score has moved the rows: row_of turns a team into its present
        // row, and Gama's is no longer the one it had.
        const QWidget* gama = standings.row_face(standings.row_of(2));
        QCOMPARE(background_of(gama), QColor::fromString(f.quiz().team(2).orig_color));
        press(QStringLiteral("3"));
        QCOMPARE(background_of(gama), style::COLOR_ACTIVE);
        press(QStringLiteral(" "));
        QCOMPARE(background_of(gama), QColor::fromString(f.quiz().team(2).orig_color));
        press(Qt::Key_F6);
        QVERIFY(!audience.standings_shown());
        QTRY_VERIFY(f.ui.lbl_question_display->isVisible());
        QVERIFY(!standings.isVisible());
        QVERIFY(f.ui.display_frames[0]->isVisible());
    }

    // The model lists events from the newest down. An undo adds a row of its own and marks the
    // older row it took back; a redo adds another row and clears that mark.
    void the_history_window_shows_the_newest_first_and_marks_what_was_undone()
    {
        AppFixture f(NAMES);
        activate(f.ui.root);
        f.quiz().process_answer(0, true);
        f.quiz().set_score(1, 40);
        f.quiz().undo();
        HistoryModel model(f.app->history(), f.quiz(), nullptr);
        QCOMPARE(model.rowCount(), 3);
        const auto cell = [&model](int row, int column) {
            return model.data(model.index(row, column), Qt::DisplayRole).toString();
        };
        QCOMPARE(model.headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(),
                 QStringLiteral("Diurungkan"));
        // Row 0 is the undo, row 1 the edit it took back and row 2 the right answer, the oldest of
        // the three.
        QCOMPARE(cell(0, 2), QStringLiteral("Urungkan: Edit 0 → 40"));
        QCOMPARE(cell(0, 3), QStringLiteral("Beta"));
        QCOMPARE(cell(1, 2), QStringLiteral("Edit 0 → 40"));
        QCOMPARE(cell(1, 6), QStringLiteral("diurungkan"));
        QCOMPARE(cell(2, 2), QStringLiteral("Benar"));
        QCOMPARE(cell(2, 4), QStringLiteral("+100"));
        QCOMPARE(cell(2, 6), QString());
        // It follows the contest: a redo takes the mark away, a new event comes on top.
        f.quiz().redo();
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(cell(0, 2), QStringLiteral("Ulangi: Edit 0 → 40"));
        // The redo on top has pushed the edit from row 1 to row 2; its mark must now be gone.
        QCOMPARE(cell(2, 6), QString());

        // Ctrl+H opens it; closed, the keys are the buzzers' again.
        close_when_shown(QStringLiteral("history_dialog"));
        press(Qt::Key_H, Qt::ControlModifier);
        // Waits until the closed dialog has given the keys back, or key 1 might not reach the
        // buzzers.
        QVERIFY(wait_for_keys(f.ui.root));
        press(QStringLiteral("1"));
        QCOMPARE(f.quiz().buzzed_team(), 0);
    }

    // Fixes the exact bytes: the UTF-8 mark at the start, \r\n after each line, quotes doubled
    // inside a quoted cell, and an apostrophe before a name that begins with "=".
    void the_csv_of_a_small_contest_byte_for_byte()
    {
        FakeScheduler clock;
        Quiz quiz;
        Countdown countdown(clock);
        std::int64_t now = 1766102400000; // 2025-12-19 00:00:00 UTC
        // The history asks this function for its time in milliseconds. It reads now by reference,
        // so the test moves the clock by changing the variable.
        History history(quiz, countdown, [&now] { return now; });
        quiz.set_teams({make_team(1, "=SUM(A1)"), make_team(2, "Tim \"B\", dua")});
        quiz.set_questions({{"Q", "A"}});
        quiz.process_answer(0, true);
        // 61 seconds on, so the first event reads 00:00:00 and the three after it 00:01:01.
        now += 61000;
        quiz.process_answer(1, false);
        // From 100 to 30 is a change of −70. The undo marks this row and adds one whose change and
        // score are empty.
        quiz.set_score(0, 30);
        quiz.undo();
        QCOMPARE(results::csv(quiz, history.events()),
                 QByteArray("\xEF\xBB\xBF"
                            "Waktu,Soal,Kejadian,Tim,Perubahan,Skor,Diurungkan\r\n"
                            "00:00:00,1,Benar,'=SUM(A1),+100,100,\r\n"
                            "00:01:01,1,Salah,\"Tim \"\"B\"\", dua\",-50,-50,\r\n"
                            "00:01:01,1,Edit 100 \xE2\x86\x92 30,'=SUM(A1),-70,30,diurungkan\r\n"
                            "00:01:01,1,Urungkan: Edit 100 \xE2\x86\x92 30,'=SUM(A1),,,\r\n"));
    }

    // A cell that a spreadsheet would run as a formula starts with an apostrophe: a team named
    // so reaches the spreadsheet as the text it typed. A plain number stays a number.
    void a_cell_a_spreadsheet_would_run_stays_text_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("=") << "=SUM(A1)" << QByteArray("'=SUM(A1)");
        QTest::newRow("@") << "@SUM(A1)" << QByteArray("'@SUM(A1)");
        QTest::newRow("+") << "+A1" << QByteArray("'+A1");
        QTest::newRow("-") << "-A1" << QByteArray("'-A1");
        QTest::newRow("a tab") << "\tA1" << QByteArray("'\tA1");
        QTest::newRow("a carriage return, quoted as well") << "\rA1" << QByteArray("\"'\rA1\"");
        QTest::newRow("a sign inside the name") << "A=1+@" << QByteArray("A=1+@");
        QTest::newRow("a plain number") << "-50" << QByteArray("-50");
    }
    void a_cell_a_spreadsheet_would_run_stays_text()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, cell);
        FakeScheduler clock;
        Quiz quiz;
        Countdown countdown(clock);
        History history(quiz, countdown, [] { return std::int64_t(1766102400000); });
        quiz.set_teams({make_team(1, name), make_team(2, QStringLiteral("Beta"))});
        quiz.set_questions({{"Q", "A"}});
        quiz.process_answer(0, true);
        const QList<QByteArray> lines = results::csv(quiz, history.events()).split('\n');
        QCOMPARE(lines.value(1), "00:00:00,1,Benar," + cell + ",+100,100,\r");
    }

    // Each team's answers of the written and multiple-choice questions, with their marks, in
    // both files: a table per question on the page, a row per team and question in the CSV after
    // the history. Before any round, both are as they were without.
    void the_results_list_each_teams_answers_with_their_marks()
    {
        AnswerContest c;
        const QDateTime when = QDateTime::currentDateTime();
        const QString before = results::html(c.quiz, c.history.events(), when, "x.csv");
        QVERIFY(!before.contains(QStringLiteral("Jawaban Tim")));
        // No empty line in the CSV means no answer section: before a round the file ends with the
        // history.
        QVERIFY(!results::csv(c.quiz, c.history.events()).contains("\r\n\r\n"));

        // The written question: a right answer, a near miss, none; a late one after the close.
        c.quiz.show_question();
        // The same round object serves both questions, so this reference stays in use after
        // next_question.
        AnswerRound& round = c.quiz.round();
        QCOMPARE(round.submit(0, QStringLiteral("DKI Jakarta")), AnswerRound::Outcome::Taken);
        QCOMPARE(round.submit(1, QStringLiteral("Jakrta")), AnswerRound::Outcome::Taken);
        QVERIFY(round.close());
        // After the close the answer is noted as late and does not count: Gama's "Jakarta" is
        // correct, yet its row has an empty answer and a cross.
        QCOMPARE(round.submit(2, QStringLiteral("Jakarta")), AnswerRound::Outcome::Late);
        // "Jakrta" does not match by itself; the operator's mark makes it right, and the files
        // must show that mark.
        QVERIFY(round.set_mark(1, marking::Mark::Right));
        // This turns the question's status into "dinilai"; the choice question below is closed but
        // not scored and stays "belum dinilai".
        QVERIFY(c.quiz.score_round());
        // The choice: by letter, by text, a wrong one, left open and not scored; a late one
        // from a team whose answer was taken.
        c.quiz.next_question();
        c.quiz.show_question();
        // Options count from 0, so option 1 is letter B, Bandung. The text "Medan" finds option D,
        // and a lower-case "a" finds option A.
        QCOMPARE(round.submit_option(0, 1), AnswerRound::Outcome::Taken);
        QCOMPARE(round.submit(1, QStringLiteral("Medan")), AnswerRound::Outcome::Taken);
        QCOMPARE(round.submit(2, QStringLiteral("a")), AnswerRound::Outcome::Taken);
        QVERIFY(round.close());
        // Beta's late B stands beside the D that was taken: it neither replaces the answer nor
        // changes its mark.
        QCOMPARE(round.submit(1, QStringLiteral("B")), AnswerRound::Outcome::Late);

        // Every team has a row for each question, answered or not. A choice is written as letter
        // and text whichever way it was given, and a line ends in a comma when nothing came late.
        QCOMPARE(answer_lines(results::csv(c.quiz, c.history.events())),
                 (QList<QByteArray>{
                     "Soal,Pertanyaan,Jawaban Benar,Status,Tim,Jawaban,Tanda,Terlambat",
                     "2,Ibu kota Indonesia?,Jakarta,dinilai,Alfa,DKI Jakarta,\xE2\x9C\x93,",
                     "2,Ibu kota Indonesia?,Jakarta,dinilai,Beta,Jakrta,\xE2\x9C\x93,",
                     "2,Ibu kota Indonesia?,Jakarta,dinilai,Gama,,\xE2\x9C\x97,Jakarta",
                     "3,Ibu kota <Jawa Barat>?,B. Bandung,belum dinilai,Alfa,B. Bandung,"
                     "\xE2\x9C\x93,",
                     "3,Ibu kota <Jawa Barat>?,B. Bandung,belum dinilai,Beta,D. Medan,"
                     "\xE2\x9C\x97,B. Bandung",
                     "3,Ibu kota <Jawa Barat>?,B. Bandung,belum dinilai,Gama,A. Jakarta,"
                     "\xE2\x9C\x97,",
                 }));

        const QString page = results::html(c.quiz, c.history.events(), when, "x.csv");
        QTextDocument document;
        // Reading the page as the document does shows that "<Jawa Barat>" was escaped; taken as a
        // tag, it would be missing from the plain text.
        document.setHtml(page);
        const QString plain = document.toPlainText();
        QVERIFY(plain.contains(QStringLiteral("Soal 2: Ibu kota Indonesia?\nJawaban benar: Jakarta")));
        QVERIFY(plain.contains(QStringLiteral(
            "Soal 3: Ibu kota <Jawa Barat>? (belum dinilai)\nJawaban benar: B. Bandung")));
        const QStringList head{"Tim", "Jawaban", "Tanda", "Terlambat"};
        const QList<QList<QStringList>> tables = page_tables(page, QStringLiteral("Tim"));
        QCOMPARE(tables.size(), 2);
        QCOMPARE(tables[0], (QList<QStringList>{head,
                                                 {"Alfa", "DKI Jakarta", "✓", ""},
                                                 {"Beta", "Jakrta", "✓", ""},
                                                 {"Gama", "", "✗", "Jakarta"}}));
        QCOMPARE(tables[1], (QList<QStringList>{head,
                                                 {"Alfa", "B. Bandung", "✓", ""},
                                                 {"Beta", "D. Medan", "✗", "B. Bandung"},
                                                 {"Gama", "A. Jakarta", "✗", ""}}));
        // Between the standings and the history; the history's table is still the one whose
        // header the pages repeat.
        QVERIFY(page.indexOf(QStringLiteral("Klasemen")) < page.indexOf(QStringLiteral("Jawaban Tim")));
        QVERIFY(page.indexOf(QStringLiteral("Jawaban Tim")) < page.indexOf(QStringLiteral("Riwayat")));

        // The PDF itself says them, its marks as marks.
        QTemporaryDir documents;
        const QString pdf = documents.filePath("hasil.pdf");
        // An empty string means that the save succeeded; otherwise it holds the error, which this
        // comparison would print.
        QCOMPARE(results::save(pdf, c.quiz, c.history.events(), when), QString());
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Returns without a skip, as the checks above have already covered both kinds of output.
        if (pdftotext.isEmpty()) return;
        QProcess reader;
        reader.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(30000));
        const QString shown = QString::fromUtf8(reader.readAllStandardOutput());
        // The tool fills the space between columns with a varying number of blanks, hence \s+.
        // Gama's row has no answer, so the cross follows the name directly.
        for (const char* line : {"Jawaban benar: B\\. Bandung", "Beta\\s+D\\. Medan\\s+✗\\s+B\\. Bandung",
                                 "Gama\\s+✗\\s+Jakarta"})
            QVERIFY2(shown.contains(QRegularExpression(QString::fromUtf8(line))), qPrintable(shown));
    }

    // An answer is written as the team gave it: markup as text, a formula guarded as a name is,
    // an emoji, the longest answer whole.
    void an_answer_reaches_both_files_as_given_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("markup") << "<b>Bandung</b> & <i>co</i>"
                                << QByteArray("<b>Bandung</b> & <i>co</i>");
        QTest::newRow("=") << "=SUM(A1)" << QByteArray("'=SUM(A1)");
        QTest::newRow("@") << "@x" << QByteArray("'@x");
        QTest::newRow("+ and a word") << "+A1" << QByteArray("'+A1");
        QTest::newRow("- and a word") << "-x" << QByteArray("'-x");
        QTest::newRow("a plain number stays a number") << "-1" << QByteArray("-1");
        QTest::newRow("a signed number stays a number") << "+1" << QByteArray("+1");
        QTest::newRow("a comma and quotes") << "Bandung, \"Kota\""
                                            << QByteArray("\"Bandung, \"\"Kota\"\"\"");
        QTest::newRow("an emoji") << "Rubah 🦊" << QByteArray("Rubah \xF0\x9F\xA6\x8A");
        // 196 letters and four emoji are 200 characters, though a QString holds each emoji in two
        // units and so has a size of 204. A limit counted in units would cut this answer short.
        const QString longest = QString(196, QLatin1Char('x')) + QStringLiteral("🦊🦊🦊🦊");
        QTest::newRow("200 characters") << longest << longest.toUtf8();
    }
    void an_answer_reaches_both_files_as_given()
    {
        QFETCH(QString, given);
        QFETCH(QByteArray, cell);
        AnswerContest c;
        c.quiz.show_question();
        QCOMPARE(c.quiz.round().submit(0, given), AnswerRound::Outcome::Taken);
        QCOMPARE(c.quiz.round().answer(0).text, given);
        const QList<QByteArray> lines = answer_lines(results::csv(c.quiz, c.history.events()));
        // The header and one line for each of the three teams, although only Alfa has answered.
        QCOMPARE(lines.size(), 4);
        // The round is neither closed nor scored, so the status is "belum dinilai", and none of
        // the given texts matches Jakarta, hence the cross.
        QCOMPARE(lines[1], "2,Ibu kota Indonesia?,Jakarta,belum dinilai,Alfa," + cell + ",\xE2\x9C\x97,");
        const QList<QList<QStringList>> tables =
            page_tables(results::html(c.quiz, c.history.events(), QDateTime::currentDateTime(),
                                      QStringLiteral("x.csv")),
                        QStringLiteral("Tim"));
        QCOMPARE(tables.size(), 1);
        // The page must show the text exactly as given: markup is escaped there, and the
        // apostrophe that guards a formula belongs to the CSV alone.
        QCOMPARE(tables[0].value(1), (QStringList{"Alfa", given, "✗", ""}));
    }

    // Saves a small contest and reads the PDF back. The name holds markup characters, which must
    // appear on the page as typed.
    void the_results_pdf_holds_the_contest_and_parses()
    {
        Contest c(NAMES);
        ContestRules rules = some_rules();
        rules.name = QStringLiteral("Lomba <Cerdas> & Cermat");
        c.quiz.set_rules(rules);
        c.quiz.process_answer(1, true);
        c.quiz.process_answer(2, false);
        QTemporaryDir documents;
        const QString pdf = documents.filePath("hasil.pdf");
        QCOMPARE(results::save(pdf, c.quiz, c.history.events(), QDateTime::currentDateTime()),
                 QString());
        QVERIFY(read_file(pdf).startsWith("%PDF-"));
        // One save writes both files: the CSV takes the PDF's name with its own ending.
        QVERIFY(read_file(documents.filePath("hasil.csv")).startsWith("\xEF\xBB\xBF"));
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) QSKIP("pdftotext is not installed");
        QProcess reader;
        reader.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(30000));
        QCOMPARE(reader.exitCode(), 0);
        const QString shown = QString::fromUtf8(reader.readAllStandardOutput());
        QVERIFY2(shown.contains(QStringLiteral("Lomba <Cerdas> & Cermat")), qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral("Klasemen")));
        // Beta leads with the 10 points of the rules, Alfa follows with 0, and Gama's wrong answer
        // puts it below both. The blanks between the columns may vary.
        QVERIFY(shown.contains(QRegularExpression(QStringLiteral("1\\s+Beta\\s+10"))));
        QVERIFY(shown.contains(QRegularExpression(QStringLiteral("2\\s+Alfa\\s+0"))));
        QVERIFY(shown.contains(QStringLiteral("Salah")));
    }

    // The page of a long contest: one history table over its pages, its header at the top of
    // each and its columns where they were on the first; then the signatures; and the time of
    // the save, not of the chooser's opening.
    void the_results_page_is_one_table_then_the_signatures()
    {
        AppFixture f(NAMES);
        activate(f.ui.root);
        const QDateTime opened(QDate(2027, 1, 3), QTime(20, 31), Qt::UTC);
        const QDateTime saved(QDate(2027, 1, 3), QTime(20, 54), Qt::UTC);
        f.wall_time = opened.toMSecsSinceEpoch();
        // Enough rows to fill at least three pages, so there are pages on which the header has to
        // be repeated.
        constexpr int EVENTS = 200;
        for (int i = 0; i < EVENTS; ++i)
            f.quiz().process_answer(i % 3, i % 2 == 0);
        const QString chosen = f.documents.filePath("final.pdf");
        f.dialogs.answer_text(chosen);
        // Runs while the file chooser is open and moves the clock from 20:31 to 20:54. The
        // suggested name must carry the first time and the page the second.
        f.dialogs.while_open = [&f, saved] { f.wall_time = saved.toMSecsSinceEpoch(); };
        press(Qt::Key_S, Qt::ControlModifier);
        f.dialogs.while_open = nullptr;
        QCOMPARE(f.dialogs.asked.last().kind, QStringLiteral("save"));
        QVERIFY2(f.dialogs.asked.last().prompt.endsWith(QStringLiteral(" 2027-01-03 2031.pdf")),
                 qPrintable(f.dialogs.asked.last().prompt));
        QCOMPARE(f.dialogs.warnings().size(), 0);
        QCOMPARE(
            f.ui.status(ControlPanel::Status::Results),
            QStringLiteral("Hasil disimpan di %1: final.pdf, final.csv").arg(f.documents.path()));

        // From here on the checks read the PDF by the place of its words; the name, the status
        // line and the warnings have been checked without the tool.
        const auto read = pdf_words(chosen);
        if (!read) QSKIP("pdftotext is not installed");
        const QList<QList<PdfWord>> pages = *read;
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        QVERIFY(page_text(pages[0]).contains(QStringLiteral("Disimpan 03-01-2027 20:54")));
        const QStringList header{"Waktu",     "Soal", "Kejadian",  "Tim",
                                 "Perubahan", "Skor", "Diurungkan"};
        QList<double> columns; // where the header's captions are on the first page
        // −1 until the first row is seen, as no word on a page lies there.
        double cells = -1;     // where the rows' first cells start there
        int rows = 0;
        for (qsizetype n = 0; n < pages.size(); ++n) {
            const QList<PdfWord>& page = pages[n];
            // The rows' first cells: the time of each event.
            QList<PdfWord> times;
            // Only hours, minutes and seconds together count as a row; the 20:54 in the line that
            // tells when it was saved does not match.
            for (const PdfWord& word : page)
                if (QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                        .match(word.text)
                        .hasMatch())
                    times << word;
            rows += int(times.size());
            // A page that holds nothing but the signatures has no rows and no header to check.
            if (times.isEmpty()) continue;
            const QString where = QStringLiteral("page %1").arg(n + 1);
            QList<double> here;
            double header_top = 0;
            for (const QString& caption : header) {
                // The standings on the first page have their own "Tim" and "Skor".
                const QList<PdfWord> found = words_reading(page, caption);
                QVERIFY2(found.size() ==
                             (n == 0 && (caption == "Tim" || caption == "Skor") ? 2 : 1),
                         qPrintable(where + ": " + caption));
                // The standings come before the history on the first page, so the last match is
                // the history's own caption.
                here << found.last().x;
                header_top = found.last().y;
            }
            // The first page with rows sets the places, and each later one must repeat them
            // exactly.
            if (columns.isEmpty()) columns = here;
            QCOMPARE(here, columns);
            if (cells < 0) cells = times[0].x;
            for (const PdfWord& time : times) {
                QCOMPARE(time.x, cells);
                QVERIFY2(time.y > header_top, qPrintable(where));
            }
            // From the second page on, nothing above the header.
            if (n > 0)
                for (const PdfWord& word : page)
                    QVERIFY2(word.y >= header_top - 1, qPrintable(where + ": " + word.text));
        }
        // Added up over all pages, no event may be lost or printed twice at a page break.
        QCOMPARE(rows, EVENTS);

        // The signatures, together at the end, after the last row.
        const QList<PdfWord>& last = pages.last();
        const QString foot = page_text(last);
        // The date is written out with the month's name and no leading zero, 3 Januari 2027,
        // unlike the 03-01-2027 in the line about the save.
        QVERIFY2(foot.contains(QString::fromUtf8("……………, 3 Januari 2027")), qPrintable(foot));
        QCOMPARE(words_reading(last, QStringLiteral("Juri")).size(), 1);
        QVERIFY(foot.contains(QStringLiteral("Dewan Juri Nama Tanda tangan 1. ")));
        QVERIFY(foot.contains(QStringLiteral(" 2. ")) && foot.contains(QStringLiteral(" 3. ")));
        QVERIFY(foot.contains(QStringLiteral("Ketua Panitia Nama Tanda tangan")));
        QVERIFY(!foot.contains(QStringLiteral(" 4. ")));
        // One "Nama" for the jury's table and one for the chair's: the whole block stands on the
        // last page, not split from the page before.
        QCOMPARE(words_reading(last, QStringLiteral("Nama")).size(), 2);
        const double jury = words_reading(last, QStringLiteral("Dewan")).constFirst().y;
        // If history rows share the last page, their header must lie above the signatures.
        for (const QString& caption : header)
            for (const PdfWord& word : words_reading(last, caption))
                QVERIFY2(word.y < jury, qPrintable(caption));
    }

    void many_events_leave_the_pdf_to_judgements_and_edits()
    {
        Contest c(NAMES);
        // The <= gives one event more than the limit, so the page has to leave some out. The right
        // answer that follows is the kind of event that must stay.
        for (int i = 0; i <= results::PDF_FULL_HISTORY_LIMIT; ++i)
            c.quiz.show_question();
        c.quiz.process_answer(0, true);
        const QString page = results::html(c.quiz, c.history.events(), QDateTime::currentDateTime(),
                                           QStringLiteral("x.csv"));
        QVERIFY(page.contains(QStringLiteral("Benar")));
        QVERIFY(!page.contains(QStringLiteral("Soal ditampilkan")));
        // The page sends the reader to the full history by the CSV name it was given.
        QVERIFY(page.contains(QStringLiteral("riwayat lengkap di x.csv")));
    }

    // Follows the save from the suggested name to the files, and then checks that a later "Akhiri"
    // saves into the usual folder and not into the one chosen here.
    void simpan_hasil_asks_where_with_a_name_from_the_contest()
    {
        AppFixture f(NAMES);
        activate(f.ui.root);
        ContestRules rules;
        // Full of characters that do not belong in a file name: the leading "../" must go, and
        // ":", "/" and "*" become hyphens, which gives "Babak- 1-2 -final- ".
        rules.name = QStringLiteral("../Babak: 1/2 *final*");
        f.quiz().set_rules(rules);
        f.quiz().process_answer(0, true);
        const QString chosen = f.documents.filePath("pilihan.pdf");
        f.dialogs.answer_text(chosen);
        // The chooser starts in the folder that the end saves into, made for it: a chooser
        // given a folder that is not there opens wherever the program was started.
        const QString folder = QDir(f.documents.path()).filePath("Velundra");
        QVERIFY(!QFileInfo::exists(folder));
        bool folder_there = false;
        // Looks while the chooser is open; a check after the save could not tell whether the
        // folder was there in time.
        f.dialogs.while_open = [&] { folder_there = QFileInfo(folder).isDir(); };
        press(Qt::Key_S, Qt::ControlModifier);
        f.dialogs.while_open = nullptr;
        const ScriptedDialogs::Asked& asked = f.dialogs.asked.last();
        QCOMPARE(asked.kind, QStringLiteral("save"));
        QCOMPARE(QFileInfo(asked.prompt).absolutePath(), folder);
        QVERIFY(folder_there);
        const QString name = QFileInfo(asked.prompt).fileName();
        QVERIFY2(name.startsWith(QStringLiteral("Babak- 1-2 -final- ")), qPrintable(name));
        QVERIFY(name.endsWith(QStringLiteral(".pdf")));
        // Only the PDF's name was chosen, and the CSV is written beside it under the same name.
        // Subfolders are not listed, so the folder made for the chooser does not show here.
        QCOMPARE(files_in(f.documents.path()), (QStringList{"pilihan.csv", "pilihan.pdf"}));
        // Saved where the operator chose, and the foot says so.
        QCOMPARE(f.ui.status(ControlPanel::Status::Results),
                 QStringLiteral("Hasil disimpan di %1: pilihan.pdf, pilihan.csv")
                     .arg(f.documents.path()));
        // Others may read them, as any document saved.
        QCOMPARE(QFileInfo(chosen).permissions() & QFileDevice::ReadOther, QFileDevice::ReadOther);
        QVERIFY(wait_for_keys(f.ui.root));
        press(QStringLiteral("2"));
        QCOMPARE(f.quiz().buzzed_team(), 1);
        f.dialogs.answer_integer(0); // "Akhiri": into the same folder
        QVERIFY(close_from_window_manager(f.ui.root));
        QCOMPARE(f.dialogs.asked.last().detail,
                 QStringLiteral("Hasil akan disimpan di %1").arg(folder));
        QCOMPARE(files_in(folder).size(), 2);
    }

    void the_results_folder_is_in_the_documents_or_else_at_home_data()
    {
        QTest::addColumn<QString>("documents"); // "folder", "missing", "file" or "none"
        QTest::addColumn<QString>("in");        // "documents" or "home"
        QTest::newRow("the documents folder") << "folder"
                                              << "documents";
        QTest::newRow("a documents folder that is not there") << "missing"
                                                              << "home";
        QTest::newRow("a file where the documents folder would be") << "file"
                                                                    << "home";
        QTest::newRow("no documents folder named") << "none"
                                                   << "home";
    }

    // The documents path counts only if it is an existing folder. If it is missing, is a plain
    // file or is empty, the results go to "Velundra" under the home folder.
    void the_results_folder_is_in_the_documents_or_else_at_home()
    {
        QFETCH(QString, documents);
        QFETCH(QString, in);
        // The documents path lies inside this folder, so listing it at the end shows anything the
        // call might have made in either place.
        QTemporaryDir home;
        QString named = home.filePath("Dokumen");
        if (documents == "folder") QVERIFY(QDir().mkpath(named));
        if (documents == "file") QVERIFY(write_file(named, "x"));
        if (documents == "none") named.clear();
        QCOMPARE(results::folder(named, home.path()),
                 QDir(in == "home" ? home.path() : named).filePath("Velundra"));
        // Nothing is made until a save needs it.
        QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 documents == "none" || documents == "missing" ? QStringList()
                                                               : QStringList{"Dokumen"});
    }

    // Closing the window asks first. "Batal" keeps the window open and makes no folder; "Akhiri"
    // saves both files and removes what a later start would resume from.
    void akhiri_saves_the_results_and_batal_saves_nothing()
    {
        AppFixture f(NAMES);
        f.quiz().process_answer(0, true);
        const QString folder = QDir(f.documents.path()).filePath("Velundra");
        f.dialogs.answer_integer(1); // "Batal"
        QVERIFY(!close_from_window_manager(f.ui.root));
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(f.ui.root->isVisible());

        // Makes sure the history is on disk before the end, or its absence afterwards would prove
        // nothing.
        f.app->journal()->flush();
        QVERIFY(QFileInfo::exists(f.app->journal()->path()));
        f.dialogs.answer_integer(0); // "Akhiri"
        QVERIFY(close_from_window_manager(f.ui.root));
        const QStringList saved = files_in(folder);
        QCOMPARE(saved.size(), 2);
        // files_in sorts by name, and the two differ in their endings, so the CSV comes first.
        QVERIFY(saved[0].endsWith(".csv") && saved[1].endsWith(".pdf"));
        QVERIFY(read_file(QDir(folder).filePath(saved[0])).contains("Benar,Alfa,+100,100"));
        // Ended: nothing is left to resume, neither the quiz nor its history.
        QVERIFY(!QFileInfo::exists(f.app->recovery()->path()));
        QVERIFY(!QFileInfo::exists(f.app->journal()->path()));
    }

    // If the results cannot be written, "Akhiri" must not end the contest: the window stays, one
    // warning names the folder, and the recovery file remains so that the contest can still be
    // resumed.
    void a_save_that_fails_keeps_the_quiz_open_with_the_error()
    {
        AppFixture f(NAMES);
        f.quiz().process_answer(0, true);
        // A file where the folder should be: the folder cannot be made.
        QVERIFY(write_file(QDir(f.documents.path()).filePath("Velundra"), "x"));
        f.dialogs.answer_integer(0); // "Akhiri"
        QVERIFY(!close_from_window_manager(f.ui.root));
        QVERIFY(f.ui.root->isVisible());
        const QList<ScriptedDialogs::Asked> warned = f.dialogs.warnings();
        QCOMPARE(warned.size(), 1);
        QVERIFY2(warned[0].prompt.startsWith(QStringLiteral("Hasil tidak dapat disimpan:\n")),
                 qPrintable(warned[0].prompt));
        QVERIFY(warned[0].prompt.contains(QStringLiteral("Velundra")));
        f.app->recovery()->flush();
        QVERIFY(QFileInfo::exists(f.app->recovery()->path()));
    }

    // Three starts on one state folder: the first plays and ends, the second resumes and plays on,
    // and the third begins anew.
    void a_resumed_contest_keeps_its_rules_and_its_history()
    {
        QTemporaryDir state;
        QList<HistoryEvent> before;
        {
            AppFixture f(AppFixture::Restart{state.path(), 0, nullptr, {}}, NAMES);
            f.quiz().set_rules(some_rules());
            f.quiz().process_answer(0, true);
            f.quiz().set_score(1, 7);
            // Leaves an undone edit in the history, so the second program must bring back the mark
            // as well as the events.
            f.quiz().undo();
            // A copy, since the program and its history are gone when the inner scope ends.
            before = f.app->history().events();
            f.app->recovery()->flush();
            f.app->journal()->flush();
        }
        AppFixture again(AppFixture::Restart{state.path(), 0, nullptr, {}}, NAMES);
        QCOMPARE(again.quiz().rules(), some_rules());
        QCOMPARE(again.app->history().events(), before);
        // The history's own list runs from the oldest: the right answer is 0, the edit 1 and the
        // undo 2.
        QVERIFY(again.app->history().events()[1].undone);
        again.quiz().process_answer(2, false);
        again.app->journal()->flush();
        // The journal on disk must hold the earlier events and the new one together: a resumed
        // contest adds to its history and does not start the file again with only its own events.
        QCOMPARE(history::from_journal(read_file(again.app->journal()->path()), 3),
                 again.app->history().events());

        // "Mulai Baru": a history of its own, and the rules the settings keep.
        AppFixture fresh(AppFixture::Restart{state.path(), 1, nullptr, {}}, NAMES);
        // Beginning anew drops the resumed events and also the contest's rules; this program's
        // settings hold none of their own, so the defaults return.
        QVERIFY(fresh.app->history().events().isEmpty());
        QCOMPARE(fresh.quiz().rules(), ContestRules{});
    }
};

// Creates the QApplication that the widgets need and runs the slots. The moc file is included
// below because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ContestTest)
#include "test_contest.moc"
