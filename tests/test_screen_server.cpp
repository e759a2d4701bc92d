// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/browser_screen.h"
#include "buzzers/phone_buzzers.h"
#include "net/hall_port.h"
#include "quiz/buzzer_desk.h"
#include "support/fakes.h"
#include "support/raw_client.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <memory>
#include <optional>
#include <vector>

#include <sys/socket.h>

using namespace std::chrono_literals;

namespace {

// Three teams, so the tests number them 0 to 2: a token for index i % 3 belongs to one of these,
// and buzzed_team() is compared with the same numbers.
const QStringList NAMES{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};

// The n-th loopback address after 127.0.0.1, for viewers that must come from many places.
std::string from(int n)
{
    return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(2 + n % 250);
}

// A host given by the caller goes in as it stands, so it must carry its own port. Only the default
// adds the port.
std::string get(quint16 port, const std::string& target, const std::string& host = {})
{
    return "GET " + target +
           " HTTP/1.1\r\nHost: " + (host.empty() ? "127.0.0.1:" + std::to_string(port) : host) +
           "\r\n\r\n";
}

// What the server says, in a page of its own, to a browser it turns away.
const std::string OLD_SCREEN_LINK =
    "Tautan layar ini tidak berlaku lagi. Minta tautan yang baru kepada operator.";
// Expected for a path under /layar/ that names nothing served, whatever token comes with it. A bad
// token on /layar itself gets the old link's text instead.
const std::string NO_PAGE = "Halaman ini tidak ada. Buka tautan dari kode QR tim Anda.";
const std::string PHONES_OFF =
    "Bel HP sedang tidak aktif. Tunggu operator menyalakannya, lalu muat ulang halaman ini.";

// QJsonObject keeps its keys sorted, so the same arguments give the same bytes and tests can
// compare a received payload with a second call. The pad makes a message as heavy as a test needs,
// to fill buffers.
QByteArray snapshot(int seq, int pad = 0)
{
    return QJsonDocument(
               QJsonObject{
                   {"t", "snap"}, {"v", 1}, {"seq", seq}, {"pad", QString(pad, QLatin1Char('s'))}})
        .toJson(QJsonDocument::Compact);
}

// Built like snapshot() and told apart from it by "t" alone: "chg" here, "snap" there. Tests that
// look for a fresh snapshot among changes rely on that.
QByteArray change(int seq, int pad = 0)
{
    return QJsonDocument(
               QJsonObject{{"t", "chg"}, {"seq", seq}, {"pad", QString(pad, QLatin1Char('c'))}})
        .toJson(QJsonDocument::Compact);
}

// Text that is not a JSON object comes back as an empty object, whose "seq" reads as 0 and whose
// "t" is empty. Callers can thus compare fields without checking for a parse error first.
QJsonObject parsed(const std::string& payload)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(payload)).object();
}

// The program on loopback with its browser screen served, and the phones only when asked.
struct Served {
    // The limits and the first snapshot are set before start(), so they hold from the first
    // connection on. Port 0 lets the system choose a free one, read back afterwards. The phones
    // start last and join the hall that is already serving, which is why tests reach phones and
    // screen through the one port.
    explicit Served(bool with_phones = false, std::optional<NetLimits> limits = std::nullopt)
        : f(NAMES)
        , phones(*f.phones())
        , screen(*f.browser_screen())
        , hall(*f.hall_port())
    {
        if (limits) hall.set_limits(*limits);
        screen.set_snapshot(snapshot(0));
        outcome = screen.start(0);
        port = screen.port();
        if (with_phones) phones.start(0);
    }

    // Asks the screen at each call, so after renew_link() it gives the new token. A test that
    // needs the old one must copy it beforehand.
    std::string token() const { return screen.viewer_token().value().toStdString(); }

    // A viewer joined with this token, its snapshot not yet read.
    std::unique_ptr<RawClient> viewer(int address = 0, const std::string& token = {},
                                      const std::string& path = "/layar/ws")
    {
        // The client is returned even when the handshake failed, so that a test can look at how it
        // was turned away. Whether it opened is left in the member, which the next call
        // overwrites: check it before adding another viewer.
        auto client = std::make_unique<RawClient>(port, from(address));
        // The parameter hides the method of the same name, hence this->. An empty token means the
        // current one, so this helper cannot be used to join with no token at all.
        opened = client->open_socket("v=" + (token.empty() ? this->token() : token), "127.0.0.1",
                                     {}, path);
        return client;
    }

    bool viewers_are(int count)
    {
        // Polls while the event loop runs and returns as soon as the count fits, so it shows that
        // the count was reached, not that it stays there.
        return QTest::qWaitFor([&] { return screen.viewer_count() == count; }, 5000);
    }

    // Declared before the references because members are initialised in the order of their
    // declaration, and the references are taken from it. They are valid only as long as it lives.
    AppFixture f;
    PhoneBuzzers& phones;
    BrowserScreen& screen;
    HallPort& hall;
    // The constructor checks nothing itself; a test that wants to know whether the screen came up
    // compares this.
    BrowserScreen::Outcome outcome;
    // A copy taken at the start. A test that stops and starts the screen has to read the port
    // again, as start(0) may be given another.
    quint16 port = 0;
    bool opened = false;
};

std::string status_of(const std::string& head)
{
    // With no line end in the head, find() gives npos and the whole text is returned, so a broken
    // answer shows up in full in the failed comparison.
    return head.substr(0, head.find("\r\n"));
}

