// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/browser_screen.h"
#include "app/phone_menu.h"
#include "buzzers/buzzer_check.h"
#include "buzzers/phone_buzzers.h"
#include "buzzers/phone_registry.h"
#include "buzzers/round_trip.h"
#include "quiz/buzzer_desk.h"
#include "quiz/recovery.h"
#include "screens/audience_window.h"
#include "screens/buzzer_check_panel.h"
#include "screens/control_panel.h"
#include "screens/join_screen.h"
#include "screens/phone_list.h"
#include "screens/qr_code.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "support/fakes.h"
#include "support/full_disk.h"
#include "support/keys.h"
#include "support/question_files.h"
#include "support/raw_client.h"
#include "support/stderr_capture.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

// The second name holds a tag, an ampersand and quotes, so a comparison fails if a name is escaped
// or read as markup on its way through JSON, labels and cards. Many tests index teams 0 to 2 and
// press the digits 1 to 3, so the list has to keep at least three names.
const QStringList NAMES{QStringLiteral("Alpha"), QStringLiteral("<b>Beta</b> & \"co\""),
                        QStringLiteral("Gamma")};

// Reads the page from the source tree, through a path built in at compile time, so it can be
// compared with what the service sends. A file that can't be opened gives an empty array, not an
// error, which is why one test checks for emptiness first.
QByteArray shipped_page()
{
    QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/assets/phone/bel.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Listens on port 0 so the system picks an unused port, then gives it up when the probe is
// destroyed on return. Nothing reserves the number afterwards, so use it straight away.
quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The n-th loopback address after 127.0.0.1, for clients that must come from many places.
std::string from(int n)
{
    // The last octet stays between 2 and 251 and the third one carries the rest: n = 0 gives 1 and
    // 2, n = 249 gives 1 and 251, n = 250 gives 2 and 2. Equal n means the same address, and so
    // the same per-address limits.
    return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(2 + n % 250);
}

// The Host value the service accepts. The same text stands in for HOST inside the Origin rows, so
// both headers name the address and port that the service really listens on.
std::string host_of(quint16 port)
{
    return "127.0.0.1:" + std::to_string(port);
}

// Builds a complete GET head. Each line in more must bring its own CRLF, because the blank line
// that ends the head is added directly behind it; tests that add headers later cut those last two
// bytes off first.
std::string get(quint16 port, const std::string& target = "/", const std::string& more = {})
{
    return "GET " + target + " HTTP/1.1\r\nHost: " + host_of(port) + "\r\n" + more + "\r\n";
}

// What the server says, in a page of its own, to a browser it turns away.
const std::string OLD_LINK = "Tautan ini tidak berlaku lagi. Pindai kode QR tim Anda lagi.";
const std::string NO_PAGE = "Halaman ini tidak ada. Buka tautan dari kode QR tim Anda.";
const std::string BAD_REQUEST = "Permintaan browser ini tidak dikenali. Muat ulang halaman ini, "
                                "atau pindai kode QR tim Anda lagi.";
const std::string TOO_LARGE = "Permintaan browser ini terlalu besar. Tutup halaman ini, lalu "
                              "pindai kode QR tim Anda lagi.";
const std::string SCREEN_OFF = "Layar di Browser sedang tidak aktif. Tunggu operator "
                               "menyalakannya, lalu muat ulang halaman ini.";
const std::string FULL = "Server sedang penuh. Tunggu sebentar, lalu muat ulang halaman ini.";

std::string header(const std::string& answer, const std::string& name)
{
    const std::string head = answer.substr(0, answer.find("\r\n\r\n") + 2);
    const std::string wanted = "\r\n" + name + ": ";
    const std::size_t at = head.find(wanted);
    if (at == std::string::npos) return {};
    const std::size_t begin = at + wanted.size();
    return head.substr(begin, head.find("\r\n", begin) - begin);
}

// Whether an answer is the page that says this, under the pages' own strict headers.
std::string refusal_fault(const std::string& answer, const std::string& says)
{
    const std::string body = answer.substr(answer.find("\r\n\r\n") + 4);
    if (header(answer, "Content-Type") != "text/html; charset=utf-8") return "content type";
    if (header(answer, "Cache-Control") != "no-store") return "cache";
    if (header(answer, "X-Content-Type-Options") != "nosniff") return "nosniff";
    if (header(answer, "Referrer-Policy") != "no-referrer") return "referrer";
    const std::string csp = header(answer, "Content-Security-Policy");
    if (csp.rfind("default-src 'none';", 0) != 0 || csp.find("script-src") != std::string::npos ||
        csp.find("frame-ancestors 'none'") == std::string::npos)
        return "csp: " + csp;
    if (header(answer, "Access-Control-Allow-Origin") != "") return "cors";
    if (header(answer, "Content-Length") != std::to_string(body.size())) return "length";
    if (body.rfind("<!DOCTYPE html>\n<html lang=\"id\">", 0) != 0 ||
        body.find("<meta charset=\"utf-8\">") == std::string::npos)
        return "not a page: " + body.substr(0, 80);
    if (body.find("<p>" + says + "</p>") == std::string::npos) return "says: " + body;
    return {};
}

std::string json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// The id is what makes this message valid: a ping without one is among the rows counted as
// malformed. The service answers with a pong, which the reconnecting test counts.
std::string ping(int id)
{
    return json({{"type", "ping"}, {"id", id}});
}

// Whether the page is answered within the time, fetched from another thread with a plain socket
// of its own: the program's own event loop may be busy meanwhile.
bool page_answered_within(quint16 port, const std::string& source, std::chrono::milliseconds time)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    timeval wait{static_cast<time_t>(time.count() / 1000),
                 static_cast<suseconds_t>(time.count() % 1000 * 1000)};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in here{};
    here.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &here.sin_addr);
    sockaddr_in there{};
    there.sin_family = AF_INET;
    there.sin_port = htons(port);
    there.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    const auto until = SteadyClock::now() + time;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&here), sizeof here) == 0 &&
        ::connect(fd, reinterpret_cast<sockaddr*>(&there), sizeof there) == 0) {
        const std::string request = get(port);
        if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(request.size())) {
            char chunk[4096];
            while (answer.find("\r\n\r\n") == std::string::npos && SteadyClock::now() < until) {
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0) break;
                answer.append(chunk, static_cast<std::size_t>(n));
            }
        }
    }
    ::close(fd);
    return answer.rfind("HTTP/1.1 200", 0) == 0;
}

// The program with its phones on loopback, serving the page compiled into it.
using App = AppFixture;

// The program's phone service on loopback, started as the operator starts it.
struct Running {
    explicit Running(const QStringList& names = NAMES,
                     std::optional<PhoneLimits> limits = std::nullopt)
        : f(names)
        , phones(*f.phones())
    {
        if (limits) phones.set_limits(*limits);
        outcome = phones.start(0);
        port = phones.port();
    }

    // Uses the team's token as it is now, so a phone made after new links gets the new one. Phones
    // made with the default address share it and count together against the per-address limits.
    std::unique_ptr<FakePhone> phone(int team, int address = 0)
    {
        return std::make_unique<FakePhone>(port, phones.token(team), from(address));
    }

    // Declared before the reference below because members are built in declaration order: phones
    // is bound to an object that f owns, and it is valid only as long as f lives.
    App f;
    PhoneBuzzers& phones;
    PhoneBuzzers::Outcome outcome;
    quint16 port = 0;
};

// Judges by the colour of the team's panel on the audience window, so it covers the path from the
// quiz to the screen and not just the quiz's own state.
bool lit(AppFixture& f, int team)
{
    return background_of(f.ui.display_frames[team]) == style::COLOR_ACTIVE;
}

// Whether the keys still buzz at once: a key press, then the reset.
bool key_buzzes(AppFixture& f, int team)
{
    // The digit keys follow one another in Qt's enum, so team 0 is key 1 and team 2 is key 3. This
    // works for teams 0 to 8 only.
    QTest::keyClick(f.ui.root->windowHandle(), Qt::Key(Qt::Key_1 + team));
    // Polls instead of comparing at once, because a key press is held back for a moment while a
    // phone is joined. Two seconds is far above that wait.
    const bool buzzed = QTest::qWaitFor([&] { return f.quiz().buzzed_team() == team; }, 2000);
    // Done whether or not the key buzzed, so the caller goes on with the buzzer open again.
    f.desk().reset();
    return buzzed;
}

// The id of the joined phone with this address and team, or 0.
quint64 phone_id(const PhoneBuzzers& phones, int team, const std::string& address)
{
    for (const PhoneBuzzers::Phone& p : phones.phones())
        if (p.team == team && p.address == QString::fromStdString(address)) return p.id;
    return 0;
}

// A phone that joins, takes its key and goes again (its Wi-Fi dropped, its tab closed).
std::unique_ptr<FakePhone> joined_and_left(PhoneBuzzers& phones, int team, int address)
{
    auto phone = std::make_unique<FakePhone>(phones.port(), phones.token(team), from(address));
    if (!phone->joined()) return phone;
    const int before = phones.phone_count();
    phone->leave();
    (void)QTest::qWaitFor([&] { return phones.phone_count() < before; }, 5000);
    return phone;
}

// Waits until the server has timed each of these phones' trips `trips` times and this thread has
// that measurement. A phone hears the server's next ping well after its pong was timed (these
// trips are far shorter than the ping interval). The server tells its measurements at most once
// a second, each time this thread has taken the last: of two takes from now on, the second was
// told after now.
bool trips_measured(const PhoneBuzzers& phones, std::initializer_list<const FakePhone*> list,
                    int trips = RoundTrip::SAMPLES)
{
    const bool answered = QTest::qWaitFor(
        [&] {
            return std::all_of(list.begin(), list.end(), [&](const FakePhone* phone) {
                return phone->pings_answered() >= trips + 2;
            });
        },
        20000);
    QSignalSpy taken(&phones, &PhoneBuzzers::phonesChanged);
    return answered && QTest::qWaitFor([&] { return taken.size() >= 2; }, 5000) && phones.phone_count() == static_cast<int>(list.size()) &&
           std::all_of(phones.phones().begin(), phones.phones().end(),
                       [](const PhoneBuzzers::Phone& p) { return p.round_trip_ms >= 0; });
}

// Lets at least this long pass on this thread, without its event loop: a lead between two
// presses made here is never shorter than asked, however late this thread is scheduled.
void lead(std::chrono::milliseconds time)
{
    std::this_thread::sleep_for(time);
}

} // namespace

class PhonesTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The saved port set here is what every test that starts the
    // phones through the menu relies on.
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        // From the menu, the phones start on any free port.
        PhoneMenu::save_port(0);
        // The service under test runs in this same process, so a raw client waiting for an answer
        // must let Qt's events be handled meanwhile, or the answer it waits for might never be
        // produced.
        RawClient::pump = [] { QCoreApplication::processEvents(); };
    }

    void the_page_is_served_whole_on_its_one_route()
    {
        Running r;
        QCOMPARE(r.outcome, PhoneBuzzers::Outcome::Started);
        RawClient web(r.port);
        QVERIFY(web.send(get(r.port, "/?t=" + r.phones.token(1).toStdString())));
        const std::string answer = web.until_closed();
        const std::string head = answer.substr(0, answer.find("\r\n\r\n") + 4);
        QVERIFY2(head.rfind("HTTP/1.1 200", 0) == 0, head.c_str());
        for (const char* header :
             {"Content-Type: text/html; charset=utf-8", "Cache-Control: no-store",
              "Referrer-Policy: no-referrer", "X-Content-Type-Options: nosniff",
              "Content-Security-Policy: default-src 'none'", "frame-ancestors 'none'",
              // The icon the browser asks for by itself, which Firefox holds to img-src.
              "img-src 'self';"})
            QVERIFY2(head.find(header) != std::string::npos, header);
        QVERIFY(head.find("Access-Control-Allow-Origin") == std::string::npos);
        QCOMPARE(QByteArray::fromStdString(answer.substr(head.size())), shipped_page());
        // One request per connection: the head limit holds for every request there is.
        QVERIFY(web.closed());
        QCOMPARE(r.phones.counts().pages, 1);
    }

    // Nothing but the page and the socket, however the request is put; every refusal is a page
    // that says what to do, none lets another origin in, and none repeats what it was sent.
    void nothing_else_is_served_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("says");
        const QString upgrade = QStringLiteral(
            "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
            "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nOrigin: http://HOST\r\n");
        const QString old_link = QString::fromStdString(OLD_LINK);
        const QString no_page = QString::fromStdString(NO_PAGE);
        const QString bad = QString::fromStdString(BAD_REQUEST);
        QTest::newRow("another path") << "GET /bel.html"
                                      << "404" << no_page;
        QTest::newRow("the page's file by its path") << "GET /assets/phone/bel.html"
                                                     << "404" << no_page;
        QTest::newRow("a way out of the tree") << "GET /../../../etc/passwd"
                                               << "404" << no_page;
        QTest::newRow("an encoded way out") << "GET /%2e%2e/%2e%2e/etc/passwd"
                                            << "404" << no_page;
        QTest::newRow("markup in the path") << "GET /%3Cscript%3EECHO"
                                            << "404" << no_page;
        QTest::newRow("the socket's route without the socket") << "GET /buzz"
                                                               << "404" << no_page;
        QTest::newRow("another method on the page") << "POST /"
                                                    << "404" << no_page;
        QTest::newRow("a socket on the page's route") << "GET /?t=x|" + upgrade << "404" << no_page;
        QTest::newRow("an upgrade with no query") << "GET /buzz|" + upgrade << "400" << bad;
        QTest::newRow("another upgrade")
            << "GET /buzz?t=x|Upgrade: h2c\r\nConnection: Upgrade\r\nOrigin: http://HOST\r\n"
            << "400" << bad;
        QTest::newRow("a socket key that is no key")
            << "GET /buzz?t=x|" + QString(upgrade).replace("dGhlIHNhbXBsZSBub25jZQ==", "abc")
            << "400" << bad;
        QTest::newRow("another version")
            << "GET /buzz?t=x|" + QString(upgrade).replace("Version: 13", "Version: 8") << "400"
            << bad;
        QTest::newRow("another origin")
            << "GET /buzz?t=x|" + QString(upgrade).replace("http://HOST", "http://evil.example")
            << "403" << old_link;
        QTest::newRow("the origin on another port")
            << "GET /buzz?t=x|" + QString(upgrade).replace("http://HOST", "http://127.0.0.1:1")
            << "403" << old_link;
        QTest::newRow("no origin")
            << "GET /buzz?t=x|" + QString(upgrade).remove("Origin: http://HOST\r\n") << "403"
            << old_link;
        QTest::newRow("another host for the page") << "GET /|Host!evil.example\r\n"
                                                   << "403" << old_link;
        QTest::newRow("another host for the socket")
            << "GET /buzz?t=x|Host!evil.example\r\n" + upgrade << "403" << old_link;
        QTest::newRow("another host for the icon") << "GET /favicon.ico|Host!evil.example\r\n"
                                                   << "403" << old_link;
        QTest::newRow("the browser screen while it is off")
            << "GET /layar?v=ECHO"
            << "503" << QString::fromStdString(SCREEN_OFF);
        QTest::newRow("not HTTP") << "HELLO"
                                  << "400" << bad;
        QTest::newRow("binary") << QString::fromLatin1("\x01\x02\xff") << "400" << bad;
    }
    void nothing_else_is_served()
    {
        QFETCH(QString, request);
        QFETCH(QString, answer);
        QFETCH(QString, says);
        Running r;
        RawClient raw(r.port);
        const QString host = QString::fromStdString(host_of(r.port));
        const QStringList parts = request.replace("HOST", host).split('|');
        QString text = parts[0] + (parts[0].startsWith("GET") || parts[0].startsWith("POST")
                                       ? QStringLiteral(" HTTP/1.1\r\n")
                                       : QStringLiteral("\r\n"));
        const QString more = parts.value(1);
        if (more.startsWith("Host!"))
            text += "Host: " + more.mid(5);
        else if (parts[0].contains(' '))
            text += "Host: " + host + "\r\n" + more;
        if (parts[0].startsWith("POST")) text += "Content-Length: 0\r\n";
        // Something to repeat, were the server to repeat anything.
        if (parts[0].contains(' ')) text += "X-Echo: <b>ECHO</b>\r\n";
        text += "\r\n";
        QVERIFY(raw.send(text.toStdString()));
        const std::string received = raw.until_closed();
        QVERIFY2(received.rfind("HTTP/1.1 " + answer.toStdString(), 0) == 0, received.c_str());
        const std::string fault = refusal_fault(received, says.toStdString());
        QVERIFY2(fault.empty(), fault.c_str());
        const std::string path = parts[0].section(' ', 1).toStdString();
        for (const std::string& echo :
             {std::string("ECHO"), std::string("evil"), std::string("script"), std::string("h2c"),
              std::string("HELLO"), path.size() > 1 ? path : std::string("ECHO")})
            QVERIFY2(received.find(echo) == std::string::npos, echo.c_str());
        QVERIFY(raw.closed());
        QCOMPARE(r.phones.phone_count(), 0);
    }

    // The pages are made in the program's language when the server starts, through Qt's
    // translation, and a translated text is shown as text.
    void a_refusal_is_in_the_programs_language()
    {
        struct Translation final : QTranslator {
            bool isEmpty() const override { return false; }
            QString translate(const char* context, const char* source, const char*,
                              int) const override
            {
                if (qstrcmp(context, "phone_pages") != 0) return {};
                if (qstrcmp(source, "id") == 0) return QStringLiteral("en");
                if (source == OLD_LINK) return QStringLiteral("Old <b>link</b> & \"scan\"");
                return {};
            }
        } english;
        QCoreApplication::installTranslator(&english);
        Running r;
        QCoreApplication::removeTranslator(&english);
        RawClient web(r.port);
        QVERIFY(web.send("GET / HTTP/1.1\r\nHost: evil.example\r\n\r\n"));
        const std::string answer = web.until_closed();
        QVERIFY2(answer.rfind("HTTP/1.1 403", 0) == 0, answer.c_str());
        QVERIFY2(answer.find("<html lang=\"en\">") != std::string::npos, answer.c_str());
        QVERIFY2(answer.find("<p>Old &lt;b&gt;link&lt;/b&gt; &amp; &quot;scan&quot;</p>") !=
                     std::string::npos,
                 answer.c_str());
    }

    // The operator tries a team's link on the program's own computer, before the hall arrives,
    // by any of loopback's names; from anywhere else only the links' own address is taken, so
    // that a phone in the hall cannot get in, nor a page elsewhere reach in, by naming loopback.
    // Loopback itself stands for both: the real check for its own addresses, and a check that
    // takes 127.0.0.1 alone as this computer for the rest, so that 127.0.1.2 is a phone in the
    // hall.
    void a_link_opens_on_the_operators_own_computer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("peer");
        QTest::addColumn<bool>("page");
        QTest::addColumn<bool>("joins");
        const QString link = QStringLiteral("192.0.2.7:PORT");
        for (const char* peer : {"this computer", "another loopback address", "the hall"}) {
            const bool here = QLatin1String(peer) != QLatin1String("the hall");
            QTest::addRow("the link's own address, from %s", peer)
                << link << "http://" + link << peer << true << true;
            for (const char* name : {"127.0.0.1", "localhost", "[::1]"}) {
                const QString host = QString::fromLatin1(name) + ":PORT";
                QTest::addRow("%s, from %s", name, peer)
                    << host << "http://" + host << peer << here << here;
            }
            QTest::addRow("the link's own address, its page from localhost, from %s", peer)
                << link << "http://localhost:PORT" << peer << true << here;
        }
        const QString self = QStringLiteral("this computer");
        QTest::newRow("localhost, its page from the link's own address")
            << "localhost:PORT"
            << "http://" + link << self << true << true;
        QTest::newRow("localhost on another port")
            << "localhost:1"
            << "http://localhost:1" << self << false << false;
        QTest::newRow("localhost without the port") << "localhost"
                                                    << "http://localhost" << self << false << false;
        QTest::newRow("localhost in capitals") << "LOCALHOST:PORT"
                                               << "http://LOCALHOST:PORT" << self << false << false;
        QTest::newRow("another of loopback's addresses")
            << "127.0.0.2:PORT"
            << "http://127.0.0.2:PORT" << self << false << false;
        QTest::newRow("localhost, with a page elsewhere")
            << "localhost:PORT"
            << "http://evil.example" << self << true << false;
        QTest::newRow("localhost, its page over https")
            << "localhost:PORT"
            << "https://localhost:PORT" << self << true << false;
        QTest::newRow("a name of elsewhere that resolves to loopback")
            << "evil.example:PORT"
            << "http://evil.example:PORT" << self << false << false;
    }
    void a_link_opens_on_the_operators_own_computer()
    {
        QFETCH(QString, host);
        QFETCH(QString, origin);
        QFETCH(QString, peer);
        QFETCH(bool, page);
        QFETCH(bool, joins);
        App f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        // The links name the computer's address in the hall, not loopback.
        f.hall_port()->set_link_host(QStringLiteral("192.0.2.7"));
        const std::string source = peer == QLatin1String("this computer") ? "127.0.0.1" : from(0);
        if (peer == QLatin1String("the hall"))
            f.hall_port()->set_loopback_peer(
                [](const std::string& ip) { return ip == "127.0.0.1"; });
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        const quint16 port = phones.port();
        QVERIFY(phones.link(0).startsWith(QStringLiteral("http://192.0.2.7:")));
        host.replace(QLatin1String("PORT"), QString::number(port));
        origin.replace(QLatin1String("PORT"), QString::number(port));
        const std::string target = "/buzz?t=" + phones.token(0).toStdString();

        // A page is fetched without an Origin: its Host alone counts.
        RawClient web(port, source);
        QVERIFY(web.send("GET /?t=" + phones.token(0).toStdString() +
                         " HTTP/1.1\r\nHost: " + host.toStdString() + "\r\n\r\n"));
        const std::string answer = web.until_closed();
        QVERIFY2(answer.rfind(page ? "HTTP/1.1 200" : "HTTP/1.1 403", 0) == 0,
                 answer.substr(0, 300).c_str());
        if (page) {
            QCOMPARE(QByteArray::fromStdString(answer.substr(answer.find("\r\n\r\n") + 4)),
                     shipped_page());
        } else {
            const std::string fault = refusal_fault(answer, OLD_LINK);
            QVERIFY2(fault.empty(), fault.c_str());
        }

        // The socket as the page opens it, from the same place.
        RawClient socket(port, source);
        QVERIFY(socket.send("GET " + target + " HTTP/1.1\r\nHost: " + host.toStdString() +
                            "\r\nOrigin: " + origin.toStdString() +
                            "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                            "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                            "Sec-WebSocket-Version: 13\r\n\r\n"));
        const std::string head = socket.head();
        QVERIFY2(head.rfind(joins ? "HTTP/1.1 101" : "HTTP/1.1 403", 0) == 0, head.c_str());
        if (joins) {
            QTRY_COMPARE(phones.phone_count(0), 1);
        } else {
            QVERIFY(socket.closed());
            QCOMPARE(phones.counts().refused_requests, page ? 1 : 2);
            QCOMPARE(phones.phone_count(), 0);
        }
    }

    // The program's icon for the browser's tab, asked for by the browser itself without a
    // token, whichever of the phones and the browser screen is served.
    void the_programs_icon_is_served_to_every_page_data()
    {
        QTest::addColumn<bool>("phones");
        QTest::addColumn<bool>("screen");
        QTest::newRow("the phones alone") << true << false;
        QTest::newRow("the browser screen alone") << false << true;
        QTest::newRow("both") << true << true;
    }
    void the_programs_icon_is_served_to_every_page()
    {
        QFETCH(bool, phones);
        QFETCH(bool, screen);
        App f(NAMES);
        PhoneBuzzers& server = *f.phones();
        if (screen) QCOMPARE(f.browser_screen()->start(0), PhoneBuzzers::Outcome::Started);
        if (phones) QCOMPARE(server.start(0), PhoneBuzzers::Outcome::Started);
        RawClient web(server.port());
        QVERIFY(web.send(get(server.port(), "/favicon.ico")));
        const std::string answer = web.until_closed();
        QVERIFY2(answer.rfind("HTTP/1.1 200", 0) == 0, answer.substr(0, 300).c_str());
        QCOMPARE(header(answer, "Content-Type"), std::string("image/png"));
        QCOMPARE(header(answer, "X-Content-Type-Options"), std::string("nosniff"));
        QCOMPARE(header(answer, "Referrer-Policy"), std::string("no-referrer"));
        QCOMPARE(header(answer, "Content-Security-Policy"), std::string("default-src 'none'"));
        QCOMPARE(header(answer, "Cache-Control"), std::string("max-age=86400"));
        QFile icon(QStringLiteral(VELUNDRA_SOURCE_DIR
                                  "/packaging/icons/256x256/org.velundra.Velundra.png"));
        QVERIFY(icon.open(QIODevice::ReadOnly));
        QCOMPARE(QByteArray::fromStdString(answer.substr(answer.find("\r\n\r\n") + 4)),
                 icon.readAll());
        QVERIFY(web.closed());
    }

    // Each limit on a request's head, exceeded by one, and on every request of a connection.
    void the_head_limit_holds_for_every_request_data()
    {
        QTest::addColumn<int>("head_bytes");
        QTest::addColumn<int>("headers");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("answer");
        QTest::newRow("a head of the limit") << 4096 << 1 << false << "200";
        QTest::newRow("a head one byte over") << 4097 << 1 << false << "431";
        QTest::newRow("a 1 MB request line") << (1 << 20) << 0 << false << "431";
        QTest::newRow("10 000 headers") << 0 << 10000 << false << "431";
        QTest::newRow("a huge second request on the same connection")
            << (1 << 20) << 1 << true << "200";
    }
    void the_head_limit_holds_for_every_request()
    {
        QFETCH(int, head_bytes);
        QFETCH(int, headers);
        QFETCH(bool, second);
        QFETCH(QString, answer);
        Running r;
        RawClient raw(r.port);
        std::string request;
        if (headers > 1) {
            request = get(r.port);
            request.resize(request.size() - 2);
            for (int i = 0; i < headers; ++i)
                request += "X-" + std::to_string(i) + ": a\r\n";
            request += "\r\n";
        } else if (headers == 0) {
            request = "GET /" + std::string(head_bytes, 'a') + " HTTP/1.1\r\n\r\n";
        } else {
            const std::string base = get(r.port);
            request = base.substr(0, base.size() - 2) +
                      "X: " + std::string(head_bytes - base.size() - 5, 'a') + "\r\n\r\n";
            QCOMPARE(request.size(), std::size_t(head_bytes));
        }
        if (second) request = get(r.port) + request;
        // The server may close before all of it is taken: what it answers is what counts.
        (void)raw.send(request, 3000);
        const std::string received = raw.until_closed();
        QVERIFY2(received.rfind("HTTP/1.1 " + answer.toStdString(), 0) == 0,
                 received.substr(0, 200).c_str());
        if (answer == QLatin1String("431")) {
            const std::string fault = refusal_fault(received, TOO_LARGE);
            QVERIFY2(fault.empty(), fault.c_str());
        }
        QVERIFY(raw.closed());
        // No second answer.
        QCOMPARE(received.find("HTTP/1.1", 5), std::string::npos);
    }

    // The page a phone is served names no other place to load from, and a team's name with markup
    // reaches the phone as the text it is (the browser test sees the page show it as text).
    void the_page_stands_alone_and_shows_texts_as_text()
    {
        Running r;
        RawClient web(r.port);
        QVERIFY(web.send(get(r.port, "/?t=" + r.phones.token(1).toStdString())));
        const std::string answer = web.until_closed();
        QVERIFY2(answer.rfind("HTTP/1.1 200", 0) == 0, answer.substr(0, 200).c_str());
        const QString page = QString::fromStdString(answer.substr(answer.find("\r\n\r\n") + 4));
        QVERIFY(page.contains(QStringLiteral("<html")));
        static const QRegularExpression outside(
            QStringLiteral(R"((https?:|wss?:)?//[a-z0-9-]+(\.[a-z0-9-]+)+|@import|url\s*\(|)"
                           R"(<link\b|<iframe|<object|<embed|\b(src|href|action)\s*=)"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch found = outside.match(page);
        QVERIFY2(!found.hasMatch(), qPrintable(found.captured()));
        FakePhone phone(r.port, r.phones.token(1));
        QVERIFY(phone.joined());
        QCOMPARE(phone.hello().value("name").toString(), NAMES[1]);
    }

    void a_phone_joins_only_with_its_own_teams_token_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("team");
        QTest::newRow("team 1's token") << "team 0" << 0;
        QTest::newRow("team 2's token") << "team 1" << 1;
        QTest::newRow("a wrong token") << "AAAAAAAAAAAAAAAAAAAAAA" << -1;
        QTest::newRow("a token cut short") << "short 0" << -1;
        QTest::newRow("a token with more after it") << "longer 0" << -1;
        QTest::newRow("only the first 8 characters right") << "prefix 0" << -1;
        QTest::newRow("only the last character wrong") << "last 0" << -1;
    }
    void a_phone_joins_only_with_its_own_teams_token()
    {
        QFETCH(QString, token);
        QFETCH(int, team);
        Running r;
        const QString own =
            r.phones.token(token.back().digitValue() < 0 ? 0 : token.back().digitValue());
        if (token.startsWith(QLatin1String("team")))
            token = own;
        else if (token.startsWith(QLatin1String("short")))
            token = own.chopped(1);
        else if (token.startsWith(QLatin1String("longer")))
            token = own + QLatin1Char('A');
        else if (token.startsWith(QLatin1String("prefix")))
            token = own.left(8) + QString(own.size() - 8, own[8] == 'A' ? 'B' : 'A');
        else if (token.startsWith(QLatin1String("last")))
            token = own.chopped(1) + (own.back() == 'A' ? 'B' : 'A');
        FakePhone phone(r.port, token);
        if (team < 0) {
            QVERIFY(!phone.joined());
            QCOMPARE(phone.close_code(), 4001);
            QCOMPARE(r.phones.counts().refused_joins, 1);
            QCOMPARE(r.phones.phone_count(), 0);
            return;
        }
        QVERIFY(phone.joined());
        QCOMPARE(phone.hello()["team"].toInt(), team + 1);
        QCOMPARE(phone.hello()["name"].toString(), NAMES[team]);
        QCOMPARE(phone.hello()["color"].toString(), QString::fromLatin1(TEAM_COLORS[team]));
        QCOMPARE(phone.hello()["state"].toString(), QStringLiteral("ready"));
        QCOMPARE(QByteArray::fromBase64(phone.key().toLatin1(), QByteArray::Base64UrlEncoding).size(),
                 16);
        QTRY_COMPARE(r.phones.phone_count(team), 1);
    }

    void tokens_and_keys_are_random_and_long_enough()
    {
        QSet<QString> seen;
        // Each token must decode to 16 bytes, which is 128 bits. A set drops duplicates, so one
        // repeated token would leave fewer than 1000 entries.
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
        FakePhone two(r.port, r.phones.token(1));
        QVERIFY(two.joined());
        r.f.buzzer_check()->start();
        auto* tiles = r.f.ui.display_window->findChild<BuzzerCheckPanel*>();
        QVERIFY(tiles);
        two.press();
        QTRY_VERIFY(tiles->lit(1));
        QCOMPARE(tiles->source(1), QStringLiteral("HP ") + r.f.quiz().team(1).name);
        QVERIFY(!r.f.quiz().buzzer_locked());
        QVERIFY(r.f.cues.played.isEmpty());
        r.f.buzzer_check()->stop();
        two.press();
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 1);
    }

    // Follows two phones through one whole round: press, win, late press, reset, and a phone that
    // joins while the buzzer is locked. The order matters, since each step starts from the state
    // the previous one left.
    void a_press_buzzes_its_team_and_every_phone_hears_the_state()
    {
        Running r;
        auto one = r.phone(0, 0);
        auto two = r.phone(1, 1);
        QVERIFY(one->joined() && two->joined());
        QVERIFY(two->sync());
        two->press();
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 1);
        QVERIFY(lit(r.f, 1));
        // One sound for one buzz. This is compared before the late press, whose refusal is checked
        // by its own signal.
        QCOMPARE(r.f.cues.played, QStringList{QStringLiteral("buzzer.wav")});
        QTRY_COMPARE(two->state(), QStringLiteral("won"));
        QTRY_COMPARE(one->state(), QStringLiteral("locked"));
        // A late press is handed on and refused by the lock.
        QSignalSpy late_presses(&r.f.quiz(), &Quiz::latePressed);
        one->press();
        QTRY_COMPARE(late_presses.size(), 1);
        // Both presses count, the refused one too: this counter says what the phones sent, not who
        // won.
        QCOMPARE(r.phones.counts().presses, 2);
        QCOMPARE(r.f.quiz().buzzed_team(), 1);
        r.f.desk().reset();
        QTRY_COMPARE(one->state(), QStringLiteral("ready"));
        QTRY_COMPARE(two->state(), QStringLiteral("ready"));
        // A phone joining now hears the state as it is.
        one->press();
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 0);
        auto late = r.phone(1, 2);
        QVERIFY(late->joined());
        // The newcomer belongs to the second team while the first one holds the buzzer, so its
        // first state is locked. It hears this on joining and needn't wait for the next change.
        QCOMPARE(late->state(), QStringLiteral("locked"));
    }

    // "Tautan Baru" asks first; once confirmed, every old link and key is gone.
    void new_links_cut_off_the_old_ones()
    {
        App f(NAMES);
        f.ui.action("action_phones")->trigger();
        PhoneBuzzers& phones = *f.phones();
        QVERIFY(phones.running());
        const QString old_token = phones.token(0);
        FakePhone phone(phones.port(), old_token);
        QVERIFY(phone.joined());
        const QString old_key = phone.key();

        f.dialogs.cancel();
        f.ui.action("action_new_links")->trigger();
        const ScriptedDialogs::Asked& asked = f.dialogs.asked.last();
        QCOMPARE(asked.kind, QStringLiteral("choice"));
        QCOMPARE(asked.prompt, QStringLiteral("Buat tautan baru? Semua HP harus memindai ulang."));
        QCOMPARE(asked.buttons, (QStringList{"Buat Baru", "Batal"}));
        QCOMPARE(phones.token(0), old_token);
        // A trip through the server after the refusal: a cut would have come before its answer.
        QVERIFY(phone.sync(1));
        QVERIFY(!phone.closed());

        QSignalSpy links(&phones, &PhoneBuzzers::linksChanged);
        f.dialogs.answer_integer(0);
        f.ui.action("action_new_links")->trigger();
        QCOMPARE(links.size(), 1);
        QVERIFY(phone.gone());
        QCOMPARE(phone.close_code(), 4001);
        QVERIFY(phones.token(0) != old_token);
        QTRY_COMPARE(phones.phone_count(), 0);
        // Neither the old link nor the old key lets it back; the new link does.
        phone.open();
        QVERIFY(!phone.joined());
        phone.token = phones.token(0);
        phone.set_key(old_key);
        phone.open();
        QVERIFY(phone.joined());
        QVERIFY(phone.key() != old_key);
        QVERIFY(key_buzzes(f, 1));
    }

    // Locked, a team's link admits nobody new; a phone with its key comes back all the same,
    // and one sent away does not.
    void admission_by_device_key()
    {
        Running r;
        auto kept = r.phone(0, 0);
        auto away = r.phone(1, 1);
        QVERIFY(kept->joined() && away->joined());
        QTRY_COMPARE(r.phones.phone_count(), 2);

        r.phones.set_locked(true);
        FakePhone stranger(r.port, r.phones.token(0), from(2));
        QVERIFY(!stranger.joined());
        QCOMPARE(stranger.close_code(), 4002);
        // A reload: the same key, the old socket replaced.
        const QString key = kept->key();
        FakePhone again(r.port, r.phones.token(0), from(0));
        again.set_key(key);
        again.open();
        QVERIFY(again.joined());
        QVERIFY(kept->gone());
        QCOMPARE(kept->close_code(), 4005);
        QCOMPARE(again.key(), key);
        QTRY_COMPARE(r.phones.phone_count(0), 1);
        // Its key alone is enough: the token plays no part.
        FakePhone by_key(r.port, QStringLiteral("x"), from(0));
        by_key.set_key(key);
        by_key.open();
        QVERIFY(by_key.joined());

        QTRY_COMPARE(r.phones.phone_count(1), 1);
        const quint64 id = [&] {
            for (const PhoneBuzzers::Phone& p : r.phones.phones())
                if (p.team == 1) return p.id;
            return quint64{0};
        }();
        r.phones.send_away(id);
        QVERIFY(away->gone());
        QCOMPARE(away->close_code(), 4003);
        QTRY_COMPARE(r.phones.phone_count(1), 0);
        away->open();
        QVERIFY(!away->joined());
        QCOMPARE(away->close_code(), 4002);

        // Unlocked, a new phone joins again.
        r.phones.set_locked(false);
        stranger.open();
        QVERIFY(stranger.joined());
    }

    // Tokens, keys and the lock outlive the program, in a file only its user may read.
    void tokens_keys_and_the_lock_survive_a_restart()
    {
        QTemporaryDir dir;
        const QString state = dir.path();
        AppFixture::Restart restart;
        restart.state_dir = state;
        QString token;
        QString key;
        {
            App f(restart, NAMES);
            f.ui.action("action_phones")->trigger();
            PhoneBuzzers& phones = *f.phones();
            token = phones.token(2);
            FakePhone phone(phones.port(), token);
            QVERIFY(phone.joined());
            key = phone.key();
            f.ui.action("action_lock_joining")->trigger();
            QVERIFY(phones.locked());
            // The writer's thread writes the file: once what is due is written, it is there.
            phones.flush_files();
            const QString file = QDir(state).filePath(QStringLiteral("phones.json"));
            struct stat info {};
            QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, 0600u);
            QVERIFY(!QFileInfo::exists(file + QStringLiteral(".tmp")));
            // A crash: the recovery file stays, and so does this one.
            f.app->recovery()->save(f.quiz().snapshot());
        }
        App again(restart, NAMES);
        PhoneBuzzers& phones = *again.phones();
        QVERIFY(phones.locked());
        QVERIFY(again.ui.action("action_lock_joining")->isChecked());
        QCOMPARE(phones.token(2), token);
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        FakePhone back(phones.port(), token);
        back.set_key(key);
        back.open();
        QVERIFY(back.joined());
        QCOMPARE(back.hello()["team"].toInt(), 3);
        FakePhone stranger(phones.port(), token, from(3));
        QVERIFY(!stranger.joined());
        QCOMPARE(stranger.close_code(), 4002);
    }

    void a_links_write_that_fails_keeps_the_old_file_and_says_so_data()
    {
        full_disk_table({QStringLiteral("phones.json"), QStringLiteral("layar.token")});
    }

    // The phones' links and the screen's link are written as the recovery file is: on a disk
    // that fails, the file is the old one or, once renamed, the new one whole, no temporary file
    // is left, the strip says so until a write works again, and the links in use hold.
    void a_links_write_that_fails_keeps_the_old_file_and_says_so()
    {
        QFETCH(FullDisk::Fault, fault);
        QFETCH(double, full_at);
        QFETCH(bool, old_kept);
        QFETCH(QString, problem);
        QFETCH(QString, file);
        FullDisk disk;
        QTemporaryDir state;
        App f(AppFixture::Restart{state.path(), 0, &disk}, NAMES);
        QVERIFY(f.started);
        PhoneBuzzers& phones = *f.phones();
        BrowserScreen& screen = *f.browser_screen();
        const bool links = file == QLatin1String("phones.json");
        const QString path = QDir(state.path()).filePath(file);
        const auto flush = [&] {
            phones.flush_files();
            screen.flush_files();
        };
        const auto slot =
            links ? ControlPanel::Warning::PhoneLinks : ControlPanel::Warning::ScreenLink;
        // Each change writes the file anew at the same length.
        const auto change = [&] {
            if (links)
                phones.new_links();
            else
                screen.renew_link();
        };
        // What the file must hold: the links in use.
        const auto current = [&] {
            return links ? QJsonDocument::fromJson(read_file(path))
                                   .object()
                                   .value(QStringLiteral("tokens"))
                                   .toArray()
                                   .at(2)
                                   .toString() == phones.token(2)
                         : read_file(path).trimmed() == screen.viewer_token().value().toLatin1();
        };
        const auto kept_here = [&] {
            return QDir(state.path())
                .entryList({file + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
        };
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        if (!links) QCOMPARE(screen.start(0), BrowserScreen::Outcome::Started);
        change();
        flush();
        QVERIFY(current());
        const QByteArray old = read_file(path);

        disk.only = file;
        disk.room = std::min<qint64>(old.size() - 1, qint64(double(old.size()) * full_at));
        disk.fault = fault;
        StderrCapture quiet;
        change();
        flush();
        QTRY_VERIFY(!f.ui.warning(slot).isEmpty());
        const QString warned = f.ui.warning(slot);
        QVERIFY2(warned.startsWith(links ? QStringLiteral("Tautan HP gagal disimpan: ")
                                         : QStringLiteral("Tautan layar gagal disimpan: ")),
                 qPrintable(warned));
        QVERIFY2(warned.contains(problem), qPrintable(warned));
        if (old_kept)
            QCOMPARE(read_file(path), old);
        else
            QVERIFY(current());
        QCOMPARE(kept_here(), QStringList{file});
        // The links are in use all the same: a phone joins with its team's new one.
        if (links) {
            FakePhone phone(phones.port(), phones.token(2));
            QVERIFY(phone.joined());
        }

        disk.fault = FullDisk::Fault::None;
        change();
        QTRY_COMPARE(f.ui.warning(slot), QString());
        flush();
        QVERIFY(current());
        QCOMPARE(kept_here(), QStringList{file});
        QCOMPARE(f.dialogs.warnings().size(), 0);
    }

    // A phone that joins has its key handed to the writer: neither the network's thread nor the
    // lock the event loop shares with it waits for a disk that takes its time.
    void a_join_never_waits_for_the_disk()
    {
        FullDisk disk;
        QTemporaryDir state;
        App f(AppFixture::Restart{state.path(), 0, &disk}, NAMES);
        QVERIFY(f.started);
        PhoneBuzzers& phones = *f.phones();
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        phones.flush_files();
        const QString path = QDir(state.path()).filePath(QStringLiteral("phones.json"));

        disk.hold_syncs(true);
        // A join that does wait must not hold the test forever.
        const auto release = qScopeGuard([&disk] { disk.hold_syncs(false); });
        FakePhone first(phones.port(), phones.token(0), from(1));
        QVERIFY(first.joined());
        QTRY_VERIFY(disk.syncs_waiting() > 0);
        // While the disk holds that write, more phones join, the event loop reads the registry,
        // and a buzz goes through.
        FakePhone second(phones.port(), phones.token(1), from(2));
        QVERIFY(second.joined());
        QCOMPARE(phones.locked(), false);
        QTRY_COMPARE(phones.phone_count(), 2);
        first.press();
        QTRY_COMPARE(f.quiz().buzzed_team(), 0);
        QVERIFY(disk.syncs_waiting() > 0);
        QVERIFY(!read_file(path).contains(second.key().toUtf8()));

        disk.hold_syncs(false);
        phones.flush_files();
        // The newest state is what reaches the file: both keys.
        const QByteArray kept = read_file(path);
        QVERIFY(kept.contains(first.key().toUtf8()));
        QVERIFY(kept.contains(second.key().toUtf8()));
    }

    // A file that is not ours is set aside, and the links are made anew.
    void a_broken_registry_file_is_set_aside()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("phones.json"));
        for (const QByteArray& bytes :
             {QByteArray("{"), QByteArray("[]"), QByteArray("{\"version\":99}")}) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
            out.close();
            PhoneRegistry registry(file);
            registry.load(3, {});
            registry.keep();
            registry.flush();
            QCOMPARE(registry.token(2).size(), std::size_t(22));
            QVERIFY(QFileInfo::exists(file + QStringLiteral(".bad")));
            PhoneRegistry reread(file);
            reread.load(3, {});
            QCOMPARE(reread.token(2), registry.token(2));
        }
    }

    // Each limit of the table, reached and then exceeded by one, gets its answer.
    void a_message_over_the_limit_closes_the_phone()
    {
        Running r;
        auto phone = r.phone(0);
        QVERIFY(phone->joined());
        const std::size_t limit = r.phones.limits().max_message_bytes;
        const std::string head = "{\"type\":\"ping\",\"id\":7,\"pad\":\"";
        phone->send_raw(head + std::string(limit - head.size() - 2, 'x') + "\"}");
        QVERIFY(phone->sync(1));
        QCOMPARE(r.phones.counts().malformed, 0);
        // Over the limit in fragments: the whole message counts.
        const std::string half(limit / 2 + 1, 'x');
        phone->send_bytes(RawClient::frame(RawClient::TEXT, half, false) +
                          RawClient::frame(RawClient::CONTINUATION, half, true));
        QVERIFY(phone->gone());
        QCOMPARE(phone->close_code(), 1009);
        QCOMPARE(r.phones.counts().presses, 0);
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
            << QStringList{"{\"type\":\"press\",\"at\":\"now\"}",
                           "{\"type\":\"press\",\"at\":null}", "{\"type\":\"press\",\"at\":[1]}"}
            << false << 3;
        QTest::newRow("binary") << QStringList{"{\"type\":\"press\"}"} << true << 1;
        QTest::newRow("text with NULs") << QStringList{QString(QChar(0)) + "{}"} << false << 1;
    }
    void limits_on_what_a_phone_sends()
    {
        QFETCH(QStringList, messages);
        QFETCH(bool, binary);
        QFETCH(int, malformed);
        Running r;
        auto phone = r.phone(0);
        QVERIFY(phone->joined());
        for (const QString& message : messages)
            phone->send_bytes(
                RawClient::frame(binary ? RawClient::BINARY : RawClient::TEXT, message.toStdString()));
        QTRY_COMPARE(r.phones.counts().malformed, malformed);
        QVERIFY(phone->sync(1));
        QVERIFY(!phone->closed());
        QCOMPARE(r.phones.counts().presses, 0);
        QVERIFY(!r.f.quiz().buzzer_locked());
    }

    // The rate: a phone within it is never cut, however long it goes on (a counter that is never
    // reset would cut it); over it, messages and control frames are ignored (a ping is answered
    // all the same); over twice, the phone is cut off.
    void the_rate_limit_counts_every_frame_data()
    {
        QTest::addColumn<int>("opcode");
        QTest::newRow("text") << int(RawClient::TEXT);
        QTest::newRow("ping") << int(RawClient::PING);
        QTest::newRow("pong") << int(RawClient::PONG);
    }
    void the_rate_limit_counts_every_frame()
    {
        QFETCH(int, opcode);
        PhoneLimits limits;
        limits.rate_window = 200ms;
        limits.ping_interval = 100s;
        Running r(NAMES, limits);
        auto phone = r.phone(0);
        // Its own messages would break into the fragments it sends.
        phone->set_answers_pings(false);
        QVERIFY(phone->joined());
        const int limit = limits.frames_per_window;
        auto burst = [&](int frames) {
            std::string bytes;
            for (int i = 0; i < frames; ++i)
                bytes += opcode == RawClient::TEXT ? RawClient::frame(RawClient::TEXT, ping(i))
                                                   : RawClient::frame(opcode, "");
            phone->send_bytes(bytes);
        };
        // Within the rate, window after window.
        for (int window = 0; window < 3; ++window) {
            const int before = r.phones.counts().dropped;
            burst(limit - 2);
            // One more, answered once every frame before it was counted.
            QVERIFY(phone->sync(1));
            QCOMPARE(r.phones.counts().dropped, before);
            // The next window.
            QTest::qWait(2 * static_cast<int>(limits.rate_window.count()));
        }
        QVERIFY(!phone->closed());
        QCOMPARE(r.phones.counts().cut_off, 0);
        // One over: ignored.
        burst(limit + 1);
        QTRY_COMPARE(r.phones.counts().dropped, 1);
        // In the next window its ping is answered: it was not cut off.
        QTest::qWait(2 * static_cast<int>(limits.rate_window.count()));
        QVERIFY(phone->sync(1));
        QVERIFY(!phone->closed());
        QCOMPARE(r.phones.counts().dropped, 1);
        QTest::qWait(2 * static_cast<int>(limits.rate_window.count()));
        // One over twice the rate: cut off.
        burst(2 * limit + 1);
        QVERIFY(phone->gone());
        QCOMPARE(r.phones.counts().cut_off, 1);
        QTRY_COMPARE(r.phones.phone_count(), 0);
        QVERIFY(key_buzzes(r.f, 1));
    }

    // An empty continuation frame is passed over by the WebSocket reader, so no count of frames
    // sees it: a message that never ends, made of them, is held by the bytes it costs instead.
    void a_message_of_empty_continuations_is_cut_off()
    {
        Running r;
        auto phone = r.phone(0);
        // Its own messages would break into the fragments it sends.
        phone->set_answers_pings(false);
        QVERIFY(phone->joined());
        std::string bytes = RawClient::frame(RawClient::TEXT, "", false);
        for (int i = 0; i < 20000; ++i)
            bytes += RawClient::frame(RawClient::CONTINUATION, "", false);
        (void)phone->send_bytes(bytes);
        QVERIFY(phone->gone());
        QCOMPARE(r.phones.counts().cut_off, 1);
        QTRY_COMPARE(r.phones.phone_count(), 0);
        QVERIFY(key_buzzes(r.f, 1));
    }

    // Presses within the rate are presses; a flood never reaches the press order.
    void a_flood_of_presses_is_cut_off()
    {
        Running r;
        auto flood = r.phone(2);
        QVERIFY(flood->joined());
        const int limit = r.phones.limits().frames_per_window;
        std::string bytes;
        for (int i = 0; i < 5000; ++i)
            bytes += RawClient::frame(RawClient::TEXT,
                                      i % 2 ? std::string("garbage") : json({{"type", "press"}}));
        flood->send_bytes(bytes);
        QVERIFY(flood->gone());
        QCOMPARE(r.phones.counts().cut_off, 1);
        QTRY_VERIFY(r.phones.counts().presses >= 1);
        QVERIFY(r.phones.counts().presses <= (limit + 1) / 2);
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 2);
        r.f.desk().reset();
        QVERIFY(key_buzzes(r.f, 0));
    }

    // Per address: connections at once, new connections a second, frames across reconnects.
    void limits_per_address()
    {
        PhoneLimits limits;
        limits.connects_per_address_per_second = 1000;
        Running r(NAMES, limits);
        std::vector<std::unique_ptr<RawClient>> open;
        for (int i = 0; i < limits.connections_per_address; ++i) {
            open.push_back(std::make_unique<RawClient>(r.port, from(0)));
            open.back()->send("GET / HTTP/1.1\r\n");
        }
        QTRY_COMPARE(r.phones.counts().refused_connections, 0);
        // Closed at once, with a word for the browser on its way out.
        RawClient one_more(r.port, from(0));
        QVERIFY(one_more.closed(2000));
        QVERIFY2(one_more.received().rfind("HTTP/1.1 503", 0) == 0, one_more.received().c_str());
        const std::string fault = refusal_fault(one_more.received(), FULL);
        QVERIFY2(fault.empty(), fault.c_str());
        QCOMPARE(r.phones.counts().refused_connections, 1);
        // Another address is not held up.
        RawClient elsewhere(r.port, from(1));
        elsewhere.send(get(r.port));
        QVERIFY(elsewhere.head().rfind("HTTP/1.1 200", 0) == 0);
    }

    void new_connections_per_second_per_address()
    {
        Running r;
        const int limit = r.phones.limits().connects_per_address_per_second;
        int answered = 0;
        // One attempt more than the limit. Each client is destroyed at the end of its round, so
        // the number open at once stays low and only the rate can refuse the last.
        for (int i = 0; i <= limit; ++i) {
            RawClient page(r.port, from(0));
            page.send(get(r.port));
            // The comparison adds 1 for an answered page and 0 for a refused one.
            answered += page.head(2000).rfind("HTTP/1.1 200", 0) == 0;
        }
        // Within the second (this loop takes far less on loopback).
        QCOMPARE(answered, limit);
        QCOMPARE(r.phones.counts().refused_connections, 1);
    }

    // Reconnecting does not reset the rate: the address's count outlives its sockets.
    void reconnecting_does_not_reset_the_rate()
    {
        PhoneLimits limits;
        limits.connects_per_address_per_second = 1000;
        Running r(NAMES, limits);
        std::vector<std::unique_ptr<RawClient>> sockets;
        int answered = 0;
        // Long enough to cover several reconnects. The bound at the end allows three windows'
        // worth, which leaves room for a run that begins part way through a window.
        const auto until = SteadyClock::now() + 2s;
        const std::string query = "t=" + r.phones.token(0).toStdString();
        while (SteadyClock::now() < until) {
            for (auto& socket : sockets) {
                // Reads what has arrived without waiting for more, then counts only the pongs, as
                // other messages such as states come over the same sockets.
                socket->read_available();
                while (auto frame = socket->read_frame(0))
                    answered += frame->opcode == RawClient::TEXT &&
                                frame->payload.find("\"pong\"") != std::string::npos;
            }
            std::erase_if(sockets, [](const auto& s) { return !s->read_available(); });
            while (sockets.size() < 8) {
                auto socket = std::make_unique<RawClient>(r.port, from(0));
                // A refused upgrade ends the refilling for this round, so the loop goes on to its
                // sends and its pause and doesn't keep retrying.
                if (!socket->open_socket(query)) break;
                sockets.push_back(std::move(socket));
            }
            for (auto& socket : sockets)
                for (int i = 0; i < 10; ++i)
                    socket->send_text(ping(i));
            QTest::qWait(5);
        }
        // Two windows' worth for the address, whatever the number of sockets and rejoins.
        QVERIFY2(answered <= 3 * limits.frames_per_address_per_window,
                 qPrintable(QString::number(answered)));
        // Keeps the upper bound from passing for the wrong reason: a service that answered nothing
        // at all would satisfy it too.
        QVERIFY(answered > 0);
        QVERIFY(key_buzzes(r.f, 1));
    }

    // A socket that never reads what it is sent is cut off once its queue is full.
    void a_socket_that_never_reads_is_cut_off()
    {
        PhoneLimits limits;
        // Both rates are lifted out of the way, so the only thing left that can end this
        // connection is the amount of unread data.
        limits.frames_per_window = 1'000'000;
        limits.frames_per_address_per_window = 1'000'000;
        Running r(NAMES, limits);
        RawClient attacker(r.port, from(0));
        // A small receive buffer fills after little data, so the unread answers soon pile up on
        // the service's side. It is set before the socket is upgraded and any answers flow.
        const int small = 4096;
        ::setsockopt(attacker.fd(), SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        QVERIFY(attacker.open_socket("t=" + r.phones.token(0).toStdString()));
        // Each ping must be answered with its payload, and 125 bytes is the most a control frame
        // may carry. A batch is 1000 masked frames of 131 bytes, about 131 kB each way.
        const std::string pings = [] {
            std::string bytes;
            for (int i = 0; i < 1000; ++i)
                bytes += RawClient::frame(RawClient::PING, std::string(125, 'p'));
            return bytes;
        }();
        // Sends up to 400 batches, about 52 MB, and stops as soon as the service has cut the
        // socket or the socket takes no more. The bound keeps a service without a queue limit from
        // running the test forever.
        for (int i = 0; i < 400 && r.phones.counts().cut_off == 0; ++i)
            if (!attacker.send(pings, 200)) break;
        QTRY_COMPARE(r.phones.counts().cut_off, 1);
        QTRY_COMPARE(r.phones.phone_count(), 0);
        QVERIFY(key_buzzes(r.f, 2));
    }

    // Frames a client must never send end the connection.
    void bad_frames_end_the_connection_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("an unmasked text")
            << QByteArray::fromStdString(RawClient::frame(RawClient::TEXT, "{}", true, false));
        QTest::newRow("an unmasked ping")
            << QByteArray::fromStdString(RawClient::frame(RawClient::PING, "", true, false));
        QTest::newRow("a continuation with nothing to continue")
            << QByteArray::fromStdString(RawClient::frame(RawClient::CONTINUATION, "x"));
        QTest::newRow("a fragmented ping")
            << QByteArray::fromStdString(RawClient::frame(RawClient::PING, "x", false));
        QTest::newRow("an unknown opcode") << QByteArray::fromStdString(RawClient::frame(3, "x"));
        // Beast holds text to UTF-8, as RFC 6455 has it.
        QTest::newRow("text that is not UTF-8")
            << QByteArray::fromStdString(RawClient::frame(RawClient::TEXT, "\xff\xfe{"));
        QTest::newRow("a reserved bit") << QByteArray::fromStdString(
            std::string(1, '\xc1') + RawClient::frame(RawClient::TEXT, "{}").substr(1));
    }
    void bad_frames_end_the_connection()
    {
        QFETCH(QByteArray, bytes);
        Running r;
        auto phone = r.phone(0);
        QVERIFY(phone->joined());
        phone->send_bytes(bytes.toStdString());
        QVERIFY(phone->gone());
        QTRY_COMPARE(r.phones.phone_count(), 0);
        // The server's counts reach this thread on their own, after the phone has left.
        QTRY_COMPARE(r.phones.counts().cut_off, 1);
    }

    // Heads that never end, idle sockets and phones that stop answering are closed in time.
    void idle_and_unfinished_connections_are_closed()
    {
        PhoneLimits limits;
        limits.idle_timeout = 600ms;
        limits.head_timeout = 300ms;
        limits.ping_interval = 100ms;
        Running r(NAMES, limits);
        auto quiet = r.phone(0, 0);
        auto talking = r.phone(1, 1);
        QVERIFY(quiet->joined() && talking->joined());
        quiet->set_answers_pings(false);
        RawClient silent(r.port, from(2));
        RawClient slow(r.port, from(3));
        slow.send("GET / HTTP/1.1\r\n");
        QVERIFY(silent.closed(2000));
        QVERIFY(slow.closed(2000));
        QVERIFY(quiet->gone());
        QCOMPARE(r.phones.counts().idle_closed, 1);
        // Eight pings more, longer than the idle time: a phone that answers stays.
        const int answered = talking->pings_answered();
        QVERIFY(QTest::qWaitFor(
            [&] { return talking->pings_answered() >= answered + 8 || talking->closed(); }, 5000));
        QVERIFY(talking->sync(1));
        QVERIFY(!talking->closed());
        QVERIFY(talking->pings_answered() > 3);
    }

    // The server measures each phone's round trip from its own pings.
    void the_server_measures_each_phones_round_trip()
    {
        PhoneLimits limits;
        limits.ping_interval = 100ms;
        Running r(NAMES, limits);
        FakePhone slow(r.port, r.phones.token(0), from(0), 0, 25);
        auto fast = r.phone(1, 1);
        QVERIFY(slow.joined(8000) && fast->joined());
        // All the trips the server keeps: its best of them is what it goes by.
        QVERIFY(trips_measured(r.phones, {&slow, fast.get()}));
        const PhoneBuzzers::Phone a = r.phones.phones()[0];
        const PhoneBuzzers::Phone b = r.phones.phones()[1];
        QCOMPARE(a.team, 0);
        QVERIFY2(a.round_trip_ms >= 50 && a.round_trip_ms < 200,
                 qPrintable(QString::number(a.round_trip_ms)));
        QVERIFY2(b.round_trip_ms < 25, qPrintable(QString::number(b.round_trip_ms)));
        QCOMPARE(a.address, QString::fromStdString(from(0)));
        // The race waits for the slowest phone's half trip and the fixed allowance.
        QVERIFY2(r.phones.arrival_bound() >= 25ms && r.phones.arrival_bound() < 40ms,
                 qPrintable(QString::number(r.phones.arrival_bound().count())));
        // Never more than 40 ms, however slow a phone is.
        FakePhone slower(r.port, r.phones.token(2), from(2), 0, 60);
        QVERIFY(slower.joined(8000));
        QTRY_COMPARE_WITH_TIMEOUT(r.phones.arrival_bound(), std::chrono::microseconds(40ms), 8000);
    }

    // Who wins: a forged claim reaches back no further than the phone's own measured trip, and an
    // honest slow phone that pressed first wins although its press arrives after the other one's.
    void a_race_is_won_by_the_first_finger_data()
    {
        QTest::addColumn<int>("delay_ms"); // the first phone's link, each way
        QTest::addColumn<double>("clock_off_ms");
        QTest::addColumn<int>("lead_ms");     // how much earlier it pressed (negative: later)
        QTest::addColumn<double>("claim_ms"); // how much earlier still it claims
        QTest::addColumn<bool>("against_key");
        QTest::addColumn<bool>("first_wins");
        // A slow phone joined holds every race open for 30 ms: long enough for a forged press
        // that arrives 10 ms late to take part, so only its bound keeps it from winning.
        for (int forged : {5, 20, 35, 39})
            QTest::newRow(
                qPrintable(QStringLiteral("forged %1 ms early, pressed 10 ms late").arg(forged)))
                << 0 << 0.0 << -10 << double(forged) << false << false;
        QTest::newRow("forged 30 ms early against a key pressed 10 ms before")
            << 0 << 0.0 << -10 << 30.0 << true << false;
        QTest::newRow("honest 30 ms phone, clock 5 s fast, pressed 10 ms first")
            << 15 << 5000.0 << 10 << 0.0 << false << true;
        QTest::newRow("honest 30 ms phone, clock 7 s slow, pressed 20 ms first")
            << 15 << -7000.0 << 20 << 0.0 << false << true;
        QTest::newRow("honest 30 ms phone pressed 10 ms before a key")
            << 15 << 3000.0 << 10 << 0.0 << true << true;
        QTest::newRow("a key pressed 10 ms before an honest 30 ms phone")
            << 15 << 3000.0 << -10 << 0.0 << true << false;
    }
    void a_race_is_won_by_the_first_finger()
    {
        QFETCH(int, delay_ms);
        QFETCH(double, clock_off_ms);
        QFETCH(int, lead_ms);
        QFETCH(double, claim_ms);
        QFETCH(bool, against_key);
        QFETCH(bool, first_wins);
        PhoneLimits limits;
        limits.ping_interval = 100ms;
        Running r(NAMES, limits);
        FakePhone first(r.port, r.phones.token(0), from(0), clock_off_ms, delay_ms);
        auto other = r.phone(1, 1);
        FakePhone idle_slow(r.port, r.phones.token(2), from(2), 0, 30);
        QVERIFY(first.joined() && other->joined() && idle_slow.joined(8000));
        QVERIFY(first.sync() && other->sync());
        QHash<int, PressTime> placed;
        connect(&r.f.desk(), &BuzzerDesk::placed, this,
                [&](int team, PressTime at) { placed.insert(team, at); });
        // The server's own measurement of all three, over all the trips it keeps.
        QVERIFY(trips_measured(r.phones, {&first, other.get(), &idle_slow}));
        QVERIFY2(r.phones.arrival_bound() >= 25ms,
                 qPrintable(QString::number(r.phones.arrival_bound().count())));
        auto press_other = [&] {
            if (against_key)
                QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_2);
            else
                other->press();
        };
        if (lead_ms >= 0) {
            first.press(claim_ms);
            lead(std::chrono::milliseconds(lead_ms));
            press_other();
        } else {
            press_other();
            lead(std::chrono::milliseconds(-lead_ms));
            first.press(claim_ms);
        }
        // Both presses placed: the race is decided and the later one follows.
        QTRY_VERIFY(placed.contains(0) && placed.contains(1));
        QVERIFY(r.f.quiz().buzzer_locked());
        QCOMPARE(r.f.quiz().buzzed_team(), first_wins ? 0 : 1);
        // A forged claim counts no earlier than the press it lost to.
        QCOMPARE(placed[0] < placed[1], first_wins);
    }

    // A phone that answers every fourth of the server's pings at once and holds the others 80 ms
    // looks fast and irregular. It gains nothing by it: its claims reach back no further than its
    // best trip allows, less for being irregular, so it loses every race it really lost, however
    // far back it claims, and wins those it really pressed first; and no race waits for it.
    void an_irregular_phone_wins_only_what_it_pressed_first_data()
    {
        QTest::addColumn<QString>("against"); // "phone", "slower" (25 ms each way) or "key"
        QTest::addColumn<int>("lead_ms");     // how much earlier it pressed (negative: later)
        QTest::addColumn<double>("claim_ms"); // how much earlier still it claims
        QTest::addColumn<bool>("first_wins");
        for (const char* against : {"phone", "slower", "key"}) {
            for (int lost_by : {5, 20, 38})
                QTest::addRow("against a %s, lost by %d ms, claiming 39 ms more", against, lost_by)
                    << against << -lost_by << 39.0 << false;
            QTest::addRow("against a %s, pressed 10 ms first", against)
                << against << 10 << 0.0 << true;
        }
    }
    void an_irregular_phone_wins_only_what_it_pressed_first()
    {
        QFETCH(QString, against);
        QFETCH(int, lead_ms);
        QFETCH(double, claim_ms);
        QFETCH(bool, first_wins);
        PhoneLimits limits;
        limits.ping_interval = 100ms;
        Running r(NAMES, limits);
        FakePhone irregular(r.port, r.phones.token(0), from(0));
        irregular.set_hold_pong([](int n) { return n % 4 == 0 ? 0 : 80; });
        const bool slower = against == QLatin1String("slower");
        FakePhone other(r.port, r.phones.token(1), from(1), 0, slower ? 25 : 0);
        QVERIFY(irregular.joined() && other.joined(8000));
        QVERIFY(irregular.sync() && other.sync());
        QHash<int, PressTime> placed;
        connect(&r.f.desk(), &BuzzerDesk::placed, this,
                [&](int team, PressTime at) { placed.insert(team, at); });
        // Eight of the server's pings each, and its measurement of both published.
        QVERIFY(trips_measured(r.phones, {&irregular, &other}, 12));
        // The race waits for the honest phone alone: half its trip and the fixed allowance.
        if (slower)
            QVERIFY2(r.phones.arrival_bound() >= 20ms,
                     qPrintable(QString::number(r.phones.arrival_bound().count())));
        else
            QVERIFY2(r.phones.arrival_bound() < 10ms,
                     qPrintable(QString::number(r.phones.arrival_bound().count())));
        auto press_other = [&] {
            if (against == QLatin1String("key"))
                QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_2);
            else
                other.press();
        };
        if (lead_ms >= 0) {
            irregular.press(claim_ms);
            lead(std::chrono::milliseconds(lead_ms));
            press_other();
        } else {
            press_other();
            lead(std::chrono::milliseconds(-lead_ms));
            irregular.press(claim_ms);
        }
        QTRY_VERIFY(r.f.quiz().buzzer_locked());
        QTRY_VERIFY(placed.contains(0) && placed.contains(1));
        QCOMPARE(r.f.quiz().buzzed_team(), first_wins ? 0 : 1);
        QCOMPARE(placed[0] < placed[1], first_wins);
    }

    // Only a phone's press can arrive after a later one: while no phone is joined, a key
    // buzzes at once although the service runs, and after the last phone has gone, at once again.
    void keys_wait_for_a_race_only_while_a_phone_is_joined()
    {
        Running r;
        // With nobody joined the wait is zero, although the service is running.
        QCOMPARE(r.phones.arrival_bound(), 0us);
        QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_2);
        // Compared directly and without polling, which states that the team has buzzed by the time
        // the key click returns.
        QCOMPARE(r.f.quiz().buzzed_team(), 1);
        r.f.desk().reset();
        {
            FakePhone phone(r.port, r.phones.token(0), from(0), 0, 5);
            QVERIFY(phone.joined());
            QTRY_VERIFY(r.phones.arrival_bound() > 0us);
            QVERIFY(r.phones.arrival_bound() <= 40ms);
            QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_2);
            // The opposite of the check above: with a phone joined the same key doesn't count yet,
            // because an earlier press could still be on its way. The team buzzes a moment later.
            QVERIFY(!r.f.quiz().buzzer_locked());
            QTRY_COMPARE(r.f.quiz().buzzed_team(), 1);
            r.f.desk().reset();
        }
        // The phone was destroyed at the end of the block. The service notices through the closed
        // socket, so the count has to be awaited before the wait is expected to be zero again.
        QTRY_COMPARE(r.phones.phone_count(), 0);
        QCOMPARE(r.phones.arrival_bound(), 0us);
        QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_3);
        QCOMPARE(r.f.quiz().buzzed_team(), 2);
        r.f.desk().reset();
        // After new links too, and the count is of live phones only.
        FakePhone phone(r.port, r.phones.token(0), from(0), 0, 5);
        QVERIFY(phone.joined());
        QTRY_VERIFY(r.phones.arrival_bound() > 0us);
        r.phones.new_links();
        QTRY_COMPARE(r.phones.phone_count(), 0);
        QCOMPARE(r.phones.arrival_bound(), 0us);
        QTest::keyClick(r.f.ui.root->windowHandle(), Qt::Key_3);
        QCOMPARE(r.f.quiz().buzzed_team(), 2);
    }

    // The attacks of a hall: whatever they hold, a phone with its key still joins, and so does
    // a new one.
    void slots_are_kept_under_a_slowloris_data()
    {
        QTest::addColumn<QString>("attack");
        QTest::newRow("half-sent heads from many addresses") << "heads";
        QTest::newRow("64 sockets with a projected token") << "tokens";
        QTest::newRow("keep-alive page fetches") << "pages";
    }
    void slots_are_kept_under_a_slowloris()
    {
        QFETCH(QString, attack);
        Running r;
        auto known = r.phone(0, 100);
        QVERIFY(known->joined());
        const QString key = known->key();
        known.reset();
        QTRY_COMPARE(r.phones.phone_count(), 0);

        std::vector<std::unique_ptr<RawClient>> attackers;
        const std::string query = "t=" + r.phones.token(1).toStdString();
        for (int i = 0; i < 64; ++i) {
            auto attacker = std::make_unique<RawClient>(r.port, from(i / 8));
            if (attack == QLatin1String("heads"))
                attacker->send("GET / HTTP/1.1\r\nHost: ");
            else if (attack == QLatin1String("tokens"))
                attacker->send(RawClient::upgrade_request(r.port, query));
            else
                attacker->send(get(r.port, "/", "Connection: keep-alive\r\n"));
            attackers.push_back(std::move(attacker));
        }
        QTest::qWait(200);
        FakePhone back(r.port, r.phones.token(0), from(100));
        back.set_key(key);
        back.open();
        QVERIFY(back.joined());
        QCOMPARE(back.key(), key);
        auto fresh = r.phone(2, 101);
        QVERIFY(fresh->joined());
        if (attack == QLatin1String("tokens")) {
            // Four keys an address: the rest are turned away.
            QTRY_VERIFY(r.phones.phone_count(1) <= 8 * r.phones.limits().devices_per_address);
        }
        QVERIFY(key_buzzes(r.f, 2));
    }

    void limits_on_joining_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::newRow("keys per address") << "address";
        QTest::newRow("phones per team") << "team";
    }
    void limits_on_joining()
    {
        QFETCH(QString, limit);
        Running r;
        const PhoneLimits& limits = r.phones.limits();
        const bool address = limit == QLatin1String("address");
        const int allowed = address ? limits.devices_per_address : limits.phones_per_team;
        std::vector<std::unique_ptr<FakePhone>> phones;
        for (int i = 0; i < allowed; ++i) {
            phones.push_back(r.phone(0, address ? 0 : i / limits.devices_per_address));
            QVERIFY2(phones.back()->joined(), qPrintable(QStringLiteral("phone %1 closed with %2")
                                                             .arg(i)
                                                             .arg(phones.back()->close_code())));
        }
        auto one_more = r.phone(0, address ? 0 : 50);
        QVERIFY(!one_more->joined());
        // What is full: the team, or this address; the page says which.
        QCOMPARE(one_more->close_code(), address ? 4006 : 4004);
        QVERIFY(shipped_page().contains(address
                                            ? "4006: \"Terlalu banyak HP dari alamat jaringan ini."
                                            : "4004: \"Tim ini sudah penuh.\""));
        // Another team is not held up.
        auto other = r.phone(1, 60);
        QVERIFY(other->joined());
    }

    // A team's places are for its phones joined now: the keys of phones that left take none,
    // and after a restart with all their keys kept neither.
    void a_team_counts_its_live_phones_not_its_keys()
    {
        QTemporaryDir dir;
        AppFixture::Restart restart;
        restart.state_dir = dir.path();
        const int places = PhoneLimits{}.phones_per_team;
        {
            App f(restart, NAMES);
            PhoneBuzzers& phones = *f.phones();
            QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
            for (int i = 0; i < 31; ++i) {
                auto phone = joined_and_left(phones, 0, i / 4);
                QVERIFY2(!phone->key().isEmpty(),
                         qPrintable(QStringLiteral("phone %1: %2").arg(i).arg(phone->close_code())));
            }
            QCOMPARE(phones.phone_count(), 0);
        }
        App again(restart, NAMES);
        PhoneBuzzers& phones = *again.phones();
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        std::vector<std::unique_ptr<FakePhone>> team;
        for (int i = 0; i < places; ++i) {
            team.push_back(
                std::make_unique<FakePhone>(phones.port(), phones.token(0), from(20 + i / 4)));
            QVERIFY2(
                team.back()->joined(),
                qPrintable(QStringLiteral("phone %1: %2").arg(i).arg(team.back()->close_code())));
        }
        FakePhone one_more(phones.port(), phones.token(0), from(40));
        QVERIFY(!one_more.joined());
        QCOMPARE(one_more.close_code(), 4004);
        team.pop_back();
        QTRY_COMPARE(phones.phone_count(0), places - 1);
        one_more.open();
        QVERIFY(one_more.joined());
    }

    // A key unused for twelve hours lapses, after a restart too; a phone joined all the while
    // keeps its own, a crash notwithstanding.
    void a_key_lapses_after_twelve_hours_unused()
    {
        QTemporaryDir dir;
        AppFixture::Restart restart;
        restart.state_dir = dir.path();
        const std::int64_t hour = 3600 * 1000;
        std::int64_t now = QDateTime(QDate(2027, 1, 4), QTime(8, 0)).toMSecsSinceEpoch();
        QString token;
        QString key;
        {
            App f(restart, NAMES);
            f.wall_time = now;
            PhoneBuzzers& phones = *f.phones();
            QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
            token = phones.token(0);
            FakePhone phone(phones.port(), token, from(0));
            QVERIFY(phone.joined());
            key = phone.key();
            QTRY_COMPARE(phones.phone_count(), 1);
            phones.set_locked(true);
            // Joined for thirteen hours (its round trips measured all the while), then a crash.
            f.wall_time = now += 13 * hour;
            QSignalSpy measured(&phones, &PhoneBuzzers::phonesChanged);
            QVERIFY(measured.wait(5000));
        }
        {
            App f(restart, NAMES);
            f.wall_time = now += 60 * 1000;
            PhoneBuzzers& phones = *f.phones();
            QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
            FakePhone phone(phones.port(), token, from(0));
            phone.set_key(key);
            phone.open();
            QVERIFY(phone.joined());
            QCOMPARE(phone.key(), key);
            // Gone for almost twelve hours: it comes back.
            phone.leave();
            QTRY_COMPARE(phones.phone_count(), 0);
            f.wall_time = now += 11 * hour + 59 * 60 * 1000;
            phone.open();
            QVERIFY(phone.joined());
            QCOMPARE(phone.key(), key);
            phone.leave();
            QTRY_COMPARE(phones.phone_count(), 0);
        }
        // Twelve hours after its last use the key has lapsed: under the lock the phone is new,
        // and kept out.
        App again(restart, NAMES);
        again.wall_time = now + 12 * hour + 60 * 1000;
        PhoneBuzzers& phones = *again.phones();
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        QVERIFY(phones.locked());
        FakePhone back(phones.port(), token, from(0));
        QVERIFY(!back.joined());
        back.set_key(key);
        back.open();
        QVERIFY(!back.joined());
        QCOMPARE(back.close_code(), 4002);
        phones.set_locked(false);
        back.open();
        QVERIFY(back.joined());
        QVERIFY(back.key() != key);
    }

    // Keys taken before the lock do not beat it: it lets in the phones joined when it was set,
    // and those the operator lets in ("Izinkan") from the keys not connected.
    void the_lock_admits_only_the_phones_joined_when_it_was_set()
    {
        App f(NAMES);
        f.ui.action("action_phones")->trigger();
        PhoneBuzzers& phones = *f.phones();
        FakePhone live(phones.port(), phones.token(0), from(0));
        QVERIFY(live.joined());
        auto spare = joined_and_left(phones, 0, 0);
        auto dropped = joined_and_left(phones, 2, 1);
        QVERIFY(!spare->key().isEmpty() && !dropped->key().isEmpty());
        QTRY_COMPARE(phones.phone_count(), 1);
        f.ui.action("action_lock_joining")->trigger();
        QVERIFY(phones.locked());

        for (FakePhone* kept_out : {spare.get(), dropped.get()}) {
            kept_out->open();
            QVERIFY(!kept_out->joined());
            QCOMPARE(kept_out->close_code(), 4002);
        }
        // Joined when the lock was set: it comes back after a drop.
        live.leave();
        QTRY_COMPARE(phones.phone_count(), 0);
        live.open();
        QVERIFY(live.joined());

        QStringList teams;
        QTimer::singleShot(0, this, [&] {
            auto* list = qobject_cast<PhoneList*>(QApplication::activeModalWidget());
            QVERIFY(list);
            // A check that fails returns from here: the list still closes, and the test fails
            // rather than waiting on the dialog until its time is up.
            const auto closing = qScopeGuard([list] { list->reject(); });
            for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("key_row_team")))
                teams << label->text();
            const auto let_in = list->findChildren<QPushButton*>(QStringLiteral("key_row_let_in"));
            QCOMPARE(let_in.size(), 2);
            QCOMPARE(let_in[1]->text(), QStringLiteral("Izinkan"));
            QTest::mouseClick(let_in[1], Qt::LeftButton);
            // Let in: its row stays, without the button.
            QTRY_COMPARE(list->findChildren<QPushButton*>(QStringLiteral("key_row_let_in")).size(),
                         1);
            list->reject();
        });
        f.ui.action("action_connected_phones")->trigger();
        QCOMPARE(teams, (QStringList{NAMES[0], NAMES[2]}));
        dropped->open();
        QVERIFY(dropped->joined());
        spare->open();
        QVERIFY(!spare->joined());
        QCOMPARE(spare->close_code(), 4002);
        QVERIFY(key_buzzes(f, 1));
    }

    // "Keluarkan" sends away the phone and every key taken from its address for its team,
    // joined or not: a spare key brings it back neither under the lock nor without it.
    void sending_away_takes_every_key_of_its_address_for_its_team()
    {
        Running r;
        std::vector<std::unique_ptr<FakePhone>> same;
        for (int i = 0; i < 3; ++i) {
            same.push_back(r.phone(0, 0));
            QVERIFY(same.back()->joined());
        }
        auto spare = joined_and_left(r.phones, 0, 0);
        auto elsewhere = r.phone(0, 1);
        auto other_team = r.phone(1, 0);
        QVERIFY(!spare->key().isEmpty() && elsewhere->joined() && other_team->joined());
        QTRY_COMPARE(r.phones.phone_count(), 5);
        r.phones.set_locked(true);
        const quint64 id = phone_id(r.phones, 0, from(0));
        QVERIFY(id != 0);
        r.phones.send_away(id);
        for (auto& phone : same) {
            QVERIFY(phone->gone());
            QCOMPARE(phone->close_code(), 4003);
        }
        QTRY_COMPARE(r.phones.phone_count(), 2);
        QVERIFY(!elsewhere->closed() && !other_team->closed());
        r.phones.set_locked(false);
        const QString old_key = spare->key();
        spare->open();
        QVERIFY(spare->joined());
        QVERIFY(spare->key() != old_key);
    }

    // "HP Tersambung" lists the keys not connected, each with "Keluarkan"; "Hapus Kunci Lama"
    // erases them all once the operator confirms. A key erased takes its phone back to its team's
    // link: it joins as a new phone.
    void keys_not_connected_are_listed_and_erased()
    {
        App f(NAMES);
        f.ui.action("action_phones")->trigger();
        PhoneBuzzers& phones = *f.phones();
        f.wall_time = QDateTime(QDate(2027, 1, 4), QTime(9, 41)).toMSecsSinceEpoch();
        auto first = joined_and_left(phones, 0, 0);
        auto second = joined_and_left(phones, 2, 1);
        FakePhone live(phones.port(), phones.token(1), from(2));
        QVERIFY(!first->key().isEmpty() && !second->key().isEmpty() && live.joined());
        QTRY_COMPARE(phones.phone_count(), 1);
        QStringList teams;
        QStringList addresses;
        QStringList used;
        int rows_after = -1;
        bool erase_enabled = true;
        f.dialogs.answer_integer(0);
        QTimer::singleShot(0, this, [&] {
            auto* list = qobject_cast<PhoneList*>(QApplication::activeModalWidget());
            QVERIFY(list);
            // A check that fails returns from here: the list still closes, and the test fails
            // rather than waiting on the dialog until its time is up.
            const auto closing = qScopeGuard([list] { list->reject(); });
            for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("key_row_team")))
                teams << label->text();
            for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("key_row_address")))
                addresses << label->text();
            for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("key_row_used")))
                used << label->text();
            // Unlocked, nothing to let in.
            QVERIFY(list->findChildren<QPushButton*>(QStringLiteral("key_row_let_in")).isEmpty());
            const auto away = list->findChildren<QPushButton*>(QStringLiteral("key_row_send_away"));
            QCOMPARE(away.size(), 2);
            QCOMPARE(away[0]->text(), QStringLiteral("Keluarkan"));
            QTest::mouseClick(away[0], Qt::LeftButton);
            QTRY_COMPARE(list->findChildren<QLabel*>(QStringLiteral("key_row_team")).size(), 1);
            auto* erase = list->findChild<QPushButton*>(QStringLiteral("erase_idle_keys"));
            QVERIFY(erase);
            QCOMPARE(erase->text(), QStringLiteral("Hapus Kunci Lama"));
            QTest::mouseClick(erase, Qt::LeftButton);
            QTRY_COMPARE(list->findChildren<QLabel*>(QStringLiteral("key_row_team")).size(), 0);
            rows_after = list->findChildren<QLabel*>(QStringLiteral("phone_row_team")).size();
            erase_enabled = erase->isEnabled();
            list->reject();
        });
        f.ui.action("action_connected_phones")->trigger();
        QCOMPARE(teams, (QStringList{NAMES[0], NAMES[2]}));
        QCOMPARE(addresses,
                 (QStringList{QString::fromStdString(from(0)), QString::fromStdString(from(1))}));
        QCOMPARE(used, (QStringList{"terakhir 04/01 09:41", "terakhir 04/01 09:41"}));
        const ScriptedDialogs::Asked& asked = f.dialogs.asked.last();
        QCOMPARE(asked.kind, QStringLiteral("choice"));
        QCOMPARE(asked.buttons, (QStringList{"Hapus", "Batal"}));
        QCOMPARE(rows_after, 1);
        QVERIFY(!erase_enabled);
        QVERIFY(!live.closed());
        for (FakePhone* phone : {first.get(), second.get()}) {
            const QString old_key = phone->key();
            phone->open();
            QVERIFY(phone->joined());
            QVERIFY(phone->key() != old_key);
        }
        QVERIFY(key_buzzes(f, 0));
    }

    // A join that is refused changes nothing: an address's idle key gives its place only to a
    // phone that then joins, and that erase is kept.
    void a_refused_join_erases_no_key()
    {
        QTemporaryDir dir;
        AppFixture::Restart restart;
        restart.state_dir = dir.path();
        QString idle_key;
        {
            App f(restart, NAMES);
            PhoneBuzzers& phones = *f.phones();
            PhoneLimits limits;
            limits.phones_per_team = 3;
            limits.devices_per_address = 2;
            phones.set_limits(limits);
            QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
            // The address has its two keys, one of them idle, and the first team its three
            // phones.
            auto idle = joined_and_left(phones, 1, 0);
            FakePhone beside(phones.port(), phones.token(0), from(0));
            FakePhone second(phones.port(), phones.token(0), from(1));
            auto third = std::make_unique<FakePhone>(phones.port(), phones.token(0), from(2));
            QVERIFY(!idle->key().isEmpty() && beside.joined() && second.joined() && third->joined());
            FakePhone refused(phones.port(), phones.token(0), from(0));
            QVERIFY(!refused.joined());
            QCOMPARE(refused.close_code(), 4004);
            idle_key = idle->key();
            idle->open();
            QVERIFY(idle->joined());
            QCOMPARE(idle->key(), idle_key);
            idle->leave();
            third.reset();
            QTRY_COMPARE(phones.phone_count(), 2);
            // Now a join from there is admitted, and the idle key gives its place to it.
            refused.open();
            QVERIFY(refused.joined());
        }
        App again(restart, NAMES);
        PhoneBuzzers& phones = *again.phones();
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        FakePhone back(phones.port(), phones.token(1), from(0));
        back.set_key(idle_key);
        back.open();
        QVERIFY(back.joined());
        QVERIFY(back.key() != idle_key);
    }

    // Ten teams of fifteen at once, with pages fetched meanwhile.
    void a_hall_of_150_phones()
    {
        QStringList teams;
        for (int i = 0; i < 10; ++i)
            teams << QStringLiteral("Tim %1").arg(i + 1);
        Running r(teams);
        std::vector<std::unique_ptr<FakePhone>> phones;
        // i % 10 deals the phones out evenly, 15 to a team, and i / 4 puts four on each address,
        // which makes 38 addresses. More per address would run into the limit on keys.
        for (int i = 0; i < 150; ++i)
            phones.push_back(
                std::make_unique<FakePhone>(r.port, r.phones.token(i % 10), from(i / 4)));
        std::vector<std::unique_ptr<RawClient>> pages;
        for (int i = 0; i < 20; ++i) {
            // These addresses lie beyond the ones used by the phones, so the page fetches don't
            // use up a phone's allowance.
            pages.push_back(std::make_unique<RawClient>(r.port, from(200 + i)));
            pages.back()->send(get(r.port));
        }
        for (auto& phone : phones)
            QVERIFY(phone->joined(10000));
        for (auto& page : pages)
            QVERIFY(page->head().rfind("HTTP/1.1 200", 0) == 0);
        QTRY_COMPARE(r.phones.phone_count(), 150);
        for (int team = 0; team < 10; ++team)
            QCOMPARE(r.phones.phone_count(team), 15);
        QVERIFY(phones[37]->sync(1));
        // 37 % 10 is 7, so this phone plays for the eighth team.
        phones[37]->press();
        QTRY_COMPARE(r.f.quiz().buzzed_team(), 7);
        // Each of the 150 phones must have heard of the buzz, so none of them may still show
        // ready.
        QTRY_VERIFY(std::all_of(phones.begin(), phones.end(), [](const auto& p) {
            return p->state() == QLatin1String("won") || p->state() == QLatin1String("locked");
        }));
    }

    // A refused upgrade gives its place back at once, though its client closes without a word
    // as a browser does: the places of the hall's connections are not held by sockets that are
    // going.
    void a_refused_socket_gives_its_place_back_at_once()
    {
        Running r;
        const int places = r.phones.limits().open_slots;
        const std::string wrong = "t=" + std::string(22, 'A');
        for (int i = 0; i < places; ++i) {
            // Eight from each address, within its limits; each reads its answer and is gone.
            RawClient refused(r.port, from(i / 8));
            QVERIFY(refused.open_socket(wrong));
        }
        QCOMPARE(r.phones.counts().refused_joins, places);
        RawClient newcomer(r.port, from(places / 8 + 1));
        QVERIFY(newcomer.send(get(r.port)));
        const std::string head = newcomer.head();
        QVERIFY2(head.rfind("HTTP/1.1 200", 0) == 0, head.c_str());
        QCOMPARE(r.phones.counts().refused_connections, 0);
        auto phone = r.phone(1, places / 8 + 2);
        QVERIFY(phone->joined());
    }

    // A new phone's key is handed to the writer's thread: a disk that takes its time holds up
    // nothing on the hall's network, which goes on answering while the file waits.
    void the_network_never_waits_for_the_disk()
    {
        FullDisk disk;
        QTemporaryDir dir;
        App f(AppFixture::Restart{dir.path(), 0, &disk}, NAMES);
        PhoneBuzzers& phones = *f.phones();
        QCOMPARE(phones.start(0), PhoneBuzzers::Outcome::Started);
        phones.flush_files();
        const quint16 port = phones.port();
        disk.hold_syncs(true);
        const auto release = qScopeGuard([&disk] { disk.hold_syncs(false); });
        RawClient joiner(port, from(0));
        QVERIFY(
            joiner.send(RawClient::upgrade_request(port, "t=" + phones.token(0).toStdString())));
        const std::string head = joiner.head();
        QVERIFY2(head.rfind("HTTP/1.1 101", 0) == 0, head.c_str());
        // The key's write waits on the disk; the page is answered all the same, from the event
        // loop's thread held up here too.
        QTRY_VERIFY(disk.syncs_waiting() > 0);
        QVERIFY(page_answered_within(port, from(5), 1500ms));
        QVERIFY(disk.syncs_waiting() > 0);
        disk.hold_syncs(false);
        phones.flush_files();
    }

    void a_phone_comes_back_after_the_service_stops_and_starts()
    {
        Running r;
        // Remembered because the phone will call the same port again; starting on port 0 could
        // give the service another one.
        const quint16 port = r.port;
        FakePhone phone(port, r.phones.token(2));
        QVERIFY(phone.joined());
        r.phones.stop();
        QVERIFY(phone.gone());
        QVERIFY(!r.phones.running());
        QCOMPARE(r.phones.start(port), PhoneBuzzers::Outcome::Started);
        phone.open();
        QVERIFY(phone.joined());
        // The service has started afresh in between, so the phone syncs again on its new
        // connection before it presses.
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
        // Right after the start every team is missing, and they are listed in team order. Names
        // are compared as typed, including the one with a tag in it.
        QCOMPARE(r.f.ui.warning(W::Phones),
                 QStringLiteral("Belum ada HP: %1, %2, %3").arg(alpha, beta, gamma));
        FakePhone second(r.port, r.phones.token(1), from(1));
        QVERIFY(second.joined());
        QTRY_COMPARE(r.f.ui.warning(W::Phones),
                     QStringLiteral("Belum ada HP: %1, %2").arg(alpha, gamma));
        FakePhone first(r.port, r.phones.token(0), from(0));
        // Held by pointer so it can leave in the middle of the test while the other two stay
        // joined.
        auto third = std::make_unique<FakePhone>(r.port, r.phones.token(2), from(2));
        QVERIFY(first.joined() && third->joined());
        QTRY_COMPARE(r.f.ui.warning(W::Phones), QString());
        third.reset();
        QTRY_COMPARE(r.f.ui.warning(W::Phones), QStringLiteral("Belum ada HP: %1").arg(gamma));
        r.phones.stop();
        // With the service off a missing phone is nothing to warn about, so the strip is empty at
        // once, even though no phone is joined any more.
        QCOMPARE(r.f.ui.warning(W::Phones), QString());
    }

    // In a mixed hall a team may play on keys or a box: once any buzzer of it has been heard, a
    // press in play (even one that comes too early) or its tile lit in "Uji Bel", it leaves the
    // warning, and stays out of it for the run, across a stop and a start of the phones.
    void a_team_heard_on_another_buzzer_needs_no_phone()
    {
        using W = ControlPanel::Warning;
        Running r(team_names(4));
        QCOMPARE(r.f.ui.warning(W::Phones),
                 QStringLiteral("Belum ada HP: Team 1, Team 2, Team 3, Team 4"));
        activate(r.f.ui.root);
        press(Qt::Key_2);
        QTRY_COMPARE(r.f.ui.warning(W::Phones),
                     QStringLiteral("Belum ada HP: Team 1, Team 3, Team 4"));
        QCOMPARE(r.f.quiz().buzzed_team(), 1);
        r.f.desk().reset();

        r.f.ui.action("action_buzzer_check")->trigger();
        QVERIFY(r.f.buzzer_check()->running());
        press(Qt::Key_4);
        QTRY_COMPARE(r.f.ui.warning(W::Phones), QStringLiteral("Belum ada HP: Team 1, Team 3"));
        r.f.ui.action("action_buzzer_check")->trigger();
        QVERIFY(!r.f.buzzer_check()->running());

        // Too early: no buzz, but the key works.
        ContestRules rules;
        rules.buzz_only_while_running = true;
        r.f.quiz().set_rules(rules);
        press(Qt::Key_1);
        QCOMPARE(r.f.quiz().refused_presses().size(), 1);
        QCOMPARE(r.f.quiz().refused_presses()[0].team, 0);
        QVERIFY(r.f.quiz().refused_presses()[0].why == Refusal::FalseStart);
        QTRY_COMPARE(r.f.ui.warning(W::Phones), QStringLiteral("Belum ada HP: Team 3"));

        r.phones.stop();
        QCOMPARE(r.f.ui.warning(W::Phones), QString());
        QCOMPARE(r.phones.start(r.port), PhoneBuzzers::Outcome::Started);
        QCOMPARE(r.f.ui.warning(W::Phones), QStringLiteral("Belum ada HP: Team 3"));
        // A phone of its own takes the last one out.
        FakePhone third(r.port, r.phones.token(2));
        QVERIFY(third.joined());
        QTRY_COMPARE(r.f.ui.warning(W::Phones), QString());
    }

    void start_and_stop_with_connections_open()
    {
        // Held by pointer so the whole program can be ended while its phones are still connected.
        auto r = std::make_unique<Running>();
        const quint16 port = r->port;
        std::vector<std::unique_ptr<FakePhone>> phones;
        for (int i = 0; i < 6; ++i)
            phones.push_back(std::make_unique<FakePhone>(port, r->phones.token(i % 3), from(i)));
        for (auto& phone : phones)
            QVERIFY(phone->joined());
        // An unfinished head and an answered page join the six phones, so the stop meets
        // connections in different stages.
        RawClient half(port);
        half.send("GET / HTTP/1.1\r\nHost: x\r\n");
        RawClient kept(port);
        kept.send(get(port, "/", "Connection: keep-alive\r\n"));
        QVERIFY(kept.head().rfind("HTTP/1.1 200", 0) == 0);

        r->phones.stop();
        for (auto& phone : phones)
            QVERIFY(phone->gone());
        QVERIFY(half.closed());
        QVERIFY(kept.closed());
        QCOMPARE(r->phones.phone_count(), 0);
        // Another server can take the port only if the service has really closed its listener. It
        // is then closed again, because the service is about to be started on that same port.
        QTcpServer again;
        QVERIFY2(again.listen(QHostAddress::LocalHost, port), "the port was not let go");
        again.close();

        QCOMPARE(r->phones.start(port), PhoneBuzzers::Outcome::Started);
        for (auto& phone : phones)
            phone->open();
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
        QVERIFY(!f.phones()->running());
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
        QVERIFY(f.phones()->running());
        f.ui.action("action_show_qr")->trigger();
        const quint16 chosen = free_port();
        f.dialogs.answer_integer(chosen);
        f.ui.action("action_phone_port")->trigger();
        const ScriptedDialogs::Asked& asked = f.dialogs.asked.last();
        QCOMPARE(asked.title, QStringLiteral("Bel HP"));
        QCOMPARE(asked.minimum, std::optional<std::int64_t>(1024));
        QCOMPARE(asked.maximum, std::optional<std::int64_t>(65535));
        QCOMPARE(PhoneMenu::saved_port(), chosen);
        QVERIFY(f.phones()->running());
        QCOMPARE(f.phones()->port(), chosen);
        QVERIFY(f.phones()->link(0).contains(QStringLiteral(":%1/").arg(chosen)));
        // The codes on the audience window follow the new links.
        QVERIFY(f.ui.action("action_show_qr")->isChecked());
        auto* join = f.ui.display_window->findChild<QWidget*>(QStringLiteral("join_screen"));
        QVERIFY(join && join->isVisible());
        QCOMPARE(join->findChild<QLabel*>(QStringLiteral("join_link"))->text(),
                 f.phones()->link(0));
        // Cancelled: nothing changes.
        f.ui.action("action_phone_port")->trigger();
        QCOMPARE(PhoneMenu::saved_port(), chosen);
        PhoneMenu::save_port(0);
    }

    void phone_presses_buzz_while_a_dialog_is_open_data()
    {
        QTest::addColumn<bool>("stake");
        QTest::newRow("the score dialog") << false;
        QTest::newRow("the stake dialog") << true;
    }
    // Opens a real modal dialog from the window's own button and lets a phone press while it is
    // up. The dialog has an event loop of its own, and the press must get through it without
    // waiting for the dialog to close.
    void phone_presses_buzz_while_a_dialog_is_open()
    {
        QFETCH(bool, stake);
        Running r;
        FakePhone phone(r.port, r.phones.token(2));
        QVERIFY(phone.joined() && phone.sync());
        if (stake) r.f.quiz().toggle_mode();
        bool buzzed_while_open = false;
        int result = -1;
        // Runs in the place of the scripted answer, while the window's code is still waiting for
        // its dialog. The mouse clicks below therefore return only after this function is done.
        r.f.dialogs.while_open = [&] {
            QInputDialog dialog(r.f.ui.root);
            dialog.setModal(true);
            connect(&r.f.quiz(), &Quiz::buzzedIn, &dialog, [&] {
                // Records whether the dialog was still the active one when the team buzzed. A buzz
                // that came only after closing would leave this false.
                buzzed_while_open = QApplication::activeModalWidget() == &dialog;
                dialog.reject();
            });
            QTimer::singleShot(50, &phone, [&] { phone.press(); });
            // A way out if no buzz arrives: the dialog closes after ten seconds and the checks
            // below fail, where the test would otherwise wait without end.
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
                                     "Kunci Pendaftaran", "HP Tersambung", "Tautan…", "Tautan Baru",
                                     "Port Bel HP…"}));
        QVERIFY(f.ui.action("action_lock_joining")->isCheckable());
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
        QVERIFY(!f.ui.action("act_links")->isEnabled());
        QVERIFY(!panel.findChild<QWidget*>(QStringLiteral("status_2")));
        QVERIFY(!f.ui.display_window->findChild<QWidget*>(QStringLiteral("join_screen")));

        QVERIFY(QTest::qWaitForWindowExposed(f.ui.root));
        QWindow* window = f.ui.root->windowHandle();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        QTest::keyClick(window, Qt::Key_F3);
        PhoneBuzzers& service = *f.phones();
        QVERIFY(service.running());
        QVERIFY(phones->isChecked() && qr->isEnabled() && links->isEnabled());
        // The links are listed in "Tautan".
        auto* list = panel.findChild<QWidget*>(QStringLiteral("phone_links"));
        QVERIFY(list && !list->isHidden());
        QVERIFY(f.ui.action("act_links")->isEnabled());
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
        FakePhone phone(service.port(), service.token(1));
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

        // The team's tooltip counts its phones.
        auto* group = panel.findChild<QGroupBox*>(QStringLiteral("team_frame_control_2"));
        QVERIFY(group);
        QTRY_VERIFY(group->toolTip().contains(QStringLiteral("1 HP tersambung")));

        f.dialogs.answer_integer(0);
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
        QVERIFY(list->isHidden());
        QVERIFY(!f.ui.action("act_links")->isEnabled());
        QVERIFY(!status->isVisible());
        QVERIFY(!join->isVisible());
        QVERIFY(f.ui.display_frames[0]->isVisible());
        QTest::keyClick(window, Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
    }

    // "HP Tersambung" lists each phone with its best round trip and its jitter as measured,
    // flags a slow one and one whose pongs are irregular, and "Keluarkan" sends one away; the
    // next digit buzzes after the dialog.
    void the_operator_sees_and_sends_away_phones()
    {
        App f(NAMES);
        PhoneBuzzers& phones = *f.phones();
        // Pings ten times a second, for all the trips the server keeps within a second.
        PhoneLimits limits;
        limits.ping_interval = 100ms;
        phones.set_limits(limits);
        f.ui.action("action_phones")->trigger();
        FakePhone fast(phones.port(), phones.token(0), from(0));
        FakePhone irregular(phones.port(), phones.token(1), from(2));
        irregular.set_hold_pong([](int n) { return n % 4 == 0 ? 0 : 80; });
        FakePhone slow(phones.port(), phones.token(2), from(1), 0, 30);
        QVERIFY(fast.joined() && irregular.joined() && slow.joined(8000));
        QVERIFY(trips_measured(phones, {&fast, &irregular, &slow}));
        QStringList teams;
        QStringList trips;
        bool sent = false;
        QTimer::singleShot(0, this, [&] {
            auto* list = qobject_cast<PhoneList*>(QApplication::activeModalWidget());
            QVERIFY(list);
            // A check that fails returns from here: the list still closes, and the test fails
            // rather than waiting on the dialog until its time is up.
            const auto closing = qScopeGuard([list] { list->reject(); });
            QCOMPARE(list->windowTitle(), QStringLiteral("HP Tersambung"));
            QVERIFY(list->findChild<QPushButton*>() != nullptr);
            QStringList texts;
            for (QPushButton* button : list->findChildren<QPushButton*>())
                texts << button->text();
            QVERIFY2(texts.contains(QStringLiteral("Tutup")), qPrintable(texts.join(',')));
            for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("phone_row_team")))
                teams << label->text();
            for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("phone_row_trip")))
                trips << label->text();
            const auto buttons =
                list->findChildren<QPushButton*>(QStringLiteral("phone_row_send_away"));
            QCOMPARE(buttons.size(), 3);
            QCOMPARE(buttons[2]->text(), QStringLiteral("Keluarkan"));
            QTest::mouseClick(buttons[2], Qt::LeftButton);
            sent = slow.gone();
            list->reject();
        });
        f.ui.action("action_connected_phones")->trigger();
        QCOMPARE(teams, (QStringList{NAMES[0], NAMES[1], NAMES[2]}));
        QCOMPARE(trips.size(), 3);
        // The best trip, then the jitter.
        const QRegularExpression trip(QStringLiteral("^(\\d+) ms, jitter (\\d+) ms"));
        for (const QString& text : trips)
            QVERIFY2(trip.match(text).hasMatch(), qPrintable(text));
        QVERIFY2(!trips[0].contains(QStringLiteral("—")), qPrintable(trips[0]));
        QVERIFY2(trips[1].endsWith(QStringLiteral(" ms — tidak stabil")), qPrintable(trips[1]));
        QVERIFY2(trip.match(trips[1]).captured(2).toInt() >= 20, qPrintable(trips[1]));
        QVERIFY2(trips[2].endsWith(QStringLiteral(" ms — lambat")), qPrintable(trips[2]));
        QVERIFY(sent);
        QCOMPARE(slow.close_code(), 4003);
        QTRY_COMPARE(phones.phone_count(), 2);
        QVERIFY(!fast.closed() && !irregular.closed());
        QVERIFY(key_buzzes(f, 1));
    }

    // While the codes are up they hide the team panels: a buzz shows on them instead, the team's
    // name in a yellow bar where the title was, and the code keeps its size. Each code is as
    // large as the audience window leaves room for.
    void a_buzz_shows_over_the_codes()
    {
        App f(NAMES);
        f.ui.action("action_phones")->trigger();
        QVERIFY(f.phones()->running());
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
        const PhoneBuzzers& service = *f.phones();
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
            // Once the card is laid out: the key that shows it only asks for the layout.
            QTRY_VERIFY(name->geometry().bottom() < code->geometry().top());
            QTest::keyClick(window, Qt::Key_Right);
        }
        QVERIFY(join->findChild<QWidget*>(QStringLiteral("join_card_1")));
    }
};

// Supplies a main function that creates the application object and runs the tests. The generated
// file is included after it because a class with Q_OBJECT in a source file needs its meta-object
// code there.
QTEST_MAIN(PhonesTest)
#include "test_phones.moc"
