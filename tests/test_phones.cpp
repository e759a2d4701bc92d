// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/phone_menu.h"
#include "buzzers/buzzer_check.h"
#include "buzzers/phones.h"
#include "screens/audience_window.h"
#include "screens/buzzer_check_panel.h"
#include "screens/control_panel.h"
#include "screens/join_screen.h"
#include "screens/qr_code.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "support/fakes.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <QtTest>

#include <memory>
#include <optional>

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

const QStringList NAMES{QStringLiteral("Alpha"), QStringLiteral("<b>Beta</b> & \"co\""),
                        QStringLiteral("Gamma")};

double ms_of(SteadyClock::time_point at)
{
    return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

// A phone as the page behaves, over a real WebSocket on loopback: it joins with its team's token,
// sets its clock against the program's with a few pings, and sends its presses with the time
// they were made. Its own clock may be off by any amount, and its link may be slow: every
// message it sends, and every one it hears, is held back by the delay.
class Phone final : public QObject {
public:
    Phone(quint16 port, const QString& token, double clock_off_ms = 0, int delay_ms = 0)
        : token_(token)
        , clock_off_ms_(clock_off_ms)
        , delay_ms_(delay_ms)
    {
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
            if (delay_ms_ > 0)
                QTimer::singleShot(delay_ms_, this, [this, text] { heard(text); });
            else
                heard(text);
        });
        connect(&socket, &QWebSocket::disconnected, this, [this] {
            closed = true;
            close_code = socket.closeCode();
        });
        open(port);
    }

    void open(quint16 port)
    {
        closed = false;
        hello = {};
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/buzz?t=%2").arg(port).arg(token_)));
    }

    bool joined()
    {
        return QTest::qWaitFor([this] { return !hello.isEmpty() || closed; }, 5000) &&
               !hello.isEmpty();
    }
    bool gone()
    {
        return QTest::qWaitFor([this] { return closed; }, 5000);
    }

    // The page's own clock.
    double local_ms() const { return ms_of(SteadyClock::now()) + clock_off_ms_; }

    void send(const QJsonObject& message) { send_text(QJsonDocument(message).toJson()); }
    void send_text(const QString& text)
    {
        if (delay_ms_ > 0)
            QTimer::singleShot(delay_ms_, this, [this, text] { socket.sendTextMessage(text); });
        else
            socket.sendTextMessage(text);
    }

    bool sync(int exchanges = 5)
    {
        for (int i = 0; i < exchanges; ++i) {
            const int before = pongs;
            ping_sent_[++ping_id_] = local_ms();
            send({{"type", "ping"}, {"id", ping_id_}});
            if (!QTest::qWaitFor([&] { return pongs > before; }, 5000)) return false;
        }
        return offset_.has_value();
    }

    void press(std::optional<QString> token = std::nullopt)
    {
        made = SteadyClock::now();
        QJsonObject message{{"type", "press"}, {"t", token.value_or(token_)}};
        if (offset_) message["at"] = local_ms() + *offset_;
        send(message);
    }

    QString state() const { return states.isEmpty() ? QString() : states.last(); }

    QWebSocket socket;
    QJsonObject hello;
    QStringList states;
    int pongs = 0;
    bool closed = false;
    QWebSocketProtocol::CloseCode close_code = QWebSocketProtocol::CloseCodeNormal;
    SteadyClock::time_point made;

private:
    void heard(const QString& text)
    {
        const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        const QString type = message["type"].toString();
        if (type == QLatin1String("hello")) {
            hello = message;
            states << message["state"].toString();
        } else if (type == QLatin1String("state")) {
            states << message["state"].toString();
        } else if (type == QLatin1String("pong")) {
            const double heard_at = local_ms();
            const double sent = ping_sent_.take(message["id"].toInt());
            const double rtt = heard_at - sent;
            if (!best_rtt_ || rtt < *best_rtt_) {
                best_rtt_ = rtt;
                offset_ = message["s"].toDouble() - (sent + heard_at) / 2;
            }
            ++pongs;
        }
    }

    QString token_;
    double clock_off_ms_;
    int delay_ms_;
    int ping_id_ = 0;
    QHash<int, double> ping_sent_;
    std::optional<double> best_rtt_;
    std::optional<double> offset_;
};

