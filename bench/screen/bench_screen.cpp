// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/browser_screen.h"
#include "screens/screen_feed.h"
#include "sound/cue_player.h"
#include "support/bench.h"
#include "support/fakes.h"
#include "support/paint_watch.h"
#include "support/raw_client.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* CHILD_VIEWERS = "--child-viewers";
constexpr int VIEWERS = 50;
constexpr int TEAMS = 10;

// The n-th loopback address after 127.0.0.1, four viewers to each: the server's limit for one
// address. Chromium comes from 127.0.0.1 itself.
std::string loopback(int n)
{
    return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(2 + n % 250);
}

// The viewers' side, in a child so that their buffers are not in the program's resident size:
// count viewers join, each reading everything it is sent and answering the server's pings as a
// browser does, until stdin closes. Prints "joined" once all are in, and at the end
// "received <fewest changes> <most changes>".
int child_viewers(char* argv[])
{
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[2]));
    const std::string token = argv[3];
    const int count = std::atoi(argv[4]);
    std::vector<std::unique_ptr<RawClient>> viewers;
    std::vector<int> changes(static_cast<std::size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        auto viewer = std::make_unique<RawClient>(port, loopback(i / 4));
        if (!viewer->open_socket("v=" + token, "127.0.0.1", {}, "/layar/ws")) {
            std::fprintf(stderr, "velundra-bench-screen: viewer %d was refused\n", i);
            return 1;
        }
        viewers.push_back(std::move(viewer));
    }
    std::printf("joined\n");
    std::fflush(stdout);

    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (const auto& viewer : viewers)
        fds.push_back({viewer->fd(), POLLIN, 0});
    for (;;) {
        if (::poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) {
            char ignored[64];
            if (::read(STDIN_FILENO, ignored, sizeof ignored) <= 0) break;
        }
        for (std::size_t i = 0; i < viewers.size(); ++i) {
            if (!fds[i + 1].revents) continue;
            RawClient& viewer = *viewers[i];
            for (;;) {
                while (auto frame = viewer.read_frame(0)) {
                    if (frame->opcode == RawClient::PING)
                        viewer.send_frame(RawClient::PONG, frame->payload);
                    else if (frame->opcode == RawClient::TEXT &&
                             frame->payload.find(R"("t":"chg")") != std::string::npos)
                        ++changes[i];
                }
                // Until the socket is empty, since poll does not see what was read already; a
                // viewer the server closed is read no more.
                const std::size_t had = viewer.received().size();
                if (!viewer.read_available()) fds[i + 1].fd = -1;
                if (fds[i + 1].fd < 0 || viewer.received().size() == had) break;
            }
        }
    }
    const auto [fewest, most] = std::minmax_element(changes.begin(), changes.end());
    std::printf("received %d %d\n", *fewest, *most);
    std::fflush(stdout);
    return 0;
}

// The application with the browser screen served on loopback, fed what the audience window
// shows.
struct ScreenRunning {
    ScreenRunning()
        : running(team_names(TEAMS), nullptr, &cues)
        , screen(*running.browser_screen())
        , feed(*running.screen_feed())
    {
        started = screen.start(0) == BrowserScreen::Outcome::Started && exposed(running);
    }
    CuePlayer cues;
    AppFixture running;
    BrowserScreen& screen;
    ScreenFeed& feed;
    bool started = false;
};

void send_key(QMainWindow* control, Qt::Key key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(control, &press);
}

// Turns the event loop without sleeping until the condition holds.
bool spin_until(const std::function<bool()>& done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms)
        QCoreApplication::processEvents();
    return done();
}

