// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every team answers at once: the answer round of a written or multiple-choice question, "Nilai
// Semua" with its undo, the buzzers kept closed, the secret stakes, and what the history and the
// recovery file keep of them.

#include "quiz/answer_round.h"
#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/history.h"
#include "quiz/question_bank.h"
#include "quiz/quiz.h"
#include "quiz/recovery.h"
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QtTest>

#include <variant>

using marking::Mark;
using Outcome = AnswerRound::Outcome;

namespace {

// A buzzer question, a written one with other answers and its own time, a choice with its own
// points, a written number with its own points and the rules' time.
const QByteArray BANK = R"([
    {"tanya": "Siapa penemu lampu pijar?", "jawab": "Edison"},
    {"tanya": "Ibu kota Indonesia?", "jawab": "Jakarta", "jenis": "tulis",
     "jawab_lain": ["DKI Jakarta", "Batavia"], "waktu": 30},
    {"tanya": "Ibu kota Jawa Barat?", "jawab": "B", "jenis": "pilihan",
     "pilihan": ["Jakarta", "Bandung", "Surabaya", "Medan"], "poin": 200},
    {"tanya": "Tahun proklamasi?", "jawab": 1945, "jenis": "tulis", "poin": 300}
])";

// An empty or refused bank would make a test pass or fail for the wrong reason, so a parse that is
// not ok ends the whole run through qFatal, printing the parser's notice. Tests that need another
// bank pass an edited copy of BANK.
QList<Question> bank(const QByteArray& bytes = BANK)
{
    const QuestionFile file = parse_question_file(bytes);
    if (!file.ok()) qFatal("%s", qPrintable(file.notice));
    return file.questions;
}

// The rules' parts of the program around a quiz of three teams, as the program wires them: the
// round's countdown, the desk told when the countdown runs, the history.
struct Contest {
    // The lambda and the connection hold the addresses of this object's members, so a Contest is
    // built where it is used and must not be copied or moved. The history exists before this body
    // runs, as members are built first; a test that counts events therefore takes its starting
    // point afterwards.
    Contest()
    {
        quiz.set_teams({make_team(1, "Alfa"), make_team(2, "Beta"), make_team(3, "Gamma")});
        quiz.set_questions(bank());
        quiz.round().set_wall_clock([this] { return wall_ms; });
        quiz.round().use_countdown(countdown);
        QObject::connect(&countdown, &Countdown::runningChanged, &desk, &BuzzerDesk::set_open);
    }
    // The countdown's ticks run inside advance(), before wall_ms moves. A round closed by such a
    // tick is therefore stamped with the time from before the wait, and what a test does after
    // wait() gets the later time.
    void wait(int seconds)
    {
        clock.advance(std::chrono::seconds{seconds});
        wall_ms += 1000 * seconds;
    }
    // Moves one question at a time, as the operator's buttons do, so leaving a question has its
    // usual effects, such as closing an open round. The index counts from 0 and must be in the
    // bank, since the loops end only when the cursor reaches it.
    void go(int question)
    {
        while (quiz.current_q_index() < question)
            quiz.next_question();
        while (quiz.current_q_index() > question)
            quiz.prev_question();
    }
    // No helper advances press_clock, so the presses of a test bear the same instant unless the
    // test moves that clock itself.
    void press(int team) { desk.press(team, press_clock.now(), BuzzerDesk::Arrival::InOrder); }

    // The order of these members matters: countdown, desk and history take references to the ones
    // above them, so those must be built earlier and destroyed later.
    FakeScheduler clock;
    // The desk's own, as in the program: a race's timer must not cancel the countdown's tick.
    FakeScheduler press_clock;
    // A fixed start gives the same event times on every run. The round and the history read this
    // one variable through their lambdas, so they cannot disagree about the time.
    std::int64_t wall_ms = 1'766'068'000'000;
    Quiz quiz;
    Countdown countdown{clock};
    BuzzerDesk desk{quiz, press_clock};
    History history{quiz, countdown, [this] { return wall_ms; }};
};

// The operator's steps and the phones' messages.
struct Go {
    // Index in the bank, from 0: Go{1} is the question about Indonesia's capital.
    int question;
};
struct Show {};
// With question left at -1 the answer goes to the round under the cursor. A number names the
// question the phone was showing, which may be one the operator has already left.
struct Phone {
    int team;
    QString text;
    Outcome expect = Outcome::Taken;
    int question = -1;
};
// The option counts from 0, so in BANK's choice question 1 is "Bandung", the right answer "B".
struct Pick {
    int team;
    int option;
    Outcome expect = Outcome::Taken;
};
struct Type {
    int team;
    QString text;
    Outcome expect = Outcome::Taken;
};
// With done = false the step expects the mark to be refused, as when it is already set or the
// round is already scored.
struct SetMark {
    int team;
    Mark mark;
    bool done = true;
};
struct Close {
    bool done = true;
};
struct Reopen {
    bool done = true;
};
struct Wait {
    int seconds;
};
struct ScoreAll {
    bool done = true;
};
struct Undo {
    bool done = true;
};
struct Redo {
    bool done = true;
};
// "Jawaban tulis salah dikurangi".
struct Deduct {};
struct Wager {};
// Sets the stake openly through Quiz::set_wager; the secret stakes have a test of their own and no
// step here.
struct Stake {
    int team;
    Score amount;
};
using Step = std::variant<Go, Show, Phone, Pick, Type, SetMark, Close, Reopen, Wait, ScoreAll, Undo,
                          Redo, Deduct, Wager, Stake>;
using Steps = QList<Step>;

