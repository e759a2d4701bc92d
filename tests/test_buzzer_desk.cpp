// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/round_trip.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"
#include "support/fake_clock.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// One event at the desk, at the time in milliseconds from the start when it reaches it: a press
// (made at made_ms), a key handled in order (dated made_ms), the reset, a new arrival bound (in
// made_ms), the buzzers opened or closed by the countdown, or the rule "Bel hanya saat waktu
// berjalan" with its false start's seconds (in made_ms).
struct Step {
    enum Kind { Press, Typed, Reset, Bound, Open, Close, OnlyWhileOpen };
    int arrives_ms;
    Kind kind;
    // Stays -1 for the reset and for a new bound, which concern no team.
    int team = -1;
    // May be negative, for a press made before the start. In a Bound step it holds the bound
    // itself.
    int made_ms = 0;
};
// A controller's button, a serial box, or a key: made when it arrives.
Step key(int at_ms, int team)
{
    return {at_ms, Step::Press, team, at_ms};
}
// A key of the operator's keyboard, handled at at_ms, that its event's time and the estimate of
// the window system's clock date at dated_ms.
Step typed(int at_ms, int team, int dated_ms)
{
    return {at_ms, Step::Typed, team, dated_ms};
}
// The countdown's START and STOP (or its end).
Step start_at(int at_ms)
{
    return {at_ms, Step::Open};
}
Step stop_at(int at_ms)
{
    return {at_ms, Step::Close};
}
Step only_while_open(int penalty_seconds)
{
    return {0, Step::OnlyWhileOpen, -1, penalty_seconds};
}
// A press handed over with whatever time its source gives.
Step claim(int arrives_ms, int team, int made_ms)
{
    return {arrives_ms, Step::Press, team, made_ms};
}
// A phone's press, pressed at pressed_ms and arriving one_way_ms later, that claims lie_ms of
// head start beyond the truth. The server hands it on as the phones do: the claim may lie before
// the arrival by at most that phone's own bound (its half round trip plus its jitter), and never
// after the arrival.
Step phone(int team, int pressed_ms, int one_way_ms, int lie_ms, int bound_ms)
{
    const int arrives = pressed_ms + one_way_ms;
    return claim(arrives, team, std::clamp(pressed_ms - lie_ms, arrives - bound_ms, arrives));
}
// The bound the server gives a phone from the trips it measured, in whole milliseconds: the
// desk's steps are whole, and the part left out only narrows the claim.
int bound_of(const QList<double>& trips)
{
    RoundTrip trip;
    for (double ms : trips)
        trip.add(ms);
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(trip.allowance()).count());
}
// Phones as the server measured them: honest ones 5 ms and 30 ms each way, and one 1 ms away that
// answers every fourth ping at once and holds the others 80 ms.
const QList<double> HONEST{10, 10.2, 10.1, 10.3, 10, 10.2, 10.1, 10.2};
const QList<double> SLOWER{60, 60.2, 60.1, 60.3, 60, 60.2, 60.1, 60.2};
const QList<double> IRREGULAR{2, 82, 82, 82, 2, 82, 82, 82};
Step reset(int at_ms)
{
    return {at_ms, Step::Reset};
}
Step bound(int at_ms, int ms)
{
    return {at_ms, Step::Bound, -1, ms};
}

} // namespace

// Lets QFETCH carry a list of steps through the test table. It specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Step>)

class BuzzerDeskTest : public QObject {
    Q_OBJECT

private slots:
    // Who wins and when the race closes: the desk waits for the slowest joined phone's bound
    // after the earliest press seen, never for a claim, and never longer than its cap.
    void the_first_finger_wins_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("winner");
        QTest::addColumn<int>("closed_at");
        QTest::addColumn<QString>("followers");
        QTest::addColumn<QList<int>>("dropped");
        QTest::addColumn<QString>("refused");

