// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phones.h"

#include "buzzers/buzzer_check.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Compiled in (buzzers/CMakeLists.txt).
const QString PAGE_PATH = QStringLiteral(":/phone/bel.html");
// Compared with the raw request path in the gate and again with the parsed URL in join(), so both
// checks follow this one value.
const QByteArray SOCKET_PATH = QByteArrayLiteral("/buzz");
// Browsers send a few hundred bytes of headers to an address without cookies.
constexpr qsizetype MAX_REQUEST_HEAD = 8192;
// How a phone is turned away for its token; the page then says that its link is no longer valid.
// (Qt's close codes are an enum of the standard ones: an application's own code cannot be sent.)
constexpr auto CLOSE_TOKEN = QWebSocketProtocol::CloseCodePolicyViolated;
// A phone asked to close that does not answer is cut off after this.
constexpr auto CLOSING_GRACE = 2s;

// Holds a place among the open connections for as long as its socket lives, whoever deletes the
// socket in the end (the page server, the socket server or the gate).
class ConnectionPlace final : public QObject {
public:
    // A child of the socket, so the socket's destruction destroys it and gives the place back. The
    // counter is held by shared pointer because a socket may be deleted while the gate itself is
    // being torn down.
    ConnectionPlace(QObject* socket, std::shared_ptr<int> open)
        : QObject(socket)
        , open_(std::move(open))
    {
        ++*open_;
    }
    ~ConnectionPlace() override { --*open_; }

private:
    std::shared_ptr<int> open_;
};

// Drops the connection without sending what is still buffered. The deletion waits for the event
// loop because callers run inside the socket's own signals; the socket's place is given back only
// when that deletion happens.
void cut_off(QTcpSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

// Goes through every byte and gathers the differences instead of stopping at the first, so the
// time taken does not show how much of a guess was right. An empty expected token matches nothing,
// which covers a team that has none.
bool same_token(const QString& a, const QString& b)
{
    const QByteArray x = a.toLatin1();
    const QByteArray y = b.toLatin1();
    if (x.size() != y.size() || y.isEmpty()) return false;
    unsigned char differs = 0;
    for (qsizetype i = 0; i < x.size(); ++i)
        differs |= static_cast<unsigned char>(x[i] ^ y[i]);
    return differs == 0;
}

bool is_private(const QHostAddress& ip)
{
    const quint32 v4 = ip.toIPv4Address();
    return (v4 >> 24) == 10 || (v4 >> 20) == (172u << 4 | 1u) || (v4 >> 16) == (192u << 8 | 168u);
}

} // namespace

// The one listening socket. Every connection holds a place while it lives, and the service
// takes no more than its limit. Each request's head must arrive whole within the request
// timeout; it is looked at without being read: the page's WebSocket on its route goes to the
// socket server, anything else that upgrades is refused, and plain requests go to the page
// server, which answers on its one route and gives 404 elsewhere.
class PhoneGate final : public QTcpServer {
public:
    // Limits and counts are references into the owning PhoneBuzzers, so the gate must not outlive
    // it, and limits changed while it runs apply to the next connection.
    PhoneGate(const PhoneBuzzers::Limits& limits, PhoneBuzzers::Counts& counts,
              std::function<void(QTcpSocket*)> to_socket_server)
        : limits_(limits)
        , counts_(counts)
        , to_socket_server_(std::move(to_socket_server))
    {
    }

