// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/velundra_app.h"
#include "quiz/question_bank.h"
#include "quiz/recovery.h"
#include "quiz/scheduler.h"
#include "screens/control_panel.h"
#include "screens/style.h"
#include "sound/cue_player.h"
#include "support/fakes.h"
#include "support/question_files.h"
#if VELUNDRA_PHONES
#include "buzzers/phones.h"
#include "quiz/buzzer_desk.h"
#endif
#include "support/virtual_pad.h"

#define SDL_MAIN_HANDLED
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#if VELUNDRA_PHONES
#include <QWebSocket>
#endif
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* CHILD_STARTUP = "--child-startup";
constexpr const char* CHILD_MEMORY = "--child-memory";
constexpr const char* CHILD_IDLE = "--child-idle";
constexpr const char* CHILD_SDL_WAIT = "--child-sdl-wait";
constexpr const char* SHOWN_LINE = "control panel shown";

double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Plays nothing; notes when the countdown's buzzer would have sounded.
class SilentCues final : public CuePlayer {
public:
    bool open_output() override { return false; }
    void play(Cue cue) override
    {
        if (cue == Cue::Buzzer) buzzed_at = Clock::now();
    }
    std::optional<Clock::time_point> buzzed_at;
};

struct Row {
    QString name;
    QString unit;
    std::vector<double> values;
    QString target;
    // A share of runs is one value; the runs are counted here.
    std::optional<int> runs = std::nullopt;
};

QString figure(double value, const QString& unit)
{
    int decimals = 0;
    if (unit == QLatin1String("ms")) decimals = value < 10 ? 3 : 1;
    // A share of one core: hundredths, since the target is 1 %.
    if (unit == QLatin1String("%") && value < 10) decimals = 2;
    return QString::number(value, 'f', decimals) + QLatin1Char(' ') + unit;
}

// The 99th percentile by nearest rank.
double p99_of(const std::vector<double>& sorted)
{
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * double(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

void print_table(const std::vector<Row>& rows)
{
    std::printf("%-36s %5s %13s %13s %13s %13s   %s\n", "measurement", "runs", "median", "p99",
                "min", "max", "target");
    for (const Row& row : rows) {
        if (row.values.empty()) {
            std::printf("%-36s %5d %13s %13s %13s %13s   %s\n", qPrintable(row.name), 0, "-", "-",
                        "-", "-", qPrintable(row.target));
            continue;
        }
        std::vector<double> sorted = row.values;
        std::sort(sorted.begin(), sorted.end());
        const std::size_t n = sorted.size();
        const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
        std::printf("%-36s %5zu %13s %13s %13s %13s   %s\n", qPrintable(row.name),
                    row.runs ? std::size_t(*row.runs) : n, qPrintable(figure(median, row.unit)),
                    qPrintable(figure(p99_of(sorted), row.unit)),
                    qPrintable(figure(sorted.front(), row.unit)),
                    qPrintable(figure(sorted.back(), row.unit)), qPrintable(row.target));
    }
    std::fflush(stdout);
}

QColor panel_colour(QWidget* panel)
{
    // Inside the ridge, left of the centred name: only the panel's own background is there.
    return panel->grab().toImage().pixelColor(7, 7);
}

// Notes each time the watched widget is painted, and when. Watching the score label of a team's
// audience panel notes the moment the panel has been filled yellow: the panel's background and
// its name are painted before it, and what the event loop does next (the control panel showing
// the buzz, the cue) is not part of the figure.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* watched)
        : watched_(watched)
    {
        watched_->installEventFilter(this);
    }
    ~PaintWatch() override { watched_->removeEventFilter(this); }
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted_at = Clock::now();
        }
        return false;
    }
    // Turns the event loop without pausing, so that no sleep is in the figure, until the widget
    // has been painted again since paints_before; false after ms without.
    bool painted_since(int paints_before, int ms = 1000) const
    {
        QElapsedTimer waited;
        waited.start();
        while (paints == paints_before && waited.elapsed() < ms)
            QCoreApplication::processEvents();
        return paints != paints_before;
    }

    int paints = 0;
    Clock::time_point painted_at{};

private:
    QWidget* watched_;
};

// The score label of a team's audience panel, which is painted after the panel's own background.
QWidget* score_of(QWidget* panel)
{
    return panel->findChild<QWidget*>(QStringLiteral("display_labels_score"));
}

