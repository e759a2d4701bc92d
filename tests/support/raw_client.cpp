// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/raw_client.h"

#include <QHash>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSocketNotifier>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using SteadyClock = std::chrono::steady_clock;

std::function<void()> RawClient::pump;

namespace {

constexpr int SLICE_MS = 5;

double now_ms()
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now().time_since_epoch()).count();
}

} // namespace

RawClient::RawClient(std::uint16_t port, const std::string& source)
    : port_(port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (!source.empty()) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &from.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) return;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
        connected_ = true;
        return;
    }
    if (errno != EINPROGRESS || !wait(POLLOUT, 5000)) return;
    int error = 0;
    socklen_t size = sizeof error;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &size);
    connected_ = error == 0;
}

RawClient::~RawClient()
{
    if (fd_ >= 0) ::close(fd_);
}

bool RawClient::wait(short events, int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pollfd p{fd_, events, 0};
        const int ready = ::poll(&p, 1, pump ? SLICE_MS : ms);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        if (SteadyClock::now() >= until) return false;
        if (pump) pump();
    }
}

bool RawClient::send(std::string_view bytes, int ms)
{
    unsent_ = 0;
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait(POLLOUT, ms)) continue;
        unsent_ = bytes.size();
        return false;
    }
    return true;
}

bool RawClient::read_available()
{
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            in_.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) eof_ = true;
        return !eof_;
    }
}

std::string RawClient::until_closed(int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    while (read_available()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
        if (left.count() <= 0 || !wait(POLLIN, static_cast<int>(left.count()))) break;
    }
    return in_;
}

bool RawClient::closed(int ms)
{
    until_closed(ms);
    return eof_;
}

std::string RawClient::head(int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    // Looked for again after every read: what came with the head may be all there is for now.
    while (read_available() && in_.find("\r\n\r\n") == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
        if (left.count() <= 0 || !wait(POLLIN, static_cast<int>(left.count()))) break;
    }
    const std::size_t end = in_.find("\r\n\r\n");
    if (end == std::string::npos) return {};
    std::string head = in_.substr(0, end + 4);
    in_.erase(0, end + 4);
    return head;
}

