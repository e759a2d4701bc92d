// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/visitor.h"

#include "net/hall_server.h"
#include "net/routes.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <algorithm>
#include <cctype>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// How long an answered connection is read and dropped before it is closed.
constexpr auto LINGER = 1s;

std::string_view view(beast::string_view text)
{
    return {text.data(), text.size()};
}

// The key a browser sends: 16 random bytes in base64.
bool is_socket_key(std::string_view key)
{
    if (key.size() != 24 || key.substr(22) != "==") return false;
    return std::all_of(key.begin(), key.begin() + 22,
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '/'; });
}

template <class Body> void strict(http::response<Body>& response, std::string_view csp)
{
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.set("Content-Security-Policy", beast::string_view(csp.data(), csp.size()));
}

std::string with_host(std::string csp, const std::string& host)
{
    for (std::size_t at; (at = csp.find("{host}")) != std::string::npos;)
        csp.replace(at, 6, host);
    return csp;
}

} // namespace

http::response<http::string_body> answer_of(const Answer& answer)
{
    http::response<http::string_body> response(static_cast<http::status>(answer.status), 11);
    response.set(http::field::content_type, "text/html; charset=utf-8");
    response.set(http::field::cache_control, "no-store");
    strict(response, answer.csp);
    response.body() = answer.page;
    response.keep_alive(false);
    response.prepare_payload();
    return response;
}

Visitor::Visitor(HallServer& server, Stream stream, bool loopback_peer)
    : server_(server)
    , stream_(std::move(stream))
    , loopback_(loopback_peer)
    , buffer_(server.limits().max_head_bytes + server.limits().max_message_bytes)
{
    // The parser's own limit is a little loose; the head's size is checked whole once read.
    parser_.header_limit(static_cast<std::uint32_t>(server.limits().max_head_bytes + 256));
    parser_.body_limit(server.limits().max_body_bytes);
}

void Visitor::begin()
{
    stream_.expires_after(server_.limits().head_timeout);
    http::async_read_header(
        stream_, buffer_, parser_,
        [self = shared_from_this()](const beast::error_code& error, std::size_t bytes) {
            self->head(error, bytes);
        });
}

void Visitor::cut()
{
    if (done_) return;
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
    finish();
}

bool Visitor::evictable(Clock::time_point now) const
{
    return !done_ && (!answering_ || lingering_ ||
                      stream_.rate_policy().stalled(now, server_.limits().stall));
}

void Visitor::head(const beast::error_code& error, std::size_t bytes)
{
    if (done_) return;
    const NetLimits& limits = server_.limits();
    const HallServer::Answers& answers = server_.answers();
    if (error == http::error::header_limit || (!error && bytes > limits.max_head_bytes)) {
        refuse(answers.too_large);
        return;
    }
    if (error == http::error::end_of_stream || error == asio::error::eof ||
        error == asio::error::operation_aborted || error == asio::error::connection_reset ||
        error == beast::error::timeout) {
        cut();
        return;
    }
    if (error) {
        refuse(answers.bad_request);
        return;
    }
    const Request& request = parser_.get();
    const std::string_view target = view(request.target());
    const std::string_view path = target.substr(0, target.find('?'));
    const Route* route = server_.routes().find(path);
    if (request.method() != http::verb::get || !route) {
        refuse(answers.no_page);
        return;
    }
    serve(*route, query_of(request));
}

void Visitor::serve(const Route& route, std::string_view query)
{
    const Request& request = parser_.get();
    const Routes& routes = server_.routes();
    const HallServer::Answers& answers = server_.answers();
    // Only the links' address, or loopback's from this computer: a page elsewhere that names
    // this one is refused.
    const std::string host = server_.doors().host_for(view(request[http::field::host]), loopback_);
    if (host.empty()) {
        refuse(routes.wrong_host(route.section, answers.wrong_host));
        return;
    }
    if (!routes.is_open(route.section)) {
        refuse(routes.off(route.section));
        return;
    }
    const bool upgrading = request.find(http::field::upgrade) != request.end();
    if (upgrading != route.is_socket()) {
        refuse(answers.no_page);
        return;
    }
    if (upgrading) {
        upgrade(route, query);
    } else if (route.admits && !route.admits(Query(query))) {
        refuse(route.refused);
    } else {
        page(route, host);
    }
}

void Visitor::upgrade(const Route& route, std::string_view query)
{
    const Request& request = parser_.get();
    const HallServer::Answers& answers = server_.answers();
    if (!server_.doors().origin_allowed(view(request[http::field::origin]), loopback_)) {
        refuse(server_.routes().wrong_host(route.section, answers.wrong_host));
        return;
    }
    const Query values(query);
    const bool credentials =
        std::any_of(route.credentials.begin(), route.credentials.end(),
                    [&](const std::string& name) { return !values[name].empty(); });
    // What Beast would turn away with a page of its own, and a little more: only what a browser
    // sends.
    if (!beast::websocket::is_upgrade(request) || request.version() != 11 ||
        request[http::field::sec_websocket_version] != "13" ||
        !is_socket_key(view(request[http::field::sec_websocket_key])) || !credentials) {
        refuse(answers.bad_request);
        return;
    }
    done_ = true;
    stream_.expires_never();
    const std::shared_ptr<Visitor> self = shared_from_this();
    std::string address = stream_.rate_policy().address();
    Upgrade handed{std::move(stream_), parser_.release(), std::move(address)};
    // Its place is given back now: its owner takes it into places of its own, or refuses it.
    finished_ = true;
    server_.visitor_done(*this);
    route.accept(std::move(handed));
}

void Visitor::page(const Route& route, const std::string& host)
{
    using Body = http::span_body<const char>;
    auto response = std::make_shared<http::response<Body>>(http::status::ok, 11);
    response->set(http::field::content_type, route.type);
    response->set(http::field::cache_control, route.cache);
    strict(*response, with_host(route.csp, host));
    response->body() = Body::value_type(route.body->data(), route.body->size());
    server_.tally().add(&Counts::pages);
    // Every request is sent the one copy: a hall of screens asks for a picture at one moment.
    send(std::move(response), route.body);
}

// The page made for it at the start: nothing of the request goes into it.
void Visitor::refuse(const Answer& answer)
{
    server_.tally().add(&Counts::refused_requests);
    send(std::make_shared<http::response<http::string_body>>(answer_of(answer)));
}

template <class Response>
void Visitor::send(std::shared_ptr<Response> response, std::shared_ptr<const void> keep)
{
    answering_ = true;
    stream_.expires_after(server_.limits().page_timeout);
    response->keep_alive(false);
    response->prepare_payload();
    http::async_write(stream_, *response,
                      [self = shared_from_this(), response,
                       keep = std::move(keep)](const beast::error_code& error, std::size_t) {
                          if (self->done_) return;
                          if (error) {
                              self->cut();
                              return;
                          }
                          beast::error_code ignored;
                          self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
                          self->lingering_ = true;
                          self->stream_.expires_after(LINGER);
                          self->drain();
                      });
}

// What the client still sends is read and dropped until it closes, for a moment: closing with
// it unread would reset the connection and could lose the answer on its way.
void Visitor::drain()
{
    stream_.async_read_some(asio::buffer(sink_), [self = shared_from_this()](
                                                     const beast::error_code& error, std::size_t) {
        if (self->done_) return;
        if (error)
            self->cut();
        else
            self->drain();
    });
}

void Visitor::finish()
{
    done_ = true;
    if (std::exchange(finished_, true)) return;
    server_.visitor_done(*this);
}
