// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/raw_client.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

using SteadyClock = std::chrono::steady_clock;

// Plays the phones of a quiz over real sockets. RawClient is the lower half: it connects, sends
// bytes, gathers what arrives in one buffer and cuts heads and frames from its front. FakePhone
// puts a thread on top that reads the socket and runs timed actions, while the test's thread asks
// for its state under a mutex. While a RawClient waits, pump is run in between, so that other work
// on the calling thread can go on; the phone's thread never pumps.
std::function<void()> RawClient::pump;

namespace {

constexpr int SLICE_MS = 5;

// Kept per thread, so a phone's thread can forbid pumping for itself while the test's thread still
// pumps.
thread_local bool no_pump_here = false;

double now_ms()
{
    return std::chrono::duration<double, std::milli>(SteadyClock::now().time_since_epoch()).count();
}

// No pumping meanwhile: on a phone's own thread, or while its socket is held.
struct NoPump {
    NoPump()
        : was(std::exchange(no_pump_here, true))
    {
    }
    // Puts back the earlier value rather than false, so nested holders, or one on a phone's
    // thread, do not switch pumping on too soon.
    ~NoPump() { no_pump_here = was; }
    bool was;
};

} // namespace

RawClient::RawClient(std::uint16_t port, const std::string& source)
    : port_(port)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    // Small frames leave at once instead of being held back to be joined with later ones.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // The port stays 0, so the system picks one; only the address that the server sees is chosen
    // here.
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
    // The socket does not block, so connect normally ends later: writable means it is decided, and
    // SO_ERROR tells whether it worked.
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

// True also when the socket has failed or hung up, since poll reports those unasked; the send or
// recv that follows then finds out. False at the deadline or when poll itself fails.
bool RawClient::wait(short events, int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        pollfd p{fd_, events, 0};
        const bool pumps = pump && !no_pump_here;
        const int left = static_cast<int>(std::max<std::int64_t>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now())
                   .count()));
        // With a pump the wait is cut into slices of at most 5 ms, so the pump runs between them;
        // without one it is a single poll for all the time left.
        const int ready = ::poll(&p, 1, pumps ? std::min(SLICE_MS, left) : left);
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
        if (SteadyClock::now() >= until) return false;
        if (pumps) pump();
    }
}

// The time is for each wait on a full socket, not for the whole call, so a slow but moving reader
// does not make it fail. On failure unsent_ holds how many bytes were left.
bool RawClient::send(std::string_view bytes, int ms)
{
    unsent_ = 0;
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a connection the server has closed would end the test
        // program with SIGPIPE.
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

// Empties the socket into in_ without waiting. False means the connection has ended, but bytes
// that came before the end are in the buffer all the same, so callers look there once more.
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

// Returns everything gathered so far and leaves it in the buffer; running out of time looks the
// same here, which is why closed asks eof_ instead.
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
    // Searched again after the loop, because the head may have come together with the end of the
    // connection.
    const std::size_t end = in_.find("\r\n\r\n");
    if (end == std::string::npos) return {};
    std::string head = in_.substr(0, end + 4);
    // Only the head is taken out; frames that came right behind it stay for take_frame.
    in_.erase(0, end + 4);
    return head;
}

// Without an origin the request names the host and port it is sent to, as a page from that same
// server would. An origin given replaces it, so a test can pose as a page from elsewhere.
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
    // Finding the text at position 0 means the reply starts with it; a timeout gives an empty head
    // and so false.
    return head().rfind("HTTP/1.1 101", 0) == 0;
}

// Builds one WebSocket frame. A masked, final text of 5 bytes becomes 0x81, 0x85, four mask bytes
// and the five bytes mixed with them, 11 in all. Clearing fin or masked lets a test send a
// fragment, or a frame that the protocol does not allow a client.
std::string RawClient::frame(int opcode, std::string_view payload, bool fin, bool masked)
{
    std::string out;
    out.push_back(static_cast<char>((fin ? 0x80 : 0) | (opcode & 0x0f)));
    const char mask_bit = masked ? static_cast<char>(0x80) : 0;
    if (payload.size() < 126) {
        out.push_back(static_cast<char>(mask_bit | static_cast<char>(payload.size())));
    } else if (payload.size() <= 0xffff) {
        // From 126 bytes on, the length moves to two bytes, high byte first: 300 masked is 0xFE,
        // 0x01, 0x2C. Above 65535 it takes eight.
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

// Takes the first frame out of the buffer once all of it is there; until then the buffer is left
// as it is, so the next read can complete it. The payload is used as it came, since a server's
// frames are not masked.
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
    // The code is the first two bytes, high byte first: 0x03 0xE8 is 1000. A close frame without
    // them leaves close_code_ as it was.
    if (frame.opcode == CLOSE && frame.payload.size() >= 2)
        close_code_ = static_cast<unsigned char>(frame.payload[0]) << 8 |
                      static_cast<unsigned char>(frame.payload[1]);
    return frame;
}

// Looks in the buffer before the socket, since one read can bring several frames. With 0 ms it
// takes what is already there and never waits.
std::optional<RawClient::Frame> RawClient::read_frame(int ms)
{
    const auto until = SteadyClock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (auto frame = take_frame()) return frame;
        // The last frame can arrive together with the end of the connection, so it is still handed
        // out.
        if (!read_available()) return take_frame();
        if (auto frame = take_frame()) return frame;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - SteadyClock::now());
        if (left.count() <= 0 || !wait(POLLIN, static_cast<int>(left.count()))) return std::nullopt;
    }
}

