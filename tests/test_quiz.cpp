// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"
#include "quiz/whole_number.h"
#include "support/fake_clock.h"
#include "support/question_files.h"

#include <QLocale>
#include <QSignalSpy>
#include <QtTest>
#include <clocale>
#include <limits>
#include <string>
#include <variant>

namespace {

// One operator action on a team, as the control panel hands it to the quiz. A dialog the
// operator cancels calls nothing, so it has no step.
struct Switch {};
// The steps without data are told apart by their type alone. The team they act on is the argument
// of run(), not part of the step.
struct Right {};
struct Wrong {};
// The amount may be negative or lie beyond the limit. The quiz holds it to the range from
// -SCORE_LIMIT to SCORE_LIMIT.
struct Stake {
    Score amount;
};
// The amount is the new score, not a difference: Edit{75} leaves 75 whatever the score was before.
struct Edit {
    Score amount;
};
using Step = std::variant<Switch, Right, Wrong, Stake, Edit>;
using Steps = QList<Step>;

// Inherits the call operator of each lambda and puts them into one overload set, from which
// std::visit picks by the type held. A variant alternative that no lambda takes is a compile
// error, so a new step cannot be forgotten in run() or apply().
template <class... Fs> struct Overloaded : Fs... {
    using Fs::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang 14).
template <class... Fs> Overloaded(Fs...) -> Overloaded<Fs...>;

// Runs the steps on one team and returns how many judgements the quiz refused: each of them
// brings the "Input taruhan dulu!" warning on the control panel.
int run(Quiz& quiz, int team, const Steps& steps)
{
    // process_answer() returns false when it refuses, and each refusal adds 1. Edit{40}, Right,
    // Wrong in the wager mode without a stake gives 2, because the edit is not a judgement.
    int refused = 0;
    for (const Step& step : steps)
        std::visit(Overloaded{
                       [&](Switch) { quiz.toggle_mode(); },
                       [&](Right) { refused += quiz.process_answer(team, true) ? 0 : 1; },
                       [&](Wrong) { refused += quiz.process_answer(team, false) ? 0 : 1; },
                       [&](Stake s) { quiz.set_wager(team, s.amount); },
                       [&](Edit e) { quiz.set_score(team, e.amount); },
                   },
                   step);
    return refused;
}

// The buzzers as the program has them with no phone joined: a desk that decides at once and
// tells the quiz. press() takes a time in milliseconds from the desk's start.
struct Buzzers {
    // The quiz has to outlive this object, as the desk works on it by reference. Declaring the
    // Buzzers after the Quiz in a test gives that order.
    explicit Buzzers(Quiz& quiz)
        : desk(quiz, clock)
    {
    }
    void press(int team, int at_ms = 0)
    {
        // The clock moves forward only. After a press at 500 ms, a press at 470 leaves the clock
        // at 500 and reaches the desk with a time 30 ms in the past, which is how a source with a
        // slow clock is played.
        const PressTime at = zero + std::chrono::milliseconds(at_ms);
        if (at > clock.now()) clock.advance(at - clock.now());
        desk.press(team, at);
    }
    // The three members depend on their order: zero is read from the clock, and the desk is handed
    // the clock. On destruction the desk goes first, while its clock still exists.
    FakeScheduler clock;
    const PressTime zero = clock.now();
    BuzzerDesk desk;
};

// The buzzers' side: a team's key, or the reset.
struct Buzz {
    // The index counts from 0, and the rows also use values outside the teams, such as -1 and 3,
    // to see them ignored.
    int team;
};
// Serves both kinds of press list. It has no time of its own, so a reset in a timed list leaves
// the clock where the last press put it.
struct Reset {};
using Press = std::variant<Buzz, Reset>;
using Presses = QList<Press>;

// Operator actions on any team, and undo and redo.
struct Judge {
    int team;
    bool right;
};
// The value is the score to arrive at, so the history has to work out the difference itself.
struct EditScore {
    int team;
    Score to;
};
// A second stake for the same team replaces the first, and each entry is a step of its own in the
// history.
struct EnterStake {
    int team;
    Score to;
};
struct SwitchMode {};
// Neither undo nor redo names a team: they take whatever step is next in the quiz's single
// history.
struct Undo {};
struct Redo {};
// "Update Teks" with what the entry holds.
struct TypeCaption {
    // Just the pointer is kept, so the text has to outlive the action. The rows use string
    // literals, which do.
    const char* typed;
};
using Action = std::variant<Judge, EditScore, EnterStake, SwitchMode, Undo, Redo, TypeCaption>;
using Actions = QList<Action>;

// The results of process_answer(), undo() and redo() are dropped here on purpose of brevity in the
// rows: a refusal or a step not taken shows in the standings and the history compared afterwards.
void apply(Quiz& quiz, const Action& action)
{
    std::visit(Overloaded{
                   [&](Judge j) { quiz.process_answer(j.team, j.right); },
                   [&](EditScore e) { quiz.set_score(e.team, e.to); },
                   [&](EnterStake e) { quiz.set_wager(e.team, e.to); },
                   [&](SwitchMode) { quiz.toggle_mode(); },
                   [&](Undo) { quiz.undo(); },
                   [&](Redo) { quiz.redo(); },
                   [&](TypeCaption t) { quiz.update_info_text(QString::fromUtf8(t.typed)); },
               },
               action);
}

// A press at a time, in milliseconds from an arbitrary start.
struct TimedPress {
    // The time may be lower than that of the press before it, since the list order is the order of
    // arrival and the time is what the source claims.
    int team;
    int ms;
};
using TimedPresses = QList<std::variant<TimedPress, Reset>>;

// The question buttons: TAMPILKAN SOAL, LIHAT JAWABAN, SEMBUNYIKAN.
enum class Reveal { ShowQuestion, ShowAnswer, Hide };
using Reveals = QList<Reveal>;

// The numbers handed to make_team() start at 1 while the quiz's indexes start at 0. A row that
// speaks of team 3 therefore presses index 2.
QList<Team> teams_named(const QStringList& names)
{
    QList<Team> teams;
    for (int i = 0; i < names.size(); ++i)
        teams << make_team(i + 1, names[i]);
    return teams;
}

// The cues the sound room plays, by file name.
const QString correct = QStringLiteral("correct.wav");
const QString wrong = QStringLiteral("wrong.wav");
// One file serves three events: the mode switch, the question being shown and the answer being
// shown.
const QString switched = QStringLiteral("switch.wav");
const QString buzzer = QStringLiteral("buzzer.wav");

// What the hall sees and hears, taken from the quiz's signals alone, as the windows and the
// sound room take it: the cues by file name, each team's score and stake as its labels would
// show them, the caption, the mode and who buzzed in.
class Hall {
public:
    // The start values are copied from the quiz once, and from then on only signals change them.
    // Cues from before the construction are not heard, so a test builds its Hall after the
    // preparation and before the actions it checks.
    explicit Hall(Quiz& quiz)
        : teams(quiz.teams())
        , caption(quiz.caption())
        , wagering(quiz.wagering_mode())
    {
        // Makes a slot that adds one fixed file name. The name is captured by value, because the
        // slot lives on long after cue() has returned.
        const auto cue = [this](const QString& file) { return [this, file] { cues << file; }; };
        // context_ is the receiver of each connection, so they are all cut when the Hall goes. The
        // quiz may then live on without its signals reaching lists that no longer exist.
        QObject::connect(&quiz, &Quiz::answerJudged, &context_,
                         [this](int, bool is_correct) { cues << (is_correct ? correct : wrong); });
        QObject::connect(&quiz, &Quiz::modeToggled, &context_, cue(switched));
        QObject::connect(&quiz, &Quiz::questionShown, &context_, cue(switched));
        QObject::connect(&quiz, &Quiz::answerShown, &context_, cue(switched));
        // The cue and the team are noted in the same slot, so the number of buzzer cues can be
        // held against the number of buzzes.
        QObject::connect(&quiz, &Quiz::buzzedIn, &context_, [this](int team) {
            cues << buzzer;
            buzzes << team;
        });
        // This signal brings the new score with it, and the value kept is the one sent. A wrong
        // value in the signal shows up even when the quiz itself has the right score.
        QObject::connect(&quiz, &Quiz::scoreChanged, &context_,
                         [this](int team, Score score) { teams[team].score = score; });
        // The signal names just the team, so the stake is read back from the quiz. The quiz
        // therefore has to store both the wager and its status before it emits.
        QObject::connect(&quiz, &Quiz::stakeChanged, &context_, [this, &quiz](int team) {
            teams[team].wager = quiz.team(team).wager;
            teams[team].stake_status = quiz.team(team).stake_status;
        });
        // Whether the mode was ever switched is not part of the signal either, and has to be up to
        // date in the quiz by the time it is emitted.
        QObject::connect(&quiz, &Quiz::modeChanged, &context_, [this, &quiz](bool now) {
            wagering = now;
            mode_switched = quiz.mode_switched();
        });
        QObject::connect(&quiz, &Quiz::captionChanged, &context_,
                         [this](const QString& now) { caption = now; });
    }
    // The connected lambdas hold this, so a copy would get no signals of its own.
    Hall(const Hall&) = delete;
    Hall& operator=(const Hall&) = delete;

