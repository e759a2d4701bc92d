// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/round_trip.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace std::chrono_literals;

class RoundTripTest : public QObject {
    Q_OBJECT

private slots:
    // What a phone's pongs, timed as it likes, allow its claims: half the best trip and the
    // fixed 3 ms, less a millisecond for each over the 5 ms of jitter an honest link shows.
    void each_pattern_of_pongs_gets_its_allowance_data()
    {
        QTest::addColumn<QList<double>>("trips");
        QTest::addColumn<double>("best");
        QTest::addColumn<double>("jitter");
        QTest::addColumn<bool>("irregular");
        QTest::addColumn<int>("allowance_us");
        QTest::newRow("none yet") << QList<double>{} << -1.0 << -1.0 << false << 0;
        QTest::newRow("a first trip alone") << QList<double>{12} << 12.0 << 0.0 << false << 9000;
        QTest::newRow("steady") << QList<double>{10.0, 10.2, 9.9, 10.1, 10.0, 10.3, 9.8, 10.1}
                                << 9.8 << 1.5 / 7 << false << 7900;
        QTest::newRow("honest Wi-Fi, a few ms of jitter")
            << QList<double>{12, 15, 11, 14, 18, 12, 13, 16} << 11.0 << 16.0 / 7 << false << 8500;
        QTest::newRow("slowly drifting")
            << QList<double>{20, 21, 22, 23, 24, 25, 26, 27} << 20.0 << 3.0 << false << 13000;
        QTest::newRow("one spike")
            << QList<double>{10, 10, 10, 60, 10, 10, 10, 10} << 10.0 << 0.0 << false << 8000;
        // Over the few ms, even when honest: narrowed by 53/7 - 5 ms.
        QTest::newRow("busy Wi-Fi")
            << QList<double>{10, 25, 12, 30, 15, 40, 11, 20} << 10.0 << 53.0 / 7 << true << 5428;
        QTest::newRow("every fourth at once, the rest held 80 ms")
            << QList<double>{0.2, 80.2, 80.2, 80.2, 0.2, 80.2, 80.2, 80.2} << 0.2 << 400.0 / 7
            << true << 0;
        QTest::newRow("every other at once, the rest held 80 ms")
            << QList<double>{0.2, 80.2, 0.2, 80.2, 0.2, 80.2, 0.2, 80.2} << 0.2 << 240.0 / 7 << true
            << 0;
        QTest::newRow("two of eight held 80 ms")
            << QList<double>{0.2, 0.2, 80.2, 0.2, 0.2, 80.2, 0.2, 0.2} << 0.2 << 80.0 / 7 << true
            << 0;
        QTest::newRow("the first two, one held")
            << QList<double>{0.2, 80.2} << 0.2 << 40.0 << true << 0;
        // Holding every pong alike: as slow as it makes itself look (the server caps it at 40 ms,
        // "HP Tersambung" flags it "lambat").
        QTest::newRow("every pong held 80 ms")
            << QList<double>{80.2, 80.2, 80.2, 80.2, 80.2, 80.2, 80.2, 80.2} << 80.2 << 0.0 << false
            << 43100;
        QTest::newRow("the last eight count: slow once, steady since")
            << QList<double>{80, 80, 80, 80, 80, 80, 80, 80, 10, 10, 10, 10, 10, 10, 10, 10} << 10.0
            << 0.0 << false << 8000;
        QTest::newRow("the last eight count: steady once, irregular since")
            << QList<double>{10,  10,   10,   10,   10,  10,   10,   10,
                             0.2, 80.2, 80.2, 80.2, 0.2, 80.2, 80.2, 80.2}
            << 0.2 << 400.0 / 7 << true << 0;
        QTest::newRow("what cannot be a trip is not one")
            << QList<double>{10, qQNaN(), -5, qInf(), 10} << 10.0 << 0.0 << false << 8000;
    }
    void each_pattern_of_pongs_gets_its_allowance()
    {
        QFETCH(QList<double>, trips);
        QFETCH(double, best);
        QFETCH(double, jitter);
        QFETCH(bool, irregular);
        QFETCH(int, allowance_us);
        RoundTrip trip;
        for (double ms : trips)
            trip.add(ms);
        QVERIFY2(qAbs(trip.best_ms() - best) < 1e-9, qPrintable(QString::number(trip.best_ms())));
        QVERIFY2(qAbs(trip.jitter_ms() - jitter) < 1e-9,
                 qPrintable(QString::number(trip.jitter_ms())));
        QCOMPARE(trip.irregular(), irregular);
        QVERIFY2(qAbs(trip.allowance().count() - allowance_us) <= 1,
                 qPrintable(QString::number(trip.allowance().count())));
    }

    // Whatever a phone does with its pongs, over a link of any speed: its claims reach back no
    // further than half the best trip it showed and the fixed allowance, and when it is
    // irregular, less.
    void no_timing_of_pongs_widens_the_claim()
    {
        QRandomGenerator random(20270104);
        const PhoneLimits limits;
        for (int run = 0; run < 2000; ++run) {
            const double link = random.bounded(30.0);
            RoundTrip trip;
            QList<double> trips;
            for (int i = 0; i < RoundTrip::SAMPLES; ++i) {
                const double held = random.bounded(4) == 0 ? 0 : random.bounded(100.0);
                trips << link + held;
                trip.add(trips.last());
            }
            const auto honest = std::chrono::duration<double, std::micro>(
                trip.best_ms() * 1000 / 2 + double(limits.claim_allowance.count()));
            const auto allowance = std::chrono::duration<double, std::micro>(trip.allowance());
            QStringList shown;
            for (double ms : trips)
                shown << QString::number(ms, 'f', 1);
            QVERIFY2(allowance <= honest, qPrintable(shown.join(' ')));
            if (trip.irregular()) QVERIFY2(allowance < honest, qPrintable(shown.join(' ')));
        }
    }

    // The thresholds come from the limits table.
    void the_limits_set_the_allowance_and_the_threshold()
    {
        PhoneLimits limits;
        limits.claim_allowance = 1ms;
        limits.steady_jitter = 20ms;
        RoundTrip trip(limits);
        for (double ms : {10.0, 25.0, 12.0, 30.0, 15.0, 40.0, 11.0, 20.0})
            trip.add(ms);
        QVERIFY(!trip.irregular());
        QCOMPARE(trip.allowance(), 6ms);
    }
};

QTEST_GUILESS_MAIN(RoundTripTest)
#include "test_round_trip.moc"