// Gives the next message that is not a ping. Pings are answered on the way with their own id, and
// frames other than text are passed over, all within one deadline. A close frame or a timeout
// gives nothing.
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
    stop();
}

// Ends the phone's thread, if one runs, and forgets its timed actions, so that none left from one
// connection fires on the next. It joins the thread, so it must not be called from it.
void FakePhone::stop()
{
    if (thread_.joinable()) {
        stopping_ = true;
        const std::uint64_t one = 1;
        (void)::write(wake_fd_, &one, sizeof one);
        thread_.join();
    }
    // Closed only after the join, as the thread polls this descriptor until it ends.
    if (wake_fd_ >= 0) ::close(std::exchange(wake_fd_, -1));
    stopping_ = false;
    const std::lock_guard lock(mutex_);
    due_.clear();
}

// Connects, or connects again. The thread is stopped first because it uses the client replaced
// here. The hello and the pings under way are forgotten, but the key, the list of states and the
// clock offset stay.
void FakePhone::open()
{
    stop();
    closed_ = false;
    close_code_ = -1;
    head_done_ = false;
    {
        const std::lock_guard lock(mutex_);
        hello_ = {};
        ping_sent_.clear();
    }
    client_ = std::make_unique<RawClient>(port_, source_);
    std::string query = "t=" + token.toStdString();
    const QString held = key();
    // A phone that was given a key in an earlier hello shows it again, so the query becomes
    // t=...&k=...; the first time only the token is sent.
    if (!held.isEmpty()) query += "&k=" + held.toStdString();
    if (!client_->connected() || !client_->send(RawClient::upgrade_request(port_, query))) {
        closed_ = true;
        return;
    }
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Started once the request is out: the reply's head is read on the new thread, by readable.
    thread_ = std::thread([this] { run(); });
}

// Drops the connection by closing the socket, with no close frame sent first.
void FakePhone::leave()
{
    stop();
    client_.reset();
    closed_ = true;
}

// The phone's thread: runs what is due, then sleeps until the next action, a byte from the server
// or a wake-up through the eventfd.
void FakePhone::run()
{
    no_pump_here = true;
    for (;;) {
        int timeout = -1;
        {
            std::unique_lock lock(mutex_);
            while (!due_.empty() && due_.begin()->first <= Clock::now()) {
                Action what = std::move(due_.begin()->second);
                due_.erase(due_.begin());
                // Let go while the action runs, since actions such as heard take the same mutex
                // themselves.
                lock.unlock();
                what();
                lock.lock();
            }
            // Rounded up to whole milliseconds: rounding down would make the wait 0 just before an
            // action is due, and the loop would spin. With nothing due, -1 sleeps until woken.
            if (!due_.empty())
                timeout = static_cast<int>(
                    std::chrono::ceil<std::chrono::milliseconds>(due_.begin()->first - Clock::now())
                        .count());
        }
        if (stopping_) return;
        // poll passes over a descriptor of -1. A closed socket would otherwise count as readable
        // for ever, while timed actions must still be able to run.
        pollfd p[2] = {{wake_fd_, POLLIN, 0}, {closed_ ? -1 : client_->fd(), POLLIN, 0}};
        const int ready = ::poll(p, 2, timeout);
        if (ready < 0 && errno != EINTR) return;
        // Reading sets the eventfd back to zero; left unread, it would wake every later poll at
        // once.
        if (p[0].revents) {
            std::uint64_t count;
            (void)::read(wake_fd_, &count, sizeof count);
        }
        if (p[1].revents) readable();
    }
}

void FakePhone::at(Clock::time_point when, Action what)
{
    {
        const std::lock_guard lock(mutex_);
        due_.emplace(when, std::move(what));
    }
    // Wakes the thread so that it works out its sleep anew, as this action may be due before the
    // one it waits for. With no thread running the action is only stored, and the next open drops
    // it.
    const std::uint64_t one = 1;
    if (wake_fd_ >= 0) (void)::write(wake_fd_, &one, sizeof one);
}

