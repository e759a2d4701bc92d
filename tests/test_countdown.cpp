// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/countdown.h"
#include "support/fake_clock.h"

#include <QtTest>
#include <limits>
#include <optional>

using namespace std::chrono_literals;

namespace {

// What the countdown labels show, from the signals alone: "00" until the first change. Also
// counts the expiries, each of which sounds the buzzer.
class Labels {
public:
    // Build this before the first set_timer call: it records only signals sent after the
    // connections are made, so an earlier change would leave shown() at "00".
    explicit Labels(Countdown& countdown)
    {
        // The lambdas capture this, so context_ stands as the receiver: Qt drops both connections
        // when context_ is destroyed, and no signal can then reach a dead Labels.
        QObject::connect(&countdown, &Countdown::secondsChanged, &context_,
                         [this](Score seconds) { changes << seconds; });
        QObject::connect(&countdown, &Countdown::expired, &context_, [this] { ++expiries; });
    }
    // A copy would get no signals, because the connected lambdas keep pointing at the original
    // object.
    Labels(const Labels&) = delete;
    Labels& operator=(const Labels&) = delete;

    // Numbers are printed without padding, so a count of 0 that was signalled reads "0", while
    // "00" can only mean that no change has arrived yet.
    QString shown() const
    {
        return changes.isEmpty() ? QStringLiteral("00") : QString::number(changes.last());
    }

    QList<Score> changes;
    int expiries = 0;

private:
    // Declared last and therefore destroyed first, so the connections end before the list they
    // write to goes away.
    QObject context_;
};

// The labels after each of `seconds` steps of one second.
QStringList run_for(FakeScheduler& scheduler, const Labels& labels, int seconds)
{
    // The label before the first step is not included: with "9" on show, two steps return "8" and
    // "7".
    QStringList seen;
    for (int i = 0; i < seconds; ++i) {
        // Advancing one second at a time lets the label be read between ticks; a single long
        // advance would show only the final one.
        scheduler.advance(1s);
        seen << labels.shown();
    }
    return seen;
}

// Fires every callback a fixed time after its deadline, as a busy event loop would, and keeps
// every deadline it was given.
class LateScheduler final : public Scheduler {
public:
    explicit LateScheduler(std::chrono::milliseconds lateness)
        : lateness_(lateness)
    {
    }

    TimePoint now() const override { return now_; }
    // There is one slot: a new call replaces the waiting callback, while deadlines keeps the whole
    // history for the test to check.
    void call_at(TimePoint deadline, std::function<void()> callback) override
    {
        deadlines.append(deadline);
        deadline_ = deadline;
        callback_ = std::move(callback);
    }
    // deadline_ keeps its old value here, so whether something is pending is judged by the
    // callback alone.
    void cancel() override { callback_ = nullptr; }
    bool pending() const override { return static_cast<bool>(callback_); }

    void fire_pending()
    {
        // A deadline of start + 1 s with 40 ms lateness moves the clock to start + 1.04 s. The max
        // keeps time from running backwards if a deadline lies far enough in the past.
        now_ = std::max(now_, deadline_ + lateness_);
        // The slot is emptied before the call because the callback may schedule the next tick
        // through call_at; clearing it afterwards would wipe out that new tick. The explicit
        // nullptr is needed since a moved-from std::function has no specified content.
        auto callback = std::move(callback_);
        callback_ = nullptr;
        if (callback) callback();
    }

    QList<TimePoint> deadlines;

private:
    std::chrono::milliseconds lateness_;
    // Starting at an hour instead of zero makes a deadline counted from zero differ from one
    // counted from now().
    TimePoint now_{std::chrono::hours(1)};
    TimePoint deadline_{};
    std::function<void()> callback_;
};

// A countdown on the fake clock, with its labels watched from the start.
struct Clocked {
    // The order matters: the countdown is built on the scheduler and the labels on the countdown,
    // and destruction runs in reverse, so each goes before what it uses.
    FakeScheduler scheduler;
    Countdown countdown{scheduler};
    Labels labels{countdown};
};

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for its namesake. Every test or row builds its own scheduler and countdown, so no state carries
// over.
class CountdownTest : public QObject {
    Q_OBJECT

private slots:
    void start_up_shows_00_and_needs_set_first()
    {
        Clocked c;
        QCOMPARE(c.countdown.seconds(), Score{0});
        QCOMPARE(c.labels.shown(), QStringLiteral("00"));

        c.countdown.start_timer();
        QVERIFY(!c.countdown.running());
        QVERIFY(!c.scheduler.pending());
        QVERIFY(c.labels.changes.isEmpty());
        QCOMPARE(c.labels.expiries, 0);

        c.countdown.set_timer(Countdown::DEFAULT_TIME);
        QCOMPARE(c.labels.shown(), QStringLiteral("10"));
        QVERIFY(!c.countdown.running());
        QVERIFY(!c.scheduler.pending());
    }

