// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/ws_session.h"

#include "net/hall_server.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Runs one WebSocket from its handed-over upgrade to its end. After the handshake, a read loop
// hands messages within the rate to the owner, and a write loop empties the queue one item at a
// time, each started again by its own completion. Those completions hold a shared pointer to the
// session, so it outlives its pending work, and they look at closed_ first because the session may
// have ended meanwhile. Closing waits its turn in the queue, cutting does not, and both lead to
// end(). The owner is held weakly and told once that the session has left.
WsSession::WsSession(HallServer& server, Upgrade&& upgrade, Cap cap)
    : server_(server)
    , ws_(std::move(upgrade.stream))
    , request_(std::move(upgrade.request))
    , address_(std::move(upgrade.address))
    , cap_(cap)
    , last_heard_(Clock::now())
    , window_began_(last_heard_)
{
    const NetLimits& limits = server.limits();
    // Beast's own timer bounds the handshake and the close; silence and stalls are the sweep's.
    ws_.set_option(
        websocket::stream_base::timeout{limits.close_grace, websocket::stream_base::none(), false});
    ws_.read_message_max(limits.max_message_bytes);
    ws_.auto_fragment(false);
    // Called for every ping, pong and close, before Beast answers a ping.
    ws_.control_callback([this](websocket::frame_type, beast::string_view) {
        // A client that sends nothing but pongs still counts as heard, so idle_timeout does not
        // close it. The result of within_rate() is not needed here: a control frame has no message
        // to hold back.
        last_heard_ = Clock::now();
        within_rate();
    });
}

// Messages may be queued before the handshake is done: write() does nothing while accepted_ is
// false, so the first write() after it starts the queue.
void WsSession::accept(std::weak_ptr<Owner> owner)
{
    owner_ = std::move(owner);
    server_.watch(shared_from_this());
    ws_.async_accept(request_, [self = shared_from_this()](const beast::error_code& error) {
        if (self->closed_) return;
        if (error) {
            self->end();
            return;
        }
        self->accepted_ = true;
        self->write();
        self->read();
    });
}

void WsSession::refuse(std::uint16_t code)
{
    server_.watch(shared_from_this());
    // Set before the handshake, so that open() is false from the start and tick() counts
    // close_grace over the handshake too.
    closing_ = true;
    closing_since_ = Clock::now();
    ws_.async_accept(request_, [self = shared_from_this(), code](const beast::error_code& error) {
        if (self->closed_) return;
        if (error) {
            self->end();
            return;
        }
        // Its client's close, or its going, ends it: Beast reads for either.
        self->ws_.async_close(websocket::close_reason(code),
                              [self](const beast::error_code&) { self->end(); });
    });
}

void WsSession::read()
{
    ws_.async_read(buffer_, [self = shared_from_this()](const beast::error_code& error,
                                                        std::size_t) { self->received(error); });
}

void WsSession::received(const beast::error_code& error)
{
    if (closed_) return;
    if (error) {
        // Beast has closed it with the protocol's code, or its client has closed.
        if (error == websocket::condition::protocol_violation)
            server_.tally().add(&Counts::cut_off);
        end();
        return;
    }
    last_heard_ = Clock::now();
    // Counting the frame may cut the session, hence the second look at closed_.
    const bool counted = within_rate();
    if (closed_) return;
    const std::string payload = beast::buffers_to_string(buffer_.data());
    // Emptied even when the message is dropped, since the next read appends to what the buffer
    // still holds.
    buffer_.consume(buffer_.size());
    if (counted && !closing_)
        if (const auto owner = owner_.lock()) owner->message(payload, ws_.got_text());
    // The owner may have cut the session inside message(). One that is only closing reads on, so
    // that the client's close frame is still received.
    if (!closed_) read();
}

// Counts a frame in a window that starts afresh once rate_window has passed. With 20 frames per
// window, frames 1 to 20 pass, 21 to 40 are dropped, and the 41st cuts the session.
bool WsSession::within_rate()
{
    const NetLimits& limits = server_.limits();
    const auto now = Clock::now();
    if (now - window_began_ >= limits.rate_window) {
        window_began_ = now;
        in_window_ = 0;
    }
    ++in_window_;
    const bool address_ok = server_.addresses().frame(address_, now);
    if (in_window_ > 2 * limits.frames_per_window || !address_ok) {
        server_.tally().add(&Counts::cut_off);
        cut();
        return false;
    }
    if (in_window_ > limits.frames_per_window) {
        server_.tally().add(&Counts::dropped);
        return false;
    }
    return true;
}