// A raw connection, for what no browser would send.
struct Raw {
    explicit Raw(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    void send(const QByteArray& bytes)
    {
        socket.write(bytes);
        socket.flush();
    }
    // Everything until the server closes the connection, or the time runs out.
    QByteArray until_closed(int ms = 5000)
    {
        (void)QTest::qWaitFor(
            [this] {
                received += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            ms);
        received += socket.readAll();
        return received;
    }
    bool closed(int ms = 5000)
    {
        until_closed(ms);
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    QTcpSocket socket;
    QByteArray received;
};

QByteArray shipped_page()
{
    QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/assets/phone/bel.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The program with its phones on loopback, serving the page compiled into it.
using App = AppFixture;

// The program's phone service on loopback, started as the operator starts it.
struct Running {
    explicit Running(const QStringList& names = NAMES,
                     std::optional<PhoneBuzzers::Limits> limits = std::nullopt)
        : f(names)
        , phones(*f.app->phones())
    {
        if (limits) phones.set_limits(*limits);
        outcome = phones.start(0);
        port = phones.port();
    }

    App f;
    PhoneBuzzers& phones;
    PhoneBuzzers::Outcome outcome;
    quint16 port = 0;
};

bool lit(AppFixture& f, int team)
{
    return background_of(f.ui.display_frames[team]) == style::COLOR_ACTIVE;
}

} // namespace

class PhonesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        // From the menu, the phones start on any free port.
        PhoneMenu::save_port(0);
    }

    void the_page_is_served_whole_on_its_one_route()
    {
        Running r;
        QCOMPARE(r.outcome, PhoneBuzzers::Outcome::Started);
        QNetworkAccessManager web;
        std::unique_ptr<QNetworkReply> reply(web.get(QNetworkRequest(QUrl(r.phones.link(1)))));
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
        QCOMPARE(reply->header(QNetworkRequest::ContentTypeHeader).toString(),
                 QStringLiteral("text/html; charset=utf-8"));
        QVERIFY(reply->rawHeader("Content-Security-Policy").contains("default-src 'none'"));
        QCOMPARE(reply->rawHeader("Cache-Control"), QByteArray("no-store"));
        const QByteArray page = reply->readAll();
        QVERIFY(!page.isEmpty());
        QCOMPARE(page, shipped_page());
    }

    // Nothing but the page and the socket, however the request is put.
    void nothing_else_is_served_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        const QByteArray closed; // the connection is closed without an answer
        QTest::newRow("another path") << QByteArray("GET /bel.html HTTP/1.1\r\nHost: x\r\n\r\n")
                                      << QByteArray("HTTP/1.1 404");
        QTest::newRow("the page's file by its path")
            << QByteArray("GET /assets/phone/bel.html HTTP/1.1\r\nHost: x\r\n\r\n")
            << QByteArray("HTTP/1.1 404");
        QTest::newRow("a way out of the tree")
            << QByteArray("GET /../../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n")
            << QByteArray("HTTP/1.1 404");
        QTest::newRow("an encoded way out")
            << QByteArray("GET /%2e%2e/%2e%2e/etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n")
            << QByteArray("HTTP/1.1 404");
        QTest::newRow("a directory")
            << QByteArray("GET /assets/ HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("HTTP/1.1 404");
        QTest::newRow("the socket's route without the socket")
            << QByteArray("GET /buzz HTTP/1.1\r\nHost: x\r\n\r\n") << QByteArray("HTTP/1.1 404");
        QTest::newRow("another method on the page")
            << QByteArray("POST / HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n")
            << QByteArray("HTTP/1.1 404");
        QTest::newRow("a socket on the page's route")
            << QByteArray("GET / HTTP/1.1\r\nHost: x\r\nUpgrade: websocket\r\nConnection: "
                          "Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                          "Sec-WebSocket-Version: 13\r\n\r\n")
            << closed;
        QTest::newRow("another upgrade")
            << QByteArray("GET /buzz HTTP/1.1\r\nHost: x\r\nUpgrade: h2c\r\nConnection: "
                          "Upgrade\r\n\r\n")
            << closed;
        QTest::newRow("not HTTP") << QByteArray("HELLO\r\n\r\n") << closed;
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\r\n\r\n", 8) << closed;
    }
    void nothing_else_is_served()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        Running r;
        Raw raw(r.port);
        raw.send(request);
        (void)QTest::qWaitFor([&] {
            raw.received += raw.socket.readAll();
            return raw.received.contains("\r\n\r\n") ||
                   raw.socket.state() == QAbstractSocket::UnconnectedState;
        });
        if (answer.isEmpty())
            QCOMPARE(raw.until_closed(), QByteArray());
        else
            QVERIFY2(raw.received.startsWith(answer), raw.received.constData());
        QVERIFY(!raw.received.contains("<html"));
        QCOMPARE(r.phones.phone_count(), 0);
    }

    // The page loads nothing from outside and never turns a text from the server into markup.
    void the_page_stands_alone_and_shows_texts_as_text()
    {
        const QByteArray page = shipped_page();
        QVERIFY(!page.isEmpty());
        for (const char* outside : {"src=", "href=", "<link", "@import", "url(", "@font-face"})
            QVERIFY2(!page.contains(outside), outside);
        for (const char* markup : {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write",
                                   "eval(", "new Function"})
            QVERIFY2(!page.contains(markup), markup);
        QVERIFY(page.contains("nameText.textContent = message.name"));
        for (const char* state : {"\"SIAP\"", "\"BEL!\"", "\"TERKUNCI\""})
            QVERIFY2(page.contains(state), state);
    }

    void a_phone_joins_only_with_its_own_teams_token_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("team");
        QTest::newRow("team 1's token") << "team 0" << 0;
        QTest::newRow("team 2's token") << "team 1" << 1;
        QTest::newRow("no token") << "" << -1;
        QTest::newRow("a wrong token") << "AAAAAAAAAAAAAAAAAAAAAA" << -1;
        QTest::newRow("a token cut short") << "short 0" << -1;
        QTest::newRow("a token with more after it") << "longer 0" << -1;
    }
    void a_phone_joins_only_with_its_own_teams_token()
    {
        QFETCH(QString, token);
        QFETCH(int, team);
        Running r;
        const QString own = r.phones.token(token.isEmpty() ? 0 : token.back().digitValue());
        if (token.startsWith(QLatin1String("team")))
            token = own;
        else if (token.startsWith(QLatin1String("short")))
            token = own.chopped(1);
        else if (token.startsWith(QLatin1String("longer")))
            token = own + QLatin1Char('A');
        Phone phone(r.port, token);
        if (team < 0) {
            QVERIFY(!phone.joined());
            QCOMPARE(phone.close_code, QWebSocketProtocol::CloseCodePolicyViolated);
            QCOMPARE(r.phones.counts().refused_joins, 1);
            QCOMPARE(r.phones.phone_count(), 0);
            return;
        }
        QVERIFY(phone.joined());
        QCOMPARE(phone.hello["team"].toInt(), team + 1);
        QCOMPARE(phone.hello["name"].toString(), NAMES[team]);
        QCOMPARE(phone.hello["color"].toString(), QString::fromLatin1(TEAM_COLORS[team]));
        QCOMPARE(phone.hello["state"].toString(), QStringLiteral("ready"));
        QTRY_COMPARE(r.phones.phone_count(team), 1);
    }