// One buzz on key 1, timed from the key sent to the control panel's window until team 1's
// audience panel has been repainted yellow; the colour is checked afterwards, outside the timed
// span. While phones press, the key must follow the reset at once: a phone's press handled in
// between would open the race before the key, so both are handed straight to the window
// instead of through the platform's queue.
std::optional<double> key_buzz(QMainWindow* control, QWidget* panel, PaintWatch& watch,
                               bool key_right_after_reset)
{
    if (key_right_after_reset) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(control, &space);
    } else {
        QTest::keyClick(control->windowHandle(), Qt::Key_Space);
        QCoreApplication::processEvents();
        Mix_HaltChannel(-1);
    }
    const int paints_before = watch.paints;
    const auto start = Clock::now();
    if (key_right_after_reset) {
        QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCoreApplication::sendEvent(control, &one);
    } else {
        QTest::keyClick(control->windowHandle(), Qt::Key_1);
    }
    const bool painted = watch.painted_since(paints_before);
    // Before the colour is looked at: grabbing the panel paints it again.
    const auto end = watch.painted_at;
    if (!painted || panel_colour(panel) != style::COLOR_ACTIVE) return std::nullopt;
    return ms_between(start, end);
}

bool exposed(AppFixture& running)
{
    running.ui.root->activateWindow();
    return QTest::qWaitForWindowExposed(running.ui.root) &&
           QTest::qWaitForWindowExposed(running.ui.display_window);
}

// With a write due, the recovery file is handed the quiz just before each press, so that it is
// being written while the key comes (a buzz itself changes nothing that the file keeps).
Row bench_buzz(int runs, bool write_due)
{
    Row row{write_due ? QStringLiteral("buzz: with a recovery write due")
                      : QStringLiteral("buzz: key to yellow panel"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 2 ms")};
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues);
    if (!exposed(*running)) return row;
    QWidget* panel = running->ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    for (int i = 0; i < runs; ++i) {
        if (write_due) running->app->recovery()->save(running->quiz().snapshot());
        if (const auto ms = key_buzz(running->ui.root, panel, watch, false))
            row.values.push_back(*ms);
    }
    return row;
}

// Set on the controllers' thread when SDL queues a button press.
std::atomic<Clock::rep> delivered_ticks{0};

int watch_presses(void*, SDL_Event* event)
{
    if (event->type == SDL_JOYBUTTONDOWN)
        delivered_ticks.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    return 0;
}

// A button of a virtual controller pressed, until the event loop has repainted team 1's audience
// panel: the controllers' thread wakes, SDL delivers the press, and it is handed to the GUI thread.
// The second row is the same runs from the moment SDL delivered the press. The colour is checked
// afterwards, outside the timed span.
std::vector<Row> bench_controller_buzz(int runs)
{
    Row pressed{QStringLiteral("buzz: controller to yellow panel"),
                QStringLiteral("ms"),
                {},
                QStringLiteral("within 2 ms")};
    Row delivered{QStringLiteral("buzz: SDL's press to yellow panel"),
                  QStringLiteral("ms"),
                  {},
                  QStringLiteral("within 2 ms")};
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues);
    if (!running->controllers().running()) return {pressed, delivered};
    VirtualPad pad(running->controllers());
    if (!exposed(*running)) return {pressed, delivered};
    QWidget* panel = running->ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    SDL_AddEventWatch(watch_presses, nullptr);
    const QColor yellow = style::COLOR_ACTIVE;
    for (int i = 0; i < runs; ++i) {
        pad.release(0);
        running->desk().reset();
        QCoreApplication::processEvents();
        Mix_HaltChannel(-1);
        // As for the key: no pause, so that the GUI thread starts as warm as it does there. The
        // controllers' thread has gone back to sleep by now, so its wake-up is in the figure.
        if (panel_colour(panel) == yellow) break;

        const int paints_before = watch.paints;
        delivered_ticks.store(0);
        const auto start = Clock::now();
        pad.press(0, false);
        const bool painted = watch.painted_since(paints_before);
        const auto end = watch.painted_at;
        const Clock::time_point sdl{Clock::duration{delivered_ticks.load()}};
        if (!painted || panel_colour(panel) != yellow) continue;
        pressed.values.push_back(ms_between(start, end));
        if (sdl.time_since_epoch().count()) delivered.values.push_back(ms_between(sdl, end));
    }
    SDL_DelEventWatch(watch_presses, nullptr);
    return {pressed, delivered};
}