    int open() const { return *open_; }

protected:
    // Keeps a new connection out of the server's pending queue until sort() knows whom it is for;
    // until then the gate alone listens to it.
    void incomingConnection(qintptr descriptor) override
    {
        auto* socket = new QTcpSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        // Checked before a place is taken, so a connection turned away never counts as open: with
        // a limit of 64, the 65th is aborted and the 64 stay as they were.
        if (*open_ >= limits_.max_connections) {
            ++counts_.refused_requests;
            cut_off(socket);
            return;
        }
        new ConnectionPlace(socket, open_);
        // A child of the socket, so it cannot fire after the socket is gone. It first limits how
        // long the head may take; sort() then restarts it for a page fetch or deletes it for a
        // phone.
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        connect(deadline, &QTimer::timeout, socket, [socket] { cut_off(socket); });
        deadline->start(limits_.request_timeout);
        connect(socket, &QTcpSocket::readyRead, this,
                [this, socket, deadline] { sort(socket, deadline); });
        connect(socket, &QTcpSocket::disconnected, this, [socket] { socket->deleteLater(); });
    }

private:
    // Runs at every arrival of data until the head is complete, looking from the start each time.
    // Peeking leaves the bytes in the socket, since the server that gets the connection must parse
    // the same request itself.
    void sort(QTcpSocket* socket, QTimer* deadline)
    {
        const QByteArray head =
            socket->peek(std::min<qint64>(socket->bytesAvailable(), MAX_REQUEST_HEAD + 4));
        const qsizetype end = head.indexOf("\r\n\r\n");
        // An unfinished head just waits for more data while the deadline runs on. Once more than
        // 8192 bytes are there without the blank line, the connection is refused; the 4 extra
        // bytes peeked leave room for the blank line itself.
        if (end < 0) {
            if (head.size() > MAX_REQUEST_HEAD) refuse(socket);
            return;
        }
        const QList<QByteArray> lines = head.left(end).split('\n');
        const QList<QByteArray> request = lines.first().trimmed().split(' ');
        QByteArray upgrade;
        // Starts after the request line. Header names and the upgrade value are compared in lower
        // case, trimming also removes the carriage return left by the split, and if the header is
        // repeated its last value counts.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0 && lines[i].left(colon).trimmed().toLower() == "upgrade")
                upgrade = lines[i].mid(colon + 1).trimmed().toLower();
        }
        // Method, target and version must all be there, and the version must be HTTP/1.x; an
        // HTTP/2 preface, "PRI * HTTP/2.0", is refused here.
        if (request.size() != 3 || !request[2].startsWith("HTTP/1.")) {
            refuse(socket);
            return;
        }
        const QByteArray path = request[1].left(request[1].indexOf('?'));
        // Must come before the handover: otherwise later data, and the readyRead emitted below,
        // would bring the socket back into sort(). The deadline stays connected, as it is a sender
        // of its own.
        socket->disconnect(this);
        if (upgrade.isEmpty()) {
            // A page fetch, and whatever else a browser asks on the same connection, for a while.
            deadline->start(limits_.page_connection_lifetime);
            addPendingConnection(socket);
            // The request was already announced to the gate and is still unread. Without this
            // repeat the page server could wait for data that has already come.
            emit socket->readyRead();
        } else if (upgrade == "websocket" && request[0] == "GET" && path == SOCKET_PATH) {
            // A phone stays connected for as long as it is heard from, so the deadline must not
            // survive into its session; from here the socket server's handshake timeout applies,
            // and after joining, the sweep.
            delete deadline;
            to_socket_server_(socket);
        } else {
            refuse(socket);
        }
    }

    // No HTTP answer is sent. The gate stops listening first, so that the abort does not come back
    // to it as a disconnection.
    void refuse(QTcpSocket* socket)
    {
        ++counts_.refused_requests;
        socket->disconnect(this);
        cut_off(socket);
    }

    const PhoneBuzzers::Limits& limits_;
    PhoneBuzzers::Counts& counts_;
    std::function<void(QTcpSocket*)> to_socket_server_;
    // Shared with every place, which may outlive the gate's own destructor by a moment.
    std::shared_ptr<int> open_ = std::make_shared<int>(0);
};