// Joins one lambda per step type into a single visitor. The using line brings every operator()
// into one overload set, so std::visit picks by the step's type, and a type added to Step without
// a lambda in run() does not compile.
template <class... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Lets Overloaded{...} work out its template arguments from the lambdas, whose types cannot be
// written down.
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

// The enum's value is the index here, so NAMES must keep the order of AnswerRound::Outcome, and an
// outcome added there needs its name at the same place.
QString outcome_name(Outcome outcome)
{
    static const char* const NAMES[] = {"Taken", "Same",   "Late",  "NoRound",
                                        "Unfit", "NoTeam", "Judged"};
    return QString::fromLatin1(NAMES[static_cast<int>(outcome)]);
}

// Runs the steps; the first one that does not do what it expects is returned, described.
QString run(Contest& c, const Steps& steps)
{
    // One AnswerRound serves the whole quiz and stands for the question under the cursor, so this
    // reference stays right after a Go step.
    AnswerRound& round = c.quiz.round();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        QString failed;
        // An empty failed means the step did what it expected. The text puts what came before what
        // was wanted: "Late for Taken" is an answer that came too late where the row wanted it
        // accepted.
        const auto outcome = [&](Outcome got, Outcome expect) {
            if (got != expect) failed = outcome_name(got) + " for " + outcome_name(expect);
        };
        // The message tells what happened, not what was wanted: "done" is a step that went through
        // although the row expected a refusal.
        const auto done = [&](bool got, bool expect) {
            if (got != expect) failed = got ? "done" : "refused";
        };
        // Go, Show, Wait, Deduct, Wager and Stake carry no expectation and so cannot fail here;
        // what they do shows in later steps or in the picture at the end.
        std::visit(Overloaded{
                       [&](Go g) { c.go(g.question); },
                       [&](Show) { c.quiz.show_question(); },
                       [&](const Phone& p) {
                           outcome(round.submit(p.team, p.text, p.question), p.expect);
                       },
                       [&](Pick p) { outcome(round.submit_option(p.team, p.option), p.expect); },
                       [&](const Type& t) { outcome(round.type_for(t.team, t.text), t.expect); },
                       [&](SetMark m) { done(round.set_mark(m.team, m.mark), m.done); },
                       [&](Close s) { done(round.close(), s.done); },
                       [&](Reopen s) { done(round.reopen(), s.done); },
                       [&](Wait w) { c.wait(w.seconds); },
                       [&](ScoreAll s) { done(c.quiz.score_round(), s.done); },
                       [&](Undo s) { done(c.quiz.undo(), s.done); },
                       [&](Redo s) { done(c.quiz.redo(), s.done); },
                       [&](Deduct) {
                           // The rules are set as a whole, so the current ones are copied and one
                           // field is changed; starting from a fresh ContestRules would reset the
                           // others.
                           ContestRules rules = c.quiz.rules();
                           rules.written_wrong_deducted = true;
                           c.quiz.set_rules(rules);
                       },
                       [&](Wager) { c.quiz.toggle_mode(); },
                       [&](Stake s) { c.quiz.set_wager(s.team, s.amount); },
                   },
                   steps[i]);
        // Stops at once, because the later steps build on this one and would fail for its sake.
        // Steps are numbered from 1, in the order the row lists them.
        if (!failed.isEmpty()) return QStringLiteral("step %1: %2").arg(i + 1).arg(failed);
    }
    return {};
}

// The event's kind as the journal names it.
QString key_of(const HistoryEvent& event)
{
    // Goes through the journal line itself, so the tests check the names written to the file and
    // not the enumerators of the code.
    return QJsonDocument::fromJson(history::to_line(event)).object().value("k").toString();
}

// Whatever is neither Right nor Wrong, such as Unsure, reads as "?": the marks that hold back
// "Nilai Semua".
QChar mark_letter(Mark mark)
{
    return mark == Mark::Right   ? QLatin1Char('R')
           : mark == Mark::Wrong ? QLatin1Char('W')
                                 : QLatin1Char('?');
}

