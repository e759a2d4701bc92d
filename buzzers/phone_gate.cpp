// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_gate.h"

#include "buzzers/phone_registry.h"
#include "quiz/buzzer_desk.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <boost/asio/post.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/span_body.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <array>
#include <sstream>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;
using PageRefusal = phone_answers::Refusal;

namespace {

// Deadlines are only looked at when a sweep runs, so a late visitor may live about this much past
// its own deadline. A shorter step cuts sooner but walks every list more often.
constexpr auto SWEEP_EVERY = 100ms;
// How long an answered connection is read and dropped before it is closed.
constexpr auto LINGER = 1s;
// A race waits for no phone longer than this, so no claim may reach further back.
constexpr std::chrono::microseconds CLAIM_CAP = BuzzerDesk::MAX_ARRIVAL_BOUND;
// Measurements that move the bound by less are told at the next sweep's second.
constexpr std::chrono::microseconds BOUND_STEP{500};

// The icon is the one thing from elsewhere than the page itself: the browser asks for it by
// itself, and Firefox holds that request to img-src.
const char* const CSP = "default-src 'none'; script-src 'unsafe-inline'; style-src "
                        "'unsafe-inline'; img-src 'self'; connect-src 'self'; base-uri 'none'; "
                        "form-action 'none'; frame-ancestors 'none'";
// The names this computer has for itself on loopback, as a browser on it writes them in a Host.
constexpr std::array<const char*, 3> LOOPBACK_HOSTS{"127.0.0.1", "localhost", "[::1]"};
// A browser asks for the icon at most once a page; it may keep it for a day.
const char* const ICON_CACHE = "max-age=86400";

// The browser screen loads its script, style and picture from here, and its socket from here by
// name: a browser that does not count ws:// under 'self' still connects, and nothing else can.
std::string screen_csp(const std::string& host)
{
    return "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
           "connect-src 'self' ws://" +
           host + "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
}

// In a time that does not depend on where the two first differ.
bool same_secret(std::string_view a, std::string_view b)
{
    // Two empty strings do not match either, so a caller that leaves out the token cannot match a
    // token that was not set.
    if (a.size() != b.size() || a.empty()) return false;
    // Every byte's difference is gathered by OR and judged once at the end; returning at the first
    // mismatch would tell how much of a guess was right.
    unsigned char differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

std::string compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// A socket that takes both families reports an IPv4 peer as an IPv6 address in mapped form. Turned
// back into plain IPv4, one computer has one spelling, which the per-address counts and the
// loopback test both rely on.
asio::ip::address normal_address(const tcp::endpoint& endpoint)
{
    auto ip = endpoint.address();
    if (ip.is_v6() && ip.to_v6().is_v4_mapped())
        ip = asio::ip::make_address_v4(asio::ip::v4_mapped, ip.to_v6());
    return ip;
}

template <class Body> void strict(http::response<Body>& response, std::string_view csp)
{
    // Fields are replaced, not added, so a caller that wants another value for one of them must
    // set it after this call.
    response.set(http::field::cache_control, "no-store");
    response.set("X-Content-Type-Options", "nosniff");
    response.set("Referrer-Policy", "no-referrer");
    response.set("Content-Security-Policy", beast::string_view(csp.data(), csp.size()));
}

// Builds the whole answer without a connection, so start can also turn one into raw bytes for
// callers that have no Visitor.
http::response<http::string_body> refusal_answer(PageRefusal refusal, std::string page)
{
    http::response<http::string_body> response(
        static_cast<http::status>(phone_answers::status(refusal)), 11);
    response.set(http::field::content_type, "text/html; charset=utf-8");
    strict(response, phone_answers::CSP);
    response.body() = std::move(page);
    response.keep_alive(false);
    // Sets Content-Length from the body, so it has to come after the body is in place.
    response.prepare_payload();
    return response;
}

// The values of t, k and v in a query; anything else in it is ignored.
void read_query(std::string_view query, std::string& token, std::string& key,
                std::string* viewer = nullptr)
{
    // Takes one pair off the front each round. With "t=abc&x=1&k=42" the token becomes "abc", x is
    // passed over and the key becomes "42". A name given twice keeps its last value, and nothing
    // is percent-decoded.
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        // A name without "=" is no pair; it is skipped and the next one is still read.
        if (eq == std::string_view::npos) continue;
        const std::string_view name = pair.substr(0, eq);
        // Cut to 64 characters, so no longer value travels on to the registry or the token check.
        const std::string_view value = pair.substr(eq + 1).substr(0, 64);
        if (name == "t") token = value;
        if (name == "k") key = value;
        if (name == "v" && viewer) *viewer = value;
    }
}

bool is_socket_key(std::string_view key)
{
    const QByteArray raw =
        QByteArray::fromBase64(QByteArray(key.data(), static_cast<qsizetype>(key.size())),
                               QByteArray::AbortOnBase64DecodingErrors);
    // Sixteen bytes make 24 characters of base64 with their padding, but 24 characters can also
    // hold 17 or 18 bytes, so both sizes are checked.
    return key.size() == 24 && raw.size() == 16;
}

// The suffix and the SHA-1 are fixed by the WebSocket standard. The browser works out the same
// value from the key it sent and drops the connection if the two differ.
std::string accept_for(std::string_view key)
{
    QByteArray text(key.data(), static_cast<qsizetype>(key.size()));
    text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    return QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64().toStdString();
}

// Looks for one entry in a comma-separated header without regard to case; wanted itself must be
// lower case. In "keep-alive, Upgrade" the first part ends at 10 and does not match, the second
// runs from 11 to the end at 19 and is trimmed to "upgrade".
bool has_token(std::string_view header, std::string_view wanted)
{
    std::string lower(header);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::size_t from = 0;
    while (from <= lower.size()) {
        // With no comma left, the end of the text stands in for one; from then lands one past the
        // size and the loop ends. An empty header is looked at once, as one empty part.
        const std::size_t comma = std::min(lower.find(',', from), lower.size());
        std::string_view part = std::string_view(lower).substr(from, comma - from);
        while (!part.empty() && (part.front() == ' ' || part.front() == '\t'))
            part.remove_prefix(1);
        while (!part.empty() && (part.back() == ' ' || part.back() == '\t'))
            part.remove_suffix(1);
        if (part == wanted) return true;
        from = comma + 1;
    }
    return false;
}

} // namespace