// Searching from the line break before the name keeps "Type" from matching inside "Content-Type".
// The match is case-sensitive, and an absent header gives the same empty string as one without a
// value; tests use that to check that a header is not sent.
std::string header(const std::string& head, const std::string& name)
{
    const std::string wanted = "\r\n" + name + ": ";
    const std::size_t at = head.find(wanted);
    if (at == std::string::npos) return {};
    const std::size_t begin = at + wanted.size();
    return head.substr(begin, head.find("\r\n", begin) - begin);
}

// The next text from the server, past its pings.
std::optional<RawClient::Frame> next_text(RawClient& client, int ms = 5000)
{
    // Nothing comes back on a timeout and on a close alike. The time is allowed for each frame,
    // not in all, so pings that are passed over start the wait anew.
    std::optional<RawClient::Frame> frame;
    while ((frame = client.read_frame(ms)) && frame->opcode != RawClient::TEXT) {
        if (frame->opcode == RawClient::CLOSE) return std::nullopt;
    }
    return frame;
}

// How the server closed the connection: its close code, or -1 for none (cut off).
int closed_with(RawClient& client)
{
    // Whatever still arrives is read and dropped until no frame comes. If the connection is still
    // open then, the result is -2, which matches no expected code, so a server that fails to close
    // is told apart from one that cut the connection without a code.
    while (client.read_frame()) {
    }
    return client.closed() ? client.close_code() : -2;
}

