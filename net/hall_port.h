// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/counts.h"
#include "net/hall_server.h"
#include "net/limits.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The hall's one port as the event loop sees it, for every part of the program that serves there
// (the phones, the browser screen): a HallServer on it, up while any of them is on. A part that
// starts on another port moves the server, and the others with it, when it may or is alone on it;
// one that may not joins it where it is. Every new server is given every part's routes, on or off:
// a part that is off says so on its routes. Only the event loop calls it; it talks to the server's
// thread only by posting.
class HallPort {
public:
    enum class Outcome { Started, PortInUse, NoPage, Failed };

    class Service {
    public:
        virtual ~Service() = default;
        // Its routes and whatever serves them, put on a new server before it runs; the name of
        // a page it could not find, or nothing.
        virtual QString attach(HallServer& server) = 0;
        // The server it was put on is gone, and every connection with it.
        virtual void detach() = 0;
        // Another part moved the server while this one was on: it is served on the new port,
        // or, when the move failed, no more.
        virtual void moved(bool served) = 0;
    };

    HallPort();
    ~HallPort();
    HallPort(const HallPort&) = delete;
    HallPort& operator=(const HallPort&) = delete;

    void add(Service& service);
    // Stops the server, if it runs: the program is ending.
    void remove(Service& service);

    // All interfaces unless told otherwise: the hall reaches the program over its network.
    void set_listen_address(const QString& address) { listen_address_ = address; }
    // The host the links name: with the port, the only Host and Origin taken from the hall.
    void set_link_host(const QString& host) { link_host_ = host; }
    const QString& link_host() const { return link_host_; }
    // Which peers count as this computer, from the next start on; by default loopback's.
    void set_loopback_peer(HallServer::LoopbackPeer is_this_computer)
    {
        loopback_peer_ = std::move(is_this_computer);
    }
    // From the next start on.
    void set_limits(const NetLimits& limits) { limits_ = limits; }
    const NetLimits& limits() const { return limits_; }
    // Made at every start, so that they are in the program's language then.
    void set_answers(std::function<HallServer::Answers()> make) { answers_ = std::move(make); }
    // The program's icon (a PNG), served at /favicon.ico to every page.
    void set_icon(std::string png) { icon_ = std::make_shared<const std::string>(std::move(png)); }

    // Port 0 takes any free port, or the one the server is on.
    Outcome open(Service& service, std::uint16_t port, bool may_move_others);
    void close(Service& service);
    bool is_open(const Service& service) const;
    bool serving() const { return server_ != nullptr; }
    std::uint16_t port() const { return server_ ? server_->port() : 0; }
    // Why the last open failed.
    const QString& error_text() const { return error_text_; }
    // Null while nothing is served.
    HallServer* server() const { return server_.get(); }
    Counts counts() const { return server_ ? server_->counts() : Counts{}; }

private:
    Outcome serve(std::uint16_t port);
    void unserve();

    std::vector<Service*> services_;
    std::vector<Service*> open_;
    QString listen_address_ = QStringLiteral("0.0.0.0");
    QString link_host_ = QStringLiteral("127.0.0.1");
    HallServer::LoopbackPeer loopback_peer_;
    NetLimits limits_;
    std::function<HallServer::Answers()> answers_;
    std::shared_ptr<const std::string> icon_;
    QString error_text_;
    std::unique_ptr<HallServer> server_;
};