PhoneBuzzers::PhoneBuzzers(Quiz& quiz, BuzzerDesk& desk, QObject* parent)
    : QObject(parent)
    , quiz_(quiz)
    , desk_(desk)
    , link_host_(hall_address())
    , epoch_(SteadyClock::now())
{
    // One token per team, made before any start, so a stop and a new start keep the same tokens.
    // Teams added to the quiz later would have none.
    for (int i = 0; i < quiz.team_count(); ++i)
        tokens_ << make_token();
    connect(&desk, &BuzzerDesk::locked, this, &PhoneBuzzers::push_state);
    connect(&desk, &BuzzerDesk::reopened, this, &PhoneBuzzers::push_state);
    connect(&sweeper_, &QTimer::timeout, this, &PhoneBuzzers::sweep);
    // Only a phone's press can arrive after a later one: while none is joined, keys and
    // controllers buzz at once, as they do without the service.
    connect(this, &PhoneBuzzers::phonesChanged, this, [this] { set_race_window(race_window_); });
}

// Also runs at every phonesChanged with the value it already has, to work out the desk's bound
// anew: the window while the service runs with phones listed, otherwise zero.
void PhoneBuzzers::set_race_window(std::chrono::milliseconds window)
{
    race_window_ = window;
    desk_.set_arrival_bound(running() && phone_count() > 0 ? race_window_ : 0ms);
}

PhoneBuzzers::~PhoneBuzzers()
{
    // Whoever listens may be going too: the control panel deletes its children in turn.
    blockSignals(true);
    stop();
}

// Four 32-bit numbers are 16 bytes, which give 22 characters once the two padding signs are left
// out. The alphabet needs no escaping in a link's query.
QString PhoneBuzzers::make_token()
{
    std::array<quint32, 4> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    const QByteArray raw(reinterpret_cast<const char*>(bits.data()), sizeof bits);
    return QString::fromLatin1(
        raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Scores each usable IPv4 address from 1 to 4, a private range weighing more than a physical
// adapter: private on Wi-Fi gets 4, private on a virtual adapter 3, public on Ethernet 2. On a tie
// the first one found stays.
QString PhoneBuzzers::hall_address()
{
    QHostAddress best;
    int best_score = 0;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        const bool physical = interface.type() == QNetworkInterface::Ethernet ||
                              interface.type() == QNetworkInterface::Wifi;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.isLoopback() ||
                ip.isLinkLocal())
                continue;
            const int score = 1 + (is_private(ip) ? 2 : 0) + (physical ? 1 : 0);
            if (score > best_score) {
                best = ip;
                best_score = score;
            }
        }
    }
    return best.isNull() ? QStringLiteral("127.0.0.1") : best.toString();
}

// Starting again first drops every phone of the earlier run. http_, which running() looks at, is
// set only once the port is held, so any failure leaves the service stopped.
PhoneBuzzers::Outcome PhoneBuzzers::start(quint16 port)
{
    stop();
    error_text_.clear();
    QFile page(PAGE_PATH);
    if (!page.open(QIODevice::ReadOnly)) {
        error_text_ = page.fileName();
        return Outcome::NoPage;
    }
    page_ = page.readAll();

    sockets_ = std::make_unique<QWebSocketServer>(QStringLiteral("Velundra"),
                                                  QWebSocketServer::NonSecureMode);
    sockets_->setHandshakeTimeout(limits_.request_timeout);
    // One signal may stand for several finished handshakes, so the queue is emptied each time.
    connect(sockets_.get(), &QWebSocketServer::newConnection, this, [this] {
        while (sockets_->hasPendingConnections())
            join(sockets_->nextPendingConnection());
    });
    auto gate = std::make_unique<PhoneGate>(
        limits_, counts_, [this](QTcpSocket* socket) { sockets_->handleConnection(socket); });
    if (!gate->listen(listen_address_, port)) {
        const bool in_use = gate->serverError() == QAbstractSocket::AddressInUseError;
        error_text_ = gate->errorString();
        // The gate goes with its local pointer, but the socket server is already a member and must
        // be cleared by hand.
        sockets_.reset();
        return in_use ? Outcome::PortInUse : Outcome::Failed;
    }
    // Read back from the gate, since a requested port of 0 means the system chose one.
    port_ = gate->serverPort();

    http_ = new QHttpServer(this);
    http_->route(QStringLiteral("/"), QHttpServerRequest::Method::Get,
                 [this](const QHttpServerRequest&) { return page_response(); });
    gate_ = gate.release();
    http_->bind(gate_);
    // A quarter of the idle timeout, held between 50 ms and 1 s: 30000 / 4 = 7500 becomes 1000, so
    // the two-second closing grace is still noticed in time. Set at the start only; a later change
    // of limits does not alter it.
    sweeper_.start(std::clamp<std::chrono::milliseconds>(limits_.idle_timeout / 4, 50ms, 1000ms));
    emit runningChanged(true);
    emit linksChanged();
    return Outcome::Started;
}