std::string RawClient::upgrade_request(std::uint16_t port, const std::string& query,
                                       const std::string& host, const std::string& origin,
                                       const std::string& path)
{
    const std::string served = host + ":" + std::to_string(port);
    return "GET " + path + (query.empty() ? std::string() : "?" + query) +
           " HTTP/1.1\r\nHost: " + served +
           "\r\nOrigin: " + (origin.empty() ? "http://" + served : origin) +
           "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

bool RawClient::open_socket(const std::string& query, const std::string& host,
                            const std::string& origin, const std::string& path)
{
    if (!send(upgrade_request(port_, query, host, origin, path))) return false;
    return head().rfind("HTTP/1.1 101", 0) == 0;
}

std::string RawClient::frame(int opcode, std::string_view payload, bool fin, bool masked)
{
    std::string out;
    out.push_back(static_cast<char>((fin ? 0x80 : 0) | (opcode & 0x0f)));
    const char mask_bit = masked ? static_cast<char>(0x80) : 0;
    if (payload.size() < 126) {
        out.push_back(static_cast<char>(mask_bit | static_cast<char>(payload.size())));
    } else if (payload.size() <= 0xffff) {
        out.push_back(static_cast<char>(mask_bit | 126));
        out.push_back(static_cast<char>(payload.size() >> 8));
        out.push_back(static_cast<char>(payload.size() & 0xff));
    } else {
        out.push_back(static_cast<char>(mask_bit | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((std::uint64_t{payload.size()} >> shift) & 0xff));
    }
    if (!masked) return out.append(payload);
    const quint32 mask = QRandomGenerator::global()->generate();
    const char* m = reinterpret_cast<const char*>(&mask);
    out.append(m, 4);
    for (std::size_t i = 0; i < payload.size(); ++i)
        out.push_back(static_cast<char>(payload[i] ^ m[i % 4]));
    return out;
}

bool RawClient::send_frame(int opcode, std::string_view payload, bool fin, bool masked)
{
    return send(frame(opcode, payload, fin, masked));
}

std::optional<RawClient::Frame> RawClient::take_frame()
{
    if (in_.size() < 2) return std::nullopt;
    const auto* p = reinterpret_cast<const unsigned char*>(in_.data());
    std::uint64_t length = p[1] & 0x7f;
    std::size_t head = 2;
    if (length == 126) {
        if (in_.size() < 4) return std::nullopt;
        length = std::uint64_t{p[2]} << 8 | p[3];
        head = 4;
    } else if (length == 127) {
        if (in_.size() < 10) return std::nullopt;
        length = 0;
        for (int i = 0; i < 8; ++i)
            length = length << 8 | p[2 + i];
        head = 10;
    }
    if (in_.size() < head + length) return std::nullopt;
    Frame frame{p[0] & 0x0f, (p[0] & 0x80) != 0, in_.substr(head, length)};
    in_.erase(0, head + length);
    if (frame.opcode == CLOSE && frame.payload.size() >= 2)
        close_code_ = static_cast<unsigned char>(frame.payload[0]) << 8 |
                      static_cast<unsigned char>(frame.payload[1]);
    return frame;
}

std::optional<RawClient::Frame> RawClient::read_frame(int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (auto frame = take_frame()) return frame;
        if (!read_available()) return take_frame();
        if (auto frame = take_frame()) return frame;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
        if (left.count() <= 0 || !wait(POLLIN, static_cast<int>(left.count()))) return std::nullopt;
    }
}

std::optional<QJsonObject> RawClient::read_message(int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
        const auto frame = read_frame(std::max<int>(0, static_cast<int>(left.count())));
        if (!frame || frame->opcode == CLOSE) return std::nullopt;
        if (frame->opcode != TEXT) continue;
        const QJsonObject message =
            QJsonDocument::fromJson(QByteArray::fromStdString(frame->payload)).object();
        if (message.value(QStringLiteral("type")).toString() == QLatin1String("ping")) {
            send_text(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("pong")},
                                                {QStringLiteral("id"), message.value("id")}})
                          .toJson(QJsonDocument::Compact)
                          .toStdString());
            continue;
        }
        return message;
    }
}

FakePhone::FakePhone(std::uint16_t port, const QString& token, const std::string& source,
                     double clock_off_ms, int delay_ms)
    : token(token)
    , port_(port)
    , source_(source)
    , clock_off_ms_(clock_off_ms)
    , delay_ms_(delay_ms)
{
    open();
}

FakePhone::~FakePhone()
{
    delete notifier_;
}