    void tokens_are_random_and_long_enough()
    {
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            const QString token = PhoneBuzzers::make_token();
            QCOMPARE(QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding).size(),
                     16);
            seen.insert(token);
        }
        QCOMPARE(seen.size(), 1000);
    }

    void during_the_buzzer_check_a_phone_lights_its_tile_and_buzzes_nobody()
    {
        Running r;
        Phone two(r.port, r.phones.token(1));
        QVERIFY(two.joined());
        r.f.app->buzzer_check()->start();
        auto* tiles = r.f.ui.display_window->findChild<BuzzerCheckPanel*>();
        QVERIFY(tiles);
        two.press();
        QTRY_VERIFY(tiles->lit(1));
        QCOMPARE(tiles->source(1), QStringLiteral("HP ") + r.f.quiz().team(1).name);
        QVERIFY(!r.f.quiz().buzzer_locked());
        QVERIFY(r.f.cues.played.isEmpty());
        r.f.app->buzzer_check()->stop();
        two.press();
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 1);
    }

    void a_press_buzzes_its_team_and_every_phone_hears_the_state()
    {
        Running r;
        Phone one(r.port, r.phones.token(0));
        Phone two(r.port, r.phones.token(1));
        QVERIFY(one.joined() && two.joined());
        QVERIFY(two.sync());
        two.press();
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 1);
        QVERIFY(lit(r.f, 1));
        QCOMPARE(r.f.cues.played, QStringList{QStringLiteral("buzzer.wav")});
        QTRY_COMPARE(two.state(), QStringLiteral("won"));
        QTRY_COMPARE(one.state(), QStringLiteral("locked"));
        // A late press is handed on and refused by the lock.
        one.press();
        QTRY_COMPARE(r.phones.counts().presses, 2);
        QCOMPARE(r.f.quiz().buzzed_team(), 1);
        r.f.desk().reset();
        QTRY_COMPARE(one.state(), QStringLiteral("ready"));
        QTRY_COMPARE(two.state(), QStringLiteral("ready"));
        // A phone joining now hears the state as it is.
        one.press();
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 0);
        Phone late(r.port, r.phones.token(1));
        QVERIFY(late.joined());
        QCOMPARE(late.state(), QStringLiteral("locked"));
    }

    void a_press_with_another_teams_token_is_refused()
    {
        Running r;
        Phone one(r.port, r.phones.token(0));
        QVERIFY(one.joined());
        one.press(r.phones.token(1));
        one.press(QString());
        one.press(QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA"));
        QTRY_COMPARE(r.phones.counts().refused_presses, 3);
        QTest::qWait(100);
        QVERIFY(!r.f.quiz().buzzer_locked());
        QCOMPARE(r.phones.counts().presses, 0);
    }

    void new_links_cut_off_the_old_ones()
    {
        Running r;
        const QString old_token = r.phones.token(0);
        const QString old_link = r.phones.link(0);
        Phone phone(r.port, old_token);
        QVERIFY(phone.joined());
        QSignalSpy links(&r.phones, &PhoneBuzzers::linksChanged);
        r.phones.new_links();
        QCOMPARE(links.size(), 1);
        QVERIFY(phone.gone());
        QCOMPARE(phone.close_code, QWebSocketProtocol::CloseCodePolicyViolated);
        QVERIFY(r.phones.token(0) != old_token);
        QVERIFY(r.phones.link(0) != old_link);
        QTRY_COMPARE(r.phones.phone_count(), 0);
        Phone again(r.port, old_token);
        QVERIFY(!again.joined());
        Phone fresh(r.port, r.phones.token(0));
        QVERIFY(fresh.joined());
    }

    // The winner is the phone whose finger came down first, although its clock is seconds off
    // and its link so slow that its press arrives after the other one's.
    void the_first_finger_wins_over_a_slow_link_data()
    {
        QTest::addColumn<double>("clock_off_ms");
        QTest::addColumn<bool>("slow_first");
        QTest::addColumn<bool>("against_key");
        QTest::newRow("slow phone, clock 5 s fast, pressed first") << 5000.0 << true << false;
        QTest::newRow("slow phone, clock 7 s slow, pressed first") << -7000.0 << true << false;
        QTest::newRow("fast phone pressed first") << 5000.0 << false << false;
        QTest::newRow("slow phone pressed before a key") << 3000.0 << true << true;
        QTest::newRow("key pressed before a slow phone") << 3000.0 << false << true;
    }
    void the_first_finger_wins_over_a_slow_link()
    {
        QFETCH(double, clock_off_ms);
        QFETCH(bool, slow_first);
        QFETCH(bool, against_key);
        constexpr int DELAY_MS = 10; // each way
        constexpr int GAP_MS = 8;    // the other press arrives first all the same
        Running r;
        // The widest race the desk allows, so that a busy test machine does not push the slow
        // press out of it.
        r.phones.set_race_window(40ms);
        Phone slow(r.port, r.phones.token(0), clock_off_ms, DELAY_MS);
        Phone fast(r.port, r.phones.token(1));
        QVERIFY(slow.joined() && fast.joined());
        QVERIFY(slow.sync() && fast.sync());
        auto other = [&] {
            if (against_key)
                QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_2);
            else
                fast.press();
        };
        if (slow_first) {
            slow.press();
            QTimer::singleShot(GAP_MS, &slow, other);
        } else {
            other();
            QTimer::singleShot(GAP_MS, &slow, [&] { slow.press(); });
        }
        QTRY_VERIFY(r.f.quiz().buzzer_locked());
        QCOMPARE(r.f.quiz().buzzed_team(), slow_first ? 0 : 1);
        QTRY_COMPARE(slow.state(), slow_first ? QStringLiteral("won") : QStringLiteral("locked"));
    }

    // Only a phone's press can arrive after a later one: while no phone is joined, a key
    // buzzes at once although the service runs.
    void keys_wait_for_a_race_only_while_a_phone_is_joined()
    {
        Running r;
        QCOMPARE(r.f.desk().arrival_bound(), 0us);
        QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_2);
        QCOMPARE(r.f.quiz().buzzed_team(), 1);
        r.f.desk().reset();
        {
            Phone phone(r.port, r.phones.token(0));
            QVERIFY(phone.joined());
            QTRY_COMPARE(r.f.desk().arrival_bound(),
                         std::chrono::microseconds(PhoneBuzzers::WINDOW));
            QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_2);
            QVERIFY(!r.f.quiz().buzzer_locked());
            QTRY_COMPARE(r.f.quiz().buzzed_team(), 1);
            r.f.desk().reset();
        }
        QTRY_COMPARE(r.phones.phone_count(), 0);
        QCOMPARE(r.f.desk().arrival_bound(), 0us);
        QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_3);
        QCOMPARE(r.f.quiz().buzzed_team(), 2);
    }

    void a_phone_comes_back_after_the_service_stops_and_starts()
    {
        Running r;
        const quint16 port = r.port;
        Phone phone(port, r.phones.token(2));
        QVERIFY(phone.joined());
        r.phones.stop();
        QVERIFY(phone.gone());
        QVERIFY(!r.phones.running());
        QCOMPARE(r.phones.start(port), PhoneBuzzers::Outcome::Started);
        phone.open(port);
        QVERIFY(phone.joined());
        QVERIFY(phone.sync());
        phone.press();
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 2);
    }

    // While phone buzzers are on, the warning strip names the teams that have no phone joined.
    void a_team_without_a_phone_is_a_warning_while_the_phones_are_on()
    {
        using W = ControlPanel::Warning;
        Running r;
        const QString alpha = NAMES[0];
        const QString beta = NAMES[1];
        const QString gamma = NAMES[2];
        QCOMPARE(r.f.ui.warning(W::Phones),
                 QStringLiteral("Belum ada HP: %1, %2, %3").arg(alpha, beta, gamma));
        Phone second(r.port, r.phones.token(1));
        QVERIFY(second.joined());
        QTRY_COMPARE(r.f.ui.warning(W::Phones),
                     QStringLiteral("Belum ada HP: %1, %2").arg(alpha, gamma));
        Phone first(r.port, r.phones.token(0));
        Phone third(r.port, r.phones.token(2));
        QVERIFY(first.joined() && third.joined());
        QTRY_COMPARE(r.f.ui.warning(W::Phones), QString());
        third.socket.close();
        QVERIFY(third.gone());
        QTRY_COMPARE(r.f.ui.warning(W::Phones), QStringLiteral("Belum ada HP: %1").arg(gamma));
        r.phones.stop();
        QCOMPARE(r.f.ui.warning(W::Phones), QString());
    }

    void start_and_stop_with_connections_open()
    {
        auto r = std::make_unique<Running>();
        const quint16 port = r->port;
        std::vector<std::unique_ptr<Phone>> phones;
        for (int i = 0; i < 6; ++i)
            phones.push_back(std::make_unique<Phone>(port, r->phones.token(i % 3)));
        for (auto& phone : phones)
            QVERIFY(phone->joined());
        Raw half(port);
        half.send("GET / HTTP/1.1\r\nHost: x\r\n");
        Raw kept(port);
        kept.send("GET / HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");
        QTRY_VERIFY(kept.socket.bytesAvailable() > 0);
        QTRY_COMPARE(r->phones.open_connections(), 8);

        r->phones.stop();
        for (auto& phone : phones)
            QVERIFY(phone->gone());
        QVERIFY(half.closed());
        QVERIFY(kept.closed());
        QCOMPARE(r->phones.phone_count(), 0);
        QTcpServer again;
        QVERIFY2(again.listen(QHostAddress::LocalHost, port), "the port was not let go");
        again.close();

        QCOMPARE(r->phones.start(port), PhoneBuzzers::Outcome::Started);
        for (auto& phone : phones)
            phone->open(port);
        for (auto& phone : phones)
            QVERIFY(phone->joined());
        // The program ends with every phone still there.
        r.reset();
        for (auto& phone : phones)
            QVERIFY(phone->gone());
    }

    void a_port_in_use_gets_a_warning_not_a_crash()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost, 0));
        PhoneMenu::save_port(other.serverPort());
        App f(NAMES);
        f.ui.action("action_phones")->trigger();
        PhoneMenu::save_port(0);
        QVERIFY(!f.app->phones()->running());
        QVERIFY(!f.ui.action("action_phones")->isChecked());
        QCOMPARE(f.dialogs.warnings().size(), 1);
        QCOMPARE(f.dialogs.warnings()[0].title, QStringLiteral("Bel HP"));
        QCOMPARE(f.dialogs.warnings()[0].prompt,
                 style::text(style::TEXT_PORT_IN_USE).arg(other.serverPort()));
        QVERIFY(!f.ui.root->findChild<QWidget*>(QStringLiteral("phone_links")));
    }

    void the_port_is_the_operators_to_choose()
    {
        App f(NAMES);
        f.ui.action("action_phones")->trigger();
        QVERIFY(f.app->phones()->running());
        f.ui.action("action_show_qr")->trigger();
        const quint16 chosen = free_port();
        f.dialogs.answer_integer(chosen);
        f.ui.action("action_phone_port")->trigger();
        const ScriptedDialogs::Asked& asked = f.dialogs.asked.last();
        QCOMPARE(asked.title, QStringLiteral("Bel HP"));
        QCOMPARE(asked.minimum, std::optional<std::int64_t>(1024));
        QCOMPARE(asked.maximum, std::optional<std::int64_t>(65535));
        QCOMPARE(PhoneMenu::saved_port(), chosen);
        QVERIFY(f.app->phones()->running());
        QCOMPARE(f.app->phones()->port(), chosen);
        QVERIFY(f.app->phones()->link(0).contains(QStringLiteral(":%1/").arg(chosen)));
        // The codes on the audience window follow the new links.
        QVERIFY(f.ui.action("action_show_qr")->isChecked());
        auto* join = f.ui.display_window->findChild<QWidget*>(QStringLiteral("join_screen"));
        QVERIFY(join && join->isVisible());
        QCOMPARE(join->findChild<QLabel*>(QStringLiteral("join_link"))->text(),
                 f.app->phones()->link(0));
        // Cancelled: nothing changes.
        f.ui.action("action_phone_port")->trigger();
        QCOMPARE(PhoneMenu::saved_port(), chosen);
        PhoneMenu::save_port(0);
    }

    void limits_on_what_a_phone_sends_data()
    {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<int>("malformed");
        QTest::newRow("not JSON") << QStringList{"press", "{", "\"press\""} << false << 3;
        QTest::newRow("not an object")
            << QStringList{"[]", "[{\"type\":\"press\"}]", "42", "null"} << false << 4;
        QTest::newRow("no type or an unknown one")
            << QStringList{"{}", "{\"type\":1}", "{\"type\":\"buzz\"}", "{\"type\":\"ping\"}"}
            << false << 4;
        QTest::newRow("a press with a time that is no number")
            << QStringList{"{\"type\":\"press\",\"t\":\"TOKEN\",\"at\":\"now\"}",
                           "{\"type\":\"press\",\"t\":\"TOKEN\",\"at\":null}",
                           "{\"type\":\"press\",\"t\":\"TOKEN\",\"at\":[1]}"}
            << false << 3;
        QTest::newRow("binary") << QStringList{"{\"type\":\"press\",\"t\":\"TOKEN\"}"} << true << 1;
        QTest::newRow("text that is not UTF-8 or has NULs")
            << QStringList{QString::fromLatin1("\xff\xfe{"), QString(QChar(0)) + "{}"} << false
            << 2;
    }
    void limits_on_what_a_phone_sends()
    {
        QFETCH(QStringList, messages);
        QFETCH(bool, binary);
        QFETCH(int, malformed);
        Running r;
        Phone phone(r.port, r.phones.token(0));
        QVERIFY(phone.joined());
        for (QString message : messages) {
            message.replace(QLatin1String("TOKEN"), r.phones.token(0));
            if (binary)
                phone.socket.sendBinaryMessage(message.toUtf8());
            else
                phone.socket.sendTextMessage(message);
        }
        QTRY_COMPARE(r.phones.counts().malformed, malformed);
        QVERIFY(phone.sync(1));
        QVERIFY(!phone.closed);
        QCOMPARE(r.phones.counts().presses, 0);
        QVERIFY(!r.f.quiz().buzzer_locked());
    }

    void a_message_over_512_bytes_cuts_the_phone_off()
    {
        Running r;
        Phone phone(r.port, r.phones.token(0));
        QVERIFY(phone.joined());
        // Exactly the limit is still a message.
        const QByteArray head = "{\"type\":\"ping\",\"id\":7,\"pad\":\"";
        phone.socket.sendTextMessage(head + QByteArray(512 - head.size() - 2, 'x') + "\"}");
        QTRY_COMPARE(r.phones.counts().malformed, 0);
        QVERIFY(phone.sync(1));
        const QByteArray press =
            "{\"type\":\"press\",\"t\":\"" + r.phones.token(0).toLatin1() + "\",\"pad\":\"";
        phone.socket.sendTextMessage(press + QByteArray(600, 'x') + "\"}");
        QVERIFY(phone.gone());
        QCOMPARE(phone.close_code, QWebSocketProtocol::CloseCodeTooMuchData);
        QTest::qWait(100);
        QCOMPARE(r.phones.counts().presses, 0);
        QVERIFY(!r.f.quiz().buzzer_locked());
    }

    void messages_over_the_rate_are_dropped_and_a_flood_cuts_the_phone_off()
    {
        Running r;
        Phone calm(r.port, r.phones.token(0));
        Phone busy(r.port, r.phones.token(1));
        Phone flood(r.port, r.phones.token(2));
        QVERIFY(calm.joined() && busy.joined() && flood.joined());
        const int limit = r.phones.limits().max_messages_per_second;
        for (int i = 0; i < limit + 10; ++i)
            busy.socket.sendTextMessage(QStringLiteral("{\"type\":\"ping\",\"id\":%1}").arg(i));
        QTRY_COMPARE(busy.pongs, limit);
        QTRY_COMPARE(r.phones.counts().dropped, 10);
        QVERIFY(!busy.closed);

        const QString press =
            QStringLiteral("{\"type\":\"press\",\"t\":\"%1\"}").arg(r.phones.token(2));
        for (int i = 0; i < 5000; ++i)
            flood.socket.sendTextMessage(i % 2 ? QStringLiteral("garbage") : press);
        QVERIFY(flood.gone());
        QCOMPARE(r.phones.counts().cut_off, 1);
        // Its presses within the rate were presses; the rest never reached the buzzer desk.
        QVERIFY(r.phones.counts().presses <= limit);
        QTRY_COMPARE(r.phones.phone_count(2), 0);
        r.f.desk().reset();

        // Everyone else carries on, and so do the keys.
        QVERIFY(calm.sync(1));
        QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_1);
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 0);
    }

    void no_more_than_64_connections_at_once()
    {
        Running r;
        QCOMPARE(r.phones.limits().max_connections, 64);
        std::vector<std::unique_ptr<Phone>> phones;
        for (int i = 0; i < 64; ++i)
            phones.push_back(std::make_unique<Phone>(r.port, r.phones.token(i % 3)));
        for (auto& phone : phones)
            QVERIFY(phone->joined());
        QCOMPARE(r.phones.open_connections(), 64);
        Phone one_more(r.port, r.phones.token(0));
        QVERIFY(!one_more.joined());
        Raw page(r.port);
        QVERIFY(page.closed());
        QVERIFY(r.phones.counts().refused_requests >= 2);

        phones.front()->socket.close();
        QTRY_COMPARE(r.phones.open_connections(), 63);
        one_more.open(r.port);
        QVERIFY(one_more.joined());
    }

    void idle_and_unfinished_connections_are_closed()
    {
        PhoneBuzzers::Limits limits;
        limits.idle_timeout = 400ms;
        limits.request_timeout = 300ms;
        limits.page_connection_lifetime = 600ms;
        Running r(NAMES, limits);
        Phone quiet(r.port, r.phones.token(0));
        Phone talking(r.port, r.phones.token(1));
        QVERIFY(quiet.joined() && talking.joined());
        QTimer pinger;
        connect(&pinger, &QTimer::timeout, &talking, [&] {
            talking.send({{"type", "ping"}, {"id", 1}});
        });
        pinger.start(100ms);
        Raw silent(r.port);
        Raw slow(r.port);
        slow.send("GET / HTTP/1.1\r\n");
        Raw huge(r.port);
        huge.send("GET / HTTP/1.1\r\nX-Filler: " + QByteArray(9000, 'a'));
        Raw kept(r.port);
        kept.send("GET / HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n");

        QVERIFY(huge.closed(2000));
        QVERIFY(silent.closed(2000));
        QVERIFY(slow.closed(2000));
        QVERIFY(kept.closed(3000));
        QVERIFY(kept.received.startsWith("HTTP/1.1 200"));
        QVERIFY(quiet.gone());
        QCOMPARE(r.phones.counts().idle_closed, 1);
        QVERIFY(!talking.closed);
        pinger.stop();
        QTRY_COMPARE(r.phones.open_connections(), 1);
    }

    void phone_presses_buzz_while_a_dialog_is_open_data()
    {
        QTest::addColumn<bool>("stake");
        QTest::newRow("the score dialog") << false;
        QTest::newRow("the stake dialog") << true;
    }
    void phone_presses_buzz_while_a_dialog_is_open()
    {
        QFETCH(bool, stake);
        Running r;
        Phone phone(r.port, r.phones.token(2));
        QVERIFY(phone.joined() && phone.sync());
        if (stake) r.f.quiz().toggle_mode();
        bool buzzed_while_open = false;
        int result = -1;
        r.f.dialogs.while_open = [&] {
            QInputDialog dialog(r.f.ui.root);
            dialog.setModal(true);
            connect(&r.f.quiz(), &Quiz::buzzedIn, &dialog, [&] {
                buzzed_while_open = QApplication::activeModalWidget() == &dialog;
                dialog.reject();
            });
            QTimer::singleShot(50, &phone, [&] { phone.press(); });
            QTimer::singleShot(10s, &dialog, &QDialog::reject);
            result = dialog.exec();
        };
        if (stake)
            QTest::mouseClick(r.f.ui.btn_wagers[0], Qt::LeftButton);
        else
            QTest::mouseClick(r.f.ui.team_button(0, QStringLiteral("Edit")), Qt::LeftButton);
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(buzzed_while_open);
        QCOMPARE(r.f.quiz().buzzed_team(), 2);
        QVERIFY(lit(r.f, 2));
    }

    void the_menu_starts_and_stops_the_phones_and_both_windows_follow()
    {
        App f(NAMES);
        ControlPanel& panel = *f.app->control_panel();
        QMenu* bel = panel.menu(ControlPanel::Menu::Bel);
        QStringList texts;
        for (QAction* a : bel->actions())
            if (!a->isSeparator()) texts << a->text();
        // Below the controllers' entry and the check.
        QCOMPARE(texts, (QStringList{"Atur Bel…", "Uji Bel", "Bel HP", "Tampilkan QR",
                                     "Kode QR Tim Sebelumnya", "Kode QR Tim Berikutnya",
                                     "Tautan Baru", "Port Bel HP…"}));
        QAction* phones = f.ui.action("action_phones");
        QAction* qr = f.ui.action("action_show_qr");
        QAction* links = f.ui.action("action_new_links");
        QCOMPARE(phones->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(qr->shortcut(), QKeySequence(Qt::Key_F4));
        QVERIFY(phones->isCheckable() && qr->isCheckable());
        QVERIFY(!qr->isEnabled() && !links->isEnabled());
        QAction* previous = f.ui.action("action_qr_previous");
        QAction* next = f.ui.action("action_qr_next");
        QCOMPARE(previous->shortcut(), QKeySequence(Qt::Key_Left));
        QCOMPARE(next->shortcut(), QKeySequence(Qt::Key_Right));
        QVERIFY(!previous->isEnabled() && !next->isEnabled());
        // Off: neither window shows anything of the phones.
        QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("phone_links")));
        QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("status_2")));
        QVERIFY(!f.ui.display_window->findChild<QWidget*>(QStringLiteral("join_screen")));

        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));
        QWindow* window = f.ui.root->windowHandle();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        QTest::keyClick(window, Qt::Key_F3);
        PhoneBuzzers& service = *f.app->phones();
        QVERIFY(service.running());
        QVERIFY(phones->isChecked() && qr->isEnabled() && links->isEnabled());
        auto* list = panel.findChild<QWidget*>(QStringLiteral("phone_links"));
        QVERIFY(list && list->isVisible());
        const QList<QLabel*> link_labels =
            list->findChildren<QLabel*>(QStringLiteral("phone_link"));
        const QList<QLabel*> team_labels =
            list->findChildren<QLabel*>(QStringLiteral("phone_team"));
        QCOMPARE(link_labels.size(), NAMES.size());
        for (int i = 0; i < NAMES.size(); ++i) {
            QCOMPARE(team_labels[i]->text(), NAMES[i]);
            QCOMPARE(team_labels[i]->textFormat(), Qt::PlainText);
            QCOMPARE(link_labels[i]->text(), service.link(i));
            QVERIFY(link_labels[i]->textInteractionFlags() & Qt::TextSelectableByMouse);
            QCOMPARE(link_labels[i]->focusPolicy(), Qt::NoFocus);
        }
        auto* status = panel.findChild<QLabel*>(QStringLiteral("status_2"));
        QVERIFY(status);
        QCOMPARE(status->text(),
                 style::text(style::STATUS_PHONES_ALONE).arg(service.port()).arg(0));
        Phone phone(service.port(), service.token(1));
        QVERIFY(phone.joined());
        QTRY_COMPARE(status->text(),
                     style::text(style::STATUS_PHONES_ALONE).arg(service.port()).arg(1));
        QTRY_COMPARE(list->findChildren<QLabel*>(QStringLiteral("phone_count"))[1]->text(),
                     QStringLiteral("1 HP"));
        // The keys still buzz after the menu.
        QTest::keyClick(window, Qt::Key_1);
        QTRY_COMPARE(f.quiz().buzzed_team(), 0);
        f.desk().reset();

        QTest::keyClick(window, Qt::Key_F4);
        QVERIFY(qr->isChecked());
        auto* join = f.ui.display_window->findChild<QWidget*>(QStringLiteral("join_screen"));
        QVERIFY(join && join->isVisible());
        QVERIFY(!f.ui.display_frames[0]->isVisible());
        QVERIFY(previous->isEnabled() && next->isEnabled());
        verify_cards(f, join);

        QTest::keyClick(window, Qt::Key_3);
        QTRY_COMPARE(f.quiz().buzzed_team(), 2);
        f.desk().reset();

        links->trigger();
        QVERIFY(phone.gone());
        const QList<QLabel*> new_labels = list->findChildren<QLabel*>(QStringLiteral("phone_link"));
        for (int i = 0; i < NAMES.size(); ++i)
            QCOMPARE(new_labels[i]->text(), service.link(i));
        verify_cards(f, join);
        // From the first team, Left goes round to the last.
        QTest::keyClick(window, Qt::Key_Left);
        QVERIFY(join->findChild<QWidget*>(QStringLiteral("join_card_%1").arg(NAMES.size())));

        QTest::keyClick(window, Qt::Key_F4);
        QVERIFY(!join->isVisible());
        QVERIFY(f.ui.display_frames[0]->isVisible());
        QVERIFY(!previous->isEnabled() && !next->isEnabled());
        QTest::keyClick(window, Qt::Key_F4);
        QVERIFY(join->isVisible());

        QTest::keyClick(window, Qt::Key_F3);
        QVERIFY(!service.running());
        QVERIFY(!phones->isChecked() && !qr->isChecked() && !qr->isEnabled());
        QVERIFY(!list->isVisible());
        QVERIFY(!status->isVisible());
        QVERIFY(!join->isVisible());
        QVERIFY(f.ui.display_frames[0]->isVisible());
        QTest::keyClick(window, Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
    }

    // While the codes are up they hide the team panels: a buzz shows on them instead, the team's
    // name in a yellow bar where the title was, and the code keeps its size. Each code is as
    // large as the audience window leaves room for.
    void a_buzz_shows_over_the_codes()
    {
        App f(NAMES);
        f.ui.action("action_phones")->trigger();
        QVERIFY(f.app->phones()->running());
        f.ui.action("action_show_qr")->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(f.ui.display_window));
        auto* join = f.ui.display_window->findChild<QWidget*>(QStringLiteral("join_screen"));
        QVERIFY(join && join->isVisible());
        auto* title = join->findChild<QLabel*>(QStringLiteral("join_title"));
        auto* bar = join->findChild<QLabel*>(QStringLiteral("join_buzz"));
        QVERIFY(title && bar);
        QVERIFY(title->isVisible() && !bar->isVisible());
        // The question's rows make way; the caption and the countdown stay.
        auto* question = f.ui.display_window->findChild<QLabel*>("lbl_question_display");
        auto* answer = f.ui.display_window->findChild<QLabel*>("lbl_answer_display");
        QVERIFY(question && answer);
        QVERIFY(!question->isVisible() && !answer->isVisible());
        QVERIFY(f.ui.display_window->findChild<QLabel*>("lbl_info_display")->isVisible());
        QVERIFY(f.ui.display_window->findChild<QLabel*>("lbl_timer_display")->isVisible());
        auto* code = join->findChild<QrCode*>(QStringLiteral("join_code"));
        QVERIFY(code);
        QCoreApplication::processEvents();
        const QRect code_at = code->geometry();
        // The card takes the whole join screen but for its title, and the code all of the card
        // but for the name and the link.
        QVERIFY2(std::min(code_at.width(), code_at.height()) > join->height() / 2,
                 qPrintable(QStringLiteral("code %1x%2 on a join screen %3 high")
                                .arg(code_at.width())
                                .arg(code_at.height())
                                .arg(join->height())));

        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));
        QWindow* window = f.ui.root->windowHandle();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        QTest::keyClick(window, Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QVERIFY(bar->isVisible() && !title->isVisible());
        QCOMPARE(bar->text(), NAMES[1]);
        QCOMPARE(bar->textFormat(), Qt::PlainText);
        QCOMPARE(background_of(bar), QColor(style::COLOR_ACTIVE));
        QCoreApplication::processEvents();
        QCOMPARE(code->geometry(), code_at);
        // Another team's code while the buzz stands: the bar stays.
        QTest::keyClick(window, Qt::Key_Right);
        QVERIFY(join->findChild<QWidget*>(QStringLiteral("join_card_2")));
        QVERIFY(bar->isVisible());
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(!f.quiz().buzzer_locked());
        QVERIFY(title->isVisible() && !bar->isVisible());
        // Left and Right never buzz, and the digits still do.
        QTest::keyClick(window, Qt::Key_Left);
        QVERIFY(join->findChild<QWidget*>(QStringLiteral("join_card_1")));
        QVERIFY(!f.quiz().buzzer_locked());
        QTest::keyClick(window, Qt::Key_3);
        QCOMPARE(f.quiz().buzzed_team(), 2);
        QCOMPARE(bar->text(), NAMES[2]);
        // In a text field the arrows move the cursor, as ever, and leave the code alone.
        QTest::mouseClick(f.ui.entry_info, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), f.ui.entry_info);
        f.ui.entry_info->setCursorPosition(3);
        QTest::keyClick(window, Qt::Key_Left);
        QCOMPARE(f.ui.entry_info->cursorPosition(), 2);
        QVERIFY(join->findChild<QWidget*>(QStringLiteral("join_card_1")));
        QTest::keyClick(window, Qt::Key_Escape);
        f.ui.action("action_show_qr")->trigger();
        QVERIFY(!join->isVisible());
        QVERIFY(question->isVisible() && answer->isVisible());
    }

