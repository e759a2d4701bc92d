// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/history.h"
#include "quiz/quiz.h"
#include "quiz/ranking.h"
#include "quiz/recovery.h"
#include "support/fake_clock.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Team i gets number i + 1 and the name "T" plus that number, so {300, 200} makes T1 with 300 and
// T2 with 200.
QList<Team> teams(const QList<Score>& scores)
{
    QList<Team> made;
    for (int i = 0; i < scores.size(); ++i) {
        Team team = make_team(i + 1, QStringLiteral("T%1").arg(i + 1));
        team.score = scores[i];
        made.append(team);
    }
    return made;
}

// Writes the events as one comma-joined line that a test can compare whole. A piece is left out
// where its field has nothing to tell: team 2 set to 40 and later undone reads "edit 2 40=40
// (undone)".
QString kinds(const QList<HistoryEvent>& events)
{
    // The kind's integer value picks the word, so this list has to keep the order of
    // HistoryEvent::Kind. A kind put in the middle of the enum would shift the words after it, and
    // one past the fifteenth would index beyond the list.
    static const QStringList names{"buzz",  "follow", "false-start", "right", "wrong",
                                   "edit",  "stake",  "mode",        "undo",  "redo",
                                   "shown", "answer", "start",       "stop",  "expired"};
    QStringList said;
    for (const HistoryEvent& e : events) {
        QString one = names[static_cast<int>(e.kind)];
        if (e.team >= 0) one += QStringLiteral(" %1").arg(e.team);
        if (e.is_score()) one += QStringLiteral(" %1=%2").arg(e.change).arg(e.value);
        if (e.kind == HistoryEvent::Kind::Stake) one += QStringLiteral(" %1").arg(e.value);
        // `of` is the zero-based place in the history of the event that was undone or redone; a
        // negative value means the event refers to no other.
        if (e.of >= 0) one += QStringLiteral(" of %1").arg(e.of);
        if (e.undone) one += QStringLiteral(" (undone)");
        said << one;
    }
    return said.join(QStringLiteral(", "));
}

// A quiz of three teams on two questions, with a countdown and its history on a fake clock.
struct Contest {
    // Members are built in the order of their declaration: the clock before the countdown that
    // takes it, and quiz, countdown and wall_ms before the history that uses them. Moving
    // `history` up would hand it members not yet built. The lambda reads wall_ms when it is
    // called, so a later change is seen.
    Contest()
        : countdown(clock)
        , history(quiz, countdown, [this] { return wall_ms; })
    {
        quiz.set_teams({make_team(1, "A"), make_team(2, "B"), make_team(3, "C")});
        // The second question brings 300 points and 45 seconds of its own, the first leaves both
        // to the rules. So a right answer after next_question() counts 300, not 100.
        quiz.set_questions({{"Satu?", "1"}, {"Dua?", "2", 300, 45}});
    }
    FakeScheduler clock;
    Quiz quiz;
    Countdown countdown;
    // Wall time is apart from the fake clock: advancing `clock` leaves it as it is, and a test
    // that wants later timestamps has to move it by hand.
    std::int64_t wall_ms = 1766100000000;
    History history;
};

} // namespace

// Who has the floor, who follows, who is locked out and whose presses were refused, as one line:
// "1 early×2" for two false starts of team 1.
QString desk_state(const Quiz& quiz)
{
    static const QStringList why{"early", "penalty", "out", "stale"};
    QStringList late;
    for (const Quiz::LatePress& p : quiz.late_presses())
        late << QString::number(p.team);
    QStringList out;
    QStringList refused;
    for (int t = 0; t < quiz.team_count(); ++t)
        if (quiz.locked_out(t)) out << QString::number(t);
    for (const Quiz::RefusedPress& r : quiz.refused_presses())
        refused << QStringLiteral("%1 %2%3")
                       .arg(r.team)
                       .arg(why[int(r.why)])
                       .arg(r.times > 1 ? QStringLiteral("×%1").arg(r.times) : QString());
    return QStringLiteral("floor %1 late [%2] out [%3] refused [%4]")
        .arg(quiz.buzzed_team())
        .arg(late.join(QLatin1Char(' ')), out.join(QLatin1Char(' ')),
             refused.join(QStringLiteral(", ")));
}

