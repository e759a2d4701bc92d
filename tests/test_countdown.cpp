#include "support/fakes.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// What both countdown labels show, or both texts when they disagree.
QString shown(const VelundraApp& app)
{
    const QString control = app.lbl_timer_control->text();
    const QString display = app.lbl_timer_display->text();
    if (control == display) return control;
    return QStringLiteral("control %1 / audience %2").arg(control, display);
}

void set_entry(VelundraApp& app, const QString& text)
{
    app.entry_timer->setText(text);
    app.set_timer();
}

// Labels after each of `seconds` steps of one second.
QStringList run_for(FakeScheduler& scheduler, const VelundraApp& app, int seconds)
{
    QStringList seen;
    for (int i = 0; i < seconds; ++i) {
        scheduler.advance(1s);
        seen << shown(app);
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
    void call_at(TimePoint deadline, std::function<void()> callback) override
    {
        deadlines.append(deadline);
        deadline_ = deadline;
        callback_ = std::move(callback);
    }
    void cancel() override { callback_ = nullptr; }
    bool pending() const override { return static_cast<bool>(callback_); }

    void fire_pending()
    {
        now_ = std::max(now_, deadline_ + lateness_);
        auto callback = std::move(callback_);
        callback_ = nullptr;
        if (callback) callback();
    }

    QList<TimePoint> deadlines;

private:
    std::chrono::milliseconds lateness_;
    TimePoint now_{std::chrono::hours(1)};
    TimePoint deadline_{};
    std::function<void()> callback_;
};

const QString buzzer = QStringLiteral("buzzer.wav");

} // namespace

class CountdownTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void start_up_shows_00_and_needs_set_first()
    {
        AppFixture f(team_names(2));
        VelundraApp& app = *f.app;
        QCOMPARE(app.entry_timer->text(), QStringLiteral("10"));
        QCOMPARE(shown(app), QStringLiteral("00"));
        QCOMPARE(app.timer_seconds, 0);

        app.start_timer();
        QVERIFY(!app.timer_running);
        QVERIFY(!f.scheduler.pending());
        QCOMPARE(shown(app), QStringLiteral("00"));

        app.set_timer();
        QCOMPARE(shown(app), QStringLiteral("10"));
        QVERIFY(!app.timer_running);
        QVERIFY(!f.scheduler.pending());
    }

    void set_reads_the_entry_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<qint64>("count");

        QTest::newRow("30 sets 30") << "30" << true << qint64(30);
        QTest::newRow("007 sets 7 and the labels drop the zeros") << "007" << true << qint64(7);
        QTest::newRow("a plus sign and blanks around are allowed")
            << "  +12 " << true << qint64(12);
        QTest::newRow("tabs count as blanks") << "\t8\t" << true << qint64(8);
        QTest::newRow("-5 sets a negative count") << "-5" << true << qint64(-5);
        QTest::newRow("-0 sets 0") << "-0" << true << qint64(0);
        QTest::newRow("the largest 64-bit number is taken")
            << "9223372036854775807" << true << std::numeric_limits<qint64>::max();
        QTest::newRow("the smallest 64-bit number is taken")
            << "-9223372036854775808" << true << std::numeric_limits<qint64>::min();

        QTest::newRow("an empty entry changes nothing") << "" << false << qint64(0);
        QTest::newRow("blanks alone change nothing") << "   " << false << qint64(0);
        QTest::newRow("letters change nothing") << "abc" << false << qint64(0);
        QTest::newRow("a fraction changes nothing") << "1.5" << false << qint64(0);
        QTest::newRow("a sign alone changes nothing") << "-" << false << qint64(0);
        QTest::newRow("two signs change nothing") << "+-3" << false << qint64(0);
        QTest::newRow("a blank inside the number changes nothing") << "1 2" << false << qint64(0);
        QTest::newRow("a blank after the sign changes nothing") << "- 3" << false << qint64(0);
        QTest::newRow("trailing letters change nothing") << "12s" << false << qint64(0);
        QTest::newRow("hexadecimal changes nothing") << "0x10" << false << qint64(0);
        QTest::newRow("an exponent changes nothing") << "1e3" << false << qint64(0);
        QTest::newRow("grouping underscores change nothing") << "1_000" << false << qint64(0);
        QTest::newRow("digits of another script change nothing")
            << QString::fromUtf8("\u0663") << false << qint64(0);
        QTest::newRow("fullwidth digits change nothing")
            << QString::fromUtf8("\uff13") << false << qint64(0);
        QTest::newRow("one past the largest 64-bit number changes nothing")
            << "9223372036854775808" << false << qint64(0);
        QTest::newRow("one past the smallest 64-bit number changes nothing")
            << "-9223372036854775809" << false << qint64(0);
    }

    void set_reads_the_entry()
    {
        QFETCH(QString, text);
        QFETCH(bool, taken);
        QFETCH(qint64, count);

        AppFixture f(team_names(2));
        VelundraApp& app = *f.app;
        set_entry(app, QStringLiteral("42"));
        set_entry(app, text);

        const qint64 expected = taken ? count : 42;
        QCOMPARE(app.timer_seconds, expected);
        QCOMPARE(shown(app), QString::number(expected));
        QCOMPARE(app.entry_timer->text(), text);
        QVERIFY(!app.timer_running);
        QVERIFY(!f.scheduler.pending());
        QVERIFY(f.cues.played.isEmpty());
    }

    void ten_seconds_count_down_and_the_buzzer_sounds_at_ten()
    {
        AppFixture f(team_names(3));
        VelundraApp& app = *f.app;
        set_entry(app, QStringLiteral("10"));
        const auto started = f.scheduler.now();

        app.start_timer();
        QCOMPARE(shown(app), QStringLiteral("9"));
        QVERIFY(app.timer_running);

        QCOMPARE(run_for(f.scheduler, app, 9),
                 QStringList({"8", "7", "6", "5", "4", "3", "2", "1", "0"}));
        QVERIFY(f.cues.played.isEmpty());
        QVERIFY(app.timer_running);

        f.scheduler.advance(999ms);
        QVERIFY(f.cues.played.isEmpty());
        f.scheduler.advance(1ms);
        QCOMPARE(f.scheduler.now() - started, 10s);
        QCOMPARE(f.cues.played, QStringList{buzzer});
        QVERIFY(!app.timer_running);
        QVERIFY(!f.scheduler.pending());
        QCOMPARE(shown(app), QStringLiteral("0"));
        QCOMPARE(app.timer_seconds, 0);
        QVERIFY(!app.buzzer_locked);

        // Over for good: nothing more sounds, and START waits for a new length.
        f.scheduler.advance(1min);
        app.start_timer();
        f.scheduler.advance(1min);
        QCOMPARE(f.cues.played, QStringList{buzzer});
        QVERIFY(!app.timer_running);
        QCOMPARE(shown(app), QStringLiteral("0"));
    }

    void only_one_tick_is_ever_pending()
    {
        AppFixture f(team_names(2));
        VelundraApp& app = *f.app;
        set_entry(app, QStringLiteral("5"));

        app.start_timer();
        QVERIFY(f.scheduler.pending());
        const int scheduled = f.scheduler.scheduled_count;
        const auto due = f.scheduler.deadline();

        app.start_timer();
        app.start_timer();
        QCOMPARE(f.scheduler.scheduled_count, scheduled);
        QCOMPARE(f.scheduler.deadline(), due);
        QCOMPARE(shown(app), QStringLiteral("4"));

        // One step per second, however often START was pressed.
        QCOMPARE(run_for(f.scheduler, app, 3), QStringList({"3", "2", "1"}));
        QCOMPARE(f.scheduler.scheduled_count, scheduled + 3);

        app.stop_timer();
        QVERIFY(!f.scheduler.pending());
        QVERIFY(!app.timer_running);
        QCOMPARE(app.timer_seconds, 1);
    }

    void late_ticks_do_not_add_up()
    {
        // Each tick runs 40 ms late; the next is still due on the whole second after START.
        LateScheduler scheduler(40ms);
        AppFixture c({"A", "B"}, &scheduler);
        VelundraApp& app = *c.app;
        set_entry(app, QStringLiteral("10"));
        const auto started = scheduler.now();
        app.start_timer();

        while (scheduler.pending())
            scheduler.fire_pending();

        QCOMPARE(scheduler.deadlines.size(), 10);
        for (int k = 0; k < scheduler.deadlines.size(); ++k)
            QCOMPARE(scheduler.deadlines[k] - started, std::chrono::seconds(k + 1));
        QCOMPARE(scheduler.now() - started, 10s + 40ms);
        QCOMPARE(c.cues.played, QStringList{buzzer});
    }

    void stop_then_start_in_the_same_second_goes_on_at_once()
    {
        AppFixture f(team_names(2));
        VelundraApp& app = *f.app;
        set_entry(app, QStringLiteral("10"));
        app.start_timer();
        run_for(f.scheduler, app, 5);
        QCOMPARE(shown(app), QStringLiteral("4"));

        f.scheduler.advance(300ms);
        app.stop_timer();
        QCOMPARE(shown(app), QStringLiteral("4"));
        QCOMPARE(app.timer_seconds, 4);
        f.scheduler.advance(200ms);
        app.start_timer();
        QCOMPARE(shown(app), QStringLiteral("3"));

        // The steps now follow the second START, not the first.
        QCOMPARE(f.scheduler.deadline() - f.scheduler.now(), 1s);
        f.scheduler.advance(999ms);
        QCOMPARE(shown(app), QStringLiteral("3"));
        f.scheduler.advance(1ms);
        QCOMPARE(shown(app), QStringLiteral("2"));
        QCOMPARE(run_for(f.scheduler, app, 3), QStringList({"1", "0", "0"}));
        QCOMPARE(f.cues.played, QStringList{buzzer});
    }

    void stop_at_0_before_the_buzzer_silences_it()
    {
        AppFixture f(team_names(2));
        VelundraApp& app = *f.app;
        set_entry(app, QStringLiteral("3"));
        app.start_timer();
        QCOMPARE(run_for(f.scheduler, app, 2), QStringList({"1", "0"}));

        f.scheduler.advance(500ms);
        app.stop_timer();
        f.scheduler.advance(1min);
        QVERIFY(f.cues.played.isEmpty());
        QCOMPARE(app.timer_seconds, 0);
        QCOMPARE(shown(app), QStringLiteral("0"));

        app.start_timer();
        QVERIFY(!app.timer_running);
        QVERIFY(!f.scheduler.pending());
        f.scheduler.advance(1min);
        QVERIFY(f.cues.played.isEmpty());

        set_entry(app, QStringLiteral("2"));
        app.start_timer();
        QCOMPARE(shown(app), QStringLiteral("1"));
        QVERIFY(app.timer_running);
    }

    void start_at_1_shows_0_and_sounds_a_second_later()
    {
        AppFixture f(team_names(2));
        VelundraApp& app = *f.app;
        set_entry(app, QStringLiteral("1"));
        app.start_timer();
        QCOMPARE(shown(app), QStringLiteral("0"));
        QVERIFY(app.timer_running);

        f.scheduler.advance(999ms);
        QVERIFY(f.cues.played.isEmpty());
        f.scheduler.advance(1ms);
        QCOMPARE(f.cues.played, QStringList{buzzer});
        QVERIFY(!app.timer_running);
        QVERIFY(!f.scheduler.pending());
    }

    void set_while_running_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("sounds");

        QTest::newRow("30 counts down from 30 at the next tick")
            << "30" << QStringList({"30", "29", "28"}) << false;
        QTest::newRow("0 expires with the buzzer at the next tick")
            << "0" << QStringList({"0", "0", "0"}) << true;
        QTest::newRow("-5 ends the countdown quietly at the next tick")
            << "-5" << QStringList({"-5", "-5", "-5"}) << false;
        QTest::newRow("letters change nothing and the countdown goes on")
            << "x" << QStringList({"7", "6", "5"}) << false;
    }

    void set_while_running()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, labels);
        QFETCH(bool, sounds);

        AppFixture f(team_names(2));
        VelundraApp& app = *f.app;
        set_entry(app, QStringLiteral("10"));
        app.start_timer();
        run_for(f.scheduler, app, 2);
        f.scheduler.advance(400ms);

        set_entry(app, text);
        QVERIFY(app.timer_running);
        QVERIFY(f.scheduler.pending());
        QStringList seen{shown(app)};
        seen << run_for(f.scheduler, app, 2);
        QCOMPARE(seen, labels);
        QCOMPARE(f.cues.played, sounds ? QStringList{buzzer} : QStringList{});
    }

    void a_negative_count_never_starts_and_never_sticks()
    {
        AppFixture f(team_names(2));
        VelundraApp& app = *f.app;
        set_entry(app, QStringLiteral("-5"));
        QCOMPARE(shown(app), QStringLiteral("-5"));
        app.start_timer();
        QVERIFY(!app.timer_running);
        QVERIFY(!f.scheduler.pending());

        // Made negative while running: the next tick ends it, so a new length starts again.
        set_entry(app, QStringLiteral("5"));
        app.start_timer();
        set_entry(app, QStringLiteral("-5"));
        f.scheduler.advance(1s);
        QVERIFY(!app.timer_running);
        QVERIFY(!f.scheduler.pending());
        QCOMPARE(shown(app), QStringLiteral("-5"));
        QVERIFY(f.cues.played.isEmpty());

        set_entry(app, QStringLiteral("3"));
        app.start_timer();
        QVERIFY(app.timer_running);
        QCOMPARE(shown(app), QStringLiteral("2"));
    }

    void ticks_go_on_while_a_score_dialog_waits_for_the_operator()
    {
        AppFixture f(team_names(2));
        set_entry(*f.app, QStringLiteral("5"));
        f.app->start_timer();
        QStringList seen;
        f.dialogs.while_open = [&] { seen = run_for(f.scheduler, *f.app, 5); };
        f.dialogs.answer_integer(75);
        f.app->manual_edit(0);
        QCOMPARE(seen, QStringList({"3", "2", "1", "0", "0"}));
        QCOMPARE(f.cues.played, QStringList{QStringLiteral("buzzer.wav")});
        QCOMPARE(f.app->teams[0].score, Score{75});
        QCOMPARE(f.app->score_labels_control[0]->text(), QStringLiteral("75"));
    }

    void runs_on_and_expires_while_a_modal_dialog_is_open()
    {
        QtScheduler qt_timers;
        AppFixture c({"A", "B"}, &qt_timers);
        VelundraApp& app = *c.app;
        set_entry(app, QStringLiteral("2"));
        app.start_timer();
        QCOMPARE(shown(app), QStringLiteral("1"));

        QDialog dialog(c.window.get());
        dialog.setModal(true);
        QStringList seen_while_open;
        QTimer watch;
        watch.setInterval(5ms);
        connect(&watch, &QTimer::timeout, &dialog, [&] {
            if (seen_while_open.isEmpty() || seen_while_open.last() != shown(app))
                seen_while_open << shown(app);
            if (!c.cues.played.isEmpty()) dialog.accept();
        });
        watch.start();
        // Only a guard against hanging; the dialog normally closes at the buzzer.
        QTimer::singleShot(10s, &dialog, &QDialog::reject);

        QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        QCOMPARE(seen_while_open, QStringList({"1", "0"}));
        QCOMPARE(c.cues.played, QStringList{buzzer});
        QVERIFY(!app.timer_running);
    }
};

QTEST_MAIN(CountdownTest)
#include "test_countdown.moc"