        QTest::newRow("no phone: a key buzzes at once")
            << 0 << QList<Step>{key(0, 0), key(5, 1)} << 0 << 0 << "1 +5" << QList<int>{} << "";
        QTest::newRow("no phone: of two keys in one instant the first handled wins")
            << 0 << QList<Step>{key(0, 1), key(0, 0)} << 1 << 0 << "0 +0" << QList<int>{} << "";
        QTest::newRow("fast phones joined: a lone key waits only their bound")
            << 3 << QList<Step>{key(0, 0)} << 0 << 3 << "" << QList<int>{} << "";
        QTest::newRow("a phone pressed before a key but arriving after it wins")
            << 30 << QList<Step>{key(10, 0), phone(1, 5, 20, 0, 30)} << 1 << 35 << "0 +5"
            << QList<int>{} << "";
        QTest::newRow("a key pressed before a slow phone wins, the phone follows")
            << 30 << QList<Step>{key(10, 0), phone(1, 12, 25, 0, 30)} << 0 << 40 << "1 +2"
            << QList<int>{} << "";
        QTest::newRow("a delay within the phone's jitter still counts")
            << 15 << QList<Step>{key(2, 0), phone(1, 0, 14, 0, 15)} << 1 << 15 << "0 +2"
            << QList<int>{} << "";
        QTest::newRow("a claim never closes the race: an honest slow phone 15 ms earlier wins")
            << 31 << QList<Step>{phone(0, 30, 0, 39, 1), phone(1, 15, 30, 0, 31)} << 1 << 46
            << "0 +14" << QList<int>{} << "";
        QTest::newRow("a forged head start goes no further than the forger's own bound")
            << 32 << QList<Step>{phone(0, 20, 1, 39, 2), phone(1, 5, 30, 0, 32)} << 1 << 37
            << "0 +14" << QList<int>{} << "";
        QTest::newRow("a forger who pressed first still wins, by no more than its bound")
            << 32 << QList<Step>{phone(0, 0, 1, 39, 2), phone(1, 5, 30, 0, 32)} << 0 << 31 << "1 +6"
            << QList<int>{} << "";
        // A phone irregular in its pongs: the race waits for the honest phones alone, and its
        // press counts at its arrival, whatever it claims.
        const int honest = bound_of(HONEST);
        const int slower = bound_of(SLOWER);
        const int irregular = bound_of(IRREGULAR);
        const int with_honest = std::max(honest, irregular);
        const int with_slower = std::max(slower, irregular);
        QTest::newRow("an irregular phone loses by 5 ms to an honest one, though it claims 39")
            << with_honest << QList<Step>{phone(1, 0, 5, 0, honest), phone(0, 5, 1, 39, irregular)}
            << 1 << 8 << "0 +6" << QList<int>{} << "";
        QTest::newRow("an irregular phone loses by 38 ms to an honest one, though it claims 39")
            << with_honest << QList<Step>{phone(1, 0, 5, 0, honest), phone(0, 38, 1, 39, irregular)}
            << 1 << 8 << "0 +39" << QList<int>{} << "";
        QTest::newRow("an irregular phone loses by 20 ms to a phone 25 ms slower")
            << with_slower
            << QList<Step>{phone(1, 0, 30, 0, slower), phone(0, 20, 1, 39, irregular)} << 1 << 33
            << "0 +21" << QList<int>{} << "";
        QTest::newRow("an irregular phone loses by 5 ms to a key, which waits for honest phones")
            << with_honest << QList<Step>{key(10, 1), phone(0, 15, 1, 39, irregular)} << 1 << 18
            << "0 +6" << QList<int>{} << "";
        QTest::newRow("an irregular phone that pressed 3 ms first wins")
            << with_honest << QList<Step>{phone(0, 0, 1, 0, irregular), phone(1, 3, 5, 0, honest)}
            << 0 << 9 << "1 +2" << QList<int>{} << "";
        QTest::newRow("the deadline runs from the earliest press, not from its arrival")
            << 25 << QList<Step>{phone(1, 0, 20, 0, 25)} << 1 << 25 << "" << QList<int>{} << "";
        QTest::newRow("a press that arrives after the deadline follows although made earlier")
            << 25 << QList<Step>{key(0, 0), claim(30, 1, -10)} << 0 << 25 << "1 -10" << QList<int>{}
            << "";
        QTest::newRow("a bound of 400 ms is held to 40")
            << 400 << QList<Step>{key(0, 0), key(50, 1)} << 0 << 40 << "1 +50" << QList<int>{}
            << "";
        QTest::newRow("three in one race take their places in the order they were made")
            << 10 << QList<Step>{phone(2, 0, 8, 0, 10), phone(0, 3, 2, 0, 10), key(6, 1)} << 2 << 10
            << "0 +3, 1 +6" << QList<int>{} << "";
        QTest::newRow("made at the same moment: the first to arrive wins")
            << 20 << QList<Step>{key(0, 0), claim(10, 1, 0)} << 0 << 20 << "1 +0" << QList<int>{}
            << "";
        QTest::newRow("a claim from the future counts as its arrival")
            << 40 << QList<Step>{claim(0, 1, 1000), key(5, 0)} << 1 << 40 << "0 +5" << QList<int>{}
            << "";
        QTest::newRow("followers: each team once, the winner's own press never")
            << 0 << QList<Step>{key(0, 1), key(50, 2), key(90, 2), key(120, 0), key(130, 1)} << 1
            << 0 << "2 +50, 0 +120" << QList<int>{} << "";
        QTest::newRow("a team that does not exist changes nothing")
            << 0 << QList<Step>{key(0, 3), key(1, -1), key(5, 1), key(6, 3)} << 1 << 5 << ""
            << QList<int>{} << "";
        QTest::newRow("pressed before the reset, arrived after it: dropped")
            << 40 << QList<Step>{key(0, 0), reset(100), claim(110, 1, 90), key(120, 2)} << 2 << 160
            << "" << QList<int>{1} << "1 stale";
        QTest::newRow("no phone: a controller's press a tick before the reset still counts")
            << 0 << QList<Step>{key(0, 0), reset(100), claim(100, 1, 99)} << 1 << 100 << ""
            << QList<int>{} << "";
        QTest::newRow("phones joined: a press a tick before the reset is dropped")
            << 40 << QList<Step>{key(0, 0), reset(100), claim(100, 1, 99), key(101, 2)} << 2 << 141
            << "" << QList<int>{1} << "1 stale";
        QTest::newRow("no phone: a press made well before the reset is dropped")
            << 0 << QList<Step>{key(0, 0), reset(100), claim(100, 1, 97), key(101, 2)} << 2 << 101
            << "" << QList<int>{1} << "1 stale";
        QTest::newRow("a reset within the race drops its presses")
            << 40 << QList<Step>{key(0, 0), reset(20), key(30, 1)} << 1 << 70 << "" << QList<int>{0}
            << "0 stale";
        QTest::newRow("after the last phone leaves a key buzzes at once again")
            << 30 << QList<Step>{key(0, 0), reset(100), bound(150, 0), key(160, 1)} << 1 << 160
            << "" << QList<int>{} << "";
        QTest::newRow("the last phone leaving decides an open race at once")
            << 30 << QList<Step>{key(0, 0), bound(10, 0)} << 0 << 10 << "" << QList<int>{} << "";
        QTest::newRow("a slower phone measured during a race makes it wait for that phone")
            << 5 << QList<Step>{key(0, 0), bound(2, 30), phone(1, -1, 25, 0, 30)} << 1 << 29
            << "0 +1" << QList<int>{} << "";