bool WsSession::send(Message text)
{
    if (!open()) return false;
    // The item being written still counts, as it leaves the queue only in written(). With a cap of
    // 1000 bytes and 900 waiting, 100 more fit and 101 do not.
    if (static_cast<int>(out_.size()) >= cap_.messages || out_bytes_ + text->size() > cap_.bytes)
        return false;
    push({Item::TEXT, std::move(text)});
    return true;
}

void WsSession::send_anyway(Message text)
{
    if (open()) push({Item::TEXT, std::move(text)});
}

bool WsSession::ping()
{
    if (!open() || static_cast<int>(out_.size()) >= cap_.messages) return false;
    push({Item::PING, nullptr});
    return true;
}

void WsSession::drop_waiting()
{
    const std::size_t keep = writing_ ? 1 : 0;
    while (out_.size() > keep) {
        if (out_.back().text) out_bytes_ -= out_.back().text->size();
        out_.pop_back();
    }
}

void WsSession::set_send_buffer(int bytes)
{
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().set_option(asio::socket_base::send_buffer_size(bytes),
                                                     ignored);
}

void WsSession::push(Item item)
{
    if (item.text) out_bytes_ += item.text->size();
    out_.push_back(std::move(item));
    write();
}

// Beast allows one write at a time, so writing_ holds the others back until written() clears it.
void WsSession::write()
{
    if (writing_ || !accepted_ || out_.empty() || closed_) return;
    writing_ = true;
    const Item& item = out_.front();
    auto done = [self = shared_from_this()](const beast::error_code& error, std::size_t = 0) {
        self->written(error);
    };
    switch (item.kind) {
    case Item::TEXT:
        ws_.text(true);
        // The buffer only points at the string, so the item must stay at the front of the queue
        // until the write completes.
        ws_.async_write(asio::buffer(*item.text), done);
        break;
    case Item::PING:
        ws_.async_ping({}, done);
        break;
    case Item::CLOSE:
        ws_.async_close(websocket::close_reason(item.code), done);
        break;
    }
}

void WsSession::written(const beast::error_code& error)
{
    writing_ = false;
    if (closed_) return;
    if (error || out_.front().kind == Item::CLOSE) {
        end();
        return;
    }
    if (out_.front().text) out_bytes_ -= out_.front().text->size();
    out_.pop_front();
    write();
}

void WsSession::close(std::uint16_t code)
{
    if (!open()) return;
    closing_ = true;
    closing_since_ = Clock::now();
    // Pushed directly, because send() and ping() refuse once closing_ is set.
    push({Item::CLOSE, nullptr, code});
    if (std::exchange(left_, true)) return;
    if (const auto owner = owner_.lock()) owner->left();
}

void WsSession::cut()
{
    if (closed_) return;
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ignored);
    end();
}

void WsSession::end()
{
    if (closed_) return;
    // Set before the socket closes and the owner is told, so that a call back into the session, or
    // a completion that comes later, finds it ended.
    closed_ = true;
    beast::get_lowest_layer(ws_).close();
    if (std::exchange(left_, true)) return;
    if (const auto owner = owner_.lock()) owner->left();
}

void WsSession::tick(Clock::time_point now)
{
    if (closed_) return;
    const NetLimits& limits = server_.limits();
    const Meter& meter = beast::get_lowest_layer(ws_).rate_policy();
    if (meter.flooded()) {
        server_.tally().add(&Counts::cut_off);
        cut();
        return;
    }
    // A closing session is judged by close_grace alone, not by stall or silence; only the flood
    // check above still applies to it.
    if (closing_) {
        if (now - closing_since_ > limits.close_grace) cut();
        return;
    }
    if (meter.stalled(now, cap_.stall)) {
        server_.tally().add(&Counts::cut_off);
        cut();
        return;
    }
    if (accepted_ && now - last_heard_ > limits.idle_timeout) {
        server_.tally().add(&Counts::idle_closed);
        close(GOING_AWAY);
    }
}