    void a_set_count_waits_for_start_data()
    {
        QTest::addColumn<Score>("count");
        QTest::addColumn<QString>("started");

        // The extremes guard the arithmetic: the largest count must drop by one without loss, and
        // the smallest must not be decremented at all, as that would overflow.
        const Score largest = std::numeric_limits<Score>::max();
        const Score smallest = std::numeric_limits<Score>::min();
        QTest::newRow("30 waits, then START shows 29") << Score{30} << "29";
        QTest::newRow("the largest 64-bit count starts") << largest << QString::number(largest - 1);
        QTest::newRow("the smallest 64-bit count never starts")
            << smallest << QString::number(smallest);
    }

    void a_set_count_waits_for_start()
    {
        QFETCH(Score, count);
        QFETCH(QString, started);
        Clocked c;
        // Setting 42 first makes the count under test replace an earlier one, and both must be
        // signalled, in that order.
        c.countdown.set_timer(42);
        c.countdown.set_timer(count);

        QCOMPARE(c.countdown.seconds(), count);
        QCOMPARE(c.labels.changes, (QList<Score>{42, count}));
        QVERIFY(!c.countdown.running());
        QVERIFY(!c.scheduler.pending());

        c.countdown.start_timer();
        QCOMPARE(c.labels.shown(), started);
        QCOMPARE(c.countdown.running(), count > 0);
        QCOMPARE(c.labels.expiries, 0);
    }

    void ten_seconds_count_down_and_the_buzzer_sounds_at_ten()
    {
        Clocked c;
        c.countdown.set_timer(10);
        const auto started = c.scheduler.now();

        // START takes the first step itself, so 10 shows 9 at once. Nine ticks then reach 0 at 9
        // s, and a tenth, which leaves the label alone, expires at 10 s.
        c.countdown.start_timer();
        QCOMPARE(c.labels.shown(), QStringLiteral("9"));
        QVERIFY(c.countdown.running());

        QCOMPARE(run_for(c.scheduler, c.labels, 9),
                 QStringList({"8", "7", "6", "5", "4", "3", "2", "1", "0"}));
        QCOMPARE(c.labels.expiries, 0);
        QVERIFY(c.countdown.running());

        // Splitting the last second pins the expiry to the exact millisecond: 9 s + 999 ms is
        // still silent, 1 ms more sounds.
        c.scheduler.advance(999ms);
        QCOMPARE(c.labels.expiries, 0);
        c.scheduler.advance(1ms);
        QCOMPARE(c.scheduler.now() - started, 10s);
        QCOMPARE(c.labels.expiries, 1);
        QVERIFY(!c.countdown.running());
        QVERIFY(!c.scheduler.pending());
        QCOMPARE(c.labels.shown(), QStringLiteral("0"));
        QCOMPARE(c.countdown.seconds(), Score{0});

        // Over for good: nothing more sounds, and START waits for a new length.
        c.scheduler.advance(1min);
        c.countdown.start_timer();
        c.scheduler.advance(1min);
        QCOMPARE(c.labels.expiries, 1);
        QVERIFY(!c.countdown.running());
        QCOMPARE(c.labels.shown(), QStringLiteral("0"));
    }

