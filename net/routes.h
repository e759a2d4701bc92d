// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/answer.h"
#include "net/stream.h"

#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The values of a request's query by name: the first of each, cut to 64 characters.
class Query {
public:
    explicit Query(std::string_view query)
        : query_(query)
    {
    }
    std::string_view operator[](std::string_view name) const;

private:
    std::string_view query_;
};

using Request = boost::beast::http::request<boost::beast::http::empty_body>;

// What follows the path's '?', or nothing.
std::string_view query_of(const Request& request);

// A WebSocket upgrade whose Host, Origin and form the server has checked, for its route's owner
// to accept or refuse, with the socket it came on.
struct Upgrade {
    Stream stream;
    Request request;
    std::string address;
};

// One path the server serves: a page from memory, or a WebSocket. It belongs to a section of the
// site (the phones', the browser screen's), which is served or not as a whole, or to none, and is
// then always served.
struct Route {
    std::string path;
    int section = -1;

    // A page: its body, shared by every request, and its headers. "{host}" in the policy stands
    // for the Host the request named.
    std::shared_ptr<const std::string> body;
    std::string type;
    std::string csp = "default-src 'none'";
    std::string cache = "no-store";
    // When set, the page is served only to a query this admits; any other is given `refused`.
    std::function<bool(const Query&)> admits;
    Answer refused;

    // A WebSocket: an upgrade is taken only with one of these in its query, then handed over on
    // the network's thread.
    std::vector<std::string> credentials;
    std::function<void(Upgrade&&)> accept;

    bool is_socket() const { return static_cast<bool>(accept); }
};

// A part of the site served or not as a whole, with what it says when it is not, or when it was
// asked for by another Host or Origin than its links'.
struct Section {
    Answer wrong_host;
    Answer off;
    bool open = false;
};

// Which path goes to whom. The network's thread's once the server runs.
class Routes {
public:
    int add_section(Section section);
    // Adds the route, or puts it in place of the one on its path.
    void set(Route route);
    void remove(const std::string& path);
    const Route* find(std::string_view path) const;
    void open(int section, bool open);
    // The section of none is always open.
    bool is_open(int section) const;
    // What the route's section says; for a route of none, `fallback`.
    const Answer& wrong_host(int section, const Answer& fallback) const;
    const Answer& off(int section) const;

private:
    std::vector<Section> sections_;
    std::map<std::string, Route, std::less<>> routes_;
};

// The Hosts the server answers to, each with the Origin of its pages. The links' own is taken from
// anyone; loopback's names only from this computer itself, so that the operator can try a link
// before the hall arrives and nobody else can get in by naming loopback.
class Doors {
public:
    Doors() = default;
    Doors(const std::string& link_host, unsigned short port);
    // The Host the request came by, as a page of it names itself; empty when it is none of them.
    std::string host_for(std::string_view host, bool loopback_peer) const;
    bool origin_allowed(std::string_view origin, bool loopback_peer) const;

private:
    struct Door {
        std::string host;
        std::string origin;
        bool loopback_only = false;
    };
    std::vector<Door> doors_;
};
