// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/hall_port.h"

#include <algorithm>

namespace {

// A browser asks for the icon at most once a page; it may keep it for a day.
const char* const ICON_CACHE = "max-age=86400";

} // namespace

HallPort::HallPort() = default;

// Every part has gone before it.
HallPort::~HallPort() = default;

void HallPort::add(Service& service)
{
    // Only the pointer is kept, so a part must be removed before it is destroyed. One added while
    // a server runs is attached to the next server, not to this one.
    services_.push_back(&service);
}

void HallPort::remove(Service& service)
{
    // Stopped while the part is still listed, so that it gets its detach like the others.
    unserve();
    std::erase(services_, &service);
    open_.clear();
}

bool HallPort::is_open(const Service& service) const
{
    return std::find(open_.begin(), open_.end(), &service) != open_.end();
}

HallPort::Outcome HallPort::open(Service& service, std::uint16_t port, bool may_move_others)
{
    error_text_.clear();
    // A copy, so that a moved() that comes back into open or close cannot upset the loop at the
    // end.
    std::vector<Service*> others;
    for (Service* other : open_)
        if (other != &service) others.push_back(other);
    if (!is_open(service)) open_.push_back(&service);
    // With the server on 8080, a request for 0 or 8080 joins it; one for 9000 is a move.
    const bool moves = server_ && port != 0 && port != server_->port();
    if (server_ && !moves) return Outcome::Started;
    if (moves && !may_move_others && !others.empty()) return Outcome::Started;
    unserve();
    const Outcome outcome = serve(port);
    // The old server is already gone, so a failure leaves nobody served. The list is emptied
    // before the others are told, so that is_open agrees with moved(false).
    if (outcome != Outcome::Started) open_.clear();
    for (Service* other : others)
        other->moved(outcome == Outcome::Started);
    return outcome;
}

void HallPort::close(Service& service)
{
    std::erase(open_, &service);
    if (open_.empty()) unserve();
}

HallPort::Outcome HallPort::serve(std::uint16_t port)
{
    auto server = std::make_unique<HallServer>(
        limits_, answers_ ? answers_() : HallServer::Answers{}, loopback_peer_);
    std::string error;
    bool in_use = false;
    if (!server->listen(listen_address_.toStdString(), port, link_host_.toStdString(), error,
                        in_use)) {
        error_text_ = QString::fromStdString(error);
        return in_use ? Outcome::PortInUse : Outcome::Failed;
    }
    if (icon_ && !icon_->empty()) {
        Route icon;
        icon.path = "/favicon.ico";
        icon.body = icon_;
        icon.type = "image/png";
        icon.cache = ICON_CACHE;
        server->routes().set(std::move(icon));
    }
    for (Service* service : services_) {
        // The server has no thread yet, so a part may set its routes directly. If one lacks a
        // page, all are detached, even those whose attach was not reached.
        const QString missing = service->attach(*server);
        if (missing.isEmpty()) continue;
        error_text_ = missing;
        server.reset();
        for (Service* attached : services_)
            attached->detach();
        return Outcome::NoPage;
    }
    server->run();
    server_ = std::move(server);
    return Outcome::Started;
}

// Every connection goes with the server: what each part shows of them goes too.
void HallPort::unserve()
{
    if (!server_) return;
    // This waits for the network's thread to end, so no handler of it runs while the parts detach.
    server_.reset();
    for (Service* service : services_)
        service->detach();
}