// The page's address carries the team's token, hence no referrer; no-store has the browser fetch
// the page anew rather than keep a copy.
QHttpServerResponse PhoneBuzzers::page_response() const
{
    QHttpServerResponse response(QByteArrayLiteral("text/html; charset=utf-8"), page_);
    const std::pair<QByteArray, QByteArray> headers[] = {
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        // The page is whole in itself: it may load nothing and talk only to here.
        {"Content-Security-Policy", "default-src 'none'; script-src 'unsafe-inline'; "
                                    "style-src 'unsafe-inline'; connect-src 'self' ws:; "
                                    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
    };
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Begins from the response's own headers because setHeaders() replaces the whole set, and the
    // content type would be lost.
    QHttpHeaders all = response.headers();
    for (const auto& [name, value] : headers)
        all.append(name, value);
    response.setHeaders(std::move(all));
#else
    for (const auto& [name, value] : headers)
        response.setHeader(name, value);
#endif
    return response;
}

void PhoneBuzzers::stop()
{
    if (!running()) return;
    sweeper_.stop();
    // Set directly, because the destructor blocks the signal that would otherwise bring the bound
    // back to zero.
    desk_.set_arrival_bound(0ms);
    // The list is emptied and each socket disconnected from this object before closing, so no
    // leave() runs in the middle of the loop. The close frame is flushed out, but the phone's
    // answer is not awaited.
    const QList<QWebSocket*> sockets = phones_.keys();
    phones_.clear();
    for (QWebSocket* socket : sockets) {
        socket->disconnect(this);
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        socket->flush();
        socket->abort();
        delete socket;
    }
    // The page server owns the gate, and the gate every connection still being read.
    delete std::exchange(http_, nullptr);
    gate_ = nullptr;
    sockets_.reset();
    port_ = 0;
    emit phonesChanged();
    emit runningChanged(false);
}

void PhoneBuzzers::new_links()
{
    for (QString& token : tokens_)
        token = make_token();
    for (Phone& phone : phones_)
        if (phone.team >= 0 && !phone.closing)
            close_phone(phone, CLOSE_TOKEN, QStringLiteral("token"));
    emit linksChanged();
    emit phonesChanged();
}

// Empty for a team that does not exist. The port is 0 while the service is stopped, so a link is
// of use only after a start.
QString PhoneBuzzers::link(int team) const
{
    if (team < 0 || team >= tokens_.size()) return {};
    return QStringLiteral("http://%1:%2/?t=%3").arg(link_host_).arg(port_).arg(tokens_[team]);
}

// Leaves out phones being closed, which the count without a team still includes until their
// sockets are gone.
int PhoneBuzzers::phone_count(int team) const
{
    return static_cast<int>(std::count_if(phones_.cbegin(), phones_.cend(), [team](const Phone& p) {
        return p.team == team && !p.closing;
    }));
}

int PhoneBuzzers::open_connections() const
{
    return gate_ ? gate_->open() : 0;
}

// Fractions of a millisecond are kept. Being on the steady clock, the value does not jump when the
// computer's time is set.
double PhoneBuzzers::server_ms(SteadyClock::time_point at) const
{
    return std::chrono::duration<double, std::milli>(at - epoch_).count();
}

void PhoneBuzzers::join(QWebSocket* socket)
{
    socket->setMaxAllowedIncomingFrameSize(limits_.max_message_bytes);
    socket->setMaxAllowedIncomingMessageSize(limits_.max_message_bytes);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& text) { heard(socket, text); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket](const QByteArray&) { heard_binary(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { leave(socket); });

    const auto now = SteadyClock::now();
    // Listed before its token is checked, so that a refused phone that ignores the close is still
    // found and cut off by the sweep.
    Phone& phone = phones_[socket];
    phone.socket = socket;
    phone.last_heard = now;
    phone.second_began = now;
    const QUrl url = socket->requestUrl();
    const QString token = QUrlQuery(url).queryItemValue(QStringLiteral("t"));
    for (int team = 0; team < tokens_.size(); ++team)
        if (same_token(token, tokens_[team])) phone.team = team;
    if (phone.team < 0 || url.path() != QLatin1String(SOCKET_PATH)) {
        // Cleared because the token may have matched while the path did not; with no team, heard()
        // ignores whatever else it sends.
        phone.team = -1;
        ++counts_.refused_joins;
        close_phone(phone, CLOSE_TOKEN, QStringLiteral("token"));
        return;
    }
    const Team& team = quiz_.team(phone.team);
    // Teams count from 1 on the wire and from 0 here. The current state goes along because
    // push_state() only runs at the next change.
    send(phone, {{QStringLiteral("type"), QStringLiteral("hello")},
                 {QStringLiteral("team"), phone.team + 1},
                 {QStringLiteral("name"), team.name},
                 {QStringLiteral("color"), team.orig_color},
                 {QStringLiteral("state"), state_for(phone.team)},
                 {QStringLiteral("s"), server_ms(now)}});
    emit phonesChanged();
}

// Counts in windows of a second, each opened by the first message after the last one ran out. With
// a limit of 20, messages 1 to 20 pass, 21 to 40 are dropped and the 41st cuts the phone off.
// Dropped messages do not count as a sign of life.
bool PhoneBuzzers::within_rate(Phone& phone)
{
    const auto now = SteadyClock::now();
    if (now - phone.second_began >= 1s) {
        phone.second_began = now;
        phone.in_this_second = 0;
    }
    ++phone.in_this_second;
    if (phone.in_this_second > 2 * limits_.max_messages_per_second) {
        ++counts_.cut_off;
        phone.closing = true;
        phone.closing_since = now;
        // Not from inside the socket's own signal: the rest of what it sent is ignored meanwhile.
        QTimer::singleShot(0, phone.socket, &QWebSocket::abort);
        emit phonesChanged();
        return false;
    }
    if (phone.in_this_second > limits_.max_messages_per_second) {
        ++counts_.dropped;
        return false;
    }
    phone.last_heard = now;
    return true;
}

void PhoneBuzzers::heard(QWebSocket* socket, const QString& text)
{
    auto found = phones_.find(socket);
    if (found == phones_.end() || found->closing || found->team < 0) return;
    Phone& phone = *found;
    // Before parsing, so that a flood costs no JSON work. Malformed messages use up the rate too.
    if (!within_rate(phone)) return;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    const QJsonObject message = document.object();
    const QString type = message.value(QStringLiteral("type")).toString();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        ++counts_.malformed;
    } else if (type == QLatin1String("press")) {
        handle_press(phone, message);
    } else if (type == QLatin1String("ping") && message.value(QStringLiteral("id")).isDouble()) {
        send(phone, {{QStringLiteral("type"), QStringLiteral("pong")},
                     {QStringLiteral("id"), message.value(QStringLiteral("id"))},
                     {QStringLiteral("s"), server_ms(SteadyClock::now())}});
    } else {
        ++counts_.malformed;
    }
}