// Qt Test runs the private slots as tests. A slot ending in `_data` fills the table for the slot
// of the same name, which then runs once per row and fetches the columns by name.
class ContestRulesTest final : public QObject {
    Q_OBJECT

private slots:
    // Each rebound rule on a script of presses ("p0": team 0 presses), judgements ("w0": team 0
    // judged wrong, "c1": team 1 right), resets ("r") and "next" question, with the desk's state
    // after the script.
    void rebound_rules_data()
    {
        // The rule travels as an int and is cast back in rebound_rules(). `buzzes` counts the
        // buzzedIn signals over the whole script, which tells a passed turn from a floor that
        // merely stayed.
        QTest::addColumn<int>("rebound");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("buzzes");
        const int reopen = int(Rebound::Reopen);
        const int lock = int(Rebound::LockWrong);
        const int pass = int(Rebound::PassOn);
        QTest::newRow("reopen: a wrong answer changes nothing")
            << reopen << "p0 p1 w0"
            << "floor 0 late [1] out [] refused []" << 1;
        QTest::newRow("reopen: after the reset the wrong team buzzes again")
            << reopen << "p0 p1 w0 r p0"
            << "floor 0 late [] out [] refused []" << 2;
        QTest::newRow("locked: the wrong team keeps the floor until the reset")
            << lock << "p0 p1 w0"
            << "floor 0 late [1] out [0] refused []" << 1;
        // After the reset team 0 is refused as "out", team 2 takes the floor and team 1 comes late
        // behind it: two buzzes, of teams 0 and 2.
        QTest::newRow("locked: after the reset only the others buzz")
            << lock << "p0 p1 w0 r p0 p2 p1"
            << "floor 2 late [1] out [0] refused [0 out]" << 2;
        QTest::newRow("locked: a new question lets it buzz again")
            << lock << "p0 w0 next r p0"
            << "floor 0 late [] out [] refused []" << 2;
        QTest::newRow("locked: a right answer locks nothing")
            << lock << "p0 c0 r p0"
            << "floor 0 late [] out [] refused []" << 2;
        QTest::newRow("pass: the next in line takes the turn")
            << pass << "p0 p1 p2 w0"
            << "floor 1 late [2] out [0] refused []" << 2;
        // w0 hands the floor to 1 and w1 hands it to 2. At w2 the line is empty, so the floor
        // stays with 2 although it is now out: three buzzes, one of them a press.
        QTest::newRow("pass: and again, until nobody is left")
            << pass << "p0 p1 p2 w0 w1 w2"
            << "floor 2 late [] out [0 1 2] refused []" << 3;
        // Team 1 is judged wrong while still waiting. When w0 then passes the turn, team 2 gets it
        // directly, so there are two buzzes and not three.
        QTest::newRow("pass: teams judged wrong are skipped")
            << pass << "p0 p1 p2 w1 w0"
            << "floor 2 late [] out [0 1] refused []" << 2;
        QTest::newRow("pass: a wrong answer of another team passes nothing")
            << pass << "p0 p1 w2"
            << "floor 0 late [1] out [2] refused []" << 1;
        QTest::newRow("pass: nobody behind, the floor stays")
            << pass << "p0 w0"
            << "floor 0 late [] out [0] refused []" << 1;
        // The first buzz is the press of team 0, the second the turn passed to 1. After the reset
        // team 0 is refused, and the press of team 1 makes the third.
        QTest::newRow("pass: the wrong stay out after the reset")
            << pass << "p0 p1 w0 r p0 p1"
            << "floor 1 late [] out [0] refused [0 out]" << 3;
    }
    void rebound_rules()
    {
        QFETCH(int, rebound);
        QFETCH(QString, script);
        QFETCH(QString, state);
        QFETCH(int, buzzes);
        FakeScheduler clock;
        Quiz quiz;
        quiz.set_teams({make_team(1, "A"), make_team(2, "B"), make_team(3, "C")});
        quiz.set_questions({{"Q1", "A1"}, {"Q2", "A2"}});
        ContestRules rules;
        rules.rebound = static_cast<Rebound>(rebound);
        quiz.set_rules(rules);
        BuzzerDesk desk(quiz, clock);
        QSignalSpy buzzed(&quiz, &Quiz::buzzedIn);
        for (const QString& step : script.split(QLatin1Char(' '))) {
            const int team = step.mid(1).toInt();
            clock.advance(std::chrono::milliseconds(10));
            if (step == QLatin1String("r")) {
                desk.reset();
            } else if (step == QLatin1String("next")) {
                quiz.next_question();
            } else if (step.startsWith(QLatin1Char('p'))) {
                desk.press(team, clock.now());
            } else {
                // What is no reset, "next" or press ends here as a judgement, right for "c" and
                // wrong for any other letter. A new kind of step needs its own branch above.
                quiz.process_answer(team, step.startsWith(QLatin1Char('c')));
            }
        }
        QCOMPARE(desk_state(quiz), state);
        // Each pass is a buzz of its own: the panel, the cue and the history follow it.
        QCOMPARE(buzzed.count(), buzzes);
    }