// One connection until its owner is known: its head read within the limits, then the page
// served, an error answered, or the socket handed to a session.
class PhoneGate::Visitor final : public std::enable_shared_from_this<Visitor> {
public:
    // The buffer has room for a message behind the head, because a client may send its first
    // frames without waiting for the handshake. What is left over there goes to the session.
    Visitor(PhoneGate& gate, tcp::socket socket, std::string address, bool loopback)
        : gate_(gate)
        , socket_(std::move(socket))
        , address_(std::move(address))
        , loopback_(loopback)
        , buffer_(gate.limits().max_head_bytes + gate.limits().max_message_bytes)
        , deadline_(Clock::now() + gate.limits().head_timeout)
    {
        // The parser's own limit is a little loose; the head's size is checked whole once read.
        parser_.header_limit(static_cast<std::uint32_t>(gate.limits().max_head_bytes + 256));
        parser_.body_limit(gate.limits().max_body_bytes);
    }

    // Apart from the constructor, because shared_from_this works only once a shared_ptr owns the
    // object. The handler's copy of that pointer keeps the visitor alive while the read is
    // pending.
    void begin()
    {
        http::async_read_header(
            socket_, buffer_, parser_,
            [self = shared_from_this()](const beast::error_code& error, std::size_t bytes) {
                self->head(error, bytes);
            });
    }

    // Closing makes a pending read or write complete with an error; its handler then finds done_
    // set and returns, so nothing is answered or finished twice.
    void cut()
    {
        if (done_) return;
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_both, ignored);
        socket_.close(ignored);
        finish();
    }

    // A head still arriving, or an answer sent whose client has yet to close.
    bool evictable() const { return !done_ && (!answering_ || lingering_); }
    Clock::time_point deadline() const { return deadline_; }
    // Its own place in the gate's visitors_, set by arrived right after the insertion. List
    // iterators stay valid while others come and go, so it can be taken out without a search.
    std::list<std::shared_ptr<Visitor>>::iterator where;