    void only_one_tick_is_ever_pending()
    {
        Clocked c;
        c.countdown.set_timer(5);

        c.countdown.start_timer();
        QVERIFY(c.scheduler.pending());
        // Taken after the first START as a baseline; repeated STARTs must neither schedule again,
        // move the deadline nor take another step.
        const int scheduled = c.scheduler.scheduled_count;
        const auto due = c.scheduler.deadline();

        c.countdown.start_timer();
        c.countdown.start_timer();
        QCOMPARE(c.scheduler.scheduled_count, scheduled);
        QCOMPARE(c.scheduler.deadline(), due);
        QCOMPARE(c.labels.shown(), QStringLiteral("4"));

        // One step per second, however often START was pressed.
        QCOMPARE(run_for(c.scheduler, c.labels, 3), QStringList({"3", "2", "1"}));
        // Each of the three ticks schedules exactly one successor, so the total grows by three.
        QCOMPARE(c.scheduler.scheduled_count, scheduled + 3);

        c.countdown.stop_timer();
        QVERIFY(!c.scheduler.pending());
        QVERIFY(!c.countdown.running());
        QCOMPARE(c.countdown.seconds(), Score{1});
    }

    void late_ticks_do_not_add_up()
    {
        // Each tick runs 40 ms late; the next is still due on the whole second after START.
        LateScheduler scheduler(40ms);
        Countdown countdown(scheduler);
        Labels labels(countdown);
        countdown.set_timer(10);
        const auto started = scheduler.now();
        countdown.start_timer();

        // The loop ends only when a tick schedules no successor, which is how the countdown shows
        // it is over.
        while (scheduler.pending())
            scheduler.fire_pending();

        // Ten deadlines: nine for the steps from 9 down to 0 and one for the expiry. If each were
        // counted from the late clock, the second would fall at 2.04 s and the tenth at 10.36 s
        // instead of 10 s.
        QCOMPARE(scheduler.deadlines.size(), 10);
        for (int k = 0; k < scheduler.deadlines.size(); ++k)
            QCOMPARE(scheduler.deadlines[k] - started, std::chrono::seconds(k + 1));
        // Only the lateness of the final tick remains in the total.
        QCOMPARE(scheduler.now() - started, 10s + 40ms);
        QCOMPARE(labels.expiries, 1);
    }

    void stop_then_start_in_the_same_second_goes_on_at_once()
    {
        Clocked c;
        c.countdown.set_timer(10);
        c.countdown.start_timer();
        // START shows 9 and five ticks bring it to 4.
        run_for(c.scheduler, c.labels, 5);
        QCOMPARE(c.labels.shown(), QStringLiteral("4"));

        c.scheduler.advance(300ms);
        c.countdown.stop_timer();
        QCOMPARE(c.labels.shown(), QStringLiteral("4"));
        QCOMPARE(c.countdown.seconds(), Score{4});
        c.scheduler.advance(200ms);
        // Only 500 ms have passed since the label became 4, yet START steps to 3 immediately, just
        // as a first START does.
        c.countdown.start_timer();
        QCOMPARE(c.labels.shown(), QStringLiteral("3"));

        // The steps now follow the second START, not the first.
        QCOMPARE(c.scheduler.deadline() - c.scheduler.now(), 1s);
        c.scheduler.advance(999ms);
        QCOMPARE(c.labels.shown(), QStringLiteral("3"));
        c.scheduler.advance(1ms);
        QCOMPARE(c.labels.shown(), QStringLiteral("2"));
        // The last two entries are both "0": the first is the step to 0, the second is the expiry,
        // which changes no label.
        QCOMPARE(run_for(c.scheduler, c.labels, 3), QStringList({"1", "0", "0"}));
        QCOMPARE(c.labels.expiries, 1);
    }

    void stop_at_0_before_the_buzzer_silences_it()
    {
        Clocked c;
        c.countdown.set_timer(3);
        c.countdown.start_timer();
        QCOMPARE(run_for(c.scheduler, c.labels, 2), QStringList({"1", "0"}));

        c.scheduler.advance(500ms);
        // The count is already 0 but the expiry tick is still pending; stopping must cancel it,
        // and a later START at 0 must not bring it back.
        c.countdown.stop_timer();
        c.scheduler.advance(1min);
        QCOMPARE(c.labels.expiries, 0);
        QCOMPARE(c.countdown.seconds(), Score{0});
        QCOMPARE(c.labels.shown(), QStringLiteral("0"));

        c.countdown.start_timer();
        QVERIFY(!c.countdown.running());
        QVERIFY(!c.scheduler.pending());
        c.scheduler.advance(1min);
        QCOMPARE(c.labels.expiries, 0);

        c.countdown.set_timer(2);
        c.countdown.start_timer();
        QCOMPARE(c.labels.shown(), QStringLiteral("1"));
        QVERIFY(c.countdown.running());
    }