private:
    // One card at a time, Right stepping from the first team to the last and round again: each
    // in its team's colour, its name above the link's code in black on that colour, and the link
    // as text.
    void verify_cards(AppFixture& f, QWidget* join)
    {
        const PhoneBuzzers& service = *f.app->phones();
        QWindow* window = f.ui.root->windowHandle();
        for (int i = 0; i < NAMES.size(); ++i) {
            QCOMPARE(join->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^join_card_")))
                         .size(),
                     1);
            auto* card = join->findChild<QWidget*>(QStringLiteral("join_card_%1").arg(i + 1));
            QVERIFY(card);
            const QColor colour = QColor::fromString(QString::fromLatin1(TEAM_COLORS[i]));
            QCOMPARE(background_of(card), colour);
            auto* name = card->findChild<QLabel*>(QStringLiteral("join_name"));
            auto* link = card->findChild<QLabel*>(QStringLiteral("join_link"));
            auto* code = card->findChild<QrCode*>(QStringLiteral("join_code"));
            QVERIFY(name && link && code);
            QCOMPARE(name->text(), NAMES[i]);
            QCOMPARE(name->textFormat(), Qt::PlainText);
            QCOMPARE(link->text(), service.link(i));
            QCOMPARE(code->image(), qr_image(service.link(i), style::BLACK, colour));
            const QImage& image = code->image();
            QCOMPARE(image.pixelColor(0, 0), colour);
            QCOMPARE(image.pixelColor(4, 4), QColor(style::BLACK)); // a finder pattern's corner
            QVERIFY(name->geometry().bottom() < code->geometry().top());
            QTest::keyClick(window, Qt::Key_Right);
        }
        QVERIFY(join->findChild<QWidget*>(QStringLiteral("join_card_1")));
    }
};

QTEST_MAIN(PhonesTest)
#include "test_phones.moc"