private:
    void head(const beast::error_code& error, std::size_t bytes)
    {
        if (done_) return;
        // The parser lets 256 bytes more through than the limit. With a limit of 8192, a head of
        // 8300 bytes parses without error and is refused here by its size.
        if (error == http::error::header_limit ||
            (!error && bytes > gate_.limits().max_head_bytes)) {
            refuse(PageRefusal::TooLarge);
            return;
        }
        // The client is gone or the socket was closed from this side, so there is nobody to answer
        // and the connection is only cleaned up.
        if (error == http::error::end_of_stream || error == asio::error::eof ||
            error == asio::error::operation_aborted || error == asio::error::connection_reset) {
            cut();
            return;
        }
        if (error) {
            refuse(PageRefusal::BadRequest);
            return;
        }
        // The views taken from here on point into the parser's message. They hold as long as this
        // visitor does, and must be copied to outlive it.
        const auto& request = parser_.get();
        const std::string_view target(request.target().data(), request.target().size());
        const std::size_t question = target.find('?');
        const std::string_view path = target.substr(0, question);
        const std::string_view query =
            question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
        const std::string_view host(request[http::field::host].data(),
                                    request[http::field::host].size());
        const bool upgrade = request.find(http::field::upgrade) != request.end();

        const bool phone_route = path == "/" || path == "/buzz";
        const bool screen_route =
            path == "/layar" || path == "/layar.js" || path == "/layar.css" || path == "/layar/ws";
        // The question's picture has a path of its own only while it is shown.
        const bool picture_route =
            gate_.screen_open_ && !gate_.picture_path_.empty() && path == gate_.picture_path_;
        const bool icon_route = path == "/favicon.ico";
        // Tested before the host, so an unknown path or another method gets the same plain answer
        // whatever name the request came under.
        if (request.method() != http::verb::get ||
            !(phone_route || screen_route || picture_route || icon_route)) {
            refuse(PageRefusal::NoPage);
            return;
        }
        // Only the links' address, or loopback's from this computer: a page elsewhere that
        // names this one is refused.
        const Door* door = gate_.door_for(host, loopback_);
        if (!door) {
            refuse(screen_route || picture_route ? PageRefusal::ScreenHost : PageRefusal::OldLink);
            return;
        }
        // A switched-off side answers with its own page instead of NoPage, so somebody with a
        // valid link learns why it does not open.
        if (phone_route && !gate_.phones_open_) {
            refuse(PageRefusal::PhonesOff);
            return;
        }
        if (screen_route && !gate_.screen_open_) {
            refuse(PageRefusal::ScreenOff);
            return;
        }
        std::string token;
        std::string key;
        std::string viewer;
        read_query(query, token, key, &viewer);
        // Plain requests end in this chain. The two socket paths, "/buzz" and "/layar/ws", have no
        // page and fall through to NoPage when asked for without an Upgrade header. Only "/layar"
        // itself wants the viewer token; its script and style are served without one.
        if (!upgrade) {
            if (path == "/")
                page(gate_.served_.phone, "text/html; charset=utf-8", CSP);
            else if (path == "/layar" && gate_.is_viewer_token(viewer))
                page(gate_.served_.screen_html, "text/html; charset=utf-8", door->screen_csp);
            else if (path == "/layar")
                refuse(PageRefusal::OldScreenLink);
            else if (path == "/layar.js")
                page(gate_.served_.screen_js, "text/javascript; charset=utf-8", door->screen_csp);
            else if (path == "/layar.css")
                page(gate_.served_.screen_css, "text/css; charset=utf-8", door->screen_csp);
            else if (picture_route && gate_.picture_)
                picture(gate_.picture_);
            else if (icon_route)
                icon();
            else
                refuse(PageRefusal::NoPage);
            return;
        }
        if (path != "/buzz" && path != "/layar/ws") {
            refuse(PageRefusal::NoPage);
            return;
        }
        // Browsers let any page open a WebSocket to any host and only report the page's origin, so
        // the origin is matched here. A request without the header gives an empty text, which
        // equals no door's origin.
        const std::string_view origin(request[http::field::origin].data(),
                                      request[http::field::origin].size());
        if (!gate_.door_from(origin, loopback_)) {
            refuse(screen_route ? PageRefusal::ScreenHost : PageRefusal::OldLink);
            return;
        }
        const bool for_viewer = path == "/layar/ws";
        const std::string_view socket_key(request[http::field::sec_websocket_key].data(),
                                          request[http::field::sec_websocket_key].size());
        // The whole handshake is checked before anything is handed over. A viewer must bring v; a
        // phone needs t or k, either of which is enough to reach the registry.
        if (!has_token(std::string(request[http::field::upgrade]), "websocket") ||
            !has_token(std::string(request[http::field::connection]), "upgrade") ||
            request[http::field::sec_websocket_version] != "13" || !is_socket_key(socket_key) ||
            (for_viewer ? viewer.empty() : token.empty() && key.empty()) ||
            request.version() != 11) {
            refuse(PageRefusal::BadRequest);
            return;
        }
        // Only composed here. The session gets it along with the socket, because the gate decides
        // on admission after this point and tells a refused client by a close code on the opened
        // socket.
        std::string handshake = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                                accept_for(socket_key) + "\r\n\r\n";
        // Bytes the client sent behind its head were read along with it. They are no longer in the
        // socket, so the session would miss them if they were not passed on.
        const auto unread = buffer_.data();
        std::string already(static_cast<const char*>(unread.data()), unread.size());
        // Set without finish: the visitor is over, but its connection lives on in the session and
        // must stay counted for its address. It also has to come before the socket is moved away,
        // so that a later cut does nothing.
        done_ = true;
        if (for_viewer)
            gate_.upgrade_viewer(shared_from_this(), viewer, std::move(handshake),
                                 std::move(already));
        else
            gate_.upgrade(shared_from_this(), token, key, std::move(handshake), std::move(already));
    }

    void page(const std::string& body, const char* type, std::string_view csp)
    {
        auto response = std::make_shared<http::response<http::string_body>>(http::status::ok, 11);
        response->set(http::field::content_type, type);
        strict(*response, csp);
        response->body() = body;
        gate_.count(&PhoneGate::pages_);
        send(std::move(response));
    }

    // Every viewer is sent the one copy: a hall of screens asks for it at the same moment.
    void picture(std::shared_ptr<const std::string> png)
    {
        using Body = http::span_body<const char>;
        auto response = std::make_shared<http::response<Body>>(http::status::ok, 11);
        response->set(http::field::content_type, "image/png");
        strict(*response, "default-src 'none'");
        // The span only points at the picture's bytes. The shared pointer passed to send keeps
        // them alive until the write is over, even if set_picture replaces the picture meanwhile.
        response->body() = Body::value_type(png->data(), png->size());
        gate_.count(&PhoneGate::pages_);
        send(std::move(response), std::move(png));
    }

    void icon()
    {
        using Body = http::span_body<const char>;
        auto response = std::make_shared<http::response<Body>>(http::status::ok, 11);
        response->set(http::field::content_type, "image/png");
        strict(*response, "default-src 'none'");
        // Replaces the no-store that strict has just set, so the order of the two matters.
        response->set(http::field::cache_control, ICON_CACHE);
        const std::string& png = gate_.served_.icon;
        // Points straight into served_, which the gate fills in its constructor and which outlasts
        // its visitors, so nothing else has to be kept alive.
        response->body() = Body::value_type(png.data(), png.size());
        gate_.count(&PhoneGate::pages_);
        send(std::move(response));
    }

    // The page made for it at the start: nothing of the request goes into it.
    void refuse(PageRefusal refusal)
    {
        gate_.count(&PhoneGate::refused_requests_);
        send(std::make_shared<http::response<http::string_body>>(
            refusal_answer(refusal, gate_.refusal_pages_[static_cast<std::size_t>(refusal)])));
    }

    // One request per connection: the head limit holds for every request there is.
    template <class Body>
    void send(std::shared_ptr<http::response<Body>> response, std::shared_ptr<const void> keep = {})
    {
        // From here the visitor cannot be evicted until its answer is out, and the time allowed
        // for the head gives way to the time allowed for the page.
        answering_ = true;
        deadline_ = Clock::now() + gate_.limits().page_timeout;
        response->keep_alive(false);
        response->prepare_payload();
        // The write refers to the response until it completes, so the handler holds it, together
        // with whatever the body points into.
        http::async_write(socket_, *response,
                          [self = shared_from_this(), response,
                           keep](const beast::error_code& error, std::size_t) {
                              if (self->done_) return;
                              if (error) {
                                  self->cut();
                                  return;
                              }
                              beast::error_code ignored;
                              // Only the sending side is closed: the client sees the end of the
                              // answer while its own last bytes can still be taken in. As
                              // lingering_ is set, the visitor may now give its place to a
                              // newcomer.
                              self->socket_.shutdown(tcp::socket::shutdown_send, ignored);
                              self->deadline_ = Clock::now() + LINGER;
                              self->lingering_ = true;
                              self->drain();
                          });
    }

    // What the client still sends is read and dropped until it closes, for a moment: closing
    // with it unread would reset the connection and could lose the answer on its way.
    void drain()
    {
        // Every read overwrites the same sink_. The deadline is not moved by what arrives, so a
        // client that keeps sending is still cut by the sweep once LINGER has passed.
        socket_.async_read_some(
            asio::buffer(sink_),
            [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                if (self->done_) return;
                if (error)
                    self->cut();
                else
                    self->drain();
            });
    }

    void finish()
    {
        done_ = true;
        // visitor_done erases the list entry and lowers the address's count, so it must run once
        // for each visitor.
        if (std::exchange(finished_, true)) return;
        gate_.visitor_done(*this);
    }

    friend class PhoneGate;
    PhoneGate& gate_;
    tcp::socket socket_;
    std::string address_;
    // From this computer itself.
    bool loopback_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
    Clock::time_point deadline_;
    std::array<char, 4096> sink_{};
    bool answering_ = false;
    bool lingering_ = false;
    bool done_ = false;
    bool finished_ = false;
};

