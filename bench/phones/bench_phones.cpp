// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_buzzers.h"
#include "quiz/buzzer_desk.h"
#include "screens/style.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/fakes.h"
#include "support/paint_watch.h"
#include "support/question_files.h"
#include "support/raw_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

constexpr const char* CHILD_ATTACK = "--child-attack";

// The n-th loopback address after 127.0.0.1: many phones, each address within its limits.
std::string loopback(int n)
{
    return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(2 + n % 250);
}

// Simulated phones on a thread of their own, each as the page behaves (the tests' FakePhone):
// it joins with its team's token from an address of its own four to an address, sets its clock
// against the program's, answers the program's pings and sends every press with the time it was
// made. A phone's clock may be off, and its link slow.
class PhoneFleet final : public QObject {
public:
    struct Handset {
        QString token;
        double clock_off_ms = 0;
        int delay_ms = 0;
    };

    PhoneFleet(quint16 port, QList<Handset> handsets, int first_address = 0)
        : port_(port)
        , specs_(std::move(handsets))
        , first_address_(first_address)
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

    bool wait_synced(int ms = 30000)
    {
        return QTest::qWaitFor([this] { return synced == int(specs_.size()); }, ms);
    }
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
    void press_every(std::chrono::milliseconds interval, int from_phone)
    {
        QMetaObject::invokeMethod(this, [this, interval, from_phone] {
            for (int i = from_phone; i < int(phones_.size()); ++i) {
                auto* timer = new QTimer(phones_[i].get());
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
                    for (QTimer* timer : phone->findChildren<QTimer*>())
                        timer->stop();
            },
            Qt::BlockingQueuedConnection);
    }

    // Every phone answers the written question once, each at a moment of its own within spread:
    // a hall answering in the same second.
    void answer_all(int question, const QString& tag, std::chrono::milliseconds spread)
    {
        QMetaObject::invokeMethod(this, [this, question, tag, spread] {
            for (int i = 0; i < int(phones_.size()); ++i)
                QTimer::singleShot(spread * i / int(phones_.size()), Qt::PreciseTimer, this,
                                   [this, question, tag, i] {
                                       phones_[i]->answer(question,
                                                          tag + QString::number(i));
                                       last_answer_at.store(
                                           Clock::now().time_since_epoch().count());
                                       ++answered;
                                   });
        });
    }

    std::atomic<int> synced{0};
    std::atomic<int> sent{0};
    std::atomic<int> answered{0};
    // When this fleet's last answer was sent, on the steady clock.
    std::atomic<Clock::rep> last_answer_at{0};
    // When the latest press of each of the first phones was made, on the steady clock.
    std::vector<std::atomic<Clock::rep>> pressed_at = std::vector<std::atomic<Clock::rep>>(64);

private:
    void open_all()
    {
        for (int i = 0; i < specs_.size(); ++i)
            phones_.push_back(std::make_unique<FakePhone>(
                port_, specs_[i].token, loopback(first_address_ + i / 4), specs_[i].clock_off_ms,
                specs_[i].delay_ms));
        for (auto& phone : phones_)
            if (phone->joined(20000) && phone->sync(5)) ++synced;
    }

    void press_now(int index)
    {
        if (index < int(pressed_at.size())) pressed_at[index].store(Clock::now().time_since_epoch().count());
        phones_[index]->press();
        ++sent;
    }

    QThread thread_;
    quint16 port_;
    QList<Handset> specs_;
    int first_address_ = 0;
    std::vector<std::unique_ptr<FakePhone>> phones_;
};

// Turns the event loop without sleeping until the condition holds: a press queued to it is taken
// at once, as in a program that waits for nothing else.
bool spin_until(const std::function<bool()>& done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents();
    return done();
}

struct PhonesRunning {
    explicit PhonesRunning(int teams, const QString& question_file = {})
        : running(team_names(teams), nullptr, &cues, question_file)
        , phones(*running.phones())
    {
        started = phones.start(0) == PhoneBuzzers::Outcome::Started && exposed(running);
    }
    CuePlayer cues;
    AppFixture running;
    PhoneBuzzers& phones;
    bool started = false;
};

// Key buzzes, one every 40 ms, for as long as go_on says.
void time_keys(PhonesRunning& on, Row& row, const std::function<bool()>& go_on)
{
    QWidget* panel = on.running.ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    while (go_on()) {
        if (const auto ms = key_buzz(on.running.ui.root, panel, watch, true))
            row.values.push_back(*ms);
        QTest::qWait(40);
    }
}

// One phone's press, sent from the fleet's thread, until team 1's audience panel has been
// repainted yellow: the way over the socket, the race's wait for the joined phones and the
// repaint.
void time_phone_presses(PhonesRunning& on, PhoneFleet& fleet, Row& row, int runs)
{
    QWidget* panel = on.running.ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    for (int i = 0; i < runs; ++i) {
        on.running.app->desk().reset();
        QTest::qWait(20);
        const int paints_before = watch.paints;
        fleet.press(0);
        const bool painted = watch.painted_since(paints_before);
        const auto end = watch.painted_at;
        const Clock::time_point pressed{Clock::duration{fleet.pressed_at[0].load()}};
        if (painted && panel_colour(panel) == style::COLOR_ACTIVE)
            row.values.push_back(ms_between(pressed, end));
    }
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
    // The program's own measurement of the slow phone's trip, which bounds its claims.
    QTest::qWait(3000);
    std::optional<PressTime> heard;
    QObject::connect(&on.running.app->desk(), &BuzzerDesk::placed, &quiz,
                     [&](int, PressTime at) { heard = at; });
    for (int phone : {1, 0}) {
        Row& row = phone ? fast_error : slow_error;
        for (int i = 0; i < runs; ++i) {
            on.running.app->desk().reset();
            QTest::qWait(10);
            heard.reset();
            fleet.press(phone);
            if (!spin_until([&] { return heard.has_value(); }, 1000)) continue;
            const Clock::time_point pressed{Clock::duration{fleet.pressed_at[phone].load()}};
            row.values.push_back(std::abs(ms_between(pressed, *heard)));
        }
    }
    for (int gap : {10, 5, 2}) {
        Row wins{QStringLiteral("phone: slow one %1 ms first wins").arg(gap), QStringLiteral("%"),
                 QStringLiteral("100 %"), Budget::at_least(100)};
        int won = 0;
        int decided = 0;
        for (int i = 0; i < runs; ++i) {
            on.running.app->desk().reset();
            QTest::qWait(10);
            fleet.race(0, 1, gap);
            if (!spin_until([&] { return quiz.buzzer_locked(); }, 1000)) continue;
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

// While the hall presses: after each reset, the press that wins (a phone's, at its claimed time)
// until its team's audience panel has been repainted yellow.
void time_hall_presses(PhonesRunning& on, Row& row, int runs)
{
    std::vector<std::unique_ptr<PaintWatch>> watches;
    for (QWidget* panel : on.running.ui.display_frames)
        watches.push_back(std::make_unique<PaintWatch>(score_of(panel)));
    std::optional<std::pair<int, PressTime>> won;
    const QMetaObject::Connection connection =
        QObject::connect(&on.running.app->desk(), &BuzzerDesk::placed, &on.running.quiz(),
                         [&](int team, PressTime at) {
                             // A race's presses are placed when it is decided, the winner's first.
                             if (!won) won = {team, at};
                         });
    for (int i = 0; i < runs; ++i) {
        std::vector<int> before;
        for (const auto& watch : watches)
            before.push_back(watch->paints);
        won.reset();
        on.running.app->desk().reset();
        if (!spin_until([&] { return won.has_value(); }, 1000)) continue;
        const auto [team, at] = *won;
        PaintWatch& watch = *watches[team];
        if (!watch.painted_since(before[team])) continue;
        const auto end = watch.painted_at;
        if (panel_colour(on.running.ui.display_frames.at(team)) == style::COLOR_ACTIVE)
            row.values.push_back(ms_between(at, end));
        QTest::qWait(40);
    }
    QObject::disconnect(connection);
}

// The attacks of a hall, from a process of their own: what each does to the keys and to the
// program's size.
const QStringList ATTACKS{
    QStringLiteral("pongs never read"),    QStringLiteral("huge second heads"),
    QStringLiteral("empty continuations"), QStringLiteral("ping flood"),
    QStringLiteral("rejoin flood"),        QStringLiteral("half-sent heads"),
    QStringLiteral("64 projected tokens")};

// The attacker's side, in the child: the attack named for the given seconds, then it ends.
int child_attack(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QString attack = QString::fromUtf8(argv[2]);
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[3]));
    const std::string query = std::string("t=") + argv[4];
    const auto until = Clock::now() + std::chrono::seconds(std::atoi(argv[5]));
    std::vector<std::unique_ptr<RawClient>> sockets;
    auto open_socket = [&](int address) {
        auto client = std::make_unique<RawClient>(port, loopback(address));
        if (!client->open_socket(query)) return std::unique_ptr<RawClient>();
        return client;
    };
    const std::string host = "Host: 127.0.0.1:" + std::to_string(port) + "\r\n";
    const std::string huge_head = "GET / HTTP/1.1\r\n" + host + "\r\nGET / HTTP/1.1\r\n" + host +
                                  "X: " + std::string(1 << 20, 'a');
    std::string pings;
    for (int i = 0; i < 200; ++i)
        pings += RawClient::frame(RawClient::PING, std::string(125, 'p'));
    std::string continuations = RawClient::frame(RawClient::TEXT, "", false);
    for (int i = 0; i < 2000; ++i)
        continuations += RawClient::frame(RawClient::CONTINUATION, "", false);

    while (Clock::now() < until) {
        std::erase_if(sockets, [](const auto& s) { return !s || !s->read_available(); });
        if (attack == ATTACKS[0]) {
            // Pings whose pongs are never read.
            while (sockets.size() < 4)
                sockets.push_back(open_socket(int(sockets.size())));
            for (auto& s : sockets)
                if (s) s->send(pings, 50);
            continue;
        }
        if (attack == ATTACKS[1]) {
            while (sockets.size() < 32) {
                sockets.push_back(
                    std::make_unique<RawClient>(port, loopback(int(sockets.size()) % 8)));
                sockets.back()->send(huge_head, 50);
            }
        } else if (attack == ATTACKS[2]) {
            while (sockets.size() < 1)
                sockets.push_back(open_socket(0));
            for (auto& s : sockets)
                if (s) s->send(continuations, 50);
            continue;
        } else if (attack == ATTACKS[3]) {
            while (sockets.size() < 4)
                sockets.push_back(open_socket(int(sockets.size())));
            for (auto& s : sockets)
                if (s) s->send(pings, 50);
            continue;
        } else if (attack == ATTACKS[4]) {
            while (sockets.size() < 8)
                sockets.push_back(open_socket(0));
            for (auto& s : sockets)
                if (s) s->send(pings.substr(0, 10 * 131), 50);
        } else if (attack == ATTACKS[5]) {
            while (sockets.size() < 64) {
                sockets.push_back(
                    std::make_unique<RawClient>(port, loopback(int(sockets.size()) / 8)));
                sockets.back()->send("GET / HTTP/1.1\r\n" + host);
            }
        } else if (attack == ATTACKS[6]) {
            while (sockets.size() < 64) {
                sockets.push_back(
                    std::make_unique<RawClient>(port, loopback(int(sockets.size()) / 8)));
                sockets.back()->send(RawClient::upgrade_request(port, query));
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
}

// The keyboard's buzz with the phone service on: with no phone, with ten phones joined, under
// each attack from another process, and while 150 phones press ten times a second each; a
// phone's press to yellow, idle and under that load; the program's size meanwhile.
std::vector<Row> bench_phone_rows(const QString& program, int load_seconds)
{
    Row none{QStringLiteral("buzz: key, phones on, none joined"), QStringLiteral("ms"),
             QStringLiteral("-")};
    Row ten{QStringLiteral("buzz: key, 10 phones joined"), QStringLiteral("ms"),
            QStringLiteral("none joined + 5 ms")};
    Row press{QStringLiteral("phone: press to yellow panel"), QStringLiteral("ms"),
              QStringLiteral("<= 10 ms"), Budget::at_most(10)};
    std::vector<Row> attacks;
    Row attack_memory{QStringLiteral("memory: resident, under attack"), QStringLiteral("KiB"),
                      QStringLiteral("<= 204800 KiB"), Budget::at_most(204800)};
    Row loaded{QStringLiteral("buzz: key, 150 phones pressing"), QStringLiteral("ms"),
               QStringLiteral("none joined + 5 ms")};
    Row loaded_press{QStringLiteral("phone: winner to yellow, 150 pressing"), QStringLiteral("ms"),
                     QStringLiteral("<= 10 ms"), Budget::at_most(10)};
    Row loaded_memory{QStringLiteral("memory: resident, 150 phones pressing"),
                      QStringLiteral("KiB"), QStringLiteral("<= 204800 KiB"),
                      Budget::at_most(204800)};
    auto all = [&] {
        std::vector<Row> rows{none, ten, press};
        rows.insert(rows.end(), attacks.begin(), attacks.end());
        rows.insert(rows.end(), {attack_memory, loaded, loaded_press, loaded_memory});
        return rows;
    };
    {
        PhonesRunning on(10);
        if (!on.started) return all();
        int runs = 0;
        time_keys(on, none, [&] { return runs++ < 100; });
        ten.budget = Budget::at_most(none.median() + 5);
        loaded.budget = Budget::at_most(none.median() + 5);
        QList<PhoneFleet::Handset> handsets;
        for (int i = 0; i < 10; ++i)
            handsets.append({on.phones.token(i)});
        PhoneFleet fleet(on.phones.port(), handsets);
        if (!fleet.wait_synced()) return all();
        QTest::qWait(1500);
        runs = 0;
        time_keys(on, ten, [&] { return runs++ < 100; });
        time_phone_presses(on, fleet, press, 100);

        for (const QString& attack : ATTACKS) {
            Row row{QStringLiteral("buzz: key, %1").arg(attack), QStringLiteral("ms"),
                    QStringLiteral("none joined + 10 ms"), Budget::at_most(none.median() + 10)};
            QProcess attacker;
            attacker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            attacker.start(program, {QString::fromLatin1(CHILD_ATTACK), attack,
                                     QString::number(on.phones.port()), on.phones.token(1),
                                     QStringLiteral("6")});
            if (!attacker.waitForStarted(5000)) continue;
            QTest::qWait(1000);
            QTimer sampler;
            QObject::connect(&sampler, &QTimer::timeout,
                             [&] { attack_memory.values.push_back(resident_kib()); });
            sampler.start(500);
            QElapsedTimer timed;
            timed.start();
            time_keys(on, row, [&] { return timed.elapsed() < 4000; });
            sampler.stop();
            attacker.waitForFinished(10000);
            attacks.push_back(std::move(row));
        }
    }

    PhonesRunning on(10);
    if (!on.started) return all();
    // Fifteen phones to a thread, as a hall's phones each have their own: one simulator thread
    // for all would be the slowest phone of the hall. Team 1 is the timed phone's and the key's
    // alone; the others press for the other teams.
    std::vector<std::unique_ptr<PhoneFleet>> fleets;
    for (int f = 0; f < 10; ++f) {
        QList<PhoneFleet::Handset> handsets;
        for (int i = 0; i < 15; ++i) {
            const int phone = f * 15 + i;
            handsets.append({on.phones.token(phone == 0 ? 0 : 1 + phone % 9)});
        }
        fleets.push_back(std::make_unique<PhoneFleet>(on.phones.port(), handsets, f * 4));
    }
    for (auto& fleet : fleets)
        if (!fleet->wait_synced(60000)) return all();
    for (std::size_t f = 0; f < fleets.size(); ++f)
        fleets[f]->press_every(std::chrono::milliseconds(100), f == 0 ? 1 : 0);
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout,
                     [&] { loaded_memory.values.push_back(resident_kib()); });
    sampler.start(1000);
    QElapsedTimer load;
    load.start();
    while (load.elapsed() < load_seconds * 1000) {
        int runs = 0;
        time_keys(on, loaded, [&] { return runs++ < 20; });
        time_hall_presses(on, loaded_press, 10);
    }
    sampler.stop();
    for (auto& fleet : fleets)
        fleet->stop_pressing();
    return all();
}

// 150 phones, fifteen to each of ten teams, each answering a written question in the same
// second: from the last answer sent until all 150 have been taken by the quiz's round, once per
// question of the bank; then the key's buzz on the buzzer question after them, against the same
// hall before it answered; the program's size meanwhile.
std::vector<Row> bench_answer_rows(int questions)
{
    Row taken{QStringLiteral("answers: 150 phones, last sent to all in the round"),
              QStringLiteral("ms"), QStringLiteral("<= 100 ms"), Budget::at_most(100)};
    Row before{QStringLiteral("buzz: key, 150 phones joined, before the answers"),
               QStringLiteral("ms"), QStringLiteral("-")};
    Row after{QStringLiteral("buzz: key, next buzzer question after the answers"),
              QStringLiteral("ms"), QStringLiteral("before + 5 ms")};
    Row memory{QStringLiteral("memory: resident, 150 phones answering"), QStringLiteral("KiB"),
               QStringLiteral("<= 204800 KiB"), Budget::at_most(204800)};
    auto all = [&] { return std::vector<Row>{taken, before, after, memory}; };

    QTemporaryDir folder;
    QByteArray bank = "[";
    for (int q = 0; q < questions; ++q)
        bank += "{\"tanya\": \"Soal tulis " + QByteArray::number(q + 1) +
                "\", \"jawab\": \"Jakarta\", \"jenis\": \"tulis\", \"waktu\": 60},";
    bank += "{\"tanya\": \"Soal bel\", \"jawab\": \"56\"}]";
    const QString file = folder.filePath(QStringLiteral("soal.json"));
    if (!write_file(file, bank)) return all();
    PhonesRunning on(10, file);
    if (!on.started) return all();
    Quiz& quiz = on.running.quiz();
    std::vector<std::unique_ptr<PhoneFleet>> fleets;
    for (int f = 0; f < 10; ++f) {
        QList<PhoneFleet::Handset> handsets;
        for (int i = 0; i < 15; ++i)
            handsets.append({on.phones.token(i % 10)});
        fleets.push_back(std::make_unique<PhoneFleet>(on.phones.port(), handsets, f * 4));
    }
    for (auto& fleet : fleets)
        if (!fleet->wait_synced(60000)) return all();
    QTest::qWait(1500);
    int runs = 0;
    time_keys(on, before, [&] { return runs++ < 50; });
    after.budget = Budget::at_most(before.median() + 5);

    int in_round = 0;
    Clock::time_point all_in{};
    QObject::connect(&quiz.round(), &AnswerRound::answerTaken, &quiz, [&](int) {
        if (++in_round == 150) all_in = Clock::now();
    });
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { memory.values.push_back(resident_kib()); });
    sampler.start(250);
    for (int q = 0; q < questions; ++q) {
        if (q > 0) quiz.next_question();
        quiz.show_question();
        // Every phone shows the question before it answers.
        QTest::qWait(300);
        in_round = 0;
        // Every answer differs from every other, so that each is taken.
        for (std::size_t f = 0; f < fleets.size(); ++f) {
            fleets[f]->answered = 0;
            fleets[f]->answer_all(q, QStringLiteral("Jawaban %1-%2-").arg(q).arg(f),
                                  std::chrono::milliseconds(1000));
        }
        if (!spin_until([&] { return in_round == 150; }, 10000)) continue;
        Clock::rep last = 0;
        for (auto& fleet : fleets)
            last = std::max(last, fleet->last_answer_at.load());
        taken.values.push_back(ms_between(Clock::time_point{Clock::duration{last}}, all_in));
        quiz.round().close();
    }
    sampler.stop();
    quiz.next_question();
    quiz.show_question();
    QTest::qWait(500);
    runs = 0;
    time_keys(on, after, [&] { return runs++ < 50; });
    return all();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 6 && QByteArray(argv[1]) == CHILD_ATTACK) return child_attack(argc, argv);
    return bench_main(argc, argv, "velundra-bench-phones", [](const BenchOptions&) {
        std::vector<Row> rows;
        const QString program = QCoreApplication::applicationFilePath();
        for (Row& row : bench_phone_rows(program, 30))
            rows.push_back(std::move(row));
        for (Row& row : bench_fair_order(50))
            rows.push_back(std::move(row));
        for (Row& row : bench_answer_rows(10))
            rows.push_back(std::move(row));
        return rows;
    });
}
