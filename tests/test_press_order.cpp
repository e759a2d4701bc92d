// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/press_order.h"
#include "quiz/quiz.h"
#include "support/fake_clock.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Replays timed races of buzzer presses on a fake clock and checks which team the quiz takes, when
// it is decided and in what order the presses are handed on. Each table row is a list of steps;
// the test advances the clock to a step's time, carries it out on the quiz or the PressOrder, and
// collects the signals of both for comparison at the end. Presses carry two times, arrival and
// making, and most rows turn on the gap between them. A second test checks the exact time and the
// taken flag passed on with each press.
constexpr int WINDOW_MS = 40;

// One event of a race, at a time in milliseconds from the start: a press arriving (made at
// made_ms), the reset, or the window changed.
struct Step {
    enum Kind { Press, Reset, Told, Window };
    // Counted from the start of the row, not from the step before, so a row lists its steps in
    // time order.
    int at_ms;
    Kind kind;
    // Index from 0 in the order given to set_teams; -1 for the steps that have no team.
    int team = -1;
    // May be negative or later than at_ms, to play a phone with a wrong claim. A Window step
    // carries the new window's length here instead.
    int made_ms = 0;
};
Step press(int at_ms, int team, int made_ms)
{
    return {at_ms, Step::Press, team, made_ms};
}
Step key(int at_ms, int team)
{
    return press(at_ms, team, at_ms);
}
Step reset(int at_ms)
{
    return {at_ms, Step::Reset};
}
Step told(int at_ms)
{
    return {at_ms, Step::Told};
}
Step window(int at_ms, int ms)
{
    return {at_ms, Step::Window, -1, ms};
}

// A reset clears only buzzed; the lists run on over the whole row, so a row with two races expects
// the presses of both.
struct Seen {
    int buzzed = -1;
    int buzzed_at_ms = -1;
    QList<int> forwarded;
    QList<bool> taken;
    QList<int> dropped;
};

} // namespace

// Lets a list of steps be a column of the test table; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(QList<Step>)

class PressOrderTest : public QObject {
    Q_OBJECT

private slots:
    void the_first_finger_wins_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("buzzed");
        QTest::addColumn<int>("buzzed_at");
        QTest::addColumn<QList<int>>("forwarded");
        QTest::addColumn<QList<int>>("dropped");