// Opens nothing yet; the socket and the thread come with start. The setters that go through
// on_network can be called before that and take effect at once.
PhoneGate::PhoneGate(PhoneRegistry& registry, const PhoneLimits& limits, Pages pages, Events events,
                     LoopbackPeer loopback_peer)
    : registry_(registry)
    , limits_(limits)
    , served_(std::move(pages))
    , events_(std::move(events))
    , loopback_peer_(std::move(loopback_peer))
{
}

// The network's thread closes everything itself and is then joined, so the members are cleared
// with nobody else using them. Sockets, timer and acceptor belong to io_, which therefore goes
// last. After no start, or a failed one, there is no io_ and nothing to undo.
PhoneGate::~PhoneGate()
{
    if (!io_) return;
    asio::post(*io_, [this] { shut_down(); });
    if (thread_.joinable()) thread_.join();
    visitors_.clear();
    unadmitted_.clear();
    phones_.clear();
    leaving_.clear();
    viewers_.clear();
    sweeper_.reset();
    acceptor_.reset();
    io_.reset();
}

// Each step runs only if the one before it succeeded, so ec holds the first failure. On failure
// io_ is dropped again and the gate is as it was before the call, ready for another try with a
// different port.
bool PhoneGate::start(const std::string& address, std::uint16_t port, const std::string& link_host,
                      std::string& error, bool& in_use)
{
    in_use = false;
    io_ = std::make_unique<asio::io_context>(1);
    acceptor_ = std::make_unique<tcp::acceptor>(*io_);
    beast::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (!ec) {
        const tcp::endpoint endpoint(ip, port);
        acceptor_->open(endpoint.protocol(), ec);
        if (!ec) acceptor_->set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_->bind(endpoint, ec);
        if (!ec) acceptor_->listen(asio::socket_base::max_listen_connections, ec);
    }
    if (ec) {
        in_use = ec == asio::error::address_in_use;
        error = ec.message();
        acceptor_.reset();
        io_.reset();
        return false;
    }
    // Read back from the socket, because port 0 lets the system choose one, and the doors need the
    // real number.
    port_ = acceptor_->local_endpoint().port();
    const std::string port_text = ":" + std::to_string(port_);
    doors_.clear();
    doors_.push_back({link_host + port_text, "http://" + link_host + port_text,
                      screen_csp(link_host + port_text), false});
    for (const char* name : LOOPBACK_HOSTS) {
        const std::string host = name + port_text;
        doors_.push_back({host, "http://" + host, screen_csp(host), true});
    }
    for (int i = 0; i < phone_answers::REFUSALS; ++i)
        refusal_pages_[i] = phone_answers::page(static_cast<PageRefusal>(i));
    // Kept as ready bytes, since turn_away writes to a bare socket and has no visitor to build and
    // send an answer.
    std::ostringstream full;
    full << refusal_answer(PageRefusal::Full, refusal_pages_[static_cast<int>(PageRefusal::Full)]);
    full_answer_ = full.str();
    sweeper_ = std::make_unique<asio::steady_timer>(*io_);
    // Both leave work waiting on io_ before the thread starts; run would return at once if it
    // found none.
    accept();
    sweep();
    thread_ = std::thread([this] { io_->run(); });
    return true;
}