// A key buzz every 40 ms, runs times, timed until team 1's audience panel is painted yellow.
// The feed sends what is shown once an operation is over, so a reset right before the key
// would send nothing: the hall never saw the tile go back. The reset comes on its own, halfway,
// and the buzz and the reset are each a change sent to the viewers.
void time_keys(ScreenRunning& on, Row& row, int runs)
{
    QWidget* panel = on.running.ui.display_frames.at(0);
    PaintWatch watch(score_of(panel));
    for (int i = 0; i < runs; ++i) {
        if (const auto ms = key_buzz(on.running.ui.root, panel, watch, true))
            row.values.push_back(*ms);
        QTest::qWait(20);
        send_key(on.running.ui.root, Qt::Key_Space, QStringLiteral(" "));
        QTest::qWait(20);
    }
}

void sample_resident(Row& row)
{
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(200);
        row.values.push_back(resident_kib());
    }
}

// The lines the page watcher prints, each with when this process read it.
class PageWatch {
public:
    PageWatch(const QString& node, const QString& chromium, const QString& link)
    {
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(node, {QStringLiteral(VELUNDRA_SCREEN_WATCH), chromium,
                              QStringLiteral(VELUNDRA_CHROMIUM_DRIVER), link});
    }
    ~PageWatch()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(15000)) process_.kill();
        process_.waitForFinished(5000);
    }
    PageWatch(const PageWatch&) = delete;
    PageWatch& operator=(const PageWatch&) = delete;

    // When the line came, read as soon as it came: the event loop spins meanwhile, so that the
    // program goes on serving the page. The lines before it are dropped.
    std::optional<Clock::time_point> wait_for(const QByteArray& line, int ms)
    {
        std::optional<Clock::time_point> at;
        spin_until(
            [&] {
                read_lines();
                while (!at && !lines_.empty()) {
                    if (lines_.front().first == line) at = lines_.front().second;
                    lines_.pop_front();
                }
                return at.has_value() || process_.state() == QProcess::NotRunning;
            },
            ms);
        return at;
    }
    void forget()
    {
        read_lines();
        lines_.clear();
    }

private:
    void read_lines()
    {
        const auto now = Clock::now();
        while (process_.canReadLine())
            lines_.emplace_back(process_.readLine().trimmed(), now);
    }

    QProcess process_;
    std::deque<std::pair<QByteArray, Clock::time_point>> lines_;
};

// Key 1 until team 1's tile is yellow in headless Chromium, which shows the /layar link: from
// the key to the line that the page's watcher sends back once the tile has been changed, and
// once the animation frame that shows it has begun.
std::vector<Row> bench_browser(ScreenRunning& on, int runs)
{
    Row frame{QStringLiteral("screen: key to yellow in browser"), QStringLiteral("ms"),
              QStringLiteral("within 30 ms"), Budget::at_most(30)};
    Row set{QStringLiteral("screen: key to page's tile set"), QStringLiteral("ms"),
            QStringLiteral("-")};
    QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        chromium = QStandardPaths::findExecutable(QStringLiteral("chromium-browser"));
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (chromium.isEmpty() || node.isEmpty()) {
        frame.target = set.target = QStringLiteral("skipped: no Chromium");
        return {frame, set};
    }
    QMainWindow* control = on.running.ui.root;
    // No team buzzed as the page opens.
    send_key(control, Qt::Key_Space, QStringLiteral(" "));
    QTest::qWait(50);
    PageWatch page(node, chromium, on.screen.link());
    if (!page.wait_for("shown", 30000) || !page.wait_for("frame other", 5000)) {
        std::fprintf(stderr, "velundra-bench-screen: the page did not show the screen\n");
        return {frame, set};
    }
    for (int i = 0; i < runs; ++i) {
        send_key(control, Qt::Key_Space, QStringLiteral(" "));
        if (i > 0 && !page.wait_for("frame other", 2000)) continue;
        // Each key at another point of the page's frame.
        QTest::qWait(20 + i % 17);
        page.forget();
        const auto start = Clock::now();
        send_key(control, Qt::Key_1, QStringLiteral("1"));
        const auto changed = page.wait_for("set yellow", 2000);
        const auto shown = page.wait_for("frame yellow", 2000);
        if (!changed || !shown) continue;
        set.values.push_back(ms_between(start, *changed));
        frame.values.push_back(ms_between(start, *shown));
    }
    return {frame, set};
}