// One change handed to the recovery file until it is on disk: the snapshot turned into bytes on
// the event loop, then written, synced and renamed into place by the writer thread.
Row bench_recovery_write(int runs)
{
    Row row{QStringLiteral("recovery: write per change"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("off the event loop")};
    QTemporaryDir dir;
    RecoveryFile file(dir.path());
    QuizSnapshot kept;
    for (const QString& name : team_names(10)) {
        kept.names << name;
        kept.standings.teams << TeamStanding{};
    }
    kept.caption = QStringLiteral("BABAK PENYISIHAN");
    for (int i = 0; i < runs; ++i) {
        kept.standings.teams[i % 10].score += 100;
        const auto start = Clock::now();
        file.save(kept);
        file.flush();
        const auto end = Clock::now();
        row.values.push_back(ms_between(start, end));
    }
    return row;
}

double resident_kib();

#if VELUNDRA_PHONES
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
    Row row{QStringLiteral("phone: press to yellow panel"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("the %1 ms window + 2 ms").arg(PhoneBuzzers::WINDOW.count())};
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
    Row fast_error{QStringLiteral("phone: press time error, loopback"),
                   QStringLiteral("ms"),
                   {},
                   QStringLiteral("-")};
    Row slow_error{QStringLiteral("phone: press time error, slow"),
                   QStringLiteral("ms"),
                   {},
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
        Row wins{QStringLiteral("phone: slow one %1 ms first wins").arg(gap),
                 QStringLiteral("%"),
                 {},
                 QStringLiteral("100 %")};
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
    Row idle{
        QStringLiteral("buzz: key, phones idle"), QStringLiteral("ms"), {}, QStringLiteral("-")};
    Row loaded{QStringLiteral("buzz: key, %1 phones pressing").arg(phone_count),
               QStringLiteral("ms"),
               {},
               QStringLiteral("idle + 1 ms")};
    Row memory{QStringLiteral("memory: resident, phones pressing"),
               QStringLiteral("KiB"),
               {},
               QStringLiteral("flat")};
    Row lost{QStringLiteral("phone: presses unaccounted for"),
             QStringLiteral("presses"),
             {},
             QStringLiteral("0")};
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
#endif

// Set by the mixer's thread after each mixed buffer: when the first sound appeared in it.
std::atomic<bool> onset_armed{false};
std::atomic<Clock::rep> onset_ticks{0};
int mixer_rate = 44100;
int mixer_channels = 2;

void watch_for_sound(void*, Uint8* stream, int len)
{
    if (!onset_armed.load(std::memory_order_acquire)) return;
    const auto now = Clock::now();
    const auto* samples = reinterpret_cast<const Sint16*>(stream);
    const int count = len / static_cast<int>(sizeof(Sint16));
    for (int i = 0; i < count; ++i) {
        if (samples[i] == 0) continue;
        // The sample sounds this far into the buffer.
        const auto offset = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(i / mixer_channels) / mixer_rate));
        onset_ticks.store((now + offset).time_since_epoch().count(), std::memory_order_relaxed);
        onset_armed.store(false, std::memory_order_release);
        return;
    }
}

// A cue asked for to the first sample that is not silent in the mixed output.
Row bench_cue_onset(int runs)
{
    Row row{QStringLiteral("cue onset: cue asked for to sound"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 15 ms")};
    CuePlayer cues;
    auto running = std::make_unique<AppFixture>(team_names(3), nullptr, &cues);
    Uint16 format = 0;
    if (!cues.output_open() || !Mix_QuerySpec(&mixer_rate, &format, &mixer_channels) ||
        format != AUDIO_S16SYS) {
        row.target += QStringLiteral(" (no 16-bit mixer output)");
        return row;
    }
    Mix_SetPostMix(watch_for_sound, nullptr);
    for (int i = 0; i < runs; ++i) {
        Mix_HaltChannel(-1);
        QTest::qWait(20); // a buffer or two of silence
        onset_armed.store(true, std::memory_order_release);
        const auto start = Clock::now();
        cues.play(Cue::Buzzer);
        QElapsedTimer waited;
        waited.start();
        while (onset_armed.load(std::memory_order_acquire) && waited.elapsed() < 1000)
            std::this_thread::yield();
        if (onset_armed.exchange(false)) continue;
        const Clock::time_point heard{Clock::duration{onset_ticks.load()}};
        row.values.push_back(ms_between(start, heard));
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    return row;
}

// Several countdowns of n seconds at once, started a fifth of a second apart so that no two
// ticks are due together; each one's error is its buzzer's time against n seconds after START.
Row bench_countdown(int seconds, int runs)
{
    Row row{QStringLiteral("countdown error at %1 s").arg(seconds),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 2 ms at 60 s")};
    struct Countdown {
        SilentCues cues;
        QtScheduler scheduler;
        std::unique_ptr<AppFixture> running;
        Clock::time_point started;
    };
    std::vector<std::unique_ptr<Countdown>> countdowns;
    for (int i = 0; i < runs; ++i) {
        auto countdown = std::make_unique<Countdown>();
        countdown->running =
            std::make_unique<AppFixture>(team_names(3), &countdown->scheduler, &countdown->cues);
        countdown->running->countdown().set_timer(seconds);
        countdowns.push_back(std::move(countdown));
    }
    for (auto& countdown : countdowns) {
        QTest::qWait(200);
        countdown->started = Clock::now();
        countdown->running->countdown().start_timer();
    }
    QElapsedTimer waited;
    waited.start();
    const auto all_buzzed = [&countdowns] {
        return std::all_of(countdowns.begin(), countdowns.end(),
                           [](const auto& c) { return c->cues.buzzed_at.has_value(); });
    };
    while (!all_buzzed() && waited.elapsed() < (seconds + 5) * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    for (const auto& countdown : countdowns) {
        if (!countdown->cues.buzzed_at) continue;
        const auto due = countdown->started + std::chrono::seconds(seconds);
        row.values.push_back(ms_between(due, *countdown->cues.buzzed_at));
    }
    return row;
}

QByteArray generated_bank(int count)
{
    QList<Question> questions;
    for (int i = 1; i <= count; ++i)
        questions.append({QStringLiteral("Pertanyaan nomor %1: berapakah %1 ditambah %1?").arg(i),
                          QString::number(2 * i)});
    return bank_of(questions);
}

Row bench_load(int questions, int runs)
{
    Row row{QStringLiteral("load: %1 questions").arg(questions),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 300 ms")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soal.json"));
    if (!write_file(path, generated_bank(questions))) return row;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const QList<Question> loaded = read_questions(path);
        const auto end = Clock::now();
        if (loaded.size() == questions) row.values.push_back(ms_between(start, end));
    }
    return row;
}

// A question of a megabyte, which the reader would refuse, given to the quiz directly: from
// "TAMPILKAN SOAL" until the audience's question row has been painted with it fitted.
Row bench_huge_question(int runs)
{
    Row row{QStringLiteral("fit: 1 MB question shown"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 100 ms")};
    auto running = std::make_unique<AppFixture>(team_names(3));
    QWidget* audience = running->ui.display_window;
    QLabel* question = running->ui.lbl_question_display;
    if (!QTest::qWaitForWindowExposed(audience)) return row;
    const QString huge =
        QStringLiteral("Sebutkan nama ibu kota provinsi paling timur ").repeated(1024 * 1024 / 45);
    running->quiz().set_questions({{huge, QStringLiteral("-")}});
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    PaintWatch watch(question);
    for (int i = 0; i < runs; ++i) {
        running->quiz().hide_all_question();
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        const int paints_before = watch.paints;
        const auto start = Clock::now();
        running->quiz().show_question();
        const bool painted = watch.painted_since(paints_before);
        const auto end = Clock::now();
        if (painted && question->text().endsWith(QChar(0x2026)))
            row.values.push_back(ms_between(start, end));
    }
    return row;
}

// A question file one byte over the limit: refused from its size alone, nothing read.
Row bench_too_big(int runs)
{
    Row row{QStringLiteral("load: 64 MB file refused"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("at once, within 1 ms")};
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("soal.json")));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(QUESTION_FILE_LIMIT + 1)) return row;
    file.close();
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const QuestionFile loaded = load_question_file(file.fileName());
        const auto end = Clock::now();
        if (loaded.notice == QLatin1String("File soal.json terlalu besar!"))
            row.values.push_back(ms_between(start, end));
    }
    return row;
}

// Ten teams with long names on the benchmark's Full HD screen: a score at the limit given to the
// first, until both windows have been laid out and painted again. A panel that does not fit
// its screen, or a score that is not shown whole, spoils the run.
Row bench_ten_teams(int runs)
{
    Row row{QStringLiteral("fit: 10 teams, a score laid out"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 50 ms")};
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("SMA Negeri %1 Harapan Bangsa Nusantara").arg(i);
    auto running = std::make_unique<AppFixture>(names);
    QMainWindow* control = running->ui.root;
    if (!exposed(*running)) return row;
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    if (!control->screen()->availableGeometry().contains(control->frameGeometry())) {
        row.target += QStringLiteral(" (the panel does not fit its screen)");
        return row;
    }
    QLabel* control_score = running->ui.score_labels_control[0];
    QLabel* audience_score = running->ui.display_labels_score[0];
    PaintWatch control_paints(control_score);
    PaintWatch audience_paints(audience_score);
    for (int i = 0; i < runs; ++i) {
        const Score score = i % 2 ? 0 : SCORE_LIMIT;
        const int control_before = control_paints.paints;
        const int audience_before = audience_paints.paints;
        const auto start = Clock::now();
        running->quiz().set_score(0, score);
        (void)control_paints.painted_since(control_before);
        (void)audience_paints.painted_since(audience_before);
        // The layout may take a few more turns to settle the new widths.
        for (int turn = 0; turn < 6; ++turn)
            QCoreApplication::processEvents();
        const auto end = Clock::now();
        const QString shown = QString::number(score);
        if (control_score->text() == shown && audience_score->text() == shown &&
            audience_score->fontMetrics().horizontalAdvance(shown) <=
                audience_score->contentsRect().width())
            row.values.push_back(ms_between(start, end));
    }
    return row;
}

// This program run again with the arguments, in an empty working directory: the numbers it
// printed on lines "key number", by key. Nothing when it did not end within timeout_ms.
QHash<QByteArray, std::vector<double>> child_report(const QString& program,
                                                    const QStringList& arguments, int timeout_ms)
{
    QTemporaryDir dir;
    QProcess child;
    child.setWorkingDirectory(dir.path());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, arguments);
    QHash<QByteArray, std::vector<double>> report;
    if (!child.waitForFinished(timeout_ms)) return report;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0) report[line.left(blank)].push_back(line.mid(blank + 1).toDouble());
    }
    return report;
}

// This program again, in its start-up mode, in a directory with a small question bank.
Row bench_startup(const QString& program, int runs)
{
    Row row{QStringLiteral("start-up: spawn to control panel"),
            QStringLiteral("ms"),
            {},
            QStringLiteral("within 250 ms")};
    QTemporaryDir dir;
    if (!write_file(dir.filePath(QStringLiteral("soal.json")), generated_bank(16))) return row;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto start = Clock::now();
        child.start(program, {QString::fromLatin1(CHILD_STARTUP)});
        bool shown = false;
        while (!shown && child.waitForReadyRead(10000)) {
            while (child.canReadLine())
                if (child.readLine().trimmed() == SHOWN_LINE) shown = true;
        }
        const auto end = Clock::now();
        if (shown) row.values.push_back(ms_between(start, end));
        child.waitForFinished(10000);
    }
    return row;
}

double resident_kib()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2) return 0;
    return fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0;
}