void PhoneGate::accept()
{
    // One accept is pending at a time and its handler asks for the next. Once the acceptor is
    // closed the handler stops asking, which ends the chain.
    acceptor_->async_accept([this](const beast::error_code& error, tcp::socket socket) {
        if (!acceptor_->is_open()) return;
        if (!error) arrived(std::move(socket));
        // Out of descriptors and the like: the next try comes with the next connection.
        accept();
    });
}

// Creates the entry, with zero counts, the first time an address is seen. Each call also renews
// last_seen, which puts off the entry's removal by the sweep.
PhoneGate::Address& PhoneGate::address(const std::string& ip, Clock::time_point now)
{
    Address& entry = addresses_[ip];
    entry.last_seen = now;
    return entry;
}

const PhoneGate::Door* PhoneGate::door_for(std::string_view host, bool loopback) const
{
    // The match is exact and includes the port. A loopback name from another computer is passed
    // over, even though the text is the same.
    for (const Door& door : doors_)
        if (door.host == host && (loopback || !door.loopback_only)) return &door;
    return nullptr;
}

const PhoneGate::Door* PhoneGate::door_from(std::string_view origin, bool loopback) const
{
    for (const Door& door : doors_)
        if (door.origin == origin && (loopback || !door.loopback_only)) return &door;
    return nullptr;
}

// Closed at once, but told why if the socket takes the few bytes without a wait. What the
// browser sent already is read first: closing with it unread would reset the connection and
// could lose the answer.
void PhoneGate::turn_away(tcp::socket& socket)
{
    ++refused_connections_;
    beast::error_code ignored;
    // Without this the read or the write could wait for the client, and every other connection
    // would wait with it on the one network thread.
    socket.non_blocking(true, ignored);
    std::array<char, 4096> sink;
    socket.read_some(asio::buffer(sink), ignored);
    socket.write_some(asio::buffer(full_answer_), ignored);
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    socket.close(ignored);
}

void PhoneGate::arrived(tcp::socket socket)
{
    const auto now = Clock::now();
    beast::error_code ec;
    const tcp::endpoint remote = socket.remote_endpoint(ec);
    // The peer has already gone. Nothing is counted yet, and the socket closes as it goes out of
    // scope.
    if (ec) return;
    socket.set_option(tcp::no_delay(true), ec);
    const asio::ip::address peer = normal_address(remote);
    const std::string ip = peer.to_string();
    const bool loopback = loopback_peer_ ? loopback_peer_(ip) : peer.is_loopback();
    Address& from = address(ip, now);
    // A plain one-second window that starts with the first connection after the last one ran out.
    // Connections that are turned away count in it too.
    if (now - from.connects_began >= 1s) {
        from.connects_began = now;
        from.connects = 0;
    }
    ++from.connects;
    // The two tests differ because connects already includes this connection and connections does
    // not. With both limits at 5, the sixth try within a second is refused, and so is a sixth
    // connection beside five open ones.
    if (from.connections >= limits_.connections_per_address ||
        from.connects > limits_.connects_per_address_per_second) {
        turn_away(socket);
        return;
    }
    // Refused sessions that are still closing hold a socket as well, so they share the slots with
    // the visitors.
    if (static_cast<int>(visitors_.size() + unadmitted_.size()) >= limits_.open_slots) {
        // The oldest head still arriving gives its place: an honest head is whole in a moment.
        auto oldest = std::find_if(visitors_.begin(), visitors_.end(),
                                   [](const auto& v) { return v->evictable(); });
        if (oldest == visitors_.end()) {
            turn_away(socket);
            return;
        }
        ++evicted_;
        (*oldest)->cut();
    }
    // Raised once here and lowered once by connection_closed, either when the visitor ends or,
    // after an upgrade, when the sweep drops the closed session. The reference from is still good
    // after an eviction, which lowers a count but erases no address.
    ++from.connections;
    auto visitor = std::make_shared<Visitor>(*this, std::move(socket), ip, loopback);
    visitors_.push_back(visitor);
    visitor->where = std::prev(visitors_.end());
    visitor->begin();
}

void PhoneGate::visitor_done(Visitor& visitor)
{
    // Keeps it alive to the end of its own handler.
    const std::shared_ptr<Visitor> self = visitor.shared_from_this();
    connection_closed(visitor.address_);
    visitors_.erase(visitor.where);
}

void PhoneGate::connection_closed(const std::string& ip)
{
    const auto found = addresses_.find(ip);
    if (found != addresses_.end() && found->second.connections > 0) --found->second.connections;
}