// Stands for a slow network, both ways: with a delay of 40 ms a ping leaves 40 ms late and its
// pong is heard 40 ms late, so a round trip takes at least 80. Without a delay the action runs at
// once on the caller's thread.
void FakePhone::later(Action what)
{
    if (delay_ms_ > 0)
        at(Clock::now() + std::chrono::milliseconds(delay_ms_), std::move(what));
    else
        what();
}

void FakePhone::readable()
{
    const bool open = client_->read_available();
    std::string& in = client_->received();
    // Until the whole head has come, nothing is read as frames. A reply other than 101 counts as
    // closed.
    if (!head_done_) {
        const std::size_t end = in.find("\r\n\r\n");
        if (end == std::string::npos) {
            if (!open) closed_ = true;
            return;
        }
        const bool upgraded = in.rfind("HTTP/1.1 101", 0) == 0;
        in.erase(0, end + 4);
        head_done_ = true;
        if (!upgraded) {
            closed_ = true;
            return;
        }
    }
    while (auto frame = client_->read_frame(0)) {
        if (frame->opcode == RawClient::CLOSE) {
            close_code_ = client_->close_code();
            closed_ = true;
            return;
        }
        if (frame->opcode != RawClient::TEXT) continue;
        const QJsonObject message =
            QJsonDocument::fromJson(QByteArray::fromStdString(frame->payload)).object();
        later([this, message] { heard(message); });
    }
    // Set after the frames are read, so messages that came just before the end are still passed
    // on.
    if (!open) closed_ = true;
}

double FakePhone::local_ms() const
{
    return now_ms() + clock_off_ms_;
}

QString FakePhone::state() const
{
    const std::lock_guard lock(mutex_);
    return states_.isEmpty() ? QString() : states_.last();
}

QStringList FakePhone::states() const
{
    const std::lock_guard lock(mutex_);
    return states_;
}

QJsonObject FakePhone::hello() const
{
    const std::lock_guard lock(mutex_);
    return hello_;
}

QString FakePhone::key() const
{
    const std::lock_guard lock(mutex_);
    return key_;
}

void FakePhone::set_key(const QString& key)
{
    const std::lock_guard lock(mutex_);
    key_ = key;
}

void FakePhone::set_hold_pong(std::function<int(int n)> hold)
{
    const std::lock_guard lock(mutex_);
    hold_pong_ = std::move(hold);
}

// Keeps the newest message of each kind for the test to read, while states and refusals pile up in
// order.
void FakePhone::heard(const QJsonObject& message)
{
    // Stamped before the mutex is taken, so waiting for it does not lengthen the measured round
    // trip.
    const double heard_at = local_ms();
    const QString type = message.value(QStringLiteral("type")).toString();
    std::unique_lock lock(mutex_);
    if (type == QLatin1String("hello")) {
        hello_ = message;
        key_ = message.value(QStringLiteral("key")).toString();
        states_ << message.value(QStringLiteral("state")).toString();
    } else if (type == QLatin1String("state")) {
        states_ << message.value(QStringLiteral("state")).toString();
    } else if (type == QLatin1String("round")) {
        round_ = message;
    } else if (type == QLatin1String("answer")) {
        team_answer_ = message;
    } else if (type == QLatin1String("stake")) {
        team_stake_ = message;
    } else if (type == QLatin1String("players")) {
        players_ = message;
    } else if (type == QLatin1String("refused")) {
        refusals_ << message;
    } else if (type == QLatin1String("ping")) {
        if (!answers_pings_) return;
        // The function is given how many pings were answered before, 0 for the first, and returns
        // how many milliseconds to hold this pong.
        const int hold = hold_pong_ ? hold_pong_(pings_answered_) : 0;
        // Released before sending, because a delayed or held pong goes through at, which takes
        // this mutex.
        lock.unlock();
        const std::string pong =
            QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("pong")},
                                      {QStringLiteral("id"), message.value(QStringLiteral("id"))}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
        if (hold > 0)
            at(Clock::now() + std::chrono::milliseconds(hold), [this, pong] { send_raw(pong); });
        else
            send_raw(pong);
        ++pings_answered_;
    } else if (type == QLatin1String("pong")) {
        const int id = message.value(QStringLiteral("id")).toInt();
        // A pong whose ping is not on the list, such as one from before a new open, is not
        // counted.
        if (!ping_sent_.contains(id)) return;
        const double sent = ping_sent_.take(id);
        const double rtt = heard_at - sent;
        // The quickest exchange leaves the least room for error, so only a shorter round trip
        // replaces the offset. Sent at 1000 and heard at 1040 with "s" 5020, the midpoint is 1020
        // and the offset 4000.
        if (!best_rtt_ || rtt < *best_rtt_) {
            best_rtt_ = rtt;
            offset_ = message.value(QStringLiteral("s")).toDouble() - (sent + heard_at) / 2;
        }
        ++pongs_;
    }
}