// Cues played in a row; one is cut short after every sixteen, as if they had finished, so that
// each one is loaded, held and let go as in a long quiz.
void play_cues(CuePlayer& cues, int count)
{
    const Cue order[] = {Cue::Buzzer, Cue::Correct, Cue::Wrong, Cue::Switch};
    for (int i = 1; i <= count; ++i) {
        cues.play(order[i % std::size(order)]);
        if (i % 16 == 0) {
            Mix_HaltChannel(-1);
            QCoreApplication::processEvents();
        }
        if (i % 1000 == 0) std::printf("resident %.0f\n", resident_kib());
    }
    std::fflush(stdout);
}

// A fresh process of its own, so that nothing but the start-up and the cues is resident: its
// size once the control panel shows, then after every thousand of the cues. Flat means that the
// samples during the cues stay within a band that does not rise.
std::vector<Row> bench_memory(const QString& program, int cues_total)
{
    Row after_start{QStringLiteral("memory: resident after start-up"),
                    QStringLiteral("KiB"),
                    {},
                    QStringLiteral("-")};
    Row during_cues{QStringLiteral("memory: resident over %1 cues").arg(cues_total),
                    QStringLiteral("KiB"),
                    {},
                    QStringLiteral("flat")};
    const std::vector<double> sizes =
        child_report(program, {QString::fromLatin1(CHILD_MEMORY), QString::number(cues_total)},
                     120000)
            .value("resident");
    if (sizes.empty()) return {after_start, during_cues};
    after_start.values.push_back(sizes.front());
    during_cues.values.assign(sizes.begin() + 1, sizes.end());
    return {after_start, during_cues};
}