void PhoneGate::upgrade(const std::shared_ptr<Visitor>& visitor, const std::string& token,
                        const std::string& key, std::string answer, std::string already_read)
{
    // The caller's shared pointer keeps the visitor alive after this, so its socket and address
    // can still be taken.
    visitors_.erase(visitor->where);
    auto session = std::make_shared<PhoneSession>(*this, std::move(visitor->socket_),
                                                  visitor->address_, std::move(already_read));
    const PhoneRegistry::Admission admission =
        registry_.admit(token, key, session->address(),
                        [this](std::uint64_t device) { return phones_.count(device) > 0; });
    if (admission.refusal != PhoneRegistry::Refusal::None) {
        ++refused_joins_;
        // Kept in a list of its own so that the sweep goes on ticking it until it has closed and
        // gives its address's place back.
        unadmitted_.push_back(session);
        const PhoneSession::Code code =
            admission.refusal == PhoneRegistry::Refusal::Token         ? PhoneSession::BAD_TOKEN
            : admission.refusal == PhoneRegistry::Refusal::Locked      ? PhoneSession::LOCKED
            : admission.refusal == PhoneRegistry::Refusal::AddressFull ? PhoneSession::ADDRESS_FULL
                                                                       : PhoneSession::FULL;
        session->refuse(std::move(answer), code);
        return;
    }
    const std::uint64_t device = admission.device.id;
    // A second pointer to the old session keeps it alive through close, even if its entry in
    // phones_ goes meanwhile.
    if (const auto old = phones_.find(device); old != phones_.end()) {
        // The same phone again (a reload): the old socket goes.
        auto previous = old->second;
        previous->close(PhoneSession::REPLACED);
    }
    phones_[device] = session;
    session->begin(std::move(answer), device, admission.device.team);
    // Starting may already have failed and closed the session; there is then nobody to greet.
    if (session->closed()) return;
    session->send_text(hello(*session, admission.device.key));
    publish(true);
}

bool PhoneGate::is_viewer_token(std::string_view token) const
{
    return screen_open_ && same_secret(token, viewer_token_);
}

void PhoneGate::upgrade_viewer(const std::shared_ptr<Visitor>& visitor, const std::string& token,
                               std::string answer, std::string already_read)
{
    visitors_.erase(visitor->where);
    auto session = std::make_shared<PhoneSession>(*this, std::move(visitor->socket_),
                                                  visitor->address_, std::move(already_read));
    const auto from = std::count_if(viewers_.begin(), viewers_.end(), [&](const auto& viewer) {
        return viewer->address() == session->address();
    });
    // A viewer begins with the snapshot, so without one, or with one over the limit, there is
    // nothing to start it with and it is refused as if the places were taken.
    const bool fits = static_cast<int>(viewers_.size()) < limits_.viewer_slots &&
                      from < limits_.viewers_per_address && !snapshot_.empty() &&
                      snapshot_.size() <= limits_.max_snapshot_bytes;
    if (!is_viewer_token(token) || !fits) {
        ++refused_joins_;
        unadmitted_.push_back(session);
        // A wrong token is told as such even when the screen is also full.
        session->refuse(std::move(answer),
                        is_viewer_token(token) ? PhoneSession::FULL : PhoneSession::BAD_TOKEN);
        return;
    }
    viewers_.push_back(session);
    session->begin_viewer(std::move(answer), snapshot_);
    tell_viewers();
}

void PhoneGate::tell_viewers()
{
    // Counts only viewers that have joined, so one that is listed but not yet through its
    // handshake does not show.
    viewer_count_ = static_cast<int>(std::count_if(
        viewers_.begin(), viewers_.end(), [](const auto& viewer) { return viewer->joined(); }));
    if (events_.viewers_changed) events_.viewers_changed();
}

std::string PhoneGate::hello(const PhoneSession& session, const std::string& key) const
{
    // Teams count from 0 here and from 1 on the phone: team 0 is sent as 1. A team beyond the end
    // of the lists gets an empty look and the state "ready".
    const int team = session.team();
    const TeamLook look = team < static_cast<int>(teams_.size()) ? teams_[team] : TeamLook{};
    const std::string state = team < static_cast<int>(states_.size()) ? states_[team] : "ready";
    return compact({{QStringLiteral("type"), QStringLiteral("hello")},
                    {QStringLiteral("team"), team + 1},
                    {QStringLiteral("name"), QString::fromStdString(look.name)},
                    {QStringLiteral("color"), QString::fromStdString(look.colour)},
                    {QStringLiteral("state"), QString::fromStdString(state)},
                    {QStringLiteral("key"), QString::fromStdString(key)},
                    {QStringLiteral("s"), server_ms(Clock::now())}});
}

std::string PhoneGate::state_message(int team) const
{
    const std::string state = team < static_cast<int>(states_.size()) ? states_[team] : "ready";
    return compact({{QStringLiteral("type"), QStringLiteral("state")},
                    {QStringLiteral("state"), QString::fromStdString(state)}});
}

double PhoneGate::server_ms(Clock::time_point at) const
{
    return std::chrono::duration<double, std::milli>(at - epoch_).count();
}

// All sockets of one address draw on the same count. With a limit of 20, the twentieth frame in a
// window is still allowed and the twenty-first is not, until a frame arrives after the window has
// run out.
bool PhoneGate::frame_from(const std::string& ip)
{
    const auto now = Clock::now();
    Address& from = address(ip, now);
    if (now - from.frames_began >= limits_.rate_window) {
        from.frames_began = now;
        from.frames = 0;
    }
    return ++from.frames <= limits_.frames_per_address_per_window;
}

void PhoneGate::pressed(PhoneSession& session, std::optional<double> claimed_ms)
{
    const auto arrival = Clock::now();
    Clock::time_point at = arrival;
    if (claimed_ms) {
        // Never after its arrival, and never earlier than this phone's own trip could explain.
        const double earliest_ms = server_ms(arrival - session.arrival_bound(CLAIM_CAP));
        const double ms = std::clamp(*claimed_ms, earliest_ms, server_ms(arrival));
        at = epoch_ + std::chrono::duration_cast<Clock::duration>(
                          std::chrono::duration<double, std::milli>(ms));
        // Going through milliseconds as a double and back can round past either end by a little,
        // so the limits are applied again in the clock's own units.
        at = std::clamp(at, arrival - session.arrival_bound(CLAIM_CAP), arrival);
    }
    ++presses_;
    if (events_.press) events_.press(session.team(), at);
}