    void start_at_1_shows_0_and_sounds_a_second_later()
    {
        Clocked c;
        c.countdown.set_timer(1);
        c.countdown.start_timer();
        QCOMPARE(c.labels.shown(), QStringLiteral("0"));
        QVERIFY(c.countdown.running());

        c.scheduler.advance(999ms);
        QCOMPARE(c.labels.expiries, 0);
        c.scheduler.advance(1ms);
        QCOMPARE(c.labels.expiries, 1);
        QVERIFY(!c.countdown.running());
        QVERIFY(!c.scheduler.pending());
    }

    // The first label in each row is read right after the set, the other two after one more second
    // each.
    void set_while_running_data()
    {
        // No count: the entry was not a whole number, so the panel sets nothing.
        QTest::addColumn<std::optional<Score>>("count");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("sounds");

        QTest::newRow("30 counts down from 30 at the next tick")
            << std::optional<Score>(30) << QStringList({"30", "29", "28"}) << false;
        QTest::newRow("0 expires with the buzzer at the next tick")
            << std::optional<Score>(0) << QStringList({"0", "0", "0"}) << true;
        QTest::newRow("-5 ends the countdown quietly at the next tick")
            << std::optional<Score>(-5) << QStringList({"-5", "-5", "-5"}) << false;
        QTest::newRow("no new count and the countdown goes on")
            << std::optional<Score>() << QStringList({"7", "6", "5"}) << false;
    }

    void set_while_running()
    {
        QFETCH(std::optional<Score>, count);
        QFETCH(QStringList, labels);
        QFETCH(bool, sounds);

        Clocked c;
        c.countdown.set_timer(10);
        c.countdown.start_timer();
        run_for(c.scheduler, c.labels, 2);
        // START shows 9 and two ticks bring it to 7. Being 400 ms into the second puts the set
        // between ticks, so the next one comes 600 ms later, within the first step of run_for.
        c.scheduler.advance(400ms);

        if (count) c.countdown.set_timer(*count);
        // Even 0 and -5 leave the countdown running here; the new count is judged only at the next
        // tick.
        QVERIFY(c.countdown.running());
        QVERIFY(c.scheduler.pending());
        QStringList seen{c.labels.shown()};
        seen << run_for(c.scheduler, c.labels, 2);
        QCOMPARE(seen, labels);
        QCOMPARE(c.labels.expiries, sounds ? 1 : 0);
    }

    void a_negative_count_never_starts_and_never_sticks()
    {
        Clocked c;
        c.countdown.set_timer(-5);
        QCOMPARE(c.labels.shown(), QStringLiteral("-5"));
        c.countdown.start_timer();
        QVERIFY(!c.countdown.running());
        QVERIFY(!c.scheduler.pending());

        // Made negative while running: the next tick ends it, so a new length starts again.
        c.countdown.set_timer(5);
        c.countdown.start_timer();
        c.countdown.set_timer(-5);
        c.scheduler.advance(1s);
        QVERIFY(!c.countdown.running());
        QVERIFY(!c.scheduler.pending());
        QCOMPARE(c.labels.shown(), QStringLiteral("-5"));
        QCOMPARE(c.labels.expiries, 0);

        c.countdown.set_timer(3);
        c.countdown.start_timer();
        QVERIFY(c.countdown.running());
        QCOMPARE(c.labels.shown(), QStringLiteral("2"));
    }

    // A countdown that goes away while a tick is pending must not be called back.
    void a_pending_tick_dies_with_the_countdown()
    {
        // Declared outside the inner block so that it outlives the countdown and can show what was
        // left behind.
        FakeScheduler scheduler;
        {
            Countdown countdown(scheduler);
            countdown.set_timer(5);
            countdown.start_timer();
            QVERIFY(scheduler.pending());
        }
        QVERIFY(!scheduler.pending());
        // Goes well past the tick due at 1 s; a callback still held would run here on a destroyed
        // countdown.
        scheduler.advance(10s);
    }
};

// Supplies main() with an event loop application but no GUI. The .moc include after it is needed
// because a Q_OBJECT class defined in a .cpp file has its generated code compiled in that same
// file.
QTEST_GUILESS_MAIN(CountdownTest)
#include "test_countdown.moc"