// The program's start-up with the setup dialogs answered; once the control panel is first
// painted, it reports and ends, or plays the given number of cues first.
int child(int argc, char* argv[], std::optional<int> cues)
{
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    ScriptedDialogs dialogs;
    // Without soal.json, the question file chooser comes first.
    if (!QFileInfo::exists(QStringLiteral("soal.json"))) dialogs.cancel();
    dialogs.answer_teams(team_names(3));
    VelundraApp* app = nullptr;
    // The first paint of anything on the control panel: the window itself may be covered whole
    // by what it holds.
    struct FirstPaint final : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::Paint && !reported && widget && panel &&
                widget->window() == panel) {
                reported = true;
                QTimer::singleShot(0, qApp, [this] { shown(); });
            }
            return false;
        }
        std::function<void()> shown;
        const QWidget* panel = nullptr;
        bool reported = false;
    } first_paint;
    first_paint.shown = [&app, cues] {
        if (cues) {
            std::printf("resident %.0f\n", resident_kib());
            play_cues(app->cues(), *cues);
        } else {
            std::printf("%s\n", SHOWN_LINE);
        }
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    // Its recovery file goes where it leaves nothing behind.
    QTemporaryDir state;
    VelundraApp velundra(
        AppServices{&dialogs, nullptr, nullptr, virtual_controllers(), state.path()});
    if (!velundra.start()) return 1;
    // Nothing is painted before the event loop runs.
    first_paint.panel = velundra.control_panel();
    qApp->installEventFilter(&first_paint);
    app = &velundra;
    return QApplication::exec();
}