        // The keys come in the order they were made, Space and the buttons' clicks among them.
        QTest::newRow("no phone: a key handled after Space counts, though dated before it")
            << 0 << QList<Step>{key(0, 0), reset(100), typed(100, 1, 90)} << 1 << 100 << ""
            << QList<int>{} << "";
        QTest::newRow("phones joined: the key after Space counts, a phone dated so is dropped")
            << 40 << QList<Step>{key(0, 0), reset(100), claim(101, 2, 95), typed(102, 1, 95)} << 1
            << 135 << "" << QList<int>{2} << "2 stale";
        QTest::newRow("a key dated before Space still follows the winner")
            << 0 << QList<Step>{key(0, 0), reset(100), key(101, 2), typed(102, 1, 60)} << 2 << 101
            << "1 -41" << QList<int>{} << "";

        // "Bel hanya saat waktu berjalan": a press made while the buzzers are closed is a false
        // start, each time; a press refused for any reason is listed with why.
        QTest::newRow("closed: a false start, then its team serves its time after START")
            << 0
            << QList<Step>{only_while_open(3), key(0, 1), start_at(100), key(200, 1), key(300, 0)}
            << 0 << 300 << "" << QList<int>{} << "1 early, 1 penalty";
        QTest::newRow("a second false start four seconds after the first is one more")
            << 0 << QList<Step>{only_while_open(3), key(0, 1),    key(4000, 1),
                                start_at(5000),     key(5100, 0), key(5200, 1)}
            << 0 << 5100 << "" << QList<int>{} << "1 early×2, 1 penalty";
        QTest::newRow("pressed again within its time: refused for it, no new false start")
            << 0
            << QList<Step>{only_while_open(3), key(0, 1), key(1000, 1), start_at(3500),
                           key(3600, 1)}
            << 1 << 3600 << "" << QList<int>{} << "1 early, 1 penalty";
        QTest::newRow("no false start's time: every press while closed is one, none blocks")
            << 0 << QList<Step>{only_while_open(0), key(0, 1),     key(10, 1),
                                key(20, 1),         start_at(100), key(150, 1)}
            << 1 << 150 << "" << QList<int>{} << "1 early×3";
        QTest::newRow("a press just before START is a false start, one just after it wins")
            << 0 << QList<Step>{only_while_open(3), key(99, 1), start_at(100), key(101, 0)} << 0
            << 101 << "" << QList<int>{} << "1 early";
        QTest::newRow("no phone: a press made before START, arriving after the winner, is early")
            << 0 << QList<Step>{only_while_open(3), start_at(100), key(101, 0), claim(105, 1, 95)}
            << 0 << 101 << "" << QList<int>{} << "1 early";
        QTest::newRow("no phone: a controller's press a tick before START counts")
            << 0 << QList<Step>{only_while_open(3), start_at(100), claim(100, 1, 99)} << 1 << 100
            << "" << QList<int>{} << "";
        QTest::newRow("a phone pressed before START never beats a key pressed after it")
            << 30
            << QList<Step>{only_while_open(3), start_at(100), phone(1, 90, 20, 0, 30),
                           typed(115, 0, 115)}
            << 0 << 145 << "" << QList<int>{} << "1 early";
        QTest::newRow("a phone pressed before STOP, arriving after it, counts")
            << 30
            << QList<Step>{only_while_open(3), start_at(0), stop_at(100), phone(1, 95, 20, 0, 30)}
            << 1 << 125 << "" << QList<int>{} << "";
        QTest::newRow("a key handled after STOP is early, though dated before it")
            << 0 << QList<Step>{only_while_open(3), start_at(0), stop_at(100), typed(101, 0, 95)}
            << -1 << -1 << "" << QList<int>{} << "0 early";
        QTest::newRow("a key handled after START counts, though dated before it")
            << 0 << QList<Step>{only_while_open(3), start_at(100), typed(101, 0, 90)} << 0 << 101
            << "" << QList<int>{} << "";
        QTest::newRow("after the winner, presses follow whatever the countdown does")
            << 0 << QList<Step>{only_while_open(3), start_at(0), key(10, 0),
                                stop_at(20),        key(30, 1),  typed(40, 2, 40)}
            << 0 << 10 << "1 +20, 2 +30" << QList<int>{} << "";
        QTest::newRow("the rule off: the countdown does not matter")
            << 0 << QList<Step>{start_at(0), stop_at(10), key(20, 1)} << 1 << 20 << ""
            << QList<int>{} << "";
    }
    void the_first_finger_wins()
    {
        QFETCH(int, bound);
        QFETCH(QList<Step>, steps);
        QFETCH(int, winner);
        QFETCH(int, closed_at);
        QFETCH(QString, followers);
        QFETCH(QList<int>, dropped);
        QFETCH(QString, refused);

        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {}), make_team(3, {})});
        FakeScheduler clock;
        const auto start = clock.now();
        auto ms_since_start = [&] {
            return int(
                std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count());
        };
        BuzzerDesk desk(quiz, clock);
        desk.set_arrival_bound(std::chrono::milliseconds(bound));
        int locked_team = -1;
        int locked_at = -1;
        QList<int> seen_dropped;
        connect(&desk, &BuzzerDesk::locked, &desk, [&](int team) {
            locked_team = team;
            locked_at = ms_since_start();
        });
        connect(&desk, &BuzzerDesk::dropped, &desk,
                [&](int team, PressTime) { seen_dropped << team; });

        std::stable_sort(steps.begin(), steps.end(),
                         [](const Step& a, const Step& b) { return a.arrives_ms < b.arrives_ms; });
        for (const Step& step : steps) {
            clock.advance(std::chrono::milliseconds(step.arrives_ms - ms_since_start()));
            switch (step.kind) {
            case Step::Press:
                desk.press(step.team, start + std::chrono::milliseconds(step.made_ms));
                break;
            case Step::Typed:
                desk.press(step.team, start + std::chrono::milliseconds(step.made_ms),
                           BuzzerDesk::Arrival::InOrder);
                break;
            case Step::Open:
            case Step::Close:
                desk.set_open(step.kind == Step::Open);
                break;
            case Step::OnlyWhileOpen: {
                ContestRules rules;
                rules.buzz_only_while_running = true;
                rules.false_start_seconds = step.made_ms;
                quiz.set_rules(rules);
                break;
            }
            case Step::Reset:
                desk.reset();
                locked_team = -1;
                locked_at = -1;
                break;
            case Step::Bound:
                desk.set_arrival_bound(std::chrono::milliseconds(step.made_ms));
                break;
            }
        }
        clock.advance(1s);

        QStringList listed;
        for (const Quiz::LatePress& p : quiz.late_presses()) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(p.delay).count();
            listed << QStringLiteral("%1 %2%3").arg(p.team).arg(ms >= 0 ? "+" : "").arg(ms);
        }
        QCOMPARE(locked_team, winner);
        QCOMPARE(locked_at, closed_at);
        QCOMPARE(desk.winner(), winner);
        QCOMPARE(quiz.buzzed_team(), winner);
        QCOMPARE(listed.join(QStringLiteral(", ")), followers);
        QCOMPARE(seen_dropped, dropped);
        QStringList told;
        static const QStringList why{"early", "penalty", "out", "stale"};
        for (const Quiz::RefusedPress& r : quiz.refused_presses())
            told << QStringLiteral("%1 %2%3")
                        .arg(r.team)
                        .arg(why[int(r.why)])
                        .arg(r.times > 1 ? QStringLiteral("×%1").arg(r.times) : QString());
        QCOMPARE(told.join(QStringLiteral(", ")), refused);
        QVERIFY(!desk.deciding());
    }

    // Every press that is not dropped is placed once, the winner first, each at the time it
    // was made; the followers' delays are measured from the winner's press, not its arrival.
    void each_press_is_placed_at_its_own_time()
    {
        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {}), make_team(3, {})});
        FakeScheduler clock;
        BuzzerDesk desk(quiz, clock);
        desk.set_arrival_bound(30ms);
        QList<std::pair<int, PressTime>> placed;
        connect(&desk, &BuzzerDesk::placed, &desk, [&](int team, PressTime at) {
            placed.append({team, at});
        });
        QSignalSpy buzzed(&quiz, &Quiz::buzzedIn);
        const auto start = clock.now();
        desk.press(0, start);
        clock.advance(20ms);
        // Arrives second but was made first. The deadline moves from 30 to -5 + 30 = 25, still
        // ahead of the clock at 20, so nothing is decided yet.
        desk.press(1, start - 5ms);
        QVERIFY(desk.deciding());
        QCOMPARE(desk.deadline(), start + 25ms);
        QCOMPARE(buzzed.size(), 0);
        // Takes the clock to 30, past the deadline, so team 1 has won before the next two presses
        // come.
        clock.advance(10ms);
        desk.press(2, start + 28ms);
        desk.press(0, start + 29ms);
        // The winner stands before team 0 although its press arrived later. The last entry is a
        // second press of team 0: it is placed again, yet the quiz keeps two late presses, not
        // three.
        QCOMPARE(placed, (QList<std::pair<int, PressTime>>{
                             {1, start - 5ms}, {0, start}, {2, start + 28ms}, {0, start + 29ms}}));
        QCOMPARE(buzzed.size(), 1);
        QCOMPARE(quiz.late_presses().size(), 2);
        QCOMPARE(quiz.late_presses()[0].delay, std::chrono::nanoseconds(5ms));
        // Made at 28 against the winner's -5, so 33 ms.
        QCOMPARE(quiz.late_presses()[1].delay, std::chrono::nanoseconds(33ms));
    }

    // Space runs in full every time: the quiz and the phones hear it even with nothing locked,
    // and after it every buzzer is ready again.
    void a_reset_reopens_every_buzzer()
    {
        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {})});
        FakeScheduler clock;
        BuzzerDesk desk(quiz, clock);
        QSignalSpy reopened(&desk, &BuzzerDesk::reopened);
        QSignalSpy cleared(&quiz, &Quiz::buzzerReset);
        // Nothing is locked yet, and still both signals must come.
        desk.reset();
        QCOMPARE(reopened.size(), 1);
        QCOMPARE(cleared.size(), 1);
        // The desk starts with a bound of zero, so this press locks at once, with no need to
        // advance the clock.
        desk.press(1, clock.now());
        QVERIFY(desk.is_locked());
        QCOMPARE(desk.winner(), 1);
        clock.advance(10ms);
        desk.reset();
        QVERIFY(!desk.is_locked());
        QVERIFY(!quiz.buzzer_locked());
        QVERIFY(quiz.late_presses().isEmpty());
        QCOMPARE(reopened.size(), 2);
        QCOMPARE(cleared.size(), 2);
        desk.press(0, clock.now());
        QCOMPARE(quiz.buzzed_team(), 0);
    }

    // Telling a hall of phones of the reset takes a moment; a press made in it was made while
    // that phone still showed the lock, and belongs to the race that is over.
    void a_press_made_while_the_reset_is_told_is_dropped()
    {
        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {})});
        FakeScheduler clock;
        BuzzerDesk desk(quiz, clock);
        desk.set_arrival_bound(20ms);
        const auto start = clock.now();
        // Stands in for a slow announcement: the clock moves 3 ms inside reset(), between the
        // start and the end of the call.
        connect(&desk, &BuzzerDesk::reopened, &desk, [&] { clock.advance(3ms); });
        QSignalSpy dropped(&desk, &BuzzerDesk::dropped);
        desk.reset();
        desk.press(1, start + 2ms);
        QCOMPARE(dropped.size(), 1);
        // Made exactly when the reset ended, which is just late enough to count: 2 ms is dropped,
        // 3 ms is not.
        desk.press(0, start + 3ms);
        clock.advance(1s);
        QCOMPARE(quiz.buzzed_team(), 0);
        QCOMPARE(dropped.size(), 1);
    }

    void the_bound_stays_within_its_limits()
    {
        Quiz quiz;
        FakeScheduler clock;
        BuzzerDesk desk(quiz, clock);
        QCOMPARE(desk.arrival_bound(), 0us);
        desk.set_arrival_bound(1234us);
        // The bound keeps its microseconds and is not rounded to whole milliseconds.
        QCOMPARE(desk.arrival_bound(), 1234us);
        desk.set_arrival_bound(41ms);
        QCOMPARE(desk.arrival_bound(), BuzzerDesk::MAX_ARRIVAL_BOUND);
        QCOMPARE(BuzzerDesk::MAX_ARRIVAL_BOUND, 40ms);
        // A negative bound becomes zero, which means no wait.
        desk.set_arrival_bound(-5ms);
        QCOMPARE(desk.arrival_bound(), 0us);
    }
};

// The desk and the quiz need no window, so this runs without a display.
QTEST_GUILESS_MAIN(BuzzerDeskTest)
#include "test_buzzer_desk.moc"