// Reads what has come, answering nothing, until the time is up or the connection closed.
std::vector<QJsonObject> texts_until_quiet(RawClient& client, int ms = 300)
{
    std::vector<QJsonObject> texts;
    // The time limit is the gap between frames: with 300 ms, a frame every 100 ms would keep this
    // reading. Pings are dropped without a pong.
    while (auto frame = client.read_frame(ms)) {
        if (frame->opcode == RawClient::CLOSE) break;
        if (frame->opcode == RawClient::TEXT) texts.push_back(parsed(frame->payload));
    }
    return texts;
}

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. Each test brings up its own program, so no viewers, counts or tokens carry
// over between them. Viewers are raw sockets rather than a WebSocket library, so a test can leave
// data unread, withhold pongs or send what a browser would not.
class ScreenServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program's objects live on this thread, and what the server posts to them is handled
        // only when the event loop runs. The hook lets a waiting client turn the loop, for at most
        // 5 ms at a time, instead of holding it up.
        RawClient::pump = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
    }

    // TOKEN, SHORT, WRONG and TEAM are placeholders, because the real tokens are known only once
    // the test has its server. An empty last column means a real page or asset is expected;
    // otherwise it is the sentence the refusal must show.
    void what_is_served_and_to_whom_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("phones");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("says");
        const QString ok = QStringLiteral("HTTP/1.1 200 OK");
        const QString missing = QStringLiteral("HTTP/1.1 404 Not Found");
        const QString html = QStringLiteral("text/html; charset=utf-8");
        const QString old_link = QString::fromStdString(OLD_SCREEN_LINK);
        const QString no_page = QString::fromStdString(NO_PAGE);
        QTest::newRow("the page with the viewer token")
            << "/layar?v=TOKEN" << false << ok << html << "";
        QTest::newRow("the overlay form of it")
            << "/layar?v=TOKEN&tampilan=overlay" << false << ok << html << "";
        QTest::newRow("its script, which holds nothing secret")
            << "/layar.js" << false << ok << "text/javascript; charset=utf-8"
            << "";
        QTest::newRow("its style") << "/layar.css" << false << ok << "text/css; charset=utf-8"
                                   << "";
        QTest::newRow("the page without a token")
            << "/layar" << false << missing << html << old_link;
        QTest::newRow("the page with a wrong token")
            << "/layar?v=WRONG" << false << missing << html << old_link;
        QTest::newRow("the page with the token cut short")
            << "/layar?v=SHORT" << false << missing << html << old_link;
        QTest::newRow("the page with more than the token")
            << "/layar?v=TOKENx" << false << missing << html << old_link;
        QTest::newRow("the page with a team's token")
            << "/layar?v=TEAM" << true << missing << html << old_link;
        QTest::newRow("the phones' page while only the screen is on")
            << "/?t=TEAM" << false << "HTTP/1.1 503 Service Unavailable" << html
            << QString::fromStdString(PHONES_OFF);
        // Without a token the phones' page is still served, unlike the screen's, where a missing
        // token gives 404.
        QTest::newRow("the phones' page once they are on too") << "/" << true << ok << html << "";
        QTest::newRow("a path under the page")
            << "/layar/x?v=TOKEN" << false << missing << html << no_page;
        QTest::newRow("a picture that is not the question's")
            << "/layar/gambar/AAAA.png" << false << missing << html << no_page;
    }

    void what_is_served_and_to_whom()
    {
        QFETCH(QString, target);
        QFETCH(bool, phones);
        QFETCH(QString, answer);
        QFETCH(QString, type);
        QFETCH(QString, says);
        Served s(phones);
        QCOMPARE(s.outcome, BrowserScreen::Outcome::Started);
        const QString token = s.screen.viewer_token().value();
        // "TOKENx" becomes the token with one letter too many here, since only the placeholder
        // inside it is replaced.
        target.replace(QLatin1String("TOKEN"), token);
        target.replace(QLatin1String("SHORT"), token.left(token.size() - 1));
        // As long as the real token, so a check of the length alone would let it through.
        target.replace(QLatin1String("WRONG"), QString(token.size(), QLatin1Char('A')));
        target.replace(QLatin1String("TEAM"), s.phones.token(0));
        RawClient client(s.port);
        QVERIFY(client.send(get(s.port, target.toStdString())));
        // Reading to the close gives the whole answer without working out its length, and relies
        // on the server closing after one response.
        const std::string whole = client.until_closed();
        // The head keeps its closing blank line, so the last header still ends in a line break for
        // header() to find.
        const std::string head = whole.substr(0, whole.find("\r\n\r\n") + 4);
        const std::string body = whole.substr(head.size());
        QCOMPARE(QString::fromStdString(status_of(head)), answer);
        QCOMPARE(QString::fromStdString(header(head, "Content-Type")), type);
        QCOMPARE(header(head, "Cache-Control"), std::string("no-store"));
        // These headers are checked before the branch below, so refusals must carry them as well
        // as pages.
        QCOMPARE(header(head, "Access-Control-Allow-Origin"), std::string());
        QCOMPARE(header(head, "Referrer-Policy"), std::string("no-referrer"));
        QCOMPARE(header(head, "X-Content-Type-Options"), std::string("nosniff"));
        const std::string csp = header(head, "Content-Security-Policy");
        // rfind() with position 0 can match only at the very start, so this asks for a policy that
        // begins with the strict default.
        QVERIFY(csp.rfind("default-src 'none';", 0) == 0);
        QVERIFY(csp.find("frame-ancestors 'none'") != std::string::npos);
        if (!says.isEmpty()) {
            // A page of its own that says what to do, and nothing of what was asked.
            QVERIFY2(body.find("<p>" + says.toStdString() + "</p>") != std::string::npos,
                     body.c_str());
            QVERIFY(csp.find("script-src") == std::string::npos);
            // Short parts are left out because they may be plain words of the message: "/layar?v="
            // and a token splits into "layar", "v" and the token, and "layar" does stand in the
            // refusal text. From 8 characters on, a part such as "AAAA.png" must not be echoed.
            for (const QString& part :
                 target.split(QRegularExpression(QStringLiteral("[/?=&]")), Qt::SkipEmptyParts))
                if (part.size() >= 8)
                    QVERIFY2(body.find(part.toStdString()) == std::string::npos, qPrintable(part));
            return;
        }
        // The script and the style begin with "/layar" too, so they must carry the same policy as
        // the page. The phones' page at "/" is left out.
        if (target.startsWith(QLatin1String("/layar"))) {
            QVERIFY(csp.find("script-src 'self';") != std::string::npos);
            QVERIFY(csp.find("connect-src 'self' ws://127.0.0.1:" + std::to_string(s.port) + ";") !=
                    std::string::npos);
            QVERIFY(csp.find("unsafe") == std::string::npos);
        }
    }

    void the_page_and_its_parts_are_the_ones_compiled_in()
    {
        Served s;
        for (const auto& [target, file] :
             {std::pair{"/layar?v=", "layar.html"}, std::pair{"/layar.js", "layar.js"},
              std::pair{"/layar.css", "layar.css"}}) {
            RawClient client(s.port);
            // Only "/layar?v=" has a question mark at index 6; the two assets have a dot there and
            // are asked for without a token.
            const std::string query = target[6] == '?' ? s.token() : std::string();
            QVERIFY(client.send(get(s.port, target + query)));
            const std::string whole = client.until_closed();
            // Read from the source tree and compared byte for byte, so a program that still
            // carries an older copy of an asset fails here.
            QFile shipped(QStringLiteral(VELUNDRA_SOURCE_DIR "/assets/screen/") +
                          QLatin1String(file));
            QVERIFY(shipped.open(QIODevice::ReadOnly));
            QCOMPARE(QByteArray::fromStdString(whole.substr(whole.find("\r\n\r\n") + 4)),
                     shipped.readAll());
        }
    }

    // From this computer, loopback by any of its names as well; from the hall, the link's own
    // address alone (127.0.0.1 stands for this computer there, and 127.0.1.2 for the hall).
    void only_the_links_host_and_origin_are_served_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<bool>("hall");
        QTest::addColumn<bool>("joins");
        QTest::newRow("the link's own") << "127.0.0.1"
                                        << "" << false << true;
        QTest::newRow("another name for this computer") << "localhost"
                                                        << "" << false << true;
        QTest::newRow("another name for this computer, from the hall") << "localhost"
                                                                       << "" << true << false;
        QTest::newRow("a page elsewhere") << "127.0.0.1"
                                          << "http://evil.example" << false << false;
        // The host and port are the link's own and only the scheme differs, so this row shows that
        // the whole origin is compared, not just its host.
        QTest::newRow("the link's host over https") << "127.0.0.1"
                                                    << "https://127.0.0.1:PORT" << false << false;
    }

    void only_the_links_host_and_origin_are_served()
    {
        QFETCH(QString, host);
        QFETCH(QString, origin);
        QFETCH(bool, hall);
        QFETCH(bool, joins);
        // Served would start the screen in its constructor, but the rule for who counts as this
        // computer has to be set before the start, so the parts are put together by hand.
        AppFixture f(NAMES);
        BrowserScreen& screen = *f.browser_screen();
        if (hall)
            f.hall_port()->set_loopback_peer(
                [](const std::string& ip) { return ip == "127.0.0.1"; });
        screen.set_snapshot(snapshot(0));
        QCOMPARE(screen.start(0), BrowserScreen::Outcome::Started);
        const quint16 port = screen.port();
        const std::string token = screen.viewer_token().value().toStdString();
        // Host headers carry the port, so the name under test gets the port the system chose.
        const std::string served_host = host.toStdString() + ":" + std::to_string(port);
        origin.replace(QLatin1String("PORT"), QString::number(port));
        RawClient page(port, from(0));
        QVERIFY(page.send(get(port, "/layar?v=" + token, served_host)));
        // A page is fetched without an Origin: only its Host counts.
        const bool served = host == QLatin1String("127.0.0.1") || !hall;
        const std::string head = page.head();
        // "HTTP/1.1 " is 9 characters long, so the three digits from index 9 are the status: "403"
        // out of "HTTP/1.1 403 Forbidden".
        QCOMPARE(status_of(head).substr(9, 3), served ? std::string("200") : "403");
        if (served) {
            // Its socket is named as the browser will open it: by the Host the page came from.
            QVERIFY(header(head, "Content-Security-Policy").find("ws://" + served_host + ";") !=
                    std::string::npos);
        } else {
            QVERIFY(page.until_closed().find(OLD_SCREEN_LINK) != std::string::npos);
        }
        RawClient client(port, from(0));
        QCOMPARE(
            client.open_socket("v=" + token, host.toStdString(), origin.toStdString(), "/layar/ws"),
            joins);
        // A viewer that should join has up to 5 seconds to be counted. For one that should not,
        // 300 ms pass without a count of one, and the wait's false result is what is expected.
        QCOMPARE(QTest::qWaitFor([&] { return screen.viewer_count() == 1; }, joins ? 5000 : 300),
                 joins);
    }

    void a_viewer_gets_the_screen_at_its_join_and_every_change_after()
    {
        Served s;
        auto first = s.viewer(0);
        QVERIFY(s.opened);
        const auto snap = next_text(*first);
        QVERIFY(snap);
        QCOMPARE(QByteArray::fromStdString(snap->payload), snapshot(0));
        QVERIFY(s.viewers_are(1));
        // Sent in one go before anything is read, so the loop below also shows that changes queue
        // up in order and are not merged into the latest.
        for (int seq = 1; seq <= 3; ++seq)
            s.screen.send_change(change(seq), snapshot(seq));
        for (int seq = 1; seq <= 3; ++seq) {
            const auto frame = next_text(*first);
            QVERIFY(frame);
            QCOMPARE(QByteArray::fromStdString(frame->payload), change(seq));
        }
        // One that joins later starts from the screen as it is now.
        auto second = s.viewer(1);
        QVERIFY(s.opened);
        // The snapshot given along with change 3 is the one a newcomer gets; changes 1 to 3 are
        // not sent to it again.
        const auto later = next_text(*second);
        QVERIFY(later);
        QCOMPARE(QByteArray::fromStdString(later->payload), snapshot(3));
        QVERIFY(s.viewers_are(2));
        s.screen.stop();
        QVERIFY(first->closed());
        QVERIFY(second->closed());
        QCOMPARE(s.screen.viewer_count(), 0);
        // The screen was the only thing on, so its stop ends the hall's serving too. With the
        // phones on, the hall goes on after the screen stops.
        QVERIFY(!s.hall.serving());
    }

    void a_viewer_can_never_press_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");
        // This is whether the handshake succeeds, not whether the client is let in: a wrong token
        // may be accepted as a socket and then closed with 4001, so that the client gets a code it
        // can read.
        QTest::addColumn<bool>("joins");
        QTest::addColumn<QByteArray>("sends");
        QTest::addColumn<int>("close_code");
        const QByteArray press = R"({"type":"press"})";
        QTest::newRow("a viewer that sends a press is closed")
            << "/layar/ws"
            << "v=VIEWER" << true << press << 1008;
        QTest::newRow("a viewer that sends anything at all is closed")
            << "/layar/ws"
            << "v=VIEWER" << true << QByteArray("{}") << 1008;
        QTest::newRow("a team's token on the screen's socket is refused")
            << "/layar/ws"
            << "v=TEAM" << true << press << 4001;
        // This one fails at the handshake, so there is no socket to close and the -1 is never
        // compared.
        QTest::newRow("a team's token as t= on the screen's socket is refused")
            << "/layar/ws"
            << "t=TEAM" << false << press << -1;
        QTest::newRow("the viewer token on the phones' socket is refused")
            << "/buzz"
            << "t=VIEWER" << true << press << 4001;
        QTest::newRow("the viewer token as a device key is refused")
            << "/buzz"
            << "k=VIEWER" << true << press << 4001;
    }

    void a_viewer_can_never_press()
    {
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(bool, joins);
        QFETCH(QByteArray, sends);
        QFETCH(int, close_code);
        Served s(true);
        query.replace(QLatin1String("VIEWER"), s.screen.viewer_token().value());
        query.replace(QLatin1String("TEAM"), s.phones.token(0));
        RawClient client(s.port, from(0));
        QCOMPARE(client.open_socket(query.toStdString(), "127.0.0.1", {}, path.toStdString()),
                 joins);
        if (joins) {
            // The result is not checked, because in the rows with a wrong token the server may
            // have closed the socket already.
            client.send_text(sends.toStdString());
            QCOMPARE(closed_with(client), close_code);
        }
        // The server handled the message before it closed: a press it passed on was posted to
        // this thread before the close, and is handled here now.
        QCoreApplication::processEvents();
        // -1 means that no team has buzzed. Together with the hall's count of presses it shows
        // that a press was neither acted on nor let through.
        QCOMPARE(s.f.quiz().buzzed_team(), -1);
        QCOMPARE(s.hall.counts().presses, 0);
        QCOMPARE(s.screen.viewer_count(), 0);
        QCOMPARE(s.phones.phone_count(), 0);
    }

    void a_viewer_may_send_only_the_protocols_own_control_frames()
    {
        Served s;
        auto client = s.viewer(0);
        QVERIFY(s.opened);
        // Takes the snapshot off the stream, so what is read next is what came after the join.
        QVERIFY(client->read_frame());
        QVERIFY(client->send_frame(RawClient::PING, "are you there"));
        std::optional<RawClient::Frame> pong;
        // Pings or texts may arrive ahead of the pong and are skipped; a timeout leaves it empty
        // and the next check fails.
        while ((pong = client->read_frame()) && pong->opcode != RawClient::PONG) {
        }
        QVERIFY(pong);
        QCOMPARE(pong->payload, std::string("are you there"));
        // A pong nobody asked for is allowed by the WebSocket protocol, so the viewer has to stay.
        QVERIFY(client->send_frame(RawClient::PONG, ""));
        QVERIFY(s.viewers_are(1));
        // A binary message is a message too.
        QVERIFY(client->send_frame(RawClient::BINARY, "x"));
        QCOMPARE(closed_with(*client), 1008);
        QVERIFY(s.viewers_are(0));
    }

    void control_frames_count_against_a_viewers_rate()
    {
        Served s;
        auto client = s.viewer(0);
        QVERIFY(s.opened);
        const int limit = s.hall.limits().frames_per_window;
        // Three times the allowance, so that a window that ends midway does not hide the excess:
        // split over two windows, one of them still gets at least one and a half times the limit.
        // Sending stops early once the connection is gone.
        for (int i = 0; i < 3 * limit && client->send_frame(RawClient::PING, ""); ++i) {
        }
        QVERIFY(client->closed());
        QVERIFY(s.hall.counts().cut_off >= 1);
        QVERIFY(s.viewers_are(0));
    }

    void the_browser_pings_a_viewer_that_says_nothing()
    {
        NetLimits limits;
        // The pings come ten times as often as the idle limit runs out, so a viewer that answers
        // is heard from many times before it could count as silent.
        limits.viewer_ping_interval = 100ms;
        limits.idle_timeout = 1000ms;
        Served s(false, limits);
        auto quiet = s.viewer(0);
        auto answering = s.viewer(1);
        QVERIFY(s.viewers_are(2));
        int pings = 0;
        // The quiet one is told to close once it has been silent too long, and goes once it
        // answers or the close's grace is over; the other answers meanwhile.
        bool quiet_open = true;
        const auto until = std::chrono::steady_clock::now() + 6000ms;
        while (quiet_open && std::chrono::steady_clock::now() < until) {
            // Takes the bytes off the socket without parsing them, so the pings are read but never
            // answered. It is the silence that closes this viewer, not a full buffer.
            quiet_open = quiet->read_available();
            quiet->received().clear();
            // The short wait keeps the loop turning, so both clients are served in turn and pongs
            // go out long before the idle limit.
            if (auto frame = answering->read_frame(50); frame && frame->opcode == RawClient::PING) {
                ++pings;
                answering->send_frame(RawClient::PONG, frame->payload);
            }
        }
        // About ten pings fit into the idle limit of one second; asking for five leaves room for a
        // slow machine.
        QVERIFY(pings >= 5);
        QVERIFY(!quiet_open);
        QVERIFY(s.viewers_are(1));
    }

    void a_viewer_that_falls_behind_gets_the_screen_afresh()
    {
        NetLimits limits;
        // Shorter than the 400 ms wait further down, so by then the viewer counts as caught up and
        // its second lapse is judged like a first one.
        limits.viewer_catch_up = 300ms;
        Served s(false, limits);
        auto slow = s.viewer(0);
        QVERIFY(s.opened);
        QVERIFY(s.viewers_are(1));
        // It reads nothing while the screen changes: the kernel's buffers fill, then its queue.
        int seq = 0;
        // The bound keeps the test from running on if the viewer is never found behind: 5000
        // changes of 2000 characters are some 10 MB. The snapshots are kept small, so that the
        // fresh one fits easily.
        while (s.hall.counts().resnapshots == 0 && seq < 5000) {
            ++seq;
            s.screen.send_change(change(seq, 2000), snapshot(seq, 100));
            // Gives the event loop and the server a turn now and then.
            if (seq % 10 == 0) QTest::qWait(1);
        }
        QVERIFY(s.hall.counts().resnapshots == 1);
        const int behind_at = seq;
        // Now it reads everything: whatever it missed, the snapshot after it brings it level, and
        // the changes after that follow on from it.
        std::vector<QJsonObject> texts = texts_until_quiet(*slow);
        // Sent after the backlog has been read, so that at least one change follows the fresh
        // snapshot and the order check has something to work on.
        s.screen.send_change(change(seq + 1), snapshot(seq + 1));
        for (const QJsonObject& text : texts_until_quiet(*slow))
            texts.push_back(text);
        QVERIFY(texts.size() > 2);
        // Starts at the second text because the first is the snapshot from the join, which would
        // otherwise be found at once.
        const auto fresh = std::find_if(texts.begin() + 1, texts.end(), [](const QJsonObject& t) {
            return t.value("t").toString() == QLatin1String("snap");
        });
        QVERIFY(fresh != texts.end());
        // The snapshot is the screen as it was when the viewer fell behind.
        QVERIFY(fresh->value("seq").toInt() > 1 && fresh->value("seq").toInt() <= behind_at);
        // From the fresh snapshot on, each number is one more than the last: a snapshot with seq
        // 900 must be followed by 901, 902 and so on. A gap would be a lost change, a repeat one
        // that the snapshot already held.
        for (auto it = std::next(fresh); it != texts.end(); ++it)
            QCOMPARE(it->value("seq").toInt(), std::prev(it)->value("seq").toInt() + 1);
        QCOMPARE(texts.back().value("seq").toInt(), behind_at + 1);
        QCOMPARE(s.screen.viewer_count(), 1);
        QCOMPARE(s.hall.counts().cut_off, 0);

        // Falling behind again after it caught up is forgiven once more, as the first time was.
        QTest::qWait(400);
        // Goes on from the last change sent, so the numbers stay in sequence for the viewer.
        seq = behind_at + 1;
        while (s.hall.counts().resnapshots == 1 && seq < behind_at + 5000) {
            ++seq;
            s.screen.send_change(change(seq, 2000), snapshot(seq, 100));
            if (seq % 10 == 0) QTest::qWait(1);
        }
        QCOMPARE(s.hall.counts().resnapshots, 2);
        QCOMPARE(s.hall.counts().cut_off, 0);
        QCOMPARE(s.screen.viewer_count(), 1);
    }

    void a_viewer_that_falls_behind_again_at_once_is_cut_off()
    {
        Served s;
        auto stuck = s.viewer(0);
        auto reading = s.viewer(1);
        QVERIFY(s.viewers_are(2));
        int seq = 0;
        // The stuck viewer has to fall behind twice: the first time it is given a fresh snapshot,
        // the second time it is cut off. That is why exactly one of each is counted below.
        while (s.hall.counts().cut_off == 0 && seq < 10000) {
            ++seq;
            s.screen.send_change(change(seq, 2000), snapshot(seq, 100));
            if (seq % 10 == 0) {
                QTest::qWait(1);
                // Emptying this one's socket in the same loop keeps it level, so the two viewers
                // differ only in whether they read.
                reading->read_available();
                reading->received().clear();
            }
        }
        QCOMPARE(s.hall.counts().cut_off, 1);
        QCOMPARE(s.hall.counts().resnapshots, 1);
        QVERIFY(stuck->closed());
        // The one that reads is none the worse.
        QVERIFY(s.viewers_are(1));
        reading->received().clear();
        s.screen.send_change(change(seq + 1), snapshot(seq + 1));
        std::optional<RawClient::Frame> frame;
        // Older changes and pings may still be on the way. What has no seq reads as 0, which is
        // never the number waited for, so all of it is passed over.
        while ((frame = reading->read_frame(1000)) &&
               parsed(frame->payload).value("seq").toInt() != seq + 1) {
        }
        QVERIFY(frame);
    }

    void limits_on_viewers_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addRow("viewers from one address") << "per address";
        QTest::addRow("viewers in all") << "slots";
        QTest::addRow("connections from one address, of any kind") << "connections";
    }

    void limits_on_viewers()
    {
        QFETCH(QString, limit);
        NetLimits limits;
        limits.viewer_slots = 6;
        Served s(true, limits);
        // For the limit on places in all, each viewer comes from an address of its own, so the
        // limit per address is not the one that is met.
        const bool one_address = limit != QLatin1String("slots");
        const int allowed = limit == QLatin1String("per address") ? limits.viewers_per_address
                            : limit == QLatin1String("slots")     ? limits.viewer_slots
                                                                  : limits.connections_per_address;
        std::vector<std::unique_ptr<RawClient>> viewers;
        std::vector<std::unique_ptr<RawClient>> pages;
        if (limit == QLatin1String("connections")) {
            // Page fetches left open take the address's other places.
            for (int i = 0; i < limits.connections_per_address - limits.viewers_per_address; ++i) {
                pages.push_back(std::make_unique<RawClient>(s.port, from(0)));
                // No blank line ends the head, so the request stays unfinished and its connection
                // stays open. With the viewers allowed per address added, these pages fill the
                // address's connections exactly.
                pages.back()->send("GET /layar.js HTTP/1.1\r\n");
            }
        }
        const int viewers_allowed = one_address ? limits.viewers_per_address : allowed;
        for (int i = 0; i < viewers_allowed; ++i) {
            viewers.push_back(s.viewer(one_address ? 0 : i));
            QVERIFY(s.opened);
        }
        QVERIFY(s.viewers_are(viewers_allowed));
        auto over = s.viewer(one_address ? 0 : viewers_allowed);
        // One viewer too many may still get its socket and be closed with 4004, so that it can
        // tell the reason. Being turned away before the handshake is accepted only where
        // connections themselves are limited.
        if (s.opened) {
            QCOMPARE(closed_with(*over), 4004);
        } else {
            QVERIFY(limit == QLatin1String("connections"));
        }
        QCOMPARE(s.screen.viewer_count(), viewers_allowed);
        // The phones keep places of their own.
        FakePhone phone(s.port, s.phones.token(0), from(100));
        // It comes from an address of its own while the viewers' limit is used up, so a limit
        // shared by both kinds would keep it out.
        QVERIFY(phone.joined());
        // A place given back is taken again.
        viewers.pop_back();
        QVERIFY(s.viewers_are(viewers_allowed - 1));
        QTest::qWait(1100);
        auto again = s.viewer(one_address ? 0 : 0);
        QVERIFY(s.opened);
        QVERIFY(s.viewers_are(viewers_allowed));
    }

    // A viewer that reads nothing is cut off once it has not read for the catch-up time, though
    // it says it is there: its place is a new screen's.
    void a_viewer_that_does_not_read_gives_its_place_back()
    {
        NetLimits limits;
        limits.viewer_slots = 4;
        Served s(false, limits);
        // More than the kernel's buffers hold on the way.
        s.screen.set_snapshot(snapshot(1, 200000));
        std::vector<std::unique_ptr<RawClient>> stuck;
        for (int i = 0; i < limits.viewer_slots; ++i) {
            stuck.push_back(std::make_unique<RawClient>(s.port, from(i)));
            // A small receive buffer leaves most of the snapshot waiting on the server's side. It
            // is set before the handshake, so before the snapshot is sent.
            const int small = 4096;
            ::setsockopt(stuck.back()->fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            QVERIFY(stuck.back()->open_socket("v=" + s.token(), "127.0.0.1", {}, "/layar/ws"));
        }
        QVERIFY(s.viewers_are(limits.viewer_slots));
        // A pong now and then, as a page whose script still runs would send.
        for (int i = 0; i < 12; ++i) {
            for (auto& viewer : stuck)
                viewer->send_frame(RawClient::PONG, "");
            // Twelve rounds of 200 ms make 2.4 seconds, with pongs throughout, so the viewers are
            // not silent and only their unread data can count against them.
            QTest::qWait(200);
        }
        auto fresh = s.viewer(10);
        QVERIFY(s.opened);
        const auto snap = next_text(*fresh);
        QVERIFY(snap);
        QCOMPARE(QByteArray::fromStdString(snap->payload), snapshot(1, 200000));
        QVERIFY(s.viewers_are(1));
        // Each stuck viewer was cut off once, and the newcomer, which did read its large snapshot,
        // was not.
        QCOMPARE(s.hall.counts().cut_off, limits.viewer_slots);
    }

    // A fetch that does not read what it is sent holds its place only until its transfer has
    // stalled: while every place is taken by such fetches of the question's picture, a newcomer
    // takes the place of one.
    void a_stalled_transfer_gives_its_place_to_a_newcomer()
    {
        NetLimits limits;
        limits.open_slots = 8;
        Served s(false, limits);
        // More than the kernel's buffers hold on the way.
        const QByteArray png(8 << 20, 'p');
        // The bytes behind this path are no real picture: the test needs only their size, and the
        // server hands them out without decoding them.
        const QString path = QStringLiteral("/layar/gambar/QUESTIONONE.png");
        s.screen.set_picture(path, png);
        QTest::qWait(100);
        std::vector<std::unique_ptr<RawClient>> stuck;
        for (int i = 0; i < limits.open_slots; ++i) {
            // Eight fetches from two addresses, four each (i / 4 is 0, then 1), so that it is the
            // places in all that run out.
            stuck.push_back(std::make_unique<RawClient>(s.port, from(i / 4)));
            const int small = 4096;
            ::setsockopt(stuck.back()->fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            QVERIFY(stuck.back()->send(get(s.port, path.toStdString())));
        }
        // In "HTTP/1.1 200 OK" the match is at index 8. When it is missing, find() gives npos, far
        // above 20, so a single comparison covers both cases.
        QVERIFY(stuck.back()->head().find(" 200 ") < 20);
        QTest::qWait(1500);
        RawClient newcomer(s.port, from(10));
        QVERIFY(newcomer.send(get(s.port, "/layar.js")));
        const std::string head = newcomer.head();
        QVERIFY2(head.rfind("HTTP/1.1 200", 0) == 0, head.c_str());
        // One place was needed and one was freed: the other stalled fetches keep theirs, and the
        // newcomer was not refused on the way.
        QCOMPARE(s.hall.counts().evicted, 1);
        QCOMPARE(s.hall.counts().refused_connections, 0);
    }

    void fifty_viewers_from_the_hall_on_top_of_the_phones()
    {
        Served s(true);
        std::vector<std::unique_ptr<FakePhone>> phones;
        for (int i = 0; i < 15; ++i)
            phones.push_back(std::make_unique<FakePhone>(s.port, s.phones.token(i % 3), from(i)));
        std::vector<std::unique_ptr<RawClient>> viewers;
        for (int i = 0; i < 50; ++i) {
            // Two viewers per address, at numbers 20 to 44, clear of the phones at 0 to 14.
            viewers.push_back(s.viewer(20 + i / 2));
            QVERIFY2(s.opened, qPrintable(QString::number(i)));
        }
        QVERIFY(s.viewers_are(50));
        for (auto& phone : phones)
            QVERIFY(phone->joined());
        s.screen.send_change(change(1), snapshot(1));
        for (auto& viewer : viewers) {
            // The first text is the snapshot from the join, so the change is the second.
            QVERIFY(next_text(*viewer));
            const auto frame = next_text(*viewer);
            QVERIFY(frame);
            QCOMPARE(QByteArray::fromStdString(frame->payload), change(1));
        }
        // Phone 4 holds the token of team 4 % 3 = 1, the team expected to have buzzed.
        phones[4]->press();
        QVERIFY(QTest::qWaitFor([&] { return s.f.quiz().buzzed_team() == 1; }, 5000));
    }

    void a_new_screen_link_sends_the_old_viewers_away_and_new_phone_links_do_not()
    {
        Served s(true);
        const std::string old_token = s.token();
        auto viewer = s.viewer(0);
        QVERIFY(s.viewers_are(1));
        s.phones.new_links();
        QCOMPARE(s.token(), old_token);
        // A ping after the phones' new links is answered: a close would have come first.
        QVERIFY(viewer->send_frame(RawClient::PING, "after"));
        std::optional<RawClient::Frame> frame;
        do
            frame = viewer->read_frame();
        while (frame && frame->opcode != RawClient::PONG && frame->opcode != RawClient::CLOSE);
        QVERIFY(frame && frame->opcode == RawClient::PONG);
        QCOMPARE(s.screen.viewer_count(), 1);
        QVERIFY(viewer->read_frame(100) || viewer->connected());

        // The spy has to be in place before the link is renewed, or it would miss the signal.
        QSignalSpy link(&s.screen, &BrowserScreen::linkChanged);
        s.screen.renew_link();
        QCOMPARE(link.count(), 1);
        QVERIFY(s.token() != old_token);
        QVERIFY(s.screen.link().endsWith(QString::fromStdString("v=" + s.token())));
        // The same code as for a wrong token at the join, so a viewer on an old link is told the
        // same whether it was connected or comes later.
        QCOMPARE(closed_with(*viewer), 4001);
        QVERIFY(s.viewers_are(0));
        RawClient page(s.port);
        QVERIFY(page.send(get(s.port, "/layar?v=" + old_token)));
        const std::string refused = page.until_closed();
        QCOMPARE(status_of(refused), std::string("HTTP/1.1 404 Not Found"));
        QVERIFY2(refused.find("<p>" + OLD_SCREEN_LINK + "</p>") != std::string::npos,
                 refused.c_str());
        auto stale = s.viewer(1, old_token);
        QCOMPARE(closed_with(*stale), 4001);
        auto fresh = s.viewer(2);
        QVERIFY(s.viewers_are(1));
    }

    void the_question_picture_is_served_while_it_is_the_one()
    {
        Served s;
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        const QString path = QStringLiteral("/layar/gambar/QUESTIONONE.png");
        s.screen.set_picture(path, png);
        // Each call opens a new connection and reads the port afresh, so it still works after the
        // restart at the end, once the port has been updated.
        auto fetch = [&](const QString& target) {
            RawClient client(s.port);
            client.send(get(s.port, target.toStdString()));
            return client.until_closed();
        };
        std::string whole;
        // Polled, because the picture may reach the server a little after set_picture() returns.
        // The answer that ended the wait is kept for the checks that follow.
        QVERIFY(QTest::qWaitFor([&] { return (whole = fetch(path)).find(" 200 ") < 20; }, 2000));
        QCOMPARE(header(whole, "Content-Type"), std::string("image/png"));
        QCOMPARE(header(whole, "Cache-Control"), std::string("no-store"));
        QCOMPARE(QByteArray::fromStdString(whole.substr(whole.find("\r\n\r\n") + 4)), png);
        // The next question's picture, then none: the old path dies with its question.
        s.screen.set_picture(QStringLiteral("/layar/gambar/QUESTIONTWO.png"), png);
        QVERIFY(QTest::qWaitFor([&] { return fetch(path).find(" 404 ") < 20; }, 2000));
        // An empty path stands for no picture, so even the path served last has to give 404.
        s.screen.set_picture(QString(), QByteArray());
        QVERIFY(QTest::qWaitFor(
            [&] {
                return fetch(QStringLiteral("/layar/gambar/QUESTIONTWO.png")).find(" 404 ") < 20;
            },
            2000));
        // Kept while the server moves: a restart of the screen serves it again.
        s.screen.set_picture(path, png);
        s.screen.stop();
        s.screen.start(0);
        s.port = s.screen.port();
        // Asked for once, without polling: the picture has to be there as soon as the screen is
        // started again.
        QVERIFY(fetch(path).find(" 200 ") < 20);
    }

    void the_phones_and_the_screen_come_and_go_apart()
    {
        Served s(true);
        FakePhone phone(s.port, s.phones.token(0), from(1));
        QVERIFY(phone.joined());
        auto viewer = s.viewer(0);
        QVERIFY(s.viewers_are(1));
        // Stopping the phones drops their connections but neither the hall nor the viewer, since
        // the screen still needs the hall.
        s.phones.stop();
        QVERIFY(phone.gone());
        QVERIFY(s.hall.serving());
        QCOMPARE(s.screen.viewer_count(), 1);
        s.screen.send_change(change(1), snapshot(1));
        std::optional<RawClient::Frame> frame;
        // Passes over the snapshot from the join, which was not read before.
        while ((frame = next_text(*viewer)) && parsed(frame->payload).value("t") != "chg") {
        }
        QVERIFY(frame);
        {
            // The extra scope ends this phone before the phones are started again, so it cannot
            // join later and confuse what follows.
            FakePhone late(s.port, s.phones.token(0), from(2));
            QVERIFY(!late.joined(500));
        }
        QCOMPARE(s.phones.start(0), PhoneBuzzers::Outcome::Started);
        // The screen kept the hall open meanwhile, so the phones come back on the same port
        // although 0 was asked for.
        QCOMPARE(s.phones.port(), s.port);
        FakePhone back(s.port, s.phones.token(0), from(3));
        QVERIFY(back.joined());
        s.screen.stop();
        QVERIFY(viewer->closed());
        QVERIFY(s.hall.serving());
        // With the screen gone, a press still has to reach the quiz: the phones do not depend on
        // the screen either.
        back.press();
        QVERIFY(QTest::qWaitFor([&] { return s.f.quiz().buzzed_team() == 0; }, 5000));
    }
};

// The class with Q_OBJECT stands in a .cpp file, so the code that moc makes for it is included
// below. Without it the program would not link.
QTEST_MAIN(ScreenServerTest)
#include "test_screen_server.moc"