    // Without deduction a wrong answer moves no score: it is still a judgement, kept in the
    // history before the turn it passes on, and it passes on.
    void a_wrong_answer_without_deduction_is_judged_all_the_same()
    {
        Contest c;
        ContestRules rules;
        rules.points_wrong = 0;
        rules.rebound = Rebound::PassOn;
        c.quiz.set_rules(rules);
        BuzzerDesk desk(c.quiz, c.clock);
        desk.press(0, c.clock.now());
        desk.press(1, c.clock.now() + std::chrono::milliseconds(20));
        QVERIFY(c.quiz.process_answer(0, false));
        QCOMPARE(c.quiz.buzzed_team(), 1);
        QCOMPARE(kinds(c.history.events()),
                 QStringLiteral("buzz 0, follow 1, wrong 0 0=0, buzz 1"));
        QCOMPARE(c.history.events()[1].gap_us, 20000);
        // No score changed, so there is no step to take back, although the history holds the
        // judgement.
        QVERIFY(!c.quiz.can_undo());
    }

    // Every false start is in the history, each time; the presses refused for a false start's
    // time are in "Menyusul" only. Without that time, a team's presses are kept once a second.
    void every_false_start_is_in_the_history()
    {
        using namespace std::chrono_literals;
        Contest c;
        const auto start = c.clock.now();
        const auto wall = [&] {
            c.wall_ms = 1766100000000 +
                        std::chrono::duration_cast<std::chrono::milliseconds>(c.clock.now() - start)
                            .count();
        };
        ContestRules rules;
        rules.buzz_only_while_running = true;
        rules.false_start_seconds = 3;
        c.quiz.set_rules(rules);
        BuzzerDesk desk(c.quiz, c.clock);
        // `at` counts from `start`, not from the last press, so the clock advances by the
        // difference. The times must rise from call to call, or that difference would be negative.
        // The wall time is set before the press, so that an event it causes is stamped with the
        // new time.
        const auto press_at = [&](std::chrono::milliseconds at, int team) {
            c.clock.advance(start + at - c.clock.now());
            wall();
            desk.press(team, c.clock.now());
        };
        // The first press costs team 1 the 3 seconds up to 3000 ms. The one at 1000 falls inside
        // them and counts as "penalty"; the one at 4000 is past them and is a new false start,
        // hence "early×2".
        press_at(0ms, 1);
        press_at(1000ms, 1);
        press_at(4000ms, 1);
        press_at(4100ms, 2);
        QCOMPARE(desk_state(c.quiz),
                 QStringLiteral("floor -1 late [] out [] refused [1 early×2, 1 penalty, 2 early]"));
        QCOMPARE(kinds(c.history.events()),
                 QStringLiteral("false-start 1, false-start 1, false-start 2"));
        QCOMPARE(c.history.events()[1].at_ms - c.history.events()[0].at_ms, 4000);
        // START: a team serving its time stays out, another buzzes; the false starts stay
        // listed, the winner's own too.
        desk.set_open(true);
        // The false starts at 4000 and 4100 hold teams 1 and 2 back until 7000 and 7100, so the
        // presses at 4200 and 4300 are refused even with the desk open. Team 0 has no time to
        // serve and takes the floor.
        press_at(4200ms, 1);
        press_at(4300ms, 2);
        press_at(7200ms, 0);
        QCOMPARE(desk_state(c.quiz),
                 QStringLiteral("floor 0 late [] out [] refused [1 early×2, 1 penalty×2, 2 early, "
                                "2 penalty]"));
        // The reset and a new question start the list afresh; the history keeps everything.
        desk.reset();
        QCOMPARE(desk_state(c.quiz), QStringLiteral("floor -1 late [] out [] refused []"));
        desk.set_open(false);
        rules.false_start_seconds = 0;
        c.quiz.set_rules(rules);
        // The 26 presses, 50 ms apart, run from 8000 to 9250 ms. The refused list counts them all;
        // the history keeps those at 8000 and 9000, and the next would be due at 10000.
        for (int i = 0; i < 26; ++i)
            press_at(8000ms + i * 50ms, 0);
        QCOMPARE(desk_state(c.quiz),
                 QStringLiteral("floor -1 late [] out [] refused [0 early×26]"));
        QCOMPARE(kinds(c.history.events()),
                 QStringLiteral("false-start 1, false-start 1, false-start 2, buzz 0, "
                                "false-start 0, false-start 0"));
        QCOMPARE(c.history.events().last().at_ms - c.history.events()[4].at_ms, 1000);
    }