void PhoneGate::joined(PhoneSession&)
{
    publish(true);
}

void PhoneGate::left(PhoneSession& session)
{
    if (session.viewer()) {
        const auto found = std::find_if(viewers_.begin(), viewers_.end(), [&](const auto& viewer) {
            return viewer.get() == &session;
        });
        if (found != viewers_.end()) {
            // Moved rather than dropped: the list keeps the session alive while it is still in its
            // own call, and the sweep returns its address's place once it has closed.
            leaving_.push_back(*found);
            viewers_.erase(found);
        }
        tell_viewers();
        return;
    }
    const auto found = phones_.find(session.device());
    // After a reload the old session and the new one share a device number. Without comparing the
    // pointers, the old one's leaving would remove the phone that has just taken its place.
    if (found != phones_.end() && found->second.get() == &session) {
        leaving_.push_back(found->second);
        phones_.erase(found);
    }
    publish(true);
}

void PhoneGate::measured()
{
    std::chrono::microseconds bound{0};
    for (const auto& [device, session] : phones_)
        if (session->joined()) bound = std::max(bound, session->arrival_bound(CLAIM_CAP));
    // With 12000 µs told, a new bound of 12400 only marks the view dirty for the sweep, while
    // 12600 is published at once, because a race waits by this number.
    const auto told = std::chrono::microseconds(bound_us_.load());
    if (bound - told >= BOUND_STEP || told - bound >= BOUND_STEP)
        publish(true);
    else
        dirty_ = true;
}

void PhoneGate::publish(bool)
{
    std::vector<PhoneView> view;
    std::chrono::microseconds bound{0};
    for (const auto& [device, session] : phones_) {
        if (!session->joined()) continue;
        view.push_back({device, session->team(), session->address(), session->round_trip_ms(),
                        session->jitter_ms(), session->irregular()});
        bound = std::max(bound, session->arrival_bound(CLAIM_CAP));
    }
    // The map has no useful order; sorting by team and then device keeps the rows from jumping
    // between two views.
    std::sort(view.begin(), view.end(), [](const PhoneView& a, const PhoneView& b) {
        return a.team != b.team ? a.team < b.team : a.device < b.device;
    });
    {
        // Held only for the swap. The event below fires after it is released, so its handler may
        // call phones without blocking itself.
        const std::lock_guard lock(view_mutex_);
        view_ = std::move(view);
    }
    bound_us_ = bound.count();
    dirty_ = false;
    published_at_ = Clock::now();
    if (events_.phones_changed) events_.phones_changed();
}

void PhoneGate::sweep()
{
    const auto now = Clock::now();
    // Gathered first, because cut takes the visitor out of visitors_ and would break the loop over
    // it.
    std::vector<std::shared_ptr<Visitor>> late;
    for (const auto& visitor : visitors_)
        if (now > visitor->deadline()) late.push_back(visitor);
    for (const auto& visitor : late)
        visitor->cut();

    // Walks a copy, since a tick may end a session and left then erases it from the original. The
    // copy's pointers also keep each session alive through its own tick.
    for (auto& [device, session] : std::unordered_map(phones_))
        session->tick(now);
    for (const auto& viewer : std::list(viewers_))
        viewer->tick(now);
    auto drop_closed = [this, now](std::list<std::shared_ptr<PhoneSession>>& sessions) {
        for (auto it = sessions.begin(); it != sessions.end();) {
            (*it)->tick(now);
            if ((*it)->closed()) {
                connection_closed((*it)->address());
                it = sessions.erase(it);
            } else {
                ++it;
            }
        }
    };
    drop_closed(unadmitted_);
    drop_closed(leaving_);

    if (now - pruned_at_ >= 1s) {
        pruned_at_ = now;
        for (auto it = addresses_.begin(); it != addresses_.end();) {
            // An address with an open connection is kept, as its count is still needed. Others go
            // when they are old, or sooner while too many are held: with 1003 entries and 1000
            // allowed, the first three idle ones go whatever their age, and the rest are judged by
            // age again.
            const bool forgotten = it->second.connections == 0 &&
                                   (now - it->second.last_seen > limits_.address_memory ||
                                    static_cast<int>(addresses_.size()) > limits_.addresses_kept);
            it = forgotten ? addresses_.erase(it) : std::next(it);
        }
    }
    // Small changes wait here, so they are told about once a second at most, however many
    // measurements come in.
    if (dirty_ && now - published_at_ >= 1s) publish(false);

    // Set again only after the work is done, so a slow sweep makes the next one later instead of
    // letting them pile up.
    sweeper_->expires_after(SWEEP_EVERY);
    sweeper_->async_wait([this](const beast::error_code& error) {
        if (!error && acceptor_ && acceptor_->is_open()) sweep();
    });
}