void PhoneBuzzers::heard_binary(QWebSocket* socket)
{
    auto found = phones_.find(socket);
    if (found == phones_.end() || found->closing || found->team < 0) return;
    if (within_rate(*found)) ++counts_.malformed;
}

void PhoneBuzzers::handle_press(Phone& phone, const QJsonObject& message)
{
    // Each press repeats the token, and it is checked against the team's present one, not the one
    // the phone joined with.
    if (!same_token(message.value(QStringLiteral("t")).toString(), tokens_.value(phone.team))) {
        ++counts_.refused_presses;
        return;
    }
    const auto now = SteadyClock::now();
    PressTime made = now;
    const QJsonValue at = message.value(QStringLiteral("at"));
    if (!at.isUndefined()) {
        if (!at.isDouble() || !std::isfinite(at.toDouble())) {
            ++counts_.malformed;
            return;
        }
        // Only keeps the sum in range; the claim is bounded below.
        const double now_ms = server_ms(now);
        // A huge number would overflow the clock's integer duration in the cast that follows.
        const double ms = std::clamp(at.toDouble(), now_ms - 60000.0, now_ms + 60000.0);
        made = epoch_ + std::chrono::duration_cast<SteadyClock::duration>(
                            std::chrono::duration<double, std::milli>(ms));
    }
    // A claim may lie before its arrival by at most the desk's arrival bound, never after it.
    made = std::clamp(made, now - desk_.arrival_bound(), now);
    ++counts_.presses;
    if (check_ && check_->offer(phone.team, BuzzerCheck::phone_source(quiz_.team(phone.team).name)))
        return;
    desk_.press(phone.team, made);
}