    // The points a judgement moves a score by, from the rules and the question's own "poin".
    void judgement_points_data()
    {
        // A `poin` of 0 leaves the points to the rules. Otherwise a right answer earns `poin` and
        // a wrong one costs poin × wrong / right: 300 × 50 / 100 = 150.
        QTest::addColumn<Score>("right");
        QTest::addColumn<Score>("wrong");
        QTest::addColumn<Score>("poin");
        QTest::addColumn<Score>("after_right");
        QTest::addColumn<Score>("after_wrong");
        QTest::newRow("the defaults")
            << Score{100} << Score{50} << Score{0} << Score{100} << Score{-50};
        QTest::newRow("10 / -5") << Score{10} << Score{5} << Score{0} << Score{10} << Score{-5};
        QTest::newRow("no deduction")
            << Score{100} << Score{0} << Score{0} << Score{100} << Score{0};
        QTest::newRow("a question's own points, half off when wrong")
            << Score{100} << Score{50} << Score{300} << Score{300} << Score{-150};
        // 25 × 50 / 100 is 12.5, and the half is dropped from the deduction, which gives −12;
        // rounding down would give −13.
        QTest::newRow("the share rounds toward zero")
            << Score{100} << Score{50} << Score{25} << Score{25} << Score{-12};
        QTest::newRow("the rules' share of a question's points")
            << Score{10} << Score{5} << Score{7} << Score{7} << Score{-3};
        QTest::newRow("a question's points without deduction")
            << Score{100} << Score{0} << Score{500} << Score{500} << Score{0};
        // Multiplied before it is divided, the share would pass through MAX_POINTS squared here;
        // the result still has to come out as MAX_POINTS.
        QTest::newRow("the largest points, no overflow")
            << ContestRules::MAX_POINTS << ContestRules::MAX_POINTS << ContestRules::MAX_POINTS
            << ContestRules::MAX_POINTS << -ContestRules::MAX_POINTS;
    }
    void judgement_points()
    {
        QFETCH(Score, right);
        QFETCH(Score, wrong);
        QFETCH(Score, poin);
        QFETCH(Score, after_right);
        QFETCH(Score, after_wrong);
        Quiz quiz;
        quiz.set_teams({make_team(1, "A"), make_team(2, "B")});
        quiz.set_questions({{"Q", "A", poin, 0}});
        ContestRules rules;
        rules.points_right = right;
        rules.points_wrong = wrong;
        quiz.set_rules(rules);
        QVERIFY(quiz.process_answer(0, true));
        QVERIFY(quiz.process_answer(1, false));
        QCOMPARE(quiz.team(0).score, after_right);
        QCOMPARE(quiz.team(1).score, after_wrong);
        // The stake decides in the wager mode, whatever the rules.
        quiz.toggle_mode();
        // The row's points no longer count: in the row with 300 points team 0 drops from 300 to
        // 230, by its stake of 70.
        quiz.set_wager(0, 70);
        QVERIFY(quiz.process_answer(0, false));
        QCOMPARE(quiz.team(0).score, after_right - 70);
    }

    void rules_outside_their_limits_are_refused()
    {
        Quiz quiz;
        ContestRules bad;
        bad.points_right = 0;
        QSignalSpy changed(&quiz, &Quiz::rulesChanged);
        quiz.set_rules(bad);
        // Back to the defaults first, so that answer_seconds is the one value out of range and the
        // zero points cannot be what gets the second set refused.
        bad = {};
        bad.answer_seconds = ContestRules::MAX_SECONDS + 1;
        quiz.set_rules(bad);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(quiz.rules(), ContestRules{});
    }

    void a_question_time_or_the_contest_default()
    {
        ContestRules rules;
        rules.countdown_seconds = 20;
        QCOMPARE(rules.seconds_for({"Q", "A"}), 20);
        QCOMPARE(rules.seconds_for({"Q", "A", 0, 45}), 45);
    }