// Seconds on a CPU: of the whole process, and of its threads whose names start with the given
// one (from the scheduler's own nanosecond count).
double process_cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double thread_cpu_seconds(const QByteArray& name)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    double seconds = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith(name)) continue;
        QFile schedstat(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            seconds += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

// The program started as usual (with its own cue player) and one virtual controller plugged in,
// then left alone for a second to settle and ten seconds measured: the share of one core that
// the whole process, the controllers' thread and SDL's audio thread (the cue player's mixer,
// awake at every buffer) took.
int child_idle(int argc, char* argv[])
{
    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    ScriptedDialogs dialogs;
    // It runs in an empty directory: no soal.json, so the chooser comes first.
    dialogs.cancel();
    dialogs.answer_teams(team_names(3));
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("velundra.conf")), QSettings::IniFormat);
    ControllerOptions controllers = virtual_controllers();
    controllers.settings = &settings;
    VelundraApp velundra(AppServices{&dialogs, nullptr, nullptr, controllers, dir.path()});
    if (!velundra.start() || !velundra.controllers()->running()) return 1;
    VirtualPad pad(*velundra.controllers());
    // Nothing but the program's own timers and threads may wake it: no polling wait here.
    const auto idle = [](int ms) {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle(1000);
    const double program_before = process_cpu_seconds();
    const double reader_before = thread_cpu_seconds("velundra-pads");
    const double sound_before = thread_cpu_seconds("SDLAudio");
    const auto start = Clock::now();
    idle(10000);
    const double seconds = ms_between(start, Clock::now()) / 1000;
    std::printf("cpu_program %.4f\n", 100 * (process_cpu_seconds() - program_before) / seconds);
    std::printf("cpu_reader %.4f\n",
                100 * (thread_cpu_seconds("velundra-pads") - reader_before) / seconds);
    std::printf("cpu_sound %.4f\n",
                100 * (thread_cpu_seconds("SDLAudio") - sound_before) / seconds);
    std::fflush(stdout);
    return 0;
}