        QTest::newRow("without a window a key buzzes at once")
            << 0 << QList<Step>{key(0, 0), key(5, 1)} << 0 << 0 << QList<int>{0, 1} << QList<int>{};
        QTest::newRow("a lone key waits out the window")
            << WINDOW_MS << QList<Step>{key(0, 0)} << 0 << 40 << QList<int>{0} << QList<int>{};
        // The window runs from the earliest press made, not from the first arrival: 5 + 40 = 45.
        QTest::newRow("a phone pressed before a key but arriving after it wins")
            << WINDOW_MS << QList<Step>{key(10, 0), press(30, 1, 5)} << 1 << 45 << QList<int>{1, 0}
            << QList<int>{};
        QTest::newRow("a key pressed before a phone wins although the phone came in too")
            << WINDOW_MS << QList<Step>{key(10, 0), press(30, 1, 20)} << 0 << 50 << QList<int>{0, 1}
            << QList<int>{};
        // At 100 the claim of -5000 is raised to 100 - 40 = 60, still ahead of the key at 70, and
        // its window ends at 60 + 40 = 100, the moment it arrives.
        QTest::newRow("a claim older than the window counts as a window old")
            << WINDOW_MS << QList<Step>{key(70, 0), press(100, 1, -5000)} << 1 << 100
            << QList<int>{1, 0} << QList<int>{};
        QTest::newRow("a lone claim a window old is decided on arrival")
            << WINDOW_MS << QList<Step>{press(0, 1, -5000)} << 1 << 0 << QList<int>{1}
            << QList<int>{};
        // The claim of 1000 is lowered to the arrival at 0, so it beats the key at 5 and is
        // decided at 0 + 40.
        QTest::newRow("a claim from the future counts as its arrival")
            << WINDOW_MS << QList<Step>{press(0, 1, 1000), key(5, 0)} << 1 << 40 << QList<int>{1, 0}
            << QList<int>{};
        QTest::newRow("made at the same moment: the first to arrive wins")
            << WINDOW_MS << QList<Step>{key(0, 0), press(10, 1, 0)} << 0 << 40 << QList<int>{0, 1}
            << QList<int>{};
        // Made at -2, 0 and 3, so the last to arrive goes first, and the decision falls at -2 + 40
        // = 38.
        QTest::newRow("three in the window reach the quiz in the order they were made")
            << WINDOW_MS << QList<Step>{key(0, 2), press(15, 0, 3), press(30, 1, -2)} << 1 << 38
            << QList<int>{1, 2, 0} << QList<int>{};
        QTest::newRow("a press after the window is a late one, handed on at once")
            << WINDOW_MS << QList<Step>{key(0, 0), press(50, 1, 45)} << 0 << 40 << QList<int>{0, 1}
            << QList<int>{};
        QTest::newRow("pressed before the reset, arrived after it: dropped")
            << WINDOW_MS << QList<Step>{key(0, 0), reset(100), press(110, 1, 90), key(120, 2)} << 2
            << 160 << QList<int>{0, 2} << QList<int>{1};
        // The press made at 102 comes after the reset at 100 but before the telling at 103, so it
        // cannot belong to the new race.
        QTest::newRow("pressed after the reset but before the phones were told: dropped")
            << WINDOW_MS
            << QList<Step>{key(0, 0), reset(100), told(103), press(105, 1, 102), key(110, 2)} << 2
            << 150 << QList<int>{0, 2} << QList<int>{1};
        // The press made at 1 is older than the telling at 2, yet it is kept because the key at 1
        // had already opened the race.
        QTest::newRow("the phones told while a race is on: the race stands")
            << WINDOW_MS << QList<Step>{reset(0), key(1, 0), told(2), press(10, 1, 1)} << 0 << 41
            << QList<int>{0, 1} << QList<int>{};
        QTest::newRow("a reset within the window drops its race")
            << WINDOW_MS << QList<Step>{key(0, 0), reset(20), key(30, 1)} << 1 << 70
            << QList<int>{1} << QList<int>{0};
        QTest::newRow("switching the window off decides at once")
            << WINDOW_MS << QList<Step>{key(0, 0), window(10, 0)} << 0 << 10 << QList<int>{0}
            << QList<int>{};
        QTest::newRow("the decision never comes later than a window after the first arrival")
            << WINDOW_MS << QList<Step>{key(0, 0), press(39, 1, 38), press(39, 2, 39)} << 0 << 40
            << QList<int>{0, 1, 2} << QList<int>{};
    }
    void the_first_finger_wins()
    {
        QFETCH(int, window);
        QFETCH(QList<Step>, steps);
        QFETCH(int, buzzed);
        QFETCH(int, buzzed_at);
        QFETCH(QList<int>, forwarded);
        QFETCH(QList<int>, dropped);

        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {}), make_team(3, {})});
        FakeScheduler clock;
        const auto start = clock.now();
        auto ms_since_start = [&] {
            return int(
                std::chrono::duration_cast<std::chrono::milliseconds>(clock.now() - start).count());
        };
        PressOrder order(quiz, clock);
        order.set_window(std::chrono::milliseconds(window));
        Seen seen;
        connect(&quiz, &Quiz::buzzedIn, &order, [&](int team) {
            // Keeps the first buzz since the last reset; a later one must not overwrite its time.
            if (seen.buzzed < 0) {
                seen.buzzed = team;
                seen.buzzed_at_ms = ms_since_start();
            }
        });
        connect(&order, &PressOrder::forwarded, &order, [&](int team, PressTime, bool taken) {
            seen.forwarded << team;
            seen.taken << taken;
        });
        connect(&order, &PressOrder::dropped, &order,
                [&](int team, PressTime) { seen.dropped << team; });

        for (const Step& step : steps) {
            // Step times are absolute, so the clock moves by the difference; a step at the same
            // moment as the last moves it by 0.
            clock.advance(std::chrono::milliseconds(step.at_ms - ms_since_start()));
            switch (step.kind) {
            case Step::Press:
                order.press(step.team, start + std::chrono::milliseconds(step.made_ms));
                break;
            case Step::Reset:
                quiz.reset_buzzer();
                // A reset opens the next race: what came before it is forgotten.
                seen.buzzed = -1;
                break;
            case Step::Told:
                order.reset_told();
                break;
            case Step::Window:
                order.set_window(std::chrono::milliseconds(step.made_ms));
                break;
            }
        }
        // Far longer than the window, so a race still open after the last step is decided before
        // the checks.
        clock.advance(1s);

        QCOMPARE(seen.buzzed, buzzed);
        QCOMPARE(seen.buzzed_at_ms, buzzed_at);
        QCOMPARE(quiz.buzzed_team(), buzzed);
        QCOMPARE(seen.forwarded, forwarded);
        QCOMPARE(seen.dropped, dropped);
        QVERIFY(!order.deciding());
    }

    // The quiz hears every press with the time it was made, so that it can tell the late ones
    // apart; the first of them is the one it took.
    void the_quiz_hears_each_press_with_its_own_time()
    {
        Quiz quiz;
        quiz.set_teams({make_team(1, {}), make_team(2, {})});
        FakeScheduler clock;
        PressOrder order(quiz, clock);
        order.set_window(std::chrono::milliseconds(WINDOW_MS));
        QList<std::pair<int, PressTime>> heard;
        QList<bool> taken;
        connect(&order, &PressOrder::forwarded, &order, [&](int team, PressTime at, bool t) {
            heard.append({team, at});
            taken << t;
        });
        const auto made = clock.now() - 12ms;
        order.press(0, clock.now());
        clock.advance(20ms);
        // Arrives at made + 32 and claims made - 5. That is 37 ms old, inside the 40 ms window, so
        // the claim must come through unchanged.
        order.press(1, made + 20ms - 25ms);
        clock.advance(1s);
        QCOMPARE(heard.size(), 2);
        QCOMPARE(heard[0].first, 1);
        QCOMPARE(heard[0].second, made - 5ms);
        QCOMPARE(heard[1].first, 0);
        QCOMPARE(heard[1].second, made + 12ms);
        // The inner parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(taken, (QList<bool>{true, false}));
    }
};

// Runs on a core application alone, as nothing here needs a window or a display.
QTEST_GUILESS_MAIN(PressOrderTest)
#include "test_press_order.moc"