void PhoneBuzzers::leave(QWebSocket* socket)
{
    const auto found = phones_.find(socket);
    if (found == phones_.end()) return;
    // Read before the erase, which invalidates the iterator. A refused or closing phone was
    // already left out of its team's count, so its going is not announced.
    const bool counted = found->team >= 0 && !found->closing;
    phones_.erase(found);
    socket->deleteLater();
    if (counted) emit phonesChanged();
}

// Asked on the next turn of the event loop, since a close may report the disconnection at
// once and the phone must stay in the list while its caller looks at it.
void PhoneBuzzers::close_phone(Phone& phone, QWebSocketProtocol::CloseCode code,
                               const QString& reason)
{
    phone.closing = true;
    phone.closing_since = SteadyClock::now();
    QWebSocket* socket = phone.socket;
    QTimer::singleShot(0, socket, [socket, code, reason] { socket->close(code, reason); });
}

void PhoneBuzzers::sweep()
{
    const auto now = SteadyClock::now();
    // Aborting reports the disconnection, and leave() then erases from the list, so the sockets
    // are gathered first and aborted after the loop. For the same reason, listeners to
    // phonesChanged must not add or remove phones.
    QList<QWebSocket*> gone;
    for (Phone& phone : phones_) {
        if (phone.closing) {
            if (now - phone.closing_since > CLOSING_GRACE) gone << phone.socket;
        } else if (now - phone.last_heard > limits_.idle_timeout) {
            ++counts_.idle_closed;
            close_phone(phone, QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("idle"));
            emit phonesChanged();
        }
    }
    for (QWebSocket* socket : gone)
        socket->abort();
}

QString PhoneBuzzers::state_for(int team) const
{
    if (!desk_.is_locked()) return QStringLiteral("ready");
    return desk_.winner() == team ? QStringLiteral("won") : QStringLiteral("locked");
}

void PhoneBuzzers::push_state()
{
    // The message for each state is built once, when the first phone needs it, and shared by the
    // rest: a buzz makes at most two texts, however many phones are joined.
    QHash<QString, QString> sent;
    for (const Phone& phone : std::as_const(phones_)) {
        if (phone.team < 0 || phone.closing) continue;
        const QString state = state_for(phone.team);
        QString& text = sent[state];
        if (text.isEmpty())
            text = QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("state")},
                                          {QStringLiteral("state"), state}})
                    .toJson(QJsonDocument::Compact));
        phone.socket->sendTextMessage(text);
    }
}

void PhoneBuzzers::send(const Phone& phone, const QJsonObject& message)
{
    phone.socket->sendTextMessage(
        QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}