// What the controllers' thread would cost if it waited in SDL_WaitEventTimeout, which without a
// video subsystem looks at the joysticks every millisecond: a thread of its own doing only that,
// with one virtual joystick, for ten seconds.
int child_sdl_wait()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return 1;
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_ARCADE_STICK, 0, 12, 0);
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    std::atomic<bool> stop{false};
    std::thread waiter([&stop] {
        pthread_setname_np(pthread_self(), "sdl-wait");
        SDL_Event event;
        while (!stop.load())
            SDL_WaitEventTimeout(&event, 250);
    });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double before = thread_cpu_seconds("sdl-wait");
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const double seconds = ms_between(start, Clock::now()) / 1000;
    std::printf("cpu_sdl_wait %.4f\n", 100 * (thread_cpu_seconds("sdl-wait") - before) / seconds);
    std::fflush(stdout);
    stop.store(true);
    waiter.join();
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return 0;
}

Row bench_sdl_wait(const QString& program)
{
    Row row{QStringLiteral("idle CPU: SDL's own wait instead"),
            QStringLiteral("%"),
            {},
            QStringLiteral("-")};
    row.values =
        child_report(program, {QString::fromLatin1(CHILD_SDL_WAIT)}, 60000).value("cpu_sdl_wait");
    return row;
}

std::vector<Row> bench_idle(const QString& program)
{
    Row whole{QStringLiteral("idle CPU: controller in, 10 s"),
              QStringLiteral("%"),
              {},
              QStringLiteral("within 1 %")};
    Row reader{QStringLiteral("idle CPU: controller thread"),
               QStringLiteral("%"),
               {},
               QStringLiteral("-")};
    Row sound{
        QStringLiteral("idle CPU: sound thread"), QStringLiteral("%"), {}, QStringLiteral("-")};
    const auto report = child_report(program, {QString::fromLatin1(CHILD_IDLE)}, 60000);
    whole.values = report.value("cpu_program");
    reader.values = report.value("cpu_reader");
    sound.values = report.value("cpu_sound");
    return {whole, reader, sound};
}

// The figures are the output; the toolkit's notes about the headless platform are not.
void drop_notes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char* argv[])
{
    qInstallMessageHandler(drop_notes);
    // A tool, not the program: it runs without a display or a sound card unless told otherwise.
    // Qt's offscreen platform shows one screen of 800 x 800 unless told otherwise; the benchmark
    // runs on the tests' Full HD one, in this process and in the children it starts.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + VELUNDRA_BENCH_SCREEN);
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");

    bool long_countdown = false;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == CHILD_STARTUP) return child(argc, argv, std::nullopt);
        if (arg == CHILD_IDLE) return child_idle(argc, argv);
        if (arg == CHILD_SDL_WAIT) return child_sdl_wait();
        if (arg == CHILD_MEMORY && i + 1 < argc) return child(argc, argv, std::atoi(argv[i + 1]));
        if (arg == "--long")
            long_countdown = true;
        else if (arg == "--help" || arg == "-h") {
            std::printf("usage: velundra-bench [--long]\n"
                        "  --long  also time a 60-second countdown (about a minute more)\n");
            return 0;
        } else {
            std::fprintf(stderr, "velundra-bench: unknown option %s\n", argv[i]);
            return 2;
        }
    }

    QApplication application(argc, argv);
    VelundraApp::prepare_toolkit();
    const QString program = QCoreApplication::applicationFilePath();

    // The program reads its questions first thing in a fresh process; so does the benchmark,
    // before the other rows have left their allocations behind.
    Row load = bench_load(100000, 10);
    std::vector<Row> rows;
    rows.push_back(bench_buzz(200, false));
    rows.push_back(bench_buzz(200, true));
    for (Row& row : bench_controller_buzz(200))
        rows.push_back(std::move(row));
    rows.push_back(bench_recovery_write(100));
#if VELUNDRA_PHONES
    rows.push_back(bench_phone_buzz(200));
    for (Row& row : bench_fair_order(50))
        rows.push_back(std::move(row));
    for (Row& row : bench_phone_load(100, 30))
        rows.push_back(std::move(row));
#endif
    rows.push_back(bench_cue_onset(50));
    rows.push_back(bench_countdown(10, 5));
    if (long_countdown) rows.push_back(bench_countdown(60, 5));
    rows.push_back(std::move(load));
    rows.push_back(bench_too_big(10));
    rows.push_back(bench_huge_question(10));
    rows.push_back(bench_ten_teams(20));
    rows.push_back(bench_startup(program, 10));
    for (Row& row : bench_memory(program, 10000))
        rows.push_back(std::move(row));
    for (Row& row : bench_idle(program))
        rows.push_back(std::move(row));
    rows.push_back(bench_sdl_wait(program));
    print_table(rows);
    return 0;
}