// The round under the cursor as the operator's table would show it, then the scores:
// "closed/1 | Jakarta R | Jakrta ?! late:Medan | - W | 100 0 0". "!" is the operator's mark.
QString picture(const Quiz& quiz)
{
    // Indexed by the value of RoundState, so the names must keep that enum's order.
    static const char* const STATES[] = {"none", "open", "closed", "scored"};
    const AnswerRound& round = quiz.round();
    QStringList parts{QStringLiteral("%1/%2")
                          .arg(QLatin1String(STATES[static_cast<int>(round.state())]))
                          .arg(round.reopens_left())};
    // Collected beside the teams' parts and added after the loop, so the scores form the last part
    // whatever the number of teams.
    QStringList scores;
    for (int i = 0; i < quiz.team_count(); ++i) {
        const TeamAnswer& answer = round.answer(i);
        // A missing answer still carries a mark: a team that sent nothing reads "- W", and "- R!"
        // once the operator has marked it right.
        QString shown = answer.given ? answer.text : QStringLiteral("-");
        if (answer.typed) shown += QStringLiteral("(typed)");
        shown += QLatin1Char(' ') + mark_letter(answer.mark);
        if (answer.overridden) shown += QLatin1Char('!');
        // The late text stands beside the answer that counts, so a row can show that a late answer
        // did not replace it: "Jakarta R late:Bandung".
        if (answer.late_count > 0) shown += QStringLiteral(" late:") + answer.late_text;
        parts << shown;
        scores << QString::number(quiz.team(i).score);
    }
    parts << scores.join(QLatin1Char(' '));
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// Lets QTest keep a Steps value in its data table. The macro specialises a Qt template, so it has
// to stand outside the anonymous namespace and before the first addColumn<Steps>.
Q_DECLARE_METATYPE(Steps)

class AnswerRoundTest : public QObject {
    Q_OBJECT

private slots:
    // The round from the operator's side and the phones': each row ends with the table and the
    // scores it leaves.
    void a_round_from_open_to_scored_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("shown");
        const Outcome late = Outcome::Late;
        const Outcome unfit = Outcome::Unfit;

        // "jakarta" differs from the answer in case alone and is right, "Batavia" is one of
        // jawab_lain, and the near miss "Jakrta" is left as "?" for the operator to decide.
        QTest::newRow("answers are marked as they come")
            << Steps{Go{1}, Show{}, Phone{0, "jakarta"}, Phone{1, "Batavia"}, Phone{2, "Jakrta"}}
            << "open/1 | jakarta R | Batavia R | Jakrta ? | 0 0 0";
        // The last answer counts even when it is worse: team 1 gives up a right "Jakarta" for
        // "Surabaya" and ends with W. Sending the same text again is answered with Same and
        // changes nothing.
        QTest::newRow("the last answer before the close counts")
            << Steps{Go{1},
                     Show{},
                     Phone{0, "Bandung"},
                     Phone{0, "Jakarta"},
                     Phone{0, "Jakarta", Outcome::Same},
                     Phone{1, "Jakarta"},
                     Phone{1, "Surabaya"}}
            << "open/1 | Jakarta R | Surabaya W | - W | 0 0 0";
        // Showing the question takes the first of its 30 seconds at once and leaves 29. After 29
        // more the count is at 0 and the round still takes answers; the next tick closes it.
        QTest::newRow("the countdown's end closes it, and what comes after is late")
            << Steps{Go{1},
                     Show{},
                     Wait{29},
                     Phone{1, "Jakarta"},
                     Wait{1},
                     Phone{2, "Jakarta", late},
                     Phone{1, "Bandung", late}}
            << "closed/1 | - W | Jakarta R late:Bandung | - W late:Jakarta | 0 0 0";
        QTest::newRow("Tutup Jawaban closes it at once")
            << Steps{Go{1},       Show{}, Phone{0, "Jakarta"}, Close{}, Phone{1, "Jakarta", late},
                     Close{false}}
            << "closed/1 | Jakarta R | - W late:Jakarta | - W | 0 0 0";
        QTest::newRow("Buka Lagi opens it once more, and once only")
            << Steps{Go{1},
                     Show{},
                     Close{},
                     Reopen{},
                     Phone{1, "DKI Jakarta"},
                     Close{},
                     Reopen{false},
                     Phone{2, "Jakarta", late}}
            << "closed/0 | - W | DKI Jakarta R | - W late:Jakarta | 0 0 0";
        // The 10 seconds used before the close are not counted against the second run. Had the
        // countdown gone on from where it stopped, the round would be closed well before Wait{29}
        // is over and the "Jakarta" of team 0 would be late.
        QTest::newRow("a round opened again runs the question's whole time")
            << Steps{Go{1},
                     Show{},
                     Wait{10},
                     Close{},
                     Reopen{},
                     Wait{29},
                     Phone{0, "Jakarta"},
                     Wait{1},
                     Phone{1, "Jakarta", late}}
            << "closed/0 | Jakarta R | - W late:Jakarta | - W | 0 0 0";
        // Setting the mark that already stands is refused, even when it is the operator's own.
        // Marks may still change after the close, and a team without an answer can be marked too.
        QTest::newRow("the operator's mark stands over the marking's")
            << Steps{Go{1},
                     Show{},
                     Phone{0, "Jakarta"},
                     Phone{2, "Jakrta"},
                     SetMark{2, Mark::Right},
                     SetMark{0, Mark::Wrong},
                     SetMark{0, Mark::Wrong, false},
                     Close{},
                     SetMark{1, Mark::Right}}
            << "closed/1 | Jakarta W! | - R! | Jakrta R! | 0 0 0";
        // The operator's mark belongs to the answer it was given for: "Jakarte" replaces "Jakrta",
        // drops the R and its "!", and is a "?" again.
        QTest::newRow("a new answer is marked afresh")
            << Steps{Go{1}, Show{}, Phone{2, "Jakrta"}, SetMark{2, Mark::Right},
                     Phone{2, "Jakarte"}}
            << "open/1 | - W | - W | Jakarte ? | 0 0 0";
        // The first ScoreAll is refused because the round is open, the second because "Jakrta" is
        // still "?". With that settled as wrong, the third goes through.
        QTest::newRow("Nilai Semua waits for the close and for every ?")
            << Steps{Go{1},           Show{},  Phone{0, "Jakarta"}, Phone{1, "Jakrta"},
                     ScoreAll{false}, Close{}, ScoreAll{false},     SetMark{1, Mark::Wrong},
                     ScoreAll{}}
            << "scored/1 | Jakarta R | Jakrta W! | - W | 100 0 0";
        QTest::newRow("Nilai Semua comes once, and then the round stays as it is")
            << Steps{Go{1},
                     Show{},
                     Phone{0, "Jakarta"},
                     Close{},
                     ScoreAll{},
                     ScoreAll{false},
                     Reopen{false},
                     SetMark{1, Mark::Right, false},
                     Phone{2, "Jakarta", late}}
            << "scored/1 | Jakarta R | - W | - W late:Jakarta | 100 0 0";
        // Typing is still accepted after the close, when a phone's answer would be late, but no
        // longer after the scoring, which answers Judged.
        QTest::newRow("a team without phones has its answer typed")
            << Steps{Go{1},      Show{},
                     Close{},    Type{2, "dki jakarta"},
                     ScoreAll{}, Type{2, "Bandung", Outcome::Judged}}
            << "scored/1 | - W | - W | dki jakarta(typed) R | 0 0 100";
        QTest::newRow("the operator's typing takes the place of a phone's answer")
            << Steps{Go{1}, Show{}, Phone{0, "Bandung"}, Type{0, "Jakarta"}, Close{}}
            << "closed/1 | Jakarta(typed) R | - W | - W | 0 0 0";

        QTest::newRow("Nilai Semua: the points for a right answer, nothing for the rest")
            << Steps{Go{1}, Show{}, Phone{0, "Jakarta"}, Phone{1, "Bandung"}, Close{}, ScoreAll{}}
            << "scored/1 | Jakarta R | Bandung W | - W | 100 0 0";
        // The deduction is half the question's points, here 50 of 100, and it falls on the team
        // that sent nothing as well as on the one that was wrong.
        QTest::newRow("with the deduction, a wrong or missing answer loses")
            << Steps{Deduct{}, Go{1},     Show{}, Phone{0, "Jakarta"}, Phone{1, "Bandung"},
                     Close{},  ScoreAll{}}
            << "scored/1 | Jakarta R | Bandung W | - W | 100 -50 -50";
        // The question's 300 points replace the usual 100, and half of them, 150, is lost. "1.945"
        // is right for the number 1945, as the dot is read as a thousands separator.
        QTest::newRow("the question's own points, and its share of the deduction")
            << Steps{Deduct{},         Go{3},   Show{},    Phone{0, "1.945"},
                     Phone{1, "1944"}, Close{}, ScoreAll{}}
            << "scored/1 | 1.945 R | 1944 W | - W | 300 -150 -150";
        // The stakes take the place of the question's points: 250 is won, 80 is lost, and team 2
        // is right but has staked nothing, so its score stays at 0.
        QTest::newRow("in the wager mode a stake is won or lost; no stake gains nothing")
            << Steps{Wager{}, Stake{0, 250},       Stake{1, 80},        Go{1},
                     Show{},  Phone{0, "Jakarta"}, Phone{1, "Bandung"}, Phone{2, "Jakarta"},
                     Close{}, ScoreAll{}}
            << "scored/1 | Jakarta R | Bandung W | Jakarta R | 250 -80 0";
        // Team 0 loses its stake of 40 and nothing more. Teams 1 and 2 have no stake, so their
        // missing answers cost them nothing, although the deduction is on.
        QTest::newRow("the deduction is no part of the wager mode")
            << Steps{Deduct{}, Wager{}, Stake{0, 40}, Go{1}, Show{}, Close{}, ScoreAll{}}
            << "scored/1 | - W | - W | - W | -40 0 0";

        // Undo takes the round from scored back to closed, not to open. That allows the new mark
        // for team 1, and the second scoring then gives 100 to both teams.
        QTest::newRow("undo takes the points back and the marks may change again")
            << Steps{Go{1},      Show{}, Phone{0, "Jakarta"},     Close{},
                     ScoreAll{}, Undo{}, SetMark{1, Mark::Right}, ScoreAll{}}
            << "scored/1 | Jakarta R | - R! | - W | 100 100 0";
        QTest::newRow("undone, then redone")
            << Steps{Go{1}, Show{}, Phone{0, "Jakarta"}, Close{}, ScoreAll{}, Undo{}, Redo{}}
            << "scored/1 | Jakarta R | - W | - W | 100 0 0";
        QTest::newRow("a mark changed after undo leaves nothing to redo")
            << Steps{Go{1},      Show{}, Phone{0, "Jakarta"},     Close{},
                     ScoreAll{}, Undo{}, SetMark{2, Mark::Right}, Redo{false}}
            << "closed/1 | Jakarta R | - W | - R! | 0 0 0";
        // Nobody answered and there is no deduction, so the scores stay at 0 throughout. The
        // scoring must still count as a step, or undo would have nothing to take back and the
        // round would stay scored.
        QTest::newRow("a scoring that moved no score is undone all the same")
            << Steps{Go{1}, Show{}, Close{}, ScoreAll{}, Undo{}}
            << "closed/1 | - W | - W | - W | 0 0 0";
        QTest::newRow("undo goes back past the round to the stakes before it")
            << Steps{Wager{}, Stake{0, 30}, Go{1},  Show{}, Phone{0, "Jakarta"},
                     Close{}, ScoreAll{},   Undo{}, Undo{}}
            << "closed/1 | Jakarta R | - W | - W | 0 0 0";

        // An answer that does not fit leaves the earlier one in place: after the refused "E", team
        // 2 still has "Medan" until the operator types over it. Options are shown in the bank's
        // spelling, so "b" reads "Bandung" and "surabaya" reads "Surabaya".
        QTest::newRow("a choice: the option decides, by number, letter or text")
            << Steps{Go{2},
                     Show{},
                     Pick{0, 1},
                     Phone{1, "b"},
                     Phone{2, "Medan"},
                     Phone{2, "E", unfit},
                     Pick{0, 4, unfit},
                     Pick{0, -1, unfit},
                     Type{2, "surabaya"},
                     Close{},
                     ScoreAll{}}
            << "scored/1 | Bandung R | Bandung R | Surabaya(typed) W | 200 200 0";
        // Showing the question a second time does not start a new round: the closed one is found
        // again, and the answer of team 1 is late.
        QTest::newRow("moving on closes the round; coming back finds it as it was")
            << Steps{Go{1}, Show{}, Phone{0, "Jakarta"},      Go{2},
                     Go{1}, Show{}, Phone{1, "Jakarta", late}}
            << "closed/1 | Jakarta R | - W late:Jakarta | - W | 0 0 0";
        // The late answer is filed with question 1, which the phone named. The picture is of
        // question 3, where team 0 therefore has neither an answer nor a late text.
        QTest::newRow("a phone's answer to the question it showed is late there, not here")
            << Steps{Go{1},
                     Show{},
                     Go{3},
                     Show{},
                     Phone{0, "Jakarta", late, 1},
                     Phone{1, "1945", Outcome::Taken, 3}}
            << "open/1 | - W | 1945 R | - W | 0 0 0";
        QTest::newRow("a buzzer question has no round")
            << Steps{Go{0},
                     Show{},
                     Phone{0, "Edison", Outcome::NoRound},
                     Type{0, "Edison", Outcome::NoRound},
                     Close{false},
                     ScoreAll{false}}
            << "none/0 | - W | - W | - W | 0 0 0";
        // It is show_question() that opens the round; moving to the question is not enough.
        QTest::newRow("a question not shown yet has no round")
            << Steps{Go{1}, Phone{0, "Jakarta", Outcome::NoRound}}
            << "none/0 | - W | - W | - W | 0 0 0";
        // Refused are an overlong text, one of blanks alone, an option number on a written
        // question, and the teams 3 and -1, as teams run from 0 to 2. The U+202E, which would turn
        // the direction of the text on screen, and the line break are removed, and what is left is
        // marked as usual.
        QTest::newRow("what can be no answer is refused, the rest kept clean")
            << Steps{Go{1},
                     Show{},
                     Phone{0, QString(10000, QLatin1Char('x')), unfit},
                     Phone{0, " \n ", unfit},
                     Phone{1, QString::fromUtf8("\u202eJakarta\n")},
                     Pick{2, 0, unfit},
                     Phone{3, "Jakarta", Outcome::NoTeam},
                     Phone{-1, "Jakarta", Outcome::NoTeam}}
            << "open/1 | - W | Jakarta R | - W | 0 0 0";
    }

    void a_round_from_open_to_scored()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, shown);
        Contest c;
        // The steps are checked before the picture, so a failure names the first step that went
        // wrong and not just the table it led to.
        const QString failed = run(c, steps);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(picture(c.quiz), shown);
    }

    // Every change is said: the table, the phones and the recovery file follow the signals.
    void each_change_is_signalled()
    {
        Contest c;
        AnswerRound& round = c.quiz.round();
        QSignalSpy state(&round, &AnswerRound::stateChanged);
        QSignalSpy taken(&round, &AnswerRound::answerTaken);
        QSignalSpy late(&round, &AnswerRound::answerLate);
        QSignalSpy marked(&round, &AnswerRound::markSet);
        QSignalSpy closed(&round, &AnswerRound::closed);
        QSignalSpy kept(&c.quiz, &Quiz::snapshotChanged);
        c.go(1);
        // Moving to the question may signal by itself, so the spies are emptied here and count
        // from the showing on.
        state.clear();
        kept.clear();
        c.quiz.show_question();
        QCOMPARE(state.size(), 1);
        QCOMPARE(kept.size(), 1);
        round.submit(1, QStringLiteral("Jakarta"));
        round.submit(1, QStringLiteral("Jakarta"));
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken.at(0).at(0).toInt(), 1);
        // One for the showing and one for the first answer; the repeated answer changed nothing
        // and is not signalled. The mark, the close and the late answer bring this to 5 below.
        QCOMPARE(kept.size(), 2);
        round.set_mark(1, Mark::Wrong);
        QCOMPARE(marked.size(), 1);
        c.wait(30);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.at(0).at(0).value<AnswerRound::Closing>(), AnswerRound::Closing::TimeUp);
        round.submit(2, QStringLiteral("Jakarta"));
        QCOMPARE(late.size(), 1);
        QCOMPARE(state.size(), 2);
        QCOMPARE(kept.size(), 5);
        QVERIFY(c.quiz.snapshot().rounds.size() == 1);
    }

    // The countdown is the round's: it starts at the question's time, or the rules', STOP only
    // pauses it, and closing the round stops it.
    void the_countdown_runs_the_round()
    {
        Contest c;
        c.go(1);
        c.quiz.show_question();
        QVERIFY(c.countdown.running());
        QCOMPARE(c.countdown.seconds(), Score{29});
        // The 60 seconds that follow are longer than the question's whole time, so a round that is
        // still open proves that the pause held.
        c.countdown.stop_timer();
        c.wait(60);
        QVERIFY(c.quiz.round().is_open());
        // Starting again takes a second at once, as the first start did: 29 becomes 28, 28 more
        // bring it to 0 with the round open, and the next tick closes it.
        c.countdown.start_timer();
        c.wait(28);
        QVERIFY(c.quiz.round().is_open());
        c.wait(1);
        QVERIFY(!c.quiz.round().is_open());

        c.go(3);
        c.quiz.show_question();
        // Question 3 has no time of its own, so the rules' countdown applies, less the second
        // taken at the start.
        QCOMPARE(c.countdown.seconds(), Score{c.quiz.rules().countdown_seconds - 1});
        c.quiz.round().close();
        QVERIFY(!c.countdown.running());
        c.quiz.round().reopen();
        QCOMPARE(c.countdown.seconds(), Score{c.quiz.rules().countdown_seconds - 1});
        QVERIFY(c.countdown.running());
        // Leaving question 3 closes its reopened round, and that stops the countdown. Question 1
        // does not start it again, as its own round is already over.
        c.go(1);
        QVERIFY(!c.countdown.running());
    }

    // While a question has a round, no press buzzes, none is a false start and none starts a
    // false start's time; the operator sees each as refused. The next buzzer question buzzes.
    void the_buzzers_stay_closed_through_a_round_data()
    {
        QTest::addColumn<bool>("only_while_running");
        QTest::newRow("buzzers always open") << false;
        QTest::newRow("Bel hanya saat waktu berjalan, with a false start's time") << true;
    }

    void the_buzzers_stay_closed_through_a_round()
    {
        QFETCH(bool, only_while_running);
        Contest c;
        ContestRules rules;
        rules.buzz_only_while_running = only_while_running;
        rules.false_start_seconds = 3;
        c.quiz.set_rules(rules);
        QSignalSpy buzzed(&c.quiz, &Quiz::buzzedIn);
        c.go(1);
        c.quiz.show_question();
        QVERIFY(c.countdown.running());
        // The running countdown told the desk to open, through the connection made in Contest, so
        // it is the round that keeps it closed here.
        QVERIFY(!c.desk.is_open());
        c.press(0);
        c.press(0);
        c.press(1);
        c.quiz.round().close();
        c.press(2);
        QVERIFY(buzzed.isEmpty());
        // Four presses give three entries: the two of team 0 are joined into one, counted in
        // times.
        QCOMPARE(c.quiz.refused_presses().size(), 3);
        for (const Quiz::RefusedPress& refused : c.quiz.refused_presses())
            QCOMPARE(refused.why, Refusal::AnswerRound);
        QCOMPARE(c.quiz.refused_presses().at(0).times, 2);
        for (const HistoryEvent& event : c.history.events())
            QVERIFY(event.kind != HistoryEvent::Kind::FalseStart);

        c.go(0);
        c.quiz.show_question();
        // The countdown has to run for the row where buzzes count only during it. The desk's clock
        // has not moved since the presses above, so a false start's 3 seconds, had they begun,
        // would still be holding team 0 back.
        c.countdown.set_timer(10);
        c.countdown.start_timer();
        QVERIFY(c.desk.is_open());
        c.press(0);
        QCOMPARE(buzzed.size(), 1);
        QCOMPARE(c.quiz.buzzed_team(), 0);
    }

    // Each answer and each stake is in the history as it comes, and "Nilai Semua" is one step
    // there too: undo marks its judgements together, and the journal gives them back so.
    void the_history_keeps_each_answer_as_it_comes()
    {
        Contest c;
        c.go(1);
        // Leaves out the events of the setup and of the move to question 1.
        const qsizetype start = c.history.events().size();
        c.quiz.show_question();
        c.quiz.round().submit(0, QStringLiteral("Jakarta"));
        c.quiz.round().submit(1, QStringLiteral("Jakrta"));
        c.quiz.round().type_for(2, QStringLiteral("Bandung"));
        c.quiz.round().set_mark(1, Mark::Right);
        c.quiz.round().close();
        // A phone that keeps sending after the close is kept once a second.
        for (int i = 0; i < 5; ++i)
            c.quiz.round().submit(2, QStringLiteral("Medan %1").arg(i));
        // Moves the wall clock on by 1000 ms, which lets the next late answer be kept. Of the five
        // sent before it in the same instant, just "Medan 0" is in the history.
        c.wait(1);
        c.quiz.round().submit(2, QStringLiteral("Medan lagi"));
        c.quiz.round().reopen();
        c.quiz.round().close();
        c.quiz.score_round();
        c.quiz.undo();
        // A phone still showing this question after the operator moved on: late here too.
        c.go(0);
        c.wait(1);
        // The 1 names the question the phone still shows while the cursor is on question 0.
        c.quiz.round().submit(0, QStringLiteral("Bogor"), 1);
        c.go(1);

        using Kind = HistoryEvent::Kind;
        QStringList told;
        const QList<HistoryEvent> events = c.history.events().mid(start);
        for (const HistoryEvent& e : events) {
            // The countdown starts and stops along with the round; its events are left out so that
            // the list below tells of the answers alone.
            if (e.kind == Kind::TimerStarted || e.kind == Kind::TimerStopped) continue;
            QStringList fields{key_of(e)};
            if (e.team >= 0) fields << c.quiz.team(e.team).name;
            if (!e.text.isEmpty()) fields << e.text;
            if (e.kind == Kind::RoundRight || e.kind == Kind::RoundWrong)
                fields << QString::number(e.change);
            if (e.kind == Kind::RoundClosed || e.kind == Kind::Marked ||
                e.kind == Kind::RoundScored)
                fields << QString::number(e.value);
            if (e.undone) fields << "undone";
            told << fields.join(' ');
        }
        QCOMPARE(told, (QStringList{"question", "round-open", "answer Alfa Jakarta",
                                    "answer Beta Jakrta", "answer-typed Gamma Bandung",
                                    "mark Beta 1", "round-close 0", "answer-late Gamma Medan 0",
                                    "answer-late Gamma Medan lagi", "round-reopen", "round-close 0",
                                    "round-scored 2 undone", "round-right Alfa Jakarta 100 undone",
                                    "round-right Beta Jakrta 100 undone",
                                    "round-wrong Gamma Bandung 0 undone", "undo",
                                    "answer-late Alfa Bogor"}));
        // Events count questions from 1, so the question with index 1 is 2 here, although the
        // cursor was on another when the answer came.
        QCOMPARE(events.constLast().question, 2);

        QByteArray journal;
        for (const HistoryEvent& e : c.history.events())
            journal += history::to_line(e) + '\n';
        QCOMPARE(history::from_journal(journal, 3), c.history.events());
        // A redo in the journal marks the group made again.
        c.quiz.redo();
        // A journal only grows: the redo adds its own line and the earlier ones stay as they were
        // written. Reading must therefore apply the redo to the whole scoring to arrive at the
        // same events.
        journal += history::to_line(c.history.events().constLast()) + '\n';
        const QList<HistoryEvent> read = history::from_journal(journal, 3);
        QCOMPARE(read, c.history.events());
        QVERIFY(std::none_of(read.cbegin(), read.cend(),
                             [](const HistoryEvent& e) { return e.undone; }));
    }

    // A journal is a file like any other: an answer in it is cleaned again, and one that could
    // be no answer makes its line unreadable.
    void the_journal_trusts_no_answer_in_it()
    {
        // In a raw string the escape reaches the JSON reader as it stands, which turns it into the
        // character U+202E; from_line() then has to remove it from the answer.
        const QByteArray line = R"({"t":5,"q":2,"k":"answer","team":1,"text":"\u202eJakarta"})";
        const std::optional<HistoryEvent> event = history::from_line(line, 3);
        QVERIFY(event);
        QCOMPARE(event->text, QStringLiteral("Jakarta"));
        // Built, not written out: moc reads a raw string with a brace in it as code.
        QJsonObject long_one{{"t", 5}, {"q", 2}, {"k", "answer"}, {"team", 1}};
        long_one.insert("text", QString(2000, QLatin1Char('x')));
        const QByteArray endless = QJsonDocument(long_one).toJson(QJsonDocument::Compact);
        QVERIFY(!history::from_line(endless, 3));
        // An answer without its team belongs to nobody, so the line is not read.
        QVERIFY(!history::from_line(R"({"t":5,"q":2,"k":"answer","text":"x"})", 3));
    }

    // "Pemulihan": a round open at the crash comes back closed, with its answers, its marks and
    // its reopen, for the operator to reopen or judge; a scored one stays scored; the stakes
    // asked for stay asked, and hidden.
    void a_round_and_its_stakes_come_back_after_a_crash()
    {
        Contest before;
        before.quiz.toggle_mode();
        // Question 2 is scored first, in the wager mode without stakes, so the scores stay at 0
        // and the record holds a scored round beside the open one.
        before.go(2);
        before.quiz.show_question();
        before.quiz.round().submit_option(0, 1);
        before.quiz.round().close();
        before.quiz.score_round();
        before.go(1);
        before.quiz.show_question();
        before.quiz.round().submit(0, QStringLiteral("Jakarta"));
        before.quiz.round().submit(1, QStringLiteral("Jakrta"));
        before.quiz.round().set_mark(1, Mark::Right);
        before.quiz.round().close();
        // Uses up the one reopen, so the round is open with none left when the snapshot is taken.
        // After the restore it is closed with one left, which lets the operator give the teams
        // back the time the crash took.
        before.quiz.round().reopen();
        before.quiz.round().submit(2, QStringLiteral("Bandung"));
        before.quiz.ask_stakes();
        before.quiz.stakes().submit(1, 60);
        const QuizSnapshot kept = before.quiz.snapshot();
        const recovery::Parsed parsed = recovery::from_json(recovery::to_json(
            {kept, QStringLiteral("/soal.json"), QDateTime::currentDateTimeUtc()}));
        QVERIFY2(parsed.record, qPrintable(parsed.problem));
        // Comparing before anything is restored tells a loss in the file's format from a loss in
        // restore().
        QVERIFY(parsed.record->quiz == kept);

        Contest after;
        QVERIFY(after.quiz.restore(parsed.record->quiz));
        QCOMPARE(picture(after.quiz), "closed/1 | Jakarta R | Jakrta R! | Bandung W | 0 0 0");
        QVERIFY(after.quiz.round().reopen());
        QCOMPARE(after.quiz.round().submit(2, QStringLiteral("Jakarta")), Outcome::Taken);
        QVERIFY(after.quiz.stakes().asking());
        QVERIFY(after.quiz.stakes().has_staked(1));
        QVERIFY(!after.quiz.stakes().has_staked(0));
        // The 60 is staked but not revealed, so the team's wager must still be 0.
        QCOMPARE(after.quiz.team(1).wager, Score{0});
        after.go(2);
        QCOMPARE(picture(after.quiz), "scored/1 | Bandung R | - W | - W | 0 0 0");
        QCOMPARE(after.quiz.round().submit_option(1, 1), Outcome::Late);

        // Another bank since: a round whose question is no longer answered so goes.
        Contest other;
        QByteArray changed = BANK;
        // Without its "jenis" the question becomes a buzzer question, which can have no round. The
        // scored round of question 2 still fits and is the one left in the snapshot. The text
        // replaced must match BANK letter for letter, or nothing changes.
        changed.replace(R"("jawab": "Jakarta", "jenis": "tulis")", R"("jawab": "Jakarta")");
        other.quiz.set_questions(bank(changed));
        QVERIFY(other.quiz.restore(parsed.record->quiz));
        QCOMPARE(other.quiz.current_q_index(), 1);
        QCOMPARE(other.quiz.round().state(), RoundState::None);
        QCOMPARE(other.quiz.snapshot().rounds.size(), 1);
    }

    // The bank read again (F5) while a round runs: the marks follow the new answers, the
    // operator's own stay, and a question no longer answered by all loses its round.
    void a_bank_read_again_marks_the_answers_again()
    {
        Contest c;
        c.go(1);
        c.quiz.show_question();
        c.quiz.round().submit(0, QStringLiteral("Jayakarta"));
        c.quiz.round().submit(1, QStringLiteral("Sunda Kelapa"));
        c.quiz.round().submit(2, QStringLiteral("Bandung"));
        // An Unsure set by the operator counts as a mark of the operator's: "Bandung" is among the
        // right answers of the next bank, yet it stays "?!" while the other two turn to R.
        c.quiz.round().set_mark(2, Mark::Unsure);
        QByteArray more = BANK;
        more.replace(R"(["DKI Jakarta", "Batavia"])",
                     R"(["DKI Jakarta", "Batavia", "Jayakarta", "Sunda Kelapa", "Bandung"])");
        // Unlike set_questions() in the setup, this call comes while a round is running, and the
        // round goes on with its answers.
        c.quiz.replace_questions(bank(more));
        QCOMPARE(picture(c.quiz), "open/1 | Jayakarta R | Sunda Kelapa R | Bandung ?! | 0 0 0");

        QByteArray fewer = BANK;
        fewer.replace(R"("jawab": "Jakarta", "jenis": "tulis")", R"("jawab": "Jakarta")");
        QSignalSpy state(&c.quiz.round(), &AnswerRound::stateChanged);
        c.quiz.replace_questions(bank(fewer));
        QCOMPARE(c.quiz.round().state(), RoundState::None);
        QCOMPARE(state.size(), 1);
    }

    // "Taruhan Rahasia": asked in the wager mode, each team's stake from 0 to its score, or to the
    // question's points when the score is lower; the last one counts, hidden until "Buka
    // Taruhan" sets them all in one step.
    void secret_stakes_are_hidden_until_revealed()
    {
        Contest c;
        c.go(1);
        QVERIFY(!c.quiz.ask_stakes());
        // The three scores try both sides of the limit, which is the larger of the score and the
        // question's 100 points: 300 stays 300, while 50 and -20 both give 100.
        c.quiz.set_score(0, 300);
        c.quiz.set_score(1, 50);
        c.quiz.set_score(2, -20);
        c.quiz.toggle_mode();
        SecretStakes& stakes = c.quiz.stakes();
        QCOMPARE(stakes.submit(0, 10), SecretStakes::Outcome::NotAsked);
        QSignalSpy staked(&stakes, &SecretStakes::staked);
        QVERIFY(c.quiz.ask_stakes());
        QVERIFY(!c.quiz.ask_stakes());
        QCOMPARE(stakes.highest(0), Score{300});
        QCOMPARE(stakes.highest(1), Score{100});
        QCOMPARE(stakes.highest(2), Score{100});
        // With no stake in yet there is nothing to reveal, and the request stays open.
        QVERIFY(!c.quiz.reveal_stakes());

        using O = SecretStakes::Outcome;
        // Both ends of the range are allowed: 300 is taken and 301 is not, 0 is taken and -1 is
        // not. A refused stake leaves the earlier one standing.
        QCOMPARE(stakes.submit(0, 301), O::OutOfRange);
        QCOMPARE(stakes.submit(0, -1), O::OutOfRange);
        QCOMPARE(stakes.submit(0, 300), O::Taken);
        QCOMPARE(stakes.submit(0, 120), O::Taken);
        QCOMPARE(stakes.submit(0, 120), O::Same);
        QCOMPARE(stakes.submit(1, 100), O::Taken);
        QCOMPARE(stakes.submit(1, 101), O::OutOfRange);
        QCOMPARE(stakes.type_for(2, 0), O::Taken);
        QCOMPARE(stakes.submit(3, 5), O::NoTeam);
        // Two from team 0, 300 and then 120, and one each from teams 1 and 2. The repeated 120 and
        // the refused stakes are not signalled.
        QCOMPARE(staked.size(), 4);
        QCOMPARE(stakes.staked_count(), 3);
        // Hidden: no stake of the quiz moved, and the history says only that one came.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(c.quiz.team(i).stake_status, StakeStatus::Cleared);

        QVERIFY(c.quiz.reveal_stakes());
        QVERIFY(!stakes.asking());
        QCOMPARE(stakes.submit(0, 5), O::NotAsked);
        QCOMPARE(c.quiz.team(0).wager, Score{120});
        QCOMPARE(c.quiz.team(1).wager, Score{100});
        QCOMPARE(c.quiz.team(2).wager, Score{0});
        // A stake of 0 is a stake: the wager is the same as without one, and the status alone
        // tells the two apart.
        QCOMPARE(c.quiz.team(2).stake_status, StakeStatus::Set);
        QCOMPARE(c.quiz.last_change()->kind, Change::Kind::Stakes);
        // One undo clears the three stakes together, and one redo brings them back.
        QVERIFY(c.quiz.undo());
        for (int i = 0; i < 3; ++i)
            QCOMPARE(c.quiz.team(i).stake_status, StakeStatus::Cleared);
        QVERIFY(c.quiz.redo());
        QCOMPARE(c.quiz.team(0).wager, Score{120});

        QStringList told;
        for (const HistoryEvent& e : c.history.events()) {
            const QString key = key_of(e);
            // Keeps the stakes and the undo steps; the score and mode changes of the setup would
            // only lengthen the list. A team of -1 marks an event that belongs to no single team.
            if (key.startsWith("stake") || key == "undo" || key == "redo")
                told << QStringLiteral("%1 %2 %3").arg(key).arg(e.team).arg(e.value);
        }
        QCOMPARE(told,
                 (QStringList{"stakes-asked -1 0", "stake-secret 0 300", "stake-secret 0 120",
                              "stake-secret 1 100", "stake-secret 2 0", "stakes-revealed -1 3",
                              "stake-shown 0 120", "stake-shown 1 100", "stake-shown 2 0",
                              "undo -1 0", "redo -1 0"}));
        // The undo had marked the revealed stakes as undone, and the redo must have taken that
        // mark away again.
        for (int i = 0; i < c.history.events().size(); ++i)
            if (c.history.events()[i].kind == HistoryEvent::Kind::StakeShown)
                QVERIFY(!c.history.events()[i].undone);

        // The request belongs to the mode it was asked in.
        QVERIFY(c.quiz.ask_stakes());
        c.quiz.toggle_mode();
        QVERIFY(!stakes.asking());
    }
};

// Nothing here needs a window, so the test runs on a QCoreApplication and needs no display. The
// moc file is included below because the test class, with its Q_OBJECT, is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(AnswerRoundTest)
#include "test_answer_round.moc"