// The acceptor goes first so that nobody new comes in while the rest is cut. The loops use copies
// because cutting takes entries out of the originals. The stop comes last and lets run return,
// which the destructor's join is waiting for.
void PhoneGate::shut_down()
{
    beast::error_code ignored;
    acceptor_->close(ignored);
    sweeper_->cancel();
    for (const auto& visitor : std::list(visitors_))
        visitor->cut();
    for (auto& [device, session] : std::unordered_map(phones_))
        session->cut();
    for (const auto& session : std::list(unadmitted_))
        session->cut();
    for (const auto& session : std::list(leaving_))
        session->cut();
    for (const auto& session : std::list(viewers_))
        session->cut();
    io_->stop();
}

// Before the thread runs, at once; after, on the network's thread, in order.
template <class Apply> void PhoneGate::on_network(Apply apply)
{
    // What is set this way has no lock of its own: once the thread runs, it is touched only there.
    if (io_)
        asio::post(*io_, std::move(apply));
    else
        apply();
}

void PhoneGate::set_teams(std::vector<TeamLook> teams)
{
    on_network([this, teams = std::move(teams)]() mutable { teams_ = std::move(teams); });
}

// Needs a started gate, as it posts to io_ directly.
void PhoneGate::set_states(std::vector<std::string> states)
{
    asio::post(*io_, [this, states = std::move(states)]() mutable {
        // The old states are kept for comparison, so only phones whose team's state changed get a
        // message. A team that the old list did not reach counts as changed.
        const std::vector<std::string> before = std::exchange(states_, std::move(states));
        for (auto& [device, session] : phones_) {
            const int team = session->team();
            if (!session->joined() || team >= static_cast<int>(states_.size())) continue;
            if (team < static_cast<int>(before.size()) && before[team] == states_[team]) continue;
            session->send_text(state_message(team));
        }
    });
}

// Does nothing if the device has left by the time this runs on the network's thread.
void PhoneGate::send_away(std::uint64_t device)
{
    asio::post(*io_, [this, device] {
        const auto found = phones_.find(device);
        if (found != phones_.end()) {
            auto session = found->second;
            session->close(PhoneSession::SENT_AWAY);
        }
    });
}

void PhoneGate::send_away_all()
{
    asio::post(*io_, [this] {
        for (auto& [device, session] : std::unordered_map(phones_))
            session->close(PhoneSession::BAD_TOKEN);
    });
}

void PhoneGate::set_phones_open(bool open)
{
    auto apply = [this, open] {
        // The flag changes before the sockets are closed, so a phone that connects again at once
        // is already refused.
        phones_open_ = open;
        if (open) return;
        for (auto& [device, session] : std::unordered_map(phones_))
            session->close(PhoneSession::GOING_AWAY);
    };
    on_network(std::move(apply));
}

void PhoneGate::set_screen(bool open, std::string viewer_token)
{
    auto apply = [this, open, token = std::move(viewer_token)]() mutable {
        // Worked out before the members are overwritten. Opening again with the same token leaves
        // the viewers connected; a new token or a closed screen sends them all away, with a code
        // that says which it was.
        const bool same = open && screen_open_ && same_secret(token, viewer_token_);
        screen_open_ = open;
        viewer_token_ = std::move(token);
        if (same) return;
        for (const auto& viewer : std::list(viewers_))
            viewer->close(open ? PhoneSession::BAD_TOKEN : PhoneSession::GOING_AWAY);
    };
    on_network(std::move(apply));
}

// Sends nothing to the viewers already connected; it only sets what the next one starts with.
void PhoneGate::set_screen_snapshot(std::string snapshot)
{
    auto apply = [this, snapshot = std::move(snapshot)]() mutable {
        snapshot_ = std::move(snapshot);
    };
    on_network(std::move(apply));
}

void PhoneGate::send_screen_change(std::string change, std::string snapshot)
{
    asio::post(*io_, [this, change = std::move(change), snapshot = std::move(snapshot)]() mutable {
        // Stored before the change goes out, in the same step on the network's thread, so a viewer
        // joining later starts from a state that already contains this change.
        snapshot_ = std::move(snapshot);
        if (snapshot_.size() > limits_.max_snapshot_bytes) {
            // While the snapshot stays over the limit, upgrade_viewer lets nobody back in either.
            for (const auto& viewer : std::list(viewers_))
                viewer->close(PhoneSession::TOO_BIG);
            return;
        }
        for (const auto& viewer : std::list(viewers_))
            viewer->send_change(change, snapshot_);
    });
}

void PhoneGate::set_picture(std::string path, std::string png)
{
    auto apply = [this, path = std::move(path), png = std::move(png)]() mutable {
        // An empty or oversized picture clears the path, and so does a path shorter than two
        // characters, which keeps the picture off "/". The path and the picture are set or emptied
        // together.
        picture_path_ = png.empty() || png.size() > limits_.max_picture_bytes || path.size() < 2
                            ? std::string()
                            : std::move(path);
        picture_ =
            picture_path_.empty() ? nullptr : std::make_shared<const std::string>(std::move(png));
    };
    on_network(std::move(apply));
}

// Returns a copy of the last published view, so a caller on another thread never touches the
// sessions themselves.
std::vector<PhoneGate::PhoneView> PhoneGate::phones() const
{
    const std::lock_guard lock(view_mutex_);
    return view_;
}

PhoneGate::Counts PhoneGate::counts() const
{
    // Filled by position: the order must match the fields of Counts.
    return {presses_, refused_joins_, malformed_,        dropped_,
            cut_off_, idle_closed_,   refused_requests_, refused_connections_,
            evicted_, pages_,         resnapshots_};
}
