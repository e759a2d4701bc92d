// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

// One TCP connection to the phone server on loopback, made of plain sockets so that it can send
// whatever a browser never would: half-sent heads, unmasked or empty frames, floods. It binds its
// source address before it connects (any of 127.0.0.0/8), so that many clients can come from many
// addresses. Every wait is bounded and runs `pump` meanwhile (the tests' event loop).
class RawClient {
public:
    enum Opcode : int { CONTINUATION = 0, TEXT = 1, BINARY = 2, CLOSE = 8, PING = 9, PONG = 10 };
    struct Frame {
        int opcode = -1;
        bool fin = true;
        std::string payload;
    };

    RawClient(std::uint16_t port, const std::string& source = {});
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0 && connected_; }
    int fd() const { return fd_; }
    // False once the server has stopped taking bytes (closed, or not reading and its buffers
    // full within the time).
    bool send(std::string_view bytes, int ms = 2000);
    // What the server sent until it closed the connection, or the time ran out.
    std::string until_closed(int ms = 5000);
    bool closed(int ms = 5000);
    // An HTTP answer's head and what came with it, once a blank line has arrived.
    std::string head(int ms = 5000);

    // An upgrade as the page sends it, for the socket's route (the phones' by default) with this
    // query.
    static std::string upgrade_request(std::uint16_t port, const std::string& query,
                                       const std::string& host = "127.0.0.1",
                                       const std::string& origin = {},
                                       const std::string& path = "/buzz");
    // Sends the upgrade and reads the answer's head: true for 101.
    bool open_socket(const std::string& query, const std::string& host = "127.0.0.1",
                     const std::string& origin = {}, const std::string& path = "/buzz");

    // A frame as a client sends it: masked unless told, whole unless told.
    static std::string frame(int opcode, std::string_view payload, bool fin = true,
                             bool masked = true);
    bool send_frame(int opcode, std::string_view payload, bool fin = true, bool masked = true);
    bool send_text(std::string_view text) { return send_frame(TEXT, text); }
    // The next frame within the time; none once closed.
    std::optional<Frame> read_frame(int ms = 5000);
    // The next text, answering the server's pings as the page does; none once closed.
    std::optional<QJsonObject> read_message(int ms = 5000);
    // The close code the server sent, once it sent one.
    int close_code() const { return close_code_; }

    // Reads what has arrived without waiting; false once the connection is closed.
    bool read_available();
    std::string& received() { return in_; }

    // Run while a wait goes on, on the thread that set it (the tests' event loop) alone.
    static std::function<void()> pump;
    // For a flood: how many bytes the server refused to take when a send gave up.
    std::size_t unsent() const { return unsent_; }

private:
    bool wait(short events, int ms);
    std::optional<Frame> take_frame();

    int fd_ = -1;
    bool connected_ = false;
    bool eof_ = false;
    std::uint16_t port_ = 0;
    std::string in_;
    int close_code_ = -1;
    std::size_t unsent_ = 0;
};