// The key buzz and the resident size with the screen served, before and with fifty viewers
// joined from another process; each key and its reset are a change sent to every viewer.
std::vector<Row> bench_viewers(ScreenRunning& on, const QString& program, int runs)
{
    Row none{QStringLiteral("buzz: key, screen on, no viewer"), QStringLiteral("ms"),
             QStringLiteral("-")};
    Row many{QStringLiteral("buzz: key, %1 viewers joined").arg(VIEWERS), QStringLiteral("ms"),
             QStringLiteral("no viewer + 2 ms")};
    Row cost{QStringLiteral("buzz: key, %1 viewers' cost").arg(VIEWERS), QStringLiteral("ms"),
             QStringLiteral("-")};
    Row before{QStringLiteral("memory: resident, screen, no viewer"), QStringLiteral("KiB"),
               QStringLiteral("-")};
    Row after{QStringLiteral("memory: resident, %1 viewers").arg(VIEWERS), QStringLiteral("KiB"),
              QStringLiteral("<= 204800 KiB"), Budget::at_most(204800)};
    auto all = [&] { return std::vector<Row>{none, many, cost, before, after}; };

    time_keys(on, none, runs);
    many.budget = Budget::at_most(none.median() + 2);
    sample_resident(before);

    QProcess viewers;
    viewers.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    viewers.start(program, {QString::fromLatin1(CHILD_VIEWERS), QString::number(on.screen.port()),
                            on.screen.viewer_token().value(), QString::number(VIEWERS)});
    if (!viewers.waitForStarted(5000) ||
        !spin_until([&] { return on.screen.viewer_count() == VIEWERS; }, 20000)) {
        std::fprintf(stderr, "velundra-bench-screen: %d of %d viewers joined\n",
                     on.screen.viewer_count(), VIEWERS);
        viewers.kill();
        viewers.waitForFinished(5000);
        return all();
    }
    QTest::qWait(1000);
    const quint64 first_change = on.feed.sequence();
    time_keys(on, many, runs);
    const quint64 sent = on.feed.sequence() - first_change;
    if (!none.values.empty() && !many.values.empty()) {
        // The difference of the medians, as one figure.
        cost.values.push_back(many.median() - none.median());
        cost.runs = int(many.values.size());
    }
    sample_resident(after);

    viewers.closeWriteChannel();
    if (!viewers.waitForFinished(10000)) viewers.kill();
    const QList<QByteArray> report = viewers.readAll().split('\n');
    const auto received = std::find_if(report.begin(), report.end(), [](const QByteArray& line) {
        return line.startsWith("received ");
    });
    const int fewest = received == report.end() ? -1 : received->split(' ').value(1).toInt();
    // Every viewer is sent every change while it keeps up; one behind is sent the whole screen
    // instead, which the figures would not show.
    if (fewest < int(sent))
        std::fprintf(stderr, "velundra-bench-screen: a viewer read %d of the %llu changes\n",
                     fewest, static_cast<unsigned long long>(sent));
    return all();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 5 && QByteArray(argv[1]) == CHILD_VIEWERS) return child_viewers(argv);
    return bench_main(argc, argv, "velundra-bench-screen", [](const BenchOptions&) {
        ScreenRunning on;
        if (!on.started) {
            std::fprintf(stderr, "velundra-bench-screen: the screen was not served\n");
            return std::vector<Row>{};
        }
        const std::vector<Row> viewers =
            bench_viewers(on, QCoreApplication::applicationFilePath(), 100);
        // Once the viewers have gone: the browser is the one viewer.
        spin_until([&] { return on.screen.viewer_count() == 0; }, 5000);
        std::vector<Row> rows = bench_browser(on, 50);
        rows.insert(rows.end(), viewers.begin(), viewers.end());
        return rows;
    });
}
