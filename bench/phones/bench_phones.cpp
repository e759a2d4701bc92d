// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phones.h"
#include "quiz/buzzer_desk.h"
#include "screens/style.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/fakes.h"
#include "support/paint_watch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

double steady_ms()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Simulated phones on a thread of their own, each as the page behaves: it joins with its
// team's token, sets its clock against the program's with five pings, and sends every press
// with the time it was made. A phone's clock may be off, and its link slow: what it sends and
// what it hears is held back by its delay.
class PhoneFleet final : public QObject {
public:
    struct Handset {
        QString token;
        double clock_off_ms = 0;
        int delay_ms = 0;
    };

    PhoneFleet(quint16 port, QList<Handset> handsets)
        : port_(port)
        , specs_(std::move(handsets))
    {
        moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(this, [this] { open_all(); });
    }
    ~PhoneFleet() override
    {
        QMetaObject::invokeMethod(
            this, [this] { phones_.clear(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }

    bool wait_synced(int ms = 20000)
    {
        return QTest::qWaitFor([this] { return synced == int(specs_.size()); }, ms);
    }
    // Runs on the fleet's thread; the presses are sent from there.
    void press(int phone)
    {
        QMetaObject::invokeMethod(this, [this, phone] { press_now(phone); });
    }
    void race(int first, int second, int gap_ms)
    {
        QMetaObject::invokeMethod(this, [this, first, second, gap_ms] {
            press_now(first);
            QTimer::singleShot(gap_ms, Qt::PreciseTimer, this,
                               [this, second] { press_now(second); });
        });
    }
    void press_every(std::chrono::milliseconds interval)
    {
        QMetaObject::invokeMethod(this, [this, interval] {
            for (int i = 0; i < int(phones_.size()); ++i) {
                auto* timer = new QTimer(phones_[i]->socket.get());
                timer->setTimerType(Qt::PreciseTimer);
                connect(timer, &QTimer::timeout, this, [this, i] { press_now(i); });
                // Spread over the interval, as a hall's fingers would be.
                QTimer::singleShot(interval * i / int(phones_.size()), timer,
                                   [timer, interval] { timer->start(interval); });
            }
        });
    }
    void stop_pressing()
    {
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (auto& phone : phones_)
                    for (QTimer* timer : phone->socket->findChildren<QTimer*>())
                        timer->stop();
            },
            Qt::BlockingQueuedConnection);
    }

    std::atomic<int> synced{0};
    std::atomic<int> sent{0};
    // When the latest press of each phone was made, on the steady clock.
    std::vector<std::atomic<Clock::rep>> made = std::vector<std::atomic<Clock::rep>>(64);

private:
    struct Phone {
        std::unique_ptr<QWebSocket> socket;
        Handset spec;
        QHash<int, double> pings;
        int ping_id = 0;
        int samples = 0;
        double best_rtt = 1e300;
        double offset = 0;
    };

    double local_ms(const Phone& phone) const { return steady_ms() + phone.spec.clock_off_ms; }

    void later(const Phone& phone, std::function<void()> then)
    {
        if (phone.spec.delay_ms > 0)
            QTimer::singleShot(phone.spec.delay_ms, Qt::PreciseTimer, this, std::move(then));
        else
            then();
    }

    void send(Phone& phone, const QJsonObject& message)
    {
        const QString text =
            QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
        QWebSocket* socket = phone.socket.get();
        later(phone, [socket, text] { socket->sendTextMessage(text); });
    }

    void ping(Phone& phone)
    {
        phone.pings[++phone.ping_id] = local_ms(phone);
        send(phone, {{"type", "ping"}, {"id", phone.ping_id}});
    }

    void heard(Phone& phone, const QString& text)
    {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        if (message["type"].toString() == QLatin1String("hello")) ping(phone);
        if (message["type"].toString() != QLatin1String("pong")) return;
        const double now = local_ms(phone);
        const double sent_at = phone.pings.take(message["id"].toInt());
        if (now - sent_at < phone.best_rtt) {
            phone.best_rtt = now - sent_at;
            phone.offset = message["s"].toDouble() - (sent_at + now) / 2;
        }
        if (++phone.samples < 5)
            ping(phone);
        else if (phone.samples == 5)
            ++synced;
    }

    void open_all()
    {
        for (const Handset& spec : specs_) {
            auto phone = std::make_unique<Phone>();
            phone->spec = spec;
            phone->socket = std::make_unique<QWebSocket>();
            Phone* p = phone.get();
            connect(p->socket.get(), &QWebSocket::textMessageReceived, this,
                    [this, p](const QString& text) {
                        later(*p, [this, p, text] { heard(*p, text); });
                    });
            p->socket->open(
                QUrl(QStringLiteral("ws://127.0.0.1:%1/buzz?t=%2").arg(port_).arg(spec.token)));
            phones_.push_back(std::move(phone));
        }
    }

    void press_now(int index)
    {
        Phone& phone = *phones_[index];
        const auto now = Clock::now();
        if (index < int(made.size())) made[index].store(now.time_since_epoch().count());
        send(phone,
             {{"type", "press"}, {"t", phone.spec.token}, {"at", local_ms(phone) + phone.offset}});
        ++sent;
    }

    QThread thread_;
    quint16 port_;
    QList<Handset> specs_;
    std::vector<std::unique_ptr<Phone>> phones_;
};

struct PhonesRunning {
    explicit PhonesRunning(int teams, int max_connections = 64)
        : running(team_names(teams), nullptr, &cues)
        , phones(*running.app->phones())
    {
        PhoneBuzzers::Limits limits;
        limits.max_connections = max_connections;
        phones.set_limits(limits);
        started = phones.start(0) == PhoneBuzzers::Outcome::Started && exposed(running);
    }
    CuePlayer cues;
    AppFixture running;
    PhoneBuzzers& phones;
    bool started = false;
};

// A press sent by a phone on loopback, until team 1's audience panel has been repainted yellow:
// the way over the socket, the desk's arrival bound and the repaint.
Row bench_phone_buzz(int runs)
{
    Row row{QStringLiteral("phone: press to yellow panel"), QStringLiteral("ms"),
            QStringLiteral("the %1 ms window + 2 ms").arg(PhoneBuzzers::WINDOW.count()),
            Budget::at_most(double(PhoneBuzzers::WINDOW.count()) + 2)};
    PhonesRunning on(3);
    if (!on.started) return row;
    PhoneFleet fleet(on.phones.port(), {{on.phones.token(0)}});
    if (!fleet.wait_synced()) return row;
    QWidget* panel = on.running.ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    for (int i = 0; i < runs; ++i) {
        on.running.desk().reset();
        QTest::qWait(20);
        const int paints_before = watch.paints;
        fleet.press(0);
        const bool painted = watch.painted_since(paints_before);
        const auto end = watch.painted_at;
        const Clock::time_point made{Clock::duration{fleet.made[0].load()}};
        if (painted && panel_colour(panel) == style::COLOR_ACTIVE)
            row.values.push_back(ms_between(made, end));
    }
    return row;
}

// How far the time the program gives a phone's press lies from when it was made, for a phone on
// loopback and for one whose clock is seconds off and whose link is slow; and how often the slow
// phone wins a race it started a few milliseconds before a fast phone, whose press arrives first.
std::vector<Row> bench_fair_order(int runs)
{
    constexpr int DELAY_MS = 30;
    const QString slow_name =
        QStringLiteral("slow phone (%1 ms each way, clock +5 s)").arg(DELAY_MS);
    Row fast_error{QStringLiteral("phone: press time error, loopback"), QStringLiteral("ms"),
                   QStringLiteral("-")};
    Row slow_error{QStringLiteral("phone: press time error, slow"), QStringLiteral("ms"),
                   QStringLiteral("-")};
    std::vector<Row> races;
    PhonesRunning on(3);
    if (!on.started) return {fast_error, slow_error};
    Quiz& quiz = on.running.quiz();
    PhoneFleet fleet(on.phones.port(),
                     {{on.phones.token(0), 5000, DELAY_MS}, {on.phones.token(1)}});
    if (!fleet.wait_synced()) return {fast_error, slow_error};
    std::optional<PressTime> heard;
    QObject::connect(&on.running.desk(), &BuzzerDesk::placed, &quiz,
                     [&](int, PressTime at) { heard = at; });
    for (int phone : {1, 0}) {
        Row& row = phone ? fast_error : slow_error;
        for (int i = 0; i < runs; ++i) {
            on.running.desk().reset();
            QTest::qWait(10);
            heard.reset();
            fleet.press(phone);
            if (!QTest::qWaitFor([&] { return heard.has_value(); }, 1000)) continue;
            const Clock::time_point made{Clock::duration{fleet.made[phone].load()}};
            row.values.push_back(std::abs(ms_between(made, *heard)));
        }
    }
    for (int gap : {10, 5, 2}) {
        Row wins{QStringLiteral("phone: slow one %1 ms first wins").arg(gap), QStringLiteral("%"),
                 QStringLiteral("100 %"), Budget::at_least(100)};
        int won = 0;
        int decided = 0;
        for (int i = 0; i < runs; ++i) {
            on.running.desk().reset();
            QTest::qWait(10);
            fleet.race(0, 1, gap);
            if (!QTest::qWaitFor([&] { return quiz.buzzer_locked(); }, 1000)) continue;
            ++decided;
            won += quiz.buzzed_team() == 0;
            QTest::qWait(2 * DELAY_MS);
        }
        if (decided) wins.values.push_back(100.0 * won / decided);
        wins.runs = decided;
        races.push_back(std::move(wins));
    }
    std::vector<Row> rows{fast_error, slow_error};
    rows.insert(rows.end(), races.begin(), races.end());
    return rows;
}

// The keyboard's buzz with the phones on, first while a hundred phones are joined and idle, then
// while they press ten times a second each; the program's size meanwhile, and whether every
// press that was sent reached the quiz or was counted as dropped.
std::vector<Row> bench_phone_load(int phone_count, int seconds)
{
    Row idle{QStringLiteral("buzz: key, phones idle"), QStringLiteral("ms"), QStringLiteral("-")};
    Row loaded{QStringLiteral("buzz: key, %1 phones pressing").arg(phone_count),
               QStringLiteral("ms"), QStringLiteral("idle + 1 ms")};
    Row memory{QStringLiteral("memory: resident, phones pressing"), QStringLiteral("KiB"),
               QStringLiteral("flat"), Budget::rise(FLAT_KIB)};
    Row lost{QStringLiteral("phone: presses unaccounted for"), QStringLiteral("presses"),
             QStringLiteral("0"), Budget::at_most(0)};
    constexpr int TEAMS = 10;
    PhonesRunning on(TEAMS, 2 * phone_count);
    if (!on.started) return {idle, loaded, memory, lost};
    QList<PhoneFleet::Handset> handsets;
    for (int i = 0; i < phone_count; ++i)
        handsets.append({on.phones.token(1 + i % (TEAMS - 1))});
    auto fleet = std::make_unique<PhoneFleet>(on.phones.port(), handsets);
    if (!fleet->wait_synced()) return {idle, loaded, memory, lost};
    int forwarded = 0;
    int dropped = 0;
    QObject::connect(&on.running.desk(), &BuzzerDesk::placed, &on.running.quiz(),
                     [&] { ++forwarded; });
    QObject::connect(&on.running.desk(), &BuzzerDesk::dropped, &on.running.quiz(),
                     [&] { ++dropped; });
    QWidget* panel = on.running.ui.display_frames.at(0);
    QMainWindow* control = on.running.ui.root;
    PaintWatch watch(score_of(panel));
    int keys = 0;
    auto time_keys = [&](Row& row, const std::function<bool()>& go_on) {
        while (go_on()) {
            ++keys;
            if (const auto ms = key_buzz(control, panel, watch, true)) row.values.push_back(*ms);
            QTest::qWait(40);
        }
    };
    int idle_runs = 0;
    time_keys(idle, [&] { return idle_runs++ < 200; });

    fleet->press_every(std::chrono::milliseconds(100));
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { memory.values.push_back(resident_kib()); });
    sampler.start(1000);
    QElapsedTimer load;
    load.start();
    if (!idle.values.empty()) loaded.budget = Budget::at_most(idle.median() + 1);
    time_keys(loaded, [&] { return load.elapsed() < seconds * 1000; });
    sampler.stop();
    fleet->stop_pressing();
    const int sent = fleet->sent;
    (void)QTest::qWaitFor(
        [&] { return on.phones.counts().presses + on.phones.counts().dropped >= sent; }, 5000);
    QTest::qWait(200);
    lost.values.push_back(sent - (forwarded + dropped - keys) - on.phones.counts().dropped);
    lost.target = QStringLiteral("0 of %1").arg(sent);
    fleet.reset();
    return {idle, loaded, memory, lost};
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(argc, argv, "velundra-bench-phones", [](const BenchOptions&) {
        std::vector<Row> rows;
        rows.push_back(bench_phone_buzz(200));
        for (Row& row : bench_fair_order(50))
            rows.push_back(std::move(row));
        for (Row& row : bench_phone_load(100, 30))
            rows.push_back(std::move(row));
        return rows;
    });
}