    void ties_share_a_rank_and_the_next_skips()
    {
        const auto places = [](const QList<Score>& scores) {
            QStringList said;
            for (const Ranked& r : rank_teams(teams(scores)))
                said << QStringLiteral("%1:T%2").arg(r.rank).arg(r.team + 1);
            return said.join(QLatin1Char(' '));
        };
        QCOMPARE(places({300, 200, 200, 100}), QStringLiteral("1:T1 2:T2 2:T3 4:T4"));
        // A rank is one more than the number of teams ahead: the two at 500 share 1, the two at 0
        // have two ahead and share 3, and −50 has four ahead. Equal teams stay in the order they
        // were given.
        QCOMPARE(places({0, 500, 0, 500, -50}), QStringLiteral("1:T2 1:T4 3:T1 3:T3 5:T5"));
        QCOMPARE(places({0, 0}), QStringLiteral("1:T1 1:T2"));
    }

    void a_scripted_contest_is_kept_in_order()
    {
        Contest c;
        BuzzerDesk desk(c.quiz, c.clock);
        desk.press(1, c.clock.now());
        c.quiz.process_answer(1, false);
        c.wall_ms += 1500;
        c.quiz.next_question();
        c.quiz.show_question();
        c.countdown.set_timer(5);
        c.countdown.start_timer();
        c.countdown.stop_timer();
        c.quiz.process_answer(0, true);
        c.quiz.set_score(2, 40);
        // The two undos take back the edit, event 6, then the right answer, event 5. redo() brings
        // back the one undone last, so 5 counts again and 6 stays marked.
        c.quiz.undo();
        c.quiz.undo();
        c.quiz.redo();
        c.quiz.toggle_mode();
        c.quiz.set_wager(0, 200);
        c.quiz.process_answer(0, true);
        c.quiz.show_answer();
        c.countdown.set_timer(1);
        c.countdown.start_timer();
        c.clock.advance(std::chrono::milliseconds(1000));
        c.clock.advance(std::chrono::milliseconds(1000));

        QCOMPARE(kinds(c.history.events()),
                 QStringLiteral("buzz 1, wrong 1 -50=-50, shown, start, stop, right 0 300=300, "
                                "edit 2 40=40 (undone), undo of 6, undo of 5, redo of 5, mode, "
                                "stake 0 200, right 0 200=500, answer, start, expired"));
        const HistoryEvent& first = c.history.events().first();
        QCOMPARE(first.question, 1);
        QCOMPARE(first.at_ms, 1766100000000);
        QCOMPARE(c.history.events()[2].question, 2);
        QCOMPARE(c.history.events()[2].at_ms, 1766100001500);
        QCOMPARE(c.history.events()[3].value, Score{5});
        // The countdown was stopped without the clock moving, yet it holds 4: one second less than
        // the 5 it started from.
        QCOMPARE(c.history.events()[4].value, Score{4});
        QCOMPARE(c.history.events()[10].value, Score{1});
    }

    void the_journal_gives_back_the_history_and_drops_a_torn_line()
    {
        Contest c;
        c.quiz.process_answer(0, true);
        c.quiz.set_score(1, 7);
        c.quiz.undo();
        c.quiz.undo();
        c.quiz.redo();
        c.quiz.show_question();
        QByteArray bytes;
        for (const HistoryEvent& e : c.history.events())
            bytes += history::to_line(e) + '\n';
        QCOMPARE(history::from_journal(bytes, 3), c.history.events());
        // A write cut short, a line that is no event, an undo of nothing: left out.
        const QByteArray torn = bytes.left(bytes.size() - 10);
        QCOMPARE(history::from_journal(torn, 3), c.history.events().mid(0, 5));
        QVERIFY(c.history.events()[1].undone && !c.history.events()[0].undone);
        // A line that is skipped takes no number: the `of` places count events, so they still
        // point to the right ones with a line in front.
        QCOMPARE(history::from_journal("garbage\n" + bytes, 3), c.history.events());
        QCOMPARE(history::from_journal(R"({"t":1,"q":1,"k":"undo","of":0})"
                                       "\n",
                                       3),
                 QList<HistoryEvent>{});
        // A team the contest does not have is not its event.
        QCOMPARE(history::from_journal(R"({"t":1,"q":1,"k":"buzz","team":3})"
                                       "\n",
                                       3),
                 QList<HistoryEvent>{});
    }