    QStringList cues;
    QList<int> buzzes;
    QList<Team> teams;
    QString caption;
    bool wagering;
    // Unlike the mode, this is not read from the quiz at the start. A Hall built after a switch
    // keeps false until the next modeChanged.
    bool mode_switched = false;

private:
    // Declared last and so destroyed first: the connections are gone before the lists they write
    // to.
    QObject context_;
};

// The switch has no default, so a compiler can warn when a new status is left out. The question
// mark is reached just by a value outside the four.
const char* stake_word(StakeStatus stake)
{
    switch (stake) {
    case StakeStatus::Untouched:
        return "untouched";
    case StakeStatus::Set:
        return "set";
    case StakeStatus::Used:
        return "used";
    case StakeStatus::Cleared:
        return "cleared";
    }
    return "?";
}

// The mode, then each team's score and stake, on one line that a failure prints whole.
QString standings_line(bool wagering, bool switched, const QList<Team>& teams)
{
    // A team's part is its score, its stake's status and its wager. A stake of 200 for the last of
    // three teams reads "wager, switched | 0 cleared 0 | 0 cleared 0 | 0 set 200". The same
    // function writes the quiz's line and the Hall's, so the two can be compared as strings.
    QStringList parts{QString::fromLatin1(wagering ? "wager" : "ordinary") +
                      QString::fromLatin1(switched ? ", switched" : "")};
    for (const Team& t : teams)
        parts
            << QStringLiteral("%1 %2 %3").arg(t.score).arg(stake_word(t.stake_status)).arg(t.wager);
    return parts.join(QStringLiteral(" | "));
}

// Puts a step of the history into words for the rows. No step at all gives an empty string, so an
// empty expectation means nothing to undo, or nothing to redo.
QString change_line(const Quiz& quiz, const std::optional<Change>& last)
{
    if (!last) return {};
    switch (last->kind) {
    case Change::Kind::Mode:
        return QStringLiteral("mode");
    case Change::Kind::Round:
        return QStringLiteral("round %1 right").arg(last->value);
    case Change::Kind::Stakes:
        return QStringLiteral("stakes %1").arg(last->value);
    case Change::Kind::Stake:
        return QStringLiteral("%1 stake %2").arg(quiz.team(last->team).name).arg(last->value);
    // An edit is shown by its two ends. The score before it is value less delta: from -50 to 75
    // the delta is 125, and 75 - 125 gives back -50.
    case Change::Kind::Edit:
        return QStringLiteral("%1 %2 -> %3")
            .arg(quiz.team(last->team).name)
            .arg(last->value - last->delta)
            .arg(last->value);
    case Change::Kind::Score:
        break;
    }
    // The form of a judgement: what it added, then the score it led to. A wrong answer at 0 is
    // "Alfa -50 = -50".
    return QStringLiteral("%1 %2 = %3")
        .arg(quiz.team(last->team).name)
        .arg(last->delta)
        .arg(last->value);
}

} // namespace

// Columns of test data travel through Qt's meta-type system, so each type of ours used in one has
// to be declared first. The macro specialises a template of Qt's, which is not possible inside the
// unnamed namespace above.
Q_DECLARE_METATYPE(Steps)
Q_DECLARE_METATYPE(Actions)
Q_DECLARE_METATYPE(TimedPresses)
Q_DECLARE_METATYPE(Presses)
Q_DECLARE_METATYPE(Reveals)
Q_DECLARE_METATYPE(StakeStatus)

class QuizTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the mode to start in and the steps for one team, then what must come of them:
    // score, wager left, status of the stake, cues in order and number of refusals.
    void judgements_data()
    {
        QTest::addColumn<bool>("wagering");
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<Score>("score");
        QTest::addColumn<Score>("wager");
        QTest::addColumn<StakeStatus>("stake");
        QTest::addColumn<QStringList>("cues");
        QTest::addColumn<int>("refusals");

        const bool ordinary = false;
        const bool wager = true;
        const Score limit = SCORE_LIMIT;
        // The largest value the type holds. Adding 100 to it would overflow, so the rows with it
        // show that an entry is cut to the limit before any judgement counts on it.
        const Score beyond = std::numeric_limits<Score>::max();
        const auto untouched = StakeStatus::Untouched;
        const auto set = StakeStatus::Set;
        const auto used = StakeStatus::Used;
        const auto cleared = StakeStatus::Cleared;

        QTest::newRow("a right answer in the ordinary mode adds 100")
            << ordinary << Steps{Right{}} << Score{100} << Score{0} << untouched
            << QStringList{correct} << 0;
        // There is no floor at 0: the score simply goes on to 0 - 50.
        QTest::newRow("a wrong answer at 0 goes down to -50")
            << ordinary << Steps{Wrong{}} << Score{-50} << Score{0} << untouched
            << QStringList{wrong} << 0;
        QTest::newRow("three right answers make 300")
            << ordinary << Steps{Right{}, Right{}, Right{}} << Score{300} << Score{0} << untouched
            << QStringList{correct, correct, correct} << 0;
        QTest::newRow("wrong answers keep going below zero")
            << ordinary << Steps{Wrong{}, Wrong{}, Wrong{}} << Score{-150} << Score{0} << untouched
            << QStringList{wrong, wrong, wrong} << 0;
        QTest::newRow("a right answer climbs from a negative score")
            << ordinary << Steps{Edit{-120}, Right{}} << Score{-20} << Score{0} << untouched
            << QStringList{correct} << 0;
        QTest::newRow("a stake of 200 judged right adds 200 and is used up")
            << wager << Steps{Stake{200}, Right{}} << Score{200} << Score{0} << used
            << QStringList{correct} << 0;
        // A cancelled second stake dialog calls nothing, so this is also the row for "the stake
        // already set is kept".
        QTest::newRow("a stake of 200 judged wrong takes 200")
            << wager << Steps{Stake{200}, Wrong{}} << Score{-200} << Score{0} << used
            << QStringList{wrong} << 0;
        // The stake is added with its sign: 0 + (-30) is -30. The cue follows the judgement and
        // not the direction in which the score moves.
        QTest::newRow("a stake of -30 judged right lowers the score and still sounds right")
            << wager << Steps{Stake{-30}, Right{}} << Score{-30} << Score{0} << used
            << QStringList{correct} << 0;
        // Here the stake is taken away: 0 - (-30) is 30.
        QTest::newRow("a stake of -30 judged wrong raises the score")
            << wager << Steps{Stake{-30}, Wrong{}} << Score{30} << Score{0} << used
            << QStringList{wrong} << 0;
        // A status of set is not enough for a judgement: the amount has to differ from 0. The
        // refusal changes nothing, so the status stays set and no cue is heard.
        QTest::newRow("a stake of 0 is shown but a judgement asks for a stake first")
            << wager << Steps{Stake{0}, Right{}} << Score{0} << Score{0} << set << QStringList{}
            << 1;
        // The first judgement takes the stake down to 0 and marks it used. The second finds
        // nothing to play for, which leaves 200 and a single cue.
        QTest::newRow("a second judgement after the stake was used is refused")
            << wager << Steps{Stake{200}, Right{}, Right{}} << Score{200} << Score{0} << used
            << QStringList{correct} << 1;
        // The status is cleared and not untouched, because the switch into the wager mode cleared
        // it before the first step. The edited 40 survives both refusals.
        QTest::newRow("neither judgement counts in the wager mode without a stake")
            << wager << Steps{Edit{40}, Right{}, Wrong{}} << Score{40} << Score{0} << cleared
            << QStringList{} << 2;
        // Stakes do not add up: the judgement is worth 50, not 250.
        QTest::newRow("a new stake replaces the old one")
            << wager << Steps{Stake{200}, Stake{50}, Right{}} << Score{50} << Score{0} << used
            << QStringList{correct} << 0;
        QTest::newRow("a stake waits for its judgement")
            << wager << Steps{Stake{200}} << Score{0} << Score{200} << set << QStringList{} << 0;
        // The one cue in the list belongs to the right answer. The edit that follows adds none.
        QTest::newRow("Edit with 0 sets 0 silently")
            << ordinary << Steps{Right{}, Edit{0}} << Score{0} << Score{0} << untouched
            << QStringList{correct} << 0;
        QTest::newRow("Edit with 75 sets 75 silently")
            << ordinary << Steps{Edit{75}} << Score{75} << Score{0} << untouched << QStringList{}
            << 0;
        QTest::newRow("Edit in the wager mode leaves the stake alone")
            << wager << Steps{Stake{40}, Edit{75}} << Score{75} << Score{40} << set << QStringList{}
            << 0;
        // The cue is played although the score cannot move, since it answers the judgement and not
        // the change.
        QTest::newRow("a right answer at the top limit stays at the limit")
            << ordinary << Steps{Edit{limit}, Right{}} << limit << Score{0} << untouched
            << QStringList{correct} << 0;
        QTest::newRow("a wrong answer at the bottom limit stays at the limit")
            << ordinary << Steps{Edit{-limit}, Wrong{}} << -limit << Score{0} << untouched
            << QStringList{wrong} << 0;
        // The sum would be twice the limit, and it is cut back to the limit. The stake is used up
        // even though the score has not moved.
        QTest::newRow("the largest stake won at the top limit stays at the limit")
            << wager << Steps{Edit{limit}, Stake{limit}, Right{}} << limit << Score{0} << used
            << QStringList{correct} << 0;
        // Taking away a negative stake adds: limit - (-limit) is twice the limit again, so the
        // upper end has to be guarded on a wrong answer too.
        QTest::newRow("the most negative stake lost at the top limit stays at the limit")
            << wager << Steps{Edit{limit}, Stake{-limit}, Wrong{}} << limit << Score{0} << used
            << QStringList{wrong} << 0;
        // The same at the other end: -limit - limit is cut back to -limit.
        QTest::newRow("the largest stake lost at the bottom limit stays at the limit")
            << wager << Steps{Edit{-limit}, Stake{limit}, Wrong{}} << -limit << Score{0} << used
            << QStringList{wrong} << 0;
        QTest::newRow("an entry beyond the limit is held to the limit")
            << ordinary << Steps{Edit{beyond}, Right{}} << limit << Score{0} << untouched
            << QStringList{correct} << 0;
        // The cut works on both signs. With no judgement after it, the wager column shows the
        // value that was stored.
        QTest::newRow("a stake beyond the limit is held to the limit")
            << wager << Steps{Stake{-beyond}} << Score{0} << -limit << set << QStringList{} << 0;
    }

    void judgements()
    {
        QFETCH(bool, wagering);
        QFETCH(Steps, steps);
        QFETCH(Score, score);
        QFETCH(Score, wager);
        QFETCH(StakeStatus, stake);
        QFETCH(QStringList, cues);
        QFETCH(int, refusals);

        Quiz quiz;
        quiz.set_teams(teams_named({"Alpha", "Beta", "Gamma"}));
        // The switch comes before the Hall is built, so its cue is not among those compared, and
        // the Hall starts from stakes already cleared.
        if (wagering) quiz.toggle_mode();
        Hall hall(quiz);
        // The middle team of three, so that a change spilling over to either neighbour is seen
        // below.
        const int team = 1;

        // The steps run inside this comparison, so everything after it looks at their outcome.
        QCOMPARE(run(quiz, team, steps), refusals);

        QCOMPARE(quiz.team(team).score, score);
        QCOMPARE(quiz.team(team).wager, wager);
        QCOMPARE(quiz.team(team).stake_status, stake);
        // These values reached the Hall through signals alone. A change the quiz made without
        // telling anyone passes the checks above and fails here.
        QCOMPARE(hall.teams[team].score, score);
        QCOMPARE(hall.teams[team].wager, wager);
        QCOMPARE(hall.teams[team].stake_status, stake);
        QCOMPARE(hall.cues, cues);

        // Entering the wager mode clears the stakes of all teams at once, not just that of the
        // team being judged. In the ordinary mode the others keep the status they were made with.
        const StakeStatus others = wagering ? StakeStatus::Cleared : StakeStatus::Untouched;
        for (int other : {0, 2}) {
            QCOMPARE(quiz.team(other).score, Score{0});
            QCOMPARE(quiz.team(other).wager, Score{0});
            QCOMPARE(quiz.team(other).stake_status, others);
            QCOMPARE(hall.teams[other].score, Score{0});
            QCOMPARE(hall.teams[other].stake_status, others);
        }
    }

    void switching_twice_clears_the_stake_each_time()
    {
        Quiz quiz;
        quiz.set_teams(teams_named({"Alpha", "Beta"}));
        Hall hall(quiz);
        QVERIFY(!quiz.wagering_mode());
        QVERIFY(!quiz.mode_switched());
        QCOMPARE(quiz.caption(), QStringLiteral("BABAK PENYISIHAN"));
        // Looks at both teams, in the quiz and in the Hall. A comparison that fails returns from
        // this lambda and not from the test, which is still marked as failed.
        const auto expect_cleared = [&] {
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(quiz.team(i).wager, Score{0});
                QCOMPARE(quiz.team(i).stake_status, StakeStatus::Cleared);
                QCOMPARE(hall.teams[i].wager, Score{0});
                QCOMPARE(hall.teams[i].stake_status, StakeStatus::Cleared);
            }
        };

        // A switch concerns the whole quiz, so the team index handed over here has no effect.
        run(quiz, 0, {Switch{}});
        QVERIFY(quiz.wagering_mode());
        QVERIFY(quiz.mode_switched());
        QVERIFY(hall.wagering);
        QCOMPARE(quiz.caption(), QStringLiteral("BABAK PERTARUHAN"));
        QCOMPARE(hall.caption, QStringLiteral("BABAK PERTARUHAN"));
        QCOMPARE(hall.cues, QStringList{switched});
        expect_cleared();

        // Both teams get a stake, so the next switch has something to clear for each of them.
        run(quiz, 0, {Stake{200}});
        run(quiz, 1, {Stake{70}});
        hall.cues.clear();
        run(quiz, 0, {Switch{}});
        QVERIFY(!quiz.wagering_mode());
        // The flag stays on after the return to the ordinary mode: it tells that a switch has
        // taken place, not which mode is on.
        QVERIFY(quiz.mode_switched());
        QVERIFY(!hall.wagering);
        QCOMPARE(quiz.caption(), QStringLiteral("BABAK PENYISIHAN"));
        QCOMPARE(hall.caption, QStringLiteral("BABAK PENYISIHAN"));
        QCOMPARE(hall.cues, QStringList{switched});
        expect_cleared();
        // The stake is gone: in the ordinary mode "Benar" is worth the usual 100.
        QCOMPARE(run(quiz, 0, {Right{}}), 0);
        QCOMPARE(quiz.team(0).score, DEFAULT_SCORE_WIN);

        // The panel's stake button is disabled in the ordinary mode, but the quiz takes a stake.
        run(quiz, 1, {Stake{500}});
        // The stake is stored although the ordinary mode does not use it. That gives the next
        // switch, into the wager mode, a real amount to clear.
        QCOMPARE(quiz.team(1).wager, Score{500});
        hall.cues.clear();
        run(quiz, 1, {Switch{}});
        QVERIFY(quiz.wagering_mode());
        QCOMPARE(quiz.caption(), QStringLiteral("BABAK PERTARUHAN"));
        QCOMPARE(hall.cues, QStringList{switched});
        expect_cleared();
        // One refusal is the proof that the 500 did not survive the switch: had it, the answer
        // would have counted.
        QCOMPARE(run(quiz, 1, {Right{}}), 1);
        QCOMPARE(quiz.team(1).score, Score{0});
        // Switching touches no score.
        QCOMPARE(quiz.team(0).score, DEFAULT_SCORE_WIN);
        QCOMPARE(hall.teams[0].score, DEFAULT_SCORE_WIN);
    }

    void caption_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");

        QTest::newRow("words are upper-cased") << "final babak"
                                               << "FINAL BABAK";
        // One letter turns into two, so the caption grows from 6 letters to 7. Upper-casing letter
        // by letter in place could not do this.
        QTest::newRow("sharp s becomes two letters") << "straße"
                                                     << "STRASSE";
        QTest::newRow("a dotted i becomes a plain I even under a Turkish locale") << "istanbul"
                                                                                  << "ISTANBUL";
        QTest::newRow("blanks, digits and punctuation stay as typed") << "  babak 2: semi-final!? "
                                                                      << "  BABAK 2: SEMI-FINAL!? ";
        // The entity is upper-cased like any other letters, which shows that the text is not read
        // as markup on its way.
        QTest::newRow("markup is kept as typed") << "<b>x</b> &amp;"
                                                 << "<B>X</B> &AMP;";
        QTest::newRow("an empty entry empties the caption") << ""
                                                            << "";
    }

    void caption()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);

        // A QLocale made without arguments is the default one at that moment, so it has to be
        // taken before the default is changed.
        const QLocale previous;
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        // setlocale() returns a pointer that a later call may overwrite, so the name is copied
        // into a string before the next line calls it again.
        const std::string c_locale = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, "tr_TR.UTF-8"); // only where the machine has it
        // The guard puts both locales back on every way out, including the early return of a
        // failed comparison. Otherwise the tests after this one would run under Turkish rules.
        auto restore = qScopeGuard([&] {
            QLocale::setDefault(previous);
            std::setlocale(LC_ALL, c_locale.c_str());
        });

        Quiz quiz;
        quiz.set_teams(teams_named({"Alpha", "Beta"}));
        Hall hall(quiz);
        quiz.update_info_text(typed);

        QCOMPARE(quiz.caption(), shown);
        QCOMPARE(hall.caption, shown);
        QVERIFY(hall.cues.isEmpty());

        // A switch sets the caption of the new mode and does not keep the typed one, not even on
        // the way back to the mode it was typed in.
        quiz.toggle_mode();
        QCOMPARE(hall.caption, QStringLiteral("BABAK PERTARUHAN"));
        quiz.toggle_mode();
        QCOMPARE(hall.caption, QStringLiteral("BABAK PENYISIHAN"));
        QCOMPARE(quiz.caption(), QStringLiteral("BABAK PENYISIHAN"));
    }

    // lit is the index of the team holding the lock at the end, or -1 for none. buzzes lists each
    // team that got in, over all rounds of the row.
    void buzzer_lock_data()
    {
        QTest::addColumn<int>("teams");
        QTest::addColumn<Presses>("presses");
        QTest::addColumn<int>("lit");
        QTest::addColumn<QList<int>>("buzzes");

        QTest::newRow("team 3 then team 1 lights only team 3 and buzzes once")
            << 4 << Presses{Buzz{2}, Buzz{0}} << 2 << QList<int>{2};
        QTest::newRow("the same team twice buzzes once")
            << 4 << Presses{Buzz{1}, Buzz{1}} << 1 << QList<int>{1};
        // Just the second round is still lit at the end, while both rounds stay in the list of
        // buzzes.
        QTest::newRow("a reset after a buzz-in lets the next team in")
            << 4 << Presses{Buzz{1}, Reset{}, Buzz{2}} << 2 << QList<int>{1, 2};
        QTest::newRow("a reset with nothing locked lights nothing and stays silent")
            << 4 << Presses{Reset{}} << -1 << QList<int>{};
        QTest::newRow("the index just past the last team does nothing")
            << 3 << Presses{Buzz{3}} << -1 << QList<int>{};
        QTest::newRow("a negative index does nothing")
            << 3 << Presses{Buzz{-1}} << -1 << QList<int>{};
        // The bad indexes come first on purpose. Had one of them taken the lock, team 1 would be
        // refused.
        QTest::newRow("an index outside the teams does not lock the others out")
            << 3 << Presses{Buzz{3}, Buzz{-1}, Buzz{1}} << 1 << QList<int>{1};
    }

    void buzzer_lock()
    {
        QFETCH(int, teams);
        QFETCH(Presses, presses);
        QFETCH(int, lit);
        QFETCH(QList<int>, buzzes);

        Quiz quiz;
        QStringList names;
        // Teams without names are enough here, because the lock works with indexes.
        for (int i = 0; i < teams; ++i)
            names << QString();
        quiz.set_teams(teams_named(names));
        Hall hall(quiz);
        Buzzers buzzers(quiz);

        // All presses carry the same time of 0 ms, so it is the order in which they arrive that
        // decides.
        for (const Press& press : presses)
            std::visit(Overloaded{
                           [&](Buzz b) { buzzers.press(b.team); },
                           [&](Reset) { buzzers.desk.reset(); },
                       },
                       press);

        // The quiz's two answers and the desk's own have to agree. The lock counts as closed
        // exactly when some team is lit.
        QCOMPARE(quiz.buzzed_team(), lit);
        QCOMPARE(quiz.buzzer_locked(), lit >= 0);
        QCOMPARE(buzzers.desk.winner(), lit);
        QCOMPARE(hall.buzzes, buzzes);
        // One cue for each buzz that got in, and none for a refused press or a reset.
        QCOMPARE(hall.cues, QStringList(buzzes.size(), buzzer));
    }

    void a_judgement_leaves_the_buzzer_locked_until_the_reset()
    {
        Quiz quiz;
        quiz.set_teams(teams_named({"Alpha", "Beta", "Gamma"}));
        Hall hall(quiz);
        Buzzers buzzers(quiz);

        buzzers.press(1);
        QCOMPARE(run(quiz, 1, {Right{}}), 0);
        // The judgement has not opened the lock, so this press is refused and leaves neither a
        // buzz nor a cue.
        buzzers.press(2);
        QCOMPARE(quiz.buzzed_team(), 1);

        buzzers.desk.reset();
        buzzers.press(2);
        // The lists stand in brackets because the macro would take their commas as separators
        // between its own arguments.
        QCOMPARE(hall.buzzes, (QList<int>{1, 2}));
        QCOMPARE(hall.cues, (QStringList{buzzer, correct, buzzer}));
    }

    // The lock is the desk's alone: the quiz answers from it, and from nobody once it is gone.
    void the_quiz_answers_for_the_lock_from_its_desk()
    {
        Quiz quiz;
        quiz.set_teams(teams_named({"Alpha", "Beta", "Gamma"}));
        {
            // The desk lives in this inner block and is gone at its end, while the quiz goes on.
            // That is what lets the checks after the block ask a quiz without a desk.
            Buzzers buzzers(quiz);
            buzzers.press(2);
            buzzers.press(0, 7);
            QCOMPARE(quiz.buzzed_team(), 2);
            QCOMPARE(quiz.late_presses().size(), 1);
            // The delay is kept in nanoseconds, and QCOMPARE wants the same type on both sides, so
            // the 7 ms are converted.
            QCOMPARE(quiz.late_presses().first().delay, std::chrono::nanoseconds(std::chrono::milliseconds(7)));
        }
        // With no desk to ask, the quiz falls back to the values of an open lock: no team, not
        // locked, nobody late.
        QCOMPARE(quiz.buzzed_team(), -1);
        QVERIFY(!quiz.buzzer_locked());
        QVERIFY(quiz.late_presses().isEmpty());
    }

    // standings is the whole state after the row's actions. last is the step that the next undo
    // would take back and next the one that a redo would bring, both as change_line() writes them.
    void undo_and_redo_data()
    {
        QTest::addColumn<Actions>("actions");
        QTest::addColumn<QString>("standings");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::addColumn<bool>("can_undo");
        QTest::addColumn<bool>("can_redo");

        const QString start = "ordinary | 0 untouched 0 | 0 untouched 0 | 0 untouched 0";
        QTest::newRow("a judgement is undone to the score before it")
            << Actions{Judge{1, true}, Undo{}} << start << ""
            << "Beta 100 = 100" << false << true;
        QTest::newRow("an Edit is undone, and the judgement before it stays")
            << Actions{Judge{0, false}, EditScore{0, 75}, Undo{}}
            << "ordinary | -50 untouched 0 | 0 untouched 0 | 0 untouched 0"
            << "Alfa -50 = -50"
            << "Alfa -50 -> 75" << true << true;
        // Each entry is a step, so one undo leads back to the 200 and not to having no stake.
        QTest::newRow("a stake entered is undone to the stake before it")
            << Actions{SwitchMode{}, EnterStake{2, 200}, EnterStake{2, 50}, Undo{}}
            << "wager, switched | 0 cleared 0 | 0 cleared 0 | 0 set 200"
            << "Gamma stake 200"
            << "Gamma stake 50" << true << true;
        // Score and stake belong to one step: a single undo takes back the 200 points and sets the
        // stake of 200 again.
        QTest::newRow("a judgement in the wager mode is undone with the stake it used")
            << Actions{SwitchMode{}, EnterStake{1, 200}, Judge{1, true}, Undo{}}
            << "wager, switched | 0 cleared 0 | 0 set 200 | 0 cleared 0"
            << "Beta stake 200"
            << "Beta 200 = 200" << true << true;
        // The switch has to remember the stakes it wiped out, or its undo could not bring back the
        // 300.
        QTest::newRow("a mode switch is undone with the stakes it cleared")
            << Actions{SwitchMode{}, EnterStake{0, 300}, SwitchMode{}, Undo{}}
            << "wager, switched | 0 set 300 | 0 cleared 0 | 0 cleared 0"
            << "Alfa stake 300"
            << "mode" << true << true;
        // The mark that a switch took place goes as well: the line reads "ordinary" without ",
        // switched", just as at the start.
        QTest::newRow("the first mode switch undone brings back the look of the start")
            << Actions{SwitchMode{}, Undo{}} << start << ""
            << "mode" << false << true;
        // Five changes and five undos. Redo goes forward from the start again, so the step it
        // offers is the first one made, not the last one undone.
        QTest::newRow("repeated undo goes back to the start of the quiz")
            << Actions{Judge{0, true},
                       Judge{1, false},
                       EditScore{2, 500},
                       SwitchMode{},
                       EnterStake{0, 40},
                       Undo{},
                       Undo{},
                       Undo{},
                       Undo{},
                       Undo{}}
            << start << ""
            << "Alfa 100 = 100" << false << true;
        QTest::newRow("undo past the start does nothing more")
            << Actions{Judge{0, true}, Undo{}, Undo{}, Undo{}} << start << ""
            << "Alfa 100 = 100" << false << true;
        QTest::newRow("redo puts back what undo took, one step at a time")
            << Actions{Judge{0, true}, Judge{1, false}, Undo{}, Undo{}, Redo{}}
            << "ordinary | 100 untouched 0 | 0 untouched 0 | 0 untouched 0"
            << "Alfa 100 = 100"
            << "Beta -50 = -50" << true << true;
        QTest::newRow("redo past the end does nothing more")
            << Actions{Judge{0, true}, Undo{}, Redo{}, Redo{}}
            << "ordinary | 100 untouched 0 | 0 untouched 0 | 0 untouched 0"
            << "Alfa 100 = 100"
            << "" << true << false;
        QTest::newRow("redo of a mode switch clears the stakes again")
            << Actions{SwitchMode{}, EnterStake{0, 300}, SwitchMode{}, Undo{}, Redo{}}
            << "ordinary, switched | 0 cleared 0 | 0 cleared 0 | 0 cleared 0"
            << "mode"
            << "" << true << false;
        // The new judgement replaces the undone one as the latest step. The redo at the end finds
        // nothing, so Alfa stays at 100 and does not reach 200.
        QTest::newRow("a new change drops what could be redone")
            << Actions{Judge{0, true}, Judge{0, true}, Undo{}, Judge{1, false}, Redo{}}
            << "ordinary | 100 untouched 0 | -50 untouched 0 | 0 untouched 0"
            << "Beta -50 = -50"
            << "" << true << false;
        // The refused judgement is not a step, so the undo reaches past it and takes back the
        // switch.
        QTest::newRow("a refused judgement leaves nothing to undo")
            << Actions{SwitchMode{}, Judge{0, true}, Undo{}} << start << ""
            << "mode" << false << true;
        // The second edit moves nothing and is not recorded. One undo is therefore enough to get
        // from 100 back to 0.
        QTest::newRow("an Edit to the score it had leaves nothing to undo")
            << Actions{EditScore{0, 100}, EditScore{0, 100}, Undo{}} << start << ""
            << "Alfa 0 -> 100" << false << true;
        // The judgement is heard but changes no value, so the undo goes straight to the edit that
        // set the limit.
        QTest::newRow("a judgement at the limit that moves nothing leaves nothing to undo")
            << Actions{EditScore{0, SCORE_LIMIT}, Judge{0, true}, Undo{}} << start << ""
            << "Alfa 0 -> 999999999999999" << false << true;
    }

    void undo_and_redo()
    {
        QFETCH(Actions, actions);
        QFETCH(QString, standings);
        QFETCH(QString, last);
        QFETCH(QString, next);
        QFETCH(bool, can_undo);
        QFETCH(bool, can_redo);

        Quiz quiz;
        quiz.set_teams(teams_named({"Alfa", "Beta", "Gamma"}));
        Hall hall(quiz);
        for (const Action& action : actions) {
            // Other actions may add cues, so the list is noted before each one and compared just
            // after an undo or a redo.
            const QStringList cues_before = hall.cues;
            apply(quiz, action);
            // Undo and redo are silent.
            if (std::holds_alternative<Undo>(action) || std::holds_alternative<Redo>(action))
                QCOMPARE(hall.cues, cues_before);
        }

        QCOMPARE(standings_line(quiz.wagering_mode(), quiz.mode_switched(), quiz.teams()),
                 standings);
        // What the windows were told adds up to the same.
        QCOMPARE(standings_line(hall.wagering, hall.mode_switched, hall.teams), standings);
        QCOMPARE(change_line(quiz, quiz.last_change()), last);
        QCOMPARE(change_line(quiz, quiz.redo_change()), next);
        QCOMPARE(quiz.can_undo(), can_undo);
        QCOMPARE(quiz.can_redo(), can_redo);
    }

    void undo_leaves_the_question_the_reveal_the_lock_and_the_caption()
    {
        Quiz quiz;
        quiz.set_teams(teams_named({"Alfa", "Beta"}));
        quiz.set_questions(THREE);
        // The spy starts before the first change, so it counts the whole history of this test.
        QSignalSpy history(&quiz, &Quiz::historyChanged);
        quiz.process_answer(0, true);
        quiz.toggle_mode();
        quiz.next_question();
        quiz.show_question();
        quiz.show_answer();
        Buzzers buzzers(quiz);
        buzzers.press(1);
        quiz.update_info_text(QStringLiteral("final"));
        // The judgement and the switch are the two. The question step, both reveals, the buzz and
        // the typed caption are not part of the history.
        QCOMPARE(history.size(), 2);

        // The spies and the Hall are made after the preparation, so they record just what the
        // undos send.
        QSignalSpy questions(&quiz, &Quiz::questionChanged);
        QSignalSpy reveals(&quiz, &Quiz::revealChanged);
        QSignalSpy captions(&quiz, &Quiz::captionChanged);
        QSignalSpy resets(&quiz, &Quiz::buzzerReset);
        Hall hall(quiz);
        QVERIFY(quiz.undo());
        QVERIFY(quiz.undo());
        // The third undo has nothing left to take and says so by returning false.
        QVERIFY(!quiz.undo());
        QVERIFY(!quiz.wagering_mode());
        QCOMPARE(quiz.team(0).score, Score{0});
        QCOMPARE(quiz.current_q_index(), 1);
        QVERIFY(quiz.question_shown() && quiz.answer_shown());
        QCOMPARE(quiz.buzzed_team(), 1);
        // The caption was typed after the switch, so undoing the switch does not put the earlier
        // one back.
        QCOMPARE(quiz.caption(), QStringLiteral("FINAL"));
        // Counts cannot be negative, so a sum of 0 means that each of the four signals stayed
        // silent.
        QCOMPARE(questions.size() + reveals.size() + captions.size() + resets.size(), 0);
        QVERIFY(hall.cues.isEmpty());
        // Two more than before: each successful undo reports a change of the history, and the one
        // that failed reports none.
        QCOMPARE(history.size(), 4);
    }

    // The hall never reads the caption of the mode it has left: undoing a switch gives back the
    // caption it replaced, redoing it the one it set, but only while the caption is still the one
    // that the step left.
    void undoing_a_mode_switch_gives_back_its_caption_data()
    {
        // told is every caption announced, in order. It shows a caption that appeared for a moment
        // and was replaced, which the final value alone would hide.
        QTest::addColumn<Actions>("actions");
        QTest::addColumn<bool>("wagering");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("told");

        const QString ordinary = QStringLiteral("BABAK PENYISIHAN");
        const QString wager = QStringLiteral("BABAK PERTARUHAN");
        QTest::newRow("the first switch undone shows the ordinary caption again")
            << Actions{SwitchMode{}, Undo{}} << false << ordinary << QStringList{wager, ordinary};
        // What comes back is the caption the switch replaced, not the standard one of the ordinary
        // mode.
        QTest::newRow("a typed caption replaced by the switch comes back with its undo")
            << Actions{TypeCaption{"final"}, SwitchMode{}, Undo{}} << false << "FINAL"
            << QStringList{"FINAL", wager, "FINAL"};
        // There is no third entry in told: an undo that leaves the caption alone does not announce
        // it again either.
        QTest::newRow("a caption typed after the switch stays when it is undone")
            << Actions{SwitchMode{}, TypeCaption{"babak akhir"}, Undo{}} << false << "BABAK AKHIR"
            << QStringList{wager, "BABAK AKHIR"};
        QTest::newRow("redo sets the switch's caption again")
            << Actions{TypeCaption{"final"}, SwitchMode{}, Undo{}, Redo{}} << true << wager
            << QStringList{"FINAL", wager, "FINAL", wager};
        // The redo does switch the mode, but the caption is no longer the one its undo left, so
        // the typed text stays.
        QTest::newRow("a caption typed after the undo stays when it is redone")
            << Actions{SwitchMode{}, Undo{}, TypeCaption{"final"}, Redo{}} << true << "FINAL"
            << QStringList{wager, ordinary, "FINAL"};
        QTest::newRow("two switches undone one by one walk the captions back")
            << Actions{SwitchMode{}, SwitchMode{}, Undo{}, Undo{}} << false << ordinary
            << QStringList{wager, ordinary, wager, ordinary};
        // The two undos take back the judgement and the stake. The switch before them still
        // stands, and with it the wager mode and its caption.
        QTest::newRow("undoing a judgement never touches the caption")
            << Actions{SwitchMode{}, EnterStake{0, 100}, Judge{0, true}, Undo{}, Undo{}} << true
            << wager << QStringList{wager};
        // The first undo takes the stake and leaves the caption as the switch set it, so the
        // second undo still finds its own caption and replaces it.
        QTest::newRow("undoing the switch after a stake was undone still gives back the caption")
            << Actions{SwitchMode{}, EnterStake{0, 100}, Undo{}, Undo{}} << false << ordinary
            << QStringList{wager, ordinary};
    }

    void undoing_a_mode_switch_gives_back_its_caption()
    {
        QFETCH(Actions, actions);
        QFETCH(bool, wagering);
        QFETCH(QString, caption);
        QFETCH(QStringList, told);

        Quiz quiz;
        quiz.set_teams(teams_named({"Alfa", "Beta"}));
        QStringList captions;
        QObject::connect(&quiz, &Quiz::captionChanged, &quiz,
                         [&captions](const QString& now) { captions << now; });
        QSignalSpy kept(&quiz, &Quiz::snapshotChanged);
        for (const Action& action : actions)
            apply(quiz, action);
        QCOMPARE(quiz.wagering_mode(), wagering);
        QCOMPARE(quiz.caption(), caption);
        QCOMPARE(captions, told);
        // What the recovery file keeps follows.
        QCOMPARE(quiz.snapshot().caption, caption);
        // Checks that the change was announced at all, and leaves open how often.
        QVERIFY(!kept.isEmpty());
    }

    // late lists each refused team with its delay in milliseconds, counted from the press that won
    // the round.
    void late_presses_data()
    {
        QTest::addColumn<TimedPresses>("presses");
        QTest::addColumn<QString>("late");

        // The first press at 1000 wins, so 1080 and 1310 become +80 and +310. The list is not
        // sorted by team.
        QTest::newRow("refused presses are listed in the order they came, with their delays")
            << TimedPresses{TimedPress{1, 1000}, TimedPress{2, 1080}, TimedPress{0, 1310}}
            << "2 +80, 0 +310";
        // The presses at 90 and 200 come from a team already listed and do not change its delay of
        // 50.
        QTest::newRow("each team is listed once, at its first late press")
            << TimedPresses{TimedPress{1, 0}, TimedPress{2, 50}, TimedPress{2, 90},
                            TimedPress{0, 120}, TimedPress{2, 200}}
            << "2 +50, 0 +120";
        QTest::newRow("the team that buzzed in pressing again is not late")
            << TimedPresses{TimedPress{1, 0}, TimedPress{1, 40}, TimedPress{0, 60}} << "0 +60";
        QTest::newRow("a team that does not exist is not listed")
            << TimedPresses{TimedPress{1, 0}, TimedPress{3, 10}, TimedPress{-1, 20}} << "";
        // The first press to arrive has already won, so an earlier time does not take the round
        // from it. The delay is 470 - 500, which is -30.
        QTest::newRow("a press from a source whose clock is behind shows how far")
            << TimedPresses{TimedPress{1, 500}, TimedPress{0, 470}} << "0 -30";
        // The second round is won at 3000, and 3020 counts from there. Team 1, the winner of the
        // first round, can be late in the second.
        QTest::newRow("a reset empties the list, and the next round measures afresh")
            << TimedPresses{TimedPress{1, 0}, TimedPress{2, 50}, Reset{}, TimedPress{0, 3000},
                            TimedPress{1, 3020}}
            << "1 +20";
        QTest::newRow("a reset at the end leaves nothing listed")
            << TimedPresses{TimedPress{1, 0}, TimedPress{2, 50}, Reset{}} << "";
    }

    void late_presses()
    {
        QFETCH(TimedPresses, presses);
        QFETCH(QString, late);

        Quiz quiz;
        quiz.set_teams(teams_named({"Alfa", "Beta", "Gamma"}));
        Hall hall(quiz);
        QList<int> announced;
        QObject::connect(&quiz, &Quiz::latePressed, &quiz, [&](int team) { announced << team; });
        // Every late press listed in any round, the rounds a reset ended included.
        QList<int> entered;
        // A reset empties the quiz's list, so each round has to be collected before it is wiped,
        // and the last one once more after the loop.
        const auto take_listed = [&] {
            for (const Quiz::LatePress& p : quiz.late_presses())
                entered << p.team;
        };
        Buzzers buzzers(quiz);
        for (const auto& press : presses)
            std::visit(Overloaded{
                           [&](TimedPress p) { buzzers.press(p.team, p.ms); },
                           [&](Reset) {
                               take_listed();
                               buzzers.desk.reset();
                           },
                       },
                       press);
        take_listed();

        QStringList listed;
        for (const Quiz::LatePress& p : quiz.late_presses()) {
            // The cast drops fractions of a millisecond. The presses are all whole milliseconds,
            // so nothing is lost here.
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(p.delay).count();
            // A negative number brings its own minus sign, so a plus is added just from 0 upwards.
            listed << QStringLiteral("%1 %2%3").arg(p.team).arg(ms >= 0 ? "+" : "").arg(ms);
        }
        QCOMPARE(listed.join(QStringLiteral(", ")), late);
        // A late press is no buzz: one buzzer sound per round, and each listed press announced
        // once, as it was listed.
        QCOMPARE(hall.cues.count(buzzer), int(hall.buzzes.size()));
        // Equal lists mean that each listed press was announced once and in the same order, and
        // that no unlisted press was announced.
        QCOMPARE(announced, entered);
    }

    void nothing_at_stake_data()
    {
        QTest::addColumn<Actions>("actions");
        QTest::addColumn<bool>("zero");
        QTest::newRow("at the start") << Actions{} << true;
        QTest::newRow("a score in play") << Actions{Judge{0, false}} << false;
        // What counts is the present state and not the past: a score that went to 100 and was
        // edited back is at zero again.
        QTest::newRow("a score back at 0") << Actions{Judge{0, true}, EditScore{0, 0}} << true;
        QTest::newRow("a stake in play") << Actions{SwitchMode{}, EnterStake{1, 5}} << false;
        // The stake's status is set here, yet its amount is 0, and it is the amount that matters.
        QTest::newRow("a stake of 0") << Actions{SwitchMode{}, EnterStake{1, 0}} << true;
        QTest::newRow("a stake undone") << Actions{SwitchMode{}, EnterStake{1, 5}, Undo{}} << true;
    }

    void nothing_at_stake()
    {
        QFETCH(Actions, actions);
        QFETCH(bool, zero);
        Quiz quiz;
        quiz.set_teams(teams_named({"Alfa", "Beta"}));
        for (const Action& action : actions)
            apply(quiz, action);
        QCOMPARE(quiz.all_at_zero(), zero);
    }

    void counter_follows_the_cursor_and_stops_at_both_ends()
    {
        Quiz quiz;
        // The questions work without any teams, so none are set.
        quiz.set_questions(THREE);
        Hall hall(quiz);
        // Made after the bank is set, so it counts the steps alone and not the loading.
        QSignalSpy moved(&quiz, &Quiz::questionChanged);
        auto expect_at = [&](int index) {
            QCOMPARE(quiz.current_q_index(), index);
            QCOMPARE(quiz.current_question().tanya, THREE[index].tanya);
            QCOMPARE(quiz.current_question().jawab, THREE[index].jawab);
        };

        expect_at(0);
        quiz.prev_question();
        expect_at(0);
        quiz.next_question();
        expect_at(1);
        quiz.next_question();
        expect_at(2);
        quiz.next_question();
        expect_at(2);
        quiz.prev_question();
        expect_at(1);
        quiz.prev_question();
        expect_at(0);
        // The counter is repainted on each real step and on no stop at an end.
        QCOMPARE(moved.size(), 4);
        QVERIFY(hall.cues.isEmpty());
    }

    // start is an index into the three questions of THREE, so 2 is the last. At either end a step
    // in the outward direction must change nothing at all.
    void a_step_hides_the_audience_rows_only_when_it_moves_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<bool>("moves");

        QTest::newRow("Next >> in the middle hides question and answer") << 1 << true << true;
        QTest::newRow("<< Prev in the middle hides question and answer") << 1 << false << true;
        QTest::newRow("Next >> on the last question leaves the audience window alone")
            << 2 << true << false;
        QTest::newRow("<< Prev on the first question leaves the audience window alone")
            << 0 << false << false;
    }

    void a_step_hides_the_audience_rows_only_when_it_moves()
    {
        QFETCH(int, start);
        QFETCH(bool, forward);
        QFETCH(bool, moves);
        Quiz quiz;
        quiz.set_questions(THREE);
        for (int i = 0; i < start; ++i)
            quiz.next_question();
        // Both rows are shown first, so that hiding them can be seen. The Hall comes after this
        // and does not hear the cues of the two reveals.
        quiz.show_question();
        quiz.show_answer();
        Hall hall(quiz);

        forward ? quiz.next_question() : quiz.prev_question();

        // From 1 a move forward gives 2 and a move back gives 0. Where the step does not move, the
        // expected index is start itself.
        QCOMPARE(quiz.current_q_index(), start + (moves ? (forward ? 1 : -1) : 0));
        QCOMPARE(quiz.question_shown(), !moves);
        QCOMPARE(quiz.answer_shown(), !moves);
        QVERIFY(hall.cues.isEmpty());
    }

    // The expected index is the old one, or the last of the new bank if that is smaller: from 2
    // into a bank of two questions it becomes 1.
    void another_bank_keeps_the_cursor_where_it_can_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("index");
        QTest::newRow("a longer bank keeps the place") << 2 << 5 << 2;
        QTest::newRow("a bank just long enough keeps the last place") << 2 << 3 << 2;
        QTest::newRow("a shorter bank goes to its last question") << 2 << 2 << 1;
        QTest::newRow("a bank of one goes to its only question") << 1 << 1 << 0;
        QTest::newRow("the first question stays the first") << 0 << 4 << 0;
    }

    void another_bank_keeps_the_cursor_where_it_can()
    {
        QFETCH(int, start);
        QFETCH(int, size);
        QFETCH(int, index);
        Quiz quiz;
        // Teams are needed here because one of them has to buzz in before the bank is replaced.
        quiz.set_teams(teams_named({QStringLiteral("A"), QStringLiteral("B")}));
        quiz.set_questions(THREE);
        for (int i = 0; i < start; ++i)
            quiz.next_question();
        quiz.show_question();
        Buzzers buzzers(quiz);
        buzzers.press(0);
        Hall hall(quiz);
        QSignalSpy changed(&quiz, &Quiz::questionChanged);
        // The new texts differ from those in THREE, so an old question left in place would be
        // noticed.
        QList<Question> bank;
        for (int i = 1; i <= size; ++i)
            bank << Question{QStringLiteral("Soal baru %1").arg(i), QString::number(i)};

        quiz.replace_questions(bank);

        QCOMPARE(lines_of(quiz.questions()), lines_of(bank));
        QCOMPARE(quiz.current_q_index(), index);
        QCOMPARE(lines_of({quiz.current_question()}), lines_of({bank[index]}));
        // The change is announced once even when the index stays the same, since the question
        // behind that index is a new one.
        QCOMPARE(changed.size(), 1);
        // The audience keeps seeing a question, now the new one; nothing is heard, and the
        // buzzers stay as they were.
        QVERIFY(quiz.question_shown());
        QVERIFY(!quiz.answer_shown());
        QVERIFY(hall.cues.isEmpty());
        QCOMPARE(quiz.buzzed_team(), 0);
        // Steps go on in the new bank.
        quiz.next_question();
        // At index 2 a bank of five goes on to 3, while a bank of three is at its end and stays at
        // 2.
        QCOMPARE(quiz.current_q_index(), std::min(index + 1, size - 1));
    }

    void revealing_data()
    {
        QTest::addColumn<Reveals>("presses");
        QTest::addColumn<bool>("question");
        QTest::addColumn<bool>("answer");

        QTest::newRow("the question alone") << Reveals{Reveal::ShowQuestion} << true << false;
        // The two rows are independent in this direction: showing the answer does not bring up the
        // question.
        QTest::newRow("the answer before the question shows the answer line alone")
            << Reveals{Reveal::ShowAnswer} << false << true;
        QTest::newRow("the answer after the question keeps the question")
            << Reveals{Reveal::ShowQuestion, Reveal::ShowAnswer} << true << true;
        // Showing the question also takes the answer away, so the order of the two buttons
        // matters.
        QTest::newRow("the question after the answer empties the answer line")
            << Reveals{Reveal::ShowAnswer, Reveal::ShowQuestion} << true << false;
        QTest::newRow("the question twice shows it again")
            << Reveals{Reveal::ShowQuestion, Reveal::ShowQuestion} << true << false;
        QTest::newRow("hiding empties both rows")
            << Reveals{Reveal::ShowQuestion, Reveal::ShowAnswer, Reveal::Hide} << false << false;
    }

    // On the second question, so that the rows show it and not the first.
    void revealing()
    {
        QFETCH(Reveals, presses);
        QFETCH(bool, question);
        QFETCH(bool, answer);
        Quiz quiz;
        quiz.set_questions(THREE);
        quiz.next_question();
        Hall hall(quiz);

        // The expected cues are gathered along with the presses: one for each reveal, repeated
        // ones included, and none for hiding.
        QStringList cues;
        for (const Reveal press : presses) {
            switch (press) {
            case Reveal::ShowQuestion:
                quiz.show_question();
                cues << switched;
                break;
            case Reveal::ShowAnswer:
                quiz.show_answer();
                cues << switched;
                break;
            case Reveal::Hide:
                quiz.hide_all_question();
                break;
            }
        }

        QCOMPARE(quiz.question_shown(), question);
        QCOMPARE(quiz.answer_shown(), answer);
        QCOMPARE(hall.cues, cues);
        // The rows show the stored question, which revealing never changes.
        QCOMPARE(quiz.current_q_index(), 1);
        QCOMPARE(lines_of({quiz.current_question()}), lines_of({THREE[1]}));
        QCOMPARE(lines_of(quiz.questions()), lines_of(THREE));
    }

    // Every number the operator types: the countdown's length, a score, a stake, the team count.
    void whole_numbers_data()
    {
        // In the rows that are not valid the value is a filler and is not compared.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("value");

        QTest::newRow("a plain number") << "42" << true << qint64(42);
        QTest::newRow("a negative number") << "-30" << true << qint64(-30);
        QTest::newRow("an explicit plus sign") << "+7" << true << qint64(7);
        QTest::newRow("blanks around a signed number") << "  +12 " << true << qint64(12);
        QTest::newRow("tabs count as blanks") << "\t8\t" << true << qint64(8);
        QTest::newRow("leading zeros are dropped") << "007" << true << qint64(7);
        QTest::newRow("zero is a number") << "0" << true << qint64(0);
        QTest::newRow("-0 is 0") << "-0" << true << qint64(0);
        // The parser takes the whole 64-bit range. Holding a score or a stake to its limit is left
        // to the quiz.
        QTest::newRow("the largest 64-bit number")
            << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        // This number has no positive counterpart of the same type, so a parser that reads the
        // digits first and then turns the sign would overflow on it.
        QTest::newRow("the smallest 64-bit number")
            << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();

        QTest::newRow("nothing at all") << "" << false << qint64(0);
        QTest::newRow("blanks only") << "   " << false << qint64(0);
        QTest::newRow("a lone sign") << "-" << false << qint64(0);
        QTest::newRow("two signs") << "+-3" << false << qint64(0);
        QTest::newRow("a fraction") << "1.5" << false << qint64(0);
        QTest::newRow("letters") << "abc" << false << qint64(0);
        QTest::newRow("trailing letters") << "12s" << false << qint64(0);
        QTest::newRow("a blank inside") << "1 2" << false << qint64(0);
        // Blanks are dropped at the two ends and not between the sign and its digits.
        QTest::newRow("a blank after the sign") << "- 3" << false << qint64(0);
        QTest::newRow("a hexadecimal number") << "0x10" << false << qint64(0);
        QTest::newRow("an exponent") << "1e3" << false << qint64(0);
        QTest::newRow("grouping underscores") << "1_000" << false << qint64(0);
        // Unicode counts these characters as digits, so a test for digits in general would let
        // them through. Just 0 to 9 are accepted.
        QTest::newRow("digits of another script")
            << QString::fromUtf8("\u0661\u0662") << false << qint64(0);
        QTest::newRow("fullwidth digits") << QString::fromUtf8("\uff13") << false << qint64(0);
        // A number out of range is refused, not cut to the nearest value and not wrapped around.
        QTest::newRow("one past the largest 64-bit number")
            << "9223372036854775808" << false << qint64(0);
        QTest::newRow("one past the smallest 64-bit number")
            << "-9223372036854775809" << false << qint64(0);
    }

    void whole_numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qint64, value);
        const auto parsed = parse_whole_number(text);
        QCOMPARE(parsed.has_value(), valid);
        // An empty result has no value to read, so the number is compared just where one is
        // expected. The comparison above has already made sure that it is there.
        if (valid) QCOMPARE(*parsed, value);
    }
};

// The quiz, its desk and the parser need no window, so these tests run on a plain QCoreApplication
// and without a display.
QTEST_GUILESS_MAIN(QuizTest)
#include "test_quiz.moc"
