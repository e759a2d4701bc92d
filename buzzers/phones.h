// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWebSocketProtocol>

#include <chrono>
#include <memory>

class BuzzerCheck;
class BuzzerDesk;
class QHttpServer;
class QHttpServerResponse;
class QJsonObject;
class QWebSocket;
class QWebSocketServer;
class Quiz;
class PhoneGate;

// Phones as buzzers over the hall's network. While started, one port serves a single page (the
// buzzer, from the assets) on "/" and takes the page's WebSocket on "/buzz"; nothing else is
// served. Each team's link carries a random token; a phone joins its team with it, sees the
// buzzer's state pushed at every buzz and reset, and sends its presses with the time they were
// made, on this program's clock as the page estimates it. The presses go through the press
// order, which gives the race to the first finger.
class PhoneBuzzers final : public QObject {
    Q_OBJECT

public:
    // What one phone, or anyone on the hall's network, may cost the program.
    struct Limits {
        int max_message_bytes = 512;
        // More in one second are dropped; more than twice as many, and the phone is cut off.
        int max_messages_per_second = 20;
        // Every connection at once: phones, pages being fetched and requests still arriving.
        int max_connections = 64;
        // A phone that says nothing for this long is gone (the page pings every few seconds).
        std::chrono::milliseconds idle_timeout{30000};
        // A request must arrive whole within this time, and a page fetch is done within the next.
        std::chrono::milliseconds request_timeout{5000};
        std::chrono::milliseconds page_connection_lifetime{10000};
    };

    enum class Outcome { Started, PortInUse, NoPage, Failed };

    PhoneBuzzers(Quiz& quiz, BuzzerDesk& desk, QObject* parent = nullptr);
    ~PhoneBuzzers() override;

    static constexpr quint16 DEFAULT_PORT = 8765;
    static constexpr std::chrono::milliseconds WINDOW{40};
    // How long a race stays open while phones are joined (WINDOW unless a test widens it).
    void set_race_window(std::chrono::milliseconds window);

    // All interfaces unless told otherwise: phones reach the program over the hall's network.
    void set_listen_address(const QHostAddress& address) { listen_address_ = address; }
    // While the check runs, a phone's press lights its team's tile and buzzes nobody.
    void set_check(BuzzerCheck* check) { check_ = check; }
    // The host the links name; by default this computer's address on the hall's network.
    void set_link_host(const QString& host) { link_host_ = host; }
    void set_limits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }

    // Port 0 takes any free port.
    Outcome start(quint16 port);
    // Why the last start failed, for the operator.
    QString error_text() const { return error_text_; }
    // Drops every connection and stops listening.
    void stop();
    bool running() const { return http_ != nullptr; }
    quint16 port() const { return port_; }
    QString link_host() const { return link_host_; }

    // New tokens for every team; the phones on the old links are cut off.
    void new_links();
    QString token(int team) const { return tokens_.value(team); }
    QString link(int team) const;

    int phone_count() const { return static_cast<int>(phones_.size()); }
    int phone_count(int team) const;
    int open_connections() const;

    // Everything that reached the service, counted by what became of it.
    struct Counts {
        int presses = 0;          // handed to the buzzer desk
        int refused_joins = 0;    // a socket without a valid token
        int refused_presses = 0;  // a press with a token not its phone's
        int malformed = 0;        // not a message this service knows, or binary
        int dropped = 0;          // over the rate
        int cut_off = 0;          // phones cut off for flooding
        int idle_closed = 0;      // phones closed for saying nothing
        int refused_requests = 0; // connections over the limit, or requests not served
    };
    const Counts& counts() const { return counts_; }

    // The address of this computer on the hall's network, for the links; loopback without one.
    static QString hall_address();
    // A fresh token: 128 bits from the system's random source, in URL-safe base64.
    static QString make_token();

signals:
    void runningChanged(bool running);
    void linksChanged();
    void phonesChanged();

private:
    struct Phone {
        QWebSocket* socket = nullptr;
        int team = -1;
        std::chrono::steady_clock::time_point last_heard;
        std::chrono::steady_clock::time_point second_began;
        int in_this_second = 0;
        bool closing = false;
        std::chrono::steady_clock::time_point closing_since;
    };

    void join(QWebSocket* socket);
    void heard(QWebSocket* socket, const QString& text);
    void heard_binary(QWebSocket* socket);
    bool within_rate(Phone& phone);
    void handle_press(Phone& phone, const QJsonObject& message);
    void leave(QWebSocket* socket);
    void close_phone(Phone& phone, QWebSocketProtocol::CloseCode code, const QString& reason);
    void sweep();
    void push_state();
    void send(const Phone& phone, const QJsonObject& message);
    QString state_for(int team) const;
    QHttpServerResponse page_response() const;
    double server_ms(std::chrono::steady_clock::time_point at) const;

    Quiz& quiz_;
    BuzzerDesk& desk_;
    BuzzerCheck* check_ = nullptr;
    Limits limits_;
    std::chrono::milliseconds race_window_ = WINDOW;
    QHostAddress listen_address_ = QHostAddress::Any;
    QString link_host_;
    QStringList tokens_;
    QByteArray page_;
    QString error_text_;
    quint16 port_ = 0;
    // The page's clock is set against this moment: milliseconds since it are the program's time
    // on the wire.
    const std::chrono::steady_clock::time_point epoch_;
    QHttpServer* http_ = nullptr; // owns the gate
    PhoneGate* gate_ = nullptr;
    std::unique_ptr<QWebSocketServer> sockets_;
    QHash<QWebSocket*, Phone> phones_;
    QTimer sweeper_;
    Counts counts_;
};