    void the_journal_appends_off_the_event_loop_and_a_new_contest_clears_it()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("history.jsonl");
        Contest c;
        {
            HistoryJournal journal(path);
            journal.clear();
            // The lambda refers to `journal`, which ends with this block, while the connection
            // lasts as long as the history. So nothing may happen in the contest after the closing
            // brace that would send `added`.
            connect(&c.history, &History::added, &c.history,
                    [&journal](const HistoryEvent& e) { journal.append(e); });
            c.quiz.process_answer(0, true);
            c.quiz.undo();
            // The lines are written off the event loop, so they have to be flushed before read()
            // can be expected to hold them.
            journal.flush();
            // The right answer was handed over before it was undone, yet it comes back marked
            // undone: from_journal() works the mark out from the undo line that follows.
            QCOMPARE(history::from_journal(journal.read(), 3), c.history.events());
        }
        // A crash in the middle of a line: the next start goes on from a line of its own.
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write("{\"t\":5,\"q\":1,\"k\":\"ri");
        }
        HistoryJournal again(path);
        HistoryEvent more;
        more.kind = HistoryEvent::Kind::QuestionShown;
        more.question = 1;
        again.append(more);
        again.flush();
        QList<HistoryEvent> expected = c.history.events();
        expected.append(more);
        // The torn piece is dropped and the new event is whole. Had the two shared a line, the new
        // event would be lost with it.
        QCOMPARE(history::from_journal(again.read(), 3), expected);
        again.clear();
        again.flush();
        QVERIFY(!QFile::exists(path));
    }

    void ten_thousand_events_stay_small()
    {
        Contest c;
        for (int i = 0; i < 10000; ++i)
            c.quiz.process_answer(i % 3, i % 2 == 0);
        QCOMPARE(c.history.events().size(), 10000);
        // capacity() and not size(), so the spare room the list has grown counts as well. The
        // limit of 5 MiB leaves about 524 bytes per event.
        const qsizetype held = c.history.events().capacity() * qsizetype(sizeof(HistoryEvent));
        QVERIFY2(held < 5 * 1024 * 1024, qPrintable(QString::number(held)));
    }

    void the_recovery_file_keeps_the_rules()
    {
        QuizSnapshot kept;
        kept.names = {"A", "B"};
        kept.standings.teams = {{10, 0, StakeStatus::Untouched}, {0, 0, StakeStatus::Untouched}};
        kept.caption = "X";
        kept.rules.name = "Cerdas Cermat \"2026\"";
        kept.rules.points_right = 10;
        kept.rules.points_wrong = 0;
        kept.rules.countdown_seconds = 30;
        kept.rules.buzz_only_while_running = true;
        kept.rules.false_start_seconds = 0;
        kept.rules.rebound = Rebound::PassOn;
        kept.rules.answer_seconds = 15;
        kept.rules.written_wrong_deducted = true;
        const QByteArray bytes = recovery::to_json(
            {kept, QStringLiteral("/soal.json"), QDateTime::currentDateTimeUtc()});
        QCOMPARE(recovery::from_json(bytes).record->quiz, kept);

        // A file from before the rules: the defaults. Rules that are no rules: no file to use.
        QJsonObject root = QJsonDocument::fromJson(bytes).object();
        root.remove("rules");
        QuizSnapshot defaults = kept;
        defaults.rules = {};
        QCOMPARE(recovery::from_json(QJsonDocument(root).toJson()).record->quiz, defaults);
        const QList<std::pair<QString, QJsonValue>> broken{{"points_right", 0},
                                                           {"rebound", "sometimes"},
                                                           {"answer_time", 3601},
                                                           {"name", 5},
                                                           {"written_wrong_deducted", "yes"}};
        for (const auto& [key, value] : broken) {
            // Parsed afresh for each key; otherwise the bad values would add up, and a key that is
            // wrongly accepted would hide behind the one before it.
            root = QJsonDocument::fromJson(bytes).object();
            QJsonObject rules = root.value("rules").toObject();
            rules.insert(key, value);
            root.insert("rules", rules);
            QVERIFY2(!recovery::from_json(QJsonDocument(root).toJson()).record, qPrintable(key));
        }
        // Written before the answer rounds: their deduction was off.
        root = QJsonDocument::fromJson(bytes).object();
        QJsonObject older = root.value("rules").toObject();
        older.remove("written_wrong_deducted");
        root.insert("rules", older);
        QVERIFY(!recovery::from_json(QJsonDocument(root).toJson())
                     .record->quiz.rules.written_wrong_deducted);
        root = QJsonDocument::fromJson(bytes).object();
        root.insert("rules", "none");
        QVERIFY(!recovery::from_json(QJsonDocument(root).toJson()).record);
    }
};

// Runs the tests on a QCoreApplication, without a GUI. The .moc include after it is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(ContestRulesTest)
#include "test_contest_rules.moc"