// A phone as the page behaves, on a RawClient: it joins with its team's token (or its device key),
// keeps the key the server gives, answers the server's pings, sets its clock against the server's
// with pings of its own, and sends its presses with the time they were made. Its clock may be off
// by any amount and its link slow: everything it sends, and everything it hears, is held back by
// its delay. It hears and answers on a thread of its own, at once, as a phone does, however
// seldom the test's event loop runs: the server times each phone's trips, and a pong that waited
// for the test would make a fast phone look slow. What it heard is read through its accessors.
class FakePhone final : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    FakePhone(std::uint16_t port, const QString& token, const std::string& source = {},
              double clock_off_ms = 0, int delay_ms = 0);
    ~FakePhone() override;

    // Opens anew with the key it holds, if any.
    void open();
    // Closes its socket, as a closed tab or a dropped Wi-Fi does; open() comes back.
    void leave();
    bool joined(int ms = 5000);
    bool gone(int ms = 5000);
    bool sync(int exchanges = 5);
    // A press made now, with its claimed time on the server's clock; head_start_ms moves the
    // claim earlier than the truth, as a forger would.
    void press(double head_start_ms = 0);
    // A press made at `when` (now, if that has passed), by the phone's own thread: a lead over
    // another press is kept however late the test's event loop runs.
    void press_at(Clock::time_point when, double head_start_ms = 0);
    void send(const QJsonObject& message);
    void send_raw(const std::string& text);
    // Bytes as they are (frames of any kind, whole or not), sent now in one piece: nothing the
    // phone sends of its own comes between them.
    bool send_bytes(const std::string& bytes);
    // What the page sends in an answer round: its team's answer to the question it shows (q),
    // an option, a stake.
    void answer(int question, const QString& text);
    void choose(int question, int option);
    void stake(double amount);
    // "Siapa Anda?": the player at a place of the team's roster holds the phone; team (from 1),
    // when given, is put in the message as a forger would.
    void choose_player(int position, std::optional<int> team = std::nullopt);
    // The team's players and the place of the one holding it, as last sent; empty before.
    QJsonObject players() const;
    QStringList player_names() const;
    int chosen() const { return players().value(QStringLiteral("chosen")).toInt(-2); }
    // The last of each the server sent, as the page shows it: the round's question, its team's
    // answer and its team's stake; and every refusal of what it sent, in order.
    QJsonObject round() const;
    QJsonObject team_answer() const;
    QJsonObject team_stake() const;
    QList<QJsonObject> refusals() const;
    // Forgets its team's answer and the refusals heard so far.
    void forget_answers();
    QString answer_text() const { return team_answer().value(QStringLiteral("text")).toString(); }
    double local_ms() const;

    QString state() const;
    QStringList states() const;
    QJsonObject hello() const;
    QString key() const;
    // The key it comes back with at its next open().
    void set_key(const QString& key);
    int pongs() const { return pongs_; }
    int pings_answered() const { return pings_answered_; }
    bool closed() const { return closed_; }
    int close_code() const { return close_code_; }
    // Whether it answers the server's pings.
    void set_answers_pings(bool answers) { answers_pings_ = answers; }
    // How much longer than its delay it holds its answer to the server's n-th ping (from 0): a
    // phone that fakes its round trip. None: it answers at once.
    void set_hold_pong(std::function<int(int n)> hold);

    // Read at open().
    QString token;

private:
    using Action = std::function<void()>;
    void run();
    void stop();
    void readable();
    void heard(const QJsonObject& message);
    // On the phone's thread, at `when`; in the order given for the same time.
    void at(Clock::time_point when, Action what);
    // After its delay: on the calling thread at once when it has none.
    void later(Action what);
    void send_now(const std::string& text);

    std::uint16_t port_;
    std::string source_;
    double clock_off_ms_;
    int delay_ms_;
    std::unique_ptr<RawClient> client_;

    mutable std::mutex mutex_;
    std::multimap<Clock::time_point, Action> due_;
    QString key_;
    QJsonObject hello_;
    QStringList states_;
    QJsonObject round_;
    QJsonObject team_answer_;
    QJsonObject team_stake_;
    QJsonObject players_;
    QList<QJsonObject> refusals_;
    std::function<int(int)> hold_pong_;
    QHash<int, double> ping_sent_;
    std::optional<double> best_rtt_;
    std::optional<double> offset_;
    int ping_id_ = 0;
    // Held by whoever writes to the socket, for as long as a message or a burst takes.
    std::mutex sending_;

    std::atomic<int> pongs_{0};
    std::atomic<int> pings_answered_{0};
    std::atomic<bool> closed_{false};
    std::atomic<int> close_code_{-1};
    std::atomic<bool> answers_pings_{true};
    std::atomic<bool> stopping_{false};
    bool head_done_ = false;
    int wake_fd_ = -1;
    std::thread thread_;
};