void FakePhone::send_now(const std::string& text)
{
    if (closed_ || !client_) return;
    // A send can wait for a full socket while sending_ is held; a pump run then could send on this
    // phone again from the same thread and lock it twice.
    const NoPump quiet;
    const std::lock_guard lock(sending_);
    (void)client_->send_text(text);
}

void FakePhone::send_raw(const std::string& text)
{
    later([this, text] { send_now(text); });
}

void FakePhone::send(const QJsonObject& message)
{
    send_raw(QJsonDocument(message).toJson(QJsonDocument::Compact).toStdString());
}

// Sends bytes just as given, with no frame around them and without the phone's delay.
bool FakePhone::send_bytes(const std::string& bytes)
{
    if (!client_) return false;
    const NoPump quiet;
    const std::lock_guard lock(sending_);
    return client_->send(bytes);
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

void FakePhone::choose_player(int position, std::optional<int> team)
{
    QJsonObject message{{QStringLiteral("type"), QStringLiteral("player")},
                        {QStringLiteral("player"), position}};
    // With no team given the key is left out altogether, rather than sent as null.
    if (team) message.insert(QStringLiteral("team"), *team);
    send(message);
}

QJsonObject FakePhone::players() const
{
    const std::lock_guard lock(mutex_);
    return players_;
}

QStringList FakePhone::player_names() const
{
    QStringList names;
    for (const QJsonValue& name : players().value(QStringLiteral("players")).toArray())
        names << name.toString();
    return names;
}

QJsonObject FakePhone::round() const
{
    const std::lock_guard lock(mutex_);
    return round_;
}

QJsonObject FakePhone::team_answer() const
{
    const std::lock_guard lock(mutex_);
    return team_answer_;
}

QJsonObject FakePhone::team_stake() const
{
    const std::lock_guard lock(mutex_);
    return team_stake_;
}

// Called before a step whose answer or refusal is to be checked, so an older one is not taken for
// it. The stake, the round and the states are kept.
void FakePhone::forget_answers()
{
    const std::lock_guard lock(mutex_);
    team_answer_ = {};
    refusals_.clear();
}

QList<QJsonObject> FakePhone::refusals() const
{
    const std::lock_guard lock(mutex_);
    return refusals_;
}

// Waits for either outcome, so a refused phone gives false without using up the time. qWaitFor
// handles the test thread's events meanwhile.
bool FakePhone::joined(int ms)
{
    (void)QTest::qWaitFor([this] { return !hello().isEmpty() || closed_; }, ms);
    return !hello().isEmpty() && !closed_;
}

bool FakePhone::gone(int ms)
{
    return QTest::qWaitFor([this] { return closed_.load(); }, ms);
}

// Measures the clock offset with pings sent one at a time, each waiting for its pong. False when
// one goes unanswered for 5 s or the connection closes.
bool FakePhone::sync(int exchanges)
{
    for (int i = 0; i < exchanges; ++i) {
        const int before = pongs_;
        int id = 0;
        {
            const std::lock_guard lock(mutex_);
            id = ++ping_id_;
            // Noted before the ping leaves, as the pong can be heard on the phone's thread before
            // send returns.
            ping_sent_[id] = local_ms();
        }
        send({{QStringLiteral("type"), QStringLiteral("ping")}, {QStringLiteral("id"), id}});
        if (!QTest::qWaitFor([&] { return pongs_ > before || closed_; }, 5000) || pongs_ == before)
            return false;
    }
    const std::lock_guard lock(mutex_);
    return offset_.has_value();
}

void FakePhone::press(double head_start_ms)
{
    press_at(Clock::now(), head_start_ms);
}

void FakePhone::press_at(Clock::time_point when, double head_start_ms)
{
    // The page stamps the touch when it is made, and sends it after.
    auto make = [this, when, head_start_ms] {
        QJsonObject message{{QStringLiteral("type"), QStringLiteral("press")}};
        std::optional<double> offset;
        {
            const std::lock_guard lock(mutex_);
            offset = offset_;
        }
        // The action may run a little after `when`, so that lateness is taken off and the stamp
        // stays at the moment asked for.
        const double made =
            local_ms() - std::chrono::duration<double, std::milli>(Clock::now() - when).count();
        // Turned into the server's clock: made at 1020 with offset 4000 and a head start of 50,
        // "at" is 4970. Before a sync there is no offset, and the press goes without a time.
        if (offset) message[QStringLiteral("at")] = made + *offset - head_start_ms;
        send(message);
    };
    // A moment already past is sent at once, still stamped with that moment; a later one is made
    // on the phone's thread.
    if (when <= Clock::now())
        make();
    else
        at(when, make);
}