void FakePhone::open()
{
    delete std::exchange(notifier_, nullptr);
    closed = false;
    close_code = -1;
    hello = {};
    ping_sent_.clear();
    client = std::make_unique<RawClient>(port_, source_);
    std::string query = "t=" + token.toStdString();
    if (!key.isEmpty()) query += "&k=" + key.toStdString();
    if (!client->connected() || !client->send(RawClient::upgrade_request(port_, query))) {
        closed = true;
        return;
    }
    notifier_ = new QSocketNotifier(client->fd(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &FakePhone::readable);
    readable();
}

void FakePhone::leave()
{
    delete std::exchange(notifier_, nullptr);
    client.reset();
    closed = true;
}

void FakePhone::readable()
{
    if (closed) return;
    const bool open = client->read_available();
    std::string& in = client->received();
    if (hello.isEmpty() && in.rfind("HTTP/1.1 ", 0) == 0) {
        const std::size_t end = in.find("\r\n\r\n");
        if (end == std::string::npos) {
            if (!open) closed = true;
            return;
        }
        const bool upgraded = in.rfind("HTTP/1.1 101", 0) == 0;
        in.erase(0, end + 4);
        if (!upgraded) {
            closed = true;
            return;
        }
    }
    while (auto frame = client->read_frame(0)) {
        if (frame->opcode == RawClient::CLOSE) {
            close_code = client->close_code();
            closed = true;
            notifier_->setEnabled(false);
            return;
        }
        if (frame->opcode != RawClient::TEXT) continue;
        const QJsonObject message =
            QJsonDocument::fromJson(QByteArray::fromStdString(frame->payload)).object();
        later([this, message] { heard(message); });
    }
    if (!open) {
        closed = true;
        notifier_->setEnabled(false);
    }
}

void FakePhone::later(std::function<void()> what)
{
    if (delay_ms_ > 0)
        QTimer::singleShot(delay_ms_, this, std::move(what));
    else
        what();
}

double FakePhone::local_ms() const
{
    return now_ms() + clock_off_ms_;
}

void FakePhone::heard(const QJsonObject& message)
{
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("hello")) {
        hello = message;
        key = message.value(QStringLiteral("key")).toString();
        states << message.value(QStringLiteral("state")).toString();
    } else if (type == QLatin1String("state")) {
        states << message.value(QStringLiteral("state")).toString();
    } else if (type == QLatin1String("round")) {
        round = message;
    } else if (type == QLatin1String("answer")) {
        team_answer = message;
    } else if (type == QLatin1String("stake")) {
        team_stake = message;
    } else if (type == QLatin1String("refused")) {
        refusals << message;
    } else if (type == QLatin1String("ping")) {
        if (!answers_pings) return;
        const int hold = hold_pong ? hold_pong(pings_answered) : 0;
        ++pings_answered;
        const QJsonObject pong{{QStringLiteral("type"), QStringLiteral("pong")},
                               {QStringLiteral("id"), message.value(QStringLiteral("id"))}};
        if (hold > 0)
            QTimer::singleShot(hold, this, [this, pong] { send(pong); });
        else
            send(pong);
    } else if (type == QLatin1String("pong")) {
        const double heard_at = local_ms();
        const int id = message.value(QStringLiteral("id")).toInt();
        if (!ping_sent_.contains(id)) return;
        const double sent = ping_sent_.take(id);
        const double rtt = heard_at - sent;
        if (!best_rtt_ || rtt < *best_rtt_) {
            best_rtt_ = rtt;
            offset_ = message.value(QStringLiteral("s")).toDouble() - (sent + heard_at) / 2;
        }
        ++pongs;
    }
}

void FakePhone::send_raw(const std::string& text)
{
    later([this, text] {
        if (!closed) client->send_text(text);
    });
}

void FakePhone::send(const QJsonObject& message)
{
    send_raw(QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString());
}

void FakePhone::answer(int question, const QString& text)
{
    send({{QStringLiteral("type"), QStringLiteral("answer")},
          {QStringLiteral("q"), question},
          {QStringLiteral("text"), text}});
}

void FakePhone::choose(int question, int option)
{
    send({{QStringLiteral("type"), QStringLiteral("answer")},
          {QStringLiteral("q"), question},
          {QStringLiteral("option"), option}});
}

void FakePhone::stake(double amount)
{
    send({{QStringLiteral("type"), QStringLiteral("stake")}, {QStringLiteral("amount"), amount}});
}

bool FakePhone::joined(int ms)
{
    (void)QTest::qWaitFor([this] { return !hello.isEmpty() || closed; }, ms);
    return !hello.isEmpty() && !closed;
}

bool FakePhone::gone(int ms)
{
    return QTest::qWaitFor([this] { return closed; }, ms);
}

bool FakePhone::sync(int exchanges)
{
    for (int i = 0; i < exchanges; ++i) {
        const int before = pongs;
        ping_sent_[++ping_id_] = local_ms();
        send({{QStringLiteral("type"), QStringLiteral("ping")}, {QStringLiteral("id"), ping_id_}});
        if (!QTest::qWaitFor([&] { return pongs > before || closed; }, 5000) || pongs == before)
            return false;
    }
    return offset_.has_value();
}

void FakePhone::press(double head_start_ms)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("press")}};
    if (offset_) message[QStringLiteral("at")] = local_ms() + *offset_ - head_start_ms;
    send(message);
}
