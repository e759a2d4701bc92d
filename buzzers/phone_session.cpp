// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_session.h"

#include "buzzers/phone_gate.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <boost/asio/buffer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <cmath>

namespace asio = boost::asio;
using namespace std::chrono_literals;

namespace {

enum Opcode : unsigned char {
    CONTINUATION = 0,
    TEXT = 1,
    BINARY = 2,
    CLOSE = 8,
    PING = 9,
    PONG = 10
};

// A frame from this end: never masked, never fragmented.
std::string frame(Opcode opcode, const std::string& payload)
{
    std::string out;
    out.push_back(static_cast<char>(0x80 | opcode));
    if (payload.size() < 126) {
        out.push_back(static_cast<char>(payload.size()));
    } else if (payload.size() <= 0xffff) {
        out.push_back(126);
        out.push_back(static_cast<char>(payload.size() >> 8));
        out.push_back(static_cast<char>(payload.size() & 0xff));
    } else {
        out.push_back(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(
                static_cast<char>((static_cast<std::uint64_t>(payload.size()) >> shift) & 0xff));
    }
    return out + payload;
}

std::string close_frame(std::uint16_t code)
{
    return frame(CLOSE, std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xff)});
}

std::string compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

PhoneSession::PhoneSession(PhoneGate& gate, Socket socket, std::string address,
                           std::string already_read)
    : gate_(gate)
    , socket_(std::move(socket))
    , address_(std::move(address))
    , buffer_(2 * gate.limits().max_message_bytes + 64)
    , trip_(gate.limits())
{
    const auto now = Clock::now();
    last_heard_ = now;
    window_began_ = now;
    next_ping_ = now;
    // What the phone sent after its head, before its socket was handed over.
    const std::size_t n = std::min(already_read.size(), buffer_.size());
    std::copy_n(already_read.begin(), n, buffer_.begin());
    filled_ = n;
}

void PhoneSession::begin(std::string handshake_answer, std::uint64_t device, int team)
{
    device_ = device;
    team_ = team;
    queue(std::move(handshake_answer));
    if (filled_ > 0 && !frames()) return;
    read();
}

void PhoneSession::begin_viewer(std::string handshake_answer, const std::string& snapshot)
{
    viewer_ = true;
    boost::system::error_code ignored;
    socket_.set_option(asio::socket_base::send_buffer_size(gate_.limits().viewer_socket_buffer),
                       ignored);
    push(std::move(handshake_answer));
    push(frame(TEXT, snapshot));
    if (filled_ > 0 && !frames()) return;
    read();
}

void PhoneSession::send_change(const std::string& change, const std::string& snapshot)
{
    if (closing_ || closed_) return;
    if (!queue(frame(TEXT, change))) fell_behind(snapshot);
}

void PhoneSession::fell_behind(const std::string& snapshot)
{
    const auto now = Clock::now();
    if (resnapshotted_ && now - resnapshot_at_ < gate_.limits().viewer_catch_up) {
        gate_.count(&PhoneGate::cut_off_);
        cut();
        return;
    }
    resnapshotted_ = true;
    resnapshot_at_ = now;
    gate_.count(&PhoneGate::resnapshots_);
    // The frame on its way stays: half a frame would break the stream.
    const std::size_t keep = writing_ ? 1 : 0;
    while (out_.size() > keep) {
        out_bytes_ -= out_.back().size();
        out_.pop_back();
    }
    push(frame(TEXT, snapshot));
}

void PhoneSession::refuse(std::string handshake_answer, Code code)
{
    queue(std::move(handshake_answer));
    close(code);
}

void PhoneSession::read()
{
    if (closed_) return;
    if (filled_ == buffer_.size()) {
        // No frame this end takes is this large: the phone is cut off before.
        cut();
        return;
    }
    socket_.async_read_some(
        asio::buffer(buffer_.data() + filled_, buffer_.size() - filled_),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t bytes) {
            if (self->closed_) return;
            if (error) {
                self->finish();
                return;
            }
            self->take(bytes);
        });
}

void PhoneSession::take(std::size_t bytes)
{
    filled_ += bytes;
    if (frames()) read();
}

bool PhoneSession::frames()
{
    const PhoneLimits& limits = gate_.limits();
    std::size_t at = 0;
    bool go_on = true;
    while (go_on && !closed_) {
        const unsigned char* p = buffer_.data() + at;
        const std::size_t have = filled_ - at;
        if (have < 2) break;
        const bool fin = p[0] & 0x80;
        const unsigned rsv = p[0] & 0x70;
        const auto opcode = static_cast<Opcode>(p[0] & 0x0f);
        const bool masked = p[1] & 0x80;
        std::uint64_t length = p[1] & 0x7f;
        std::size_t head = 2;
        if (length == 126) {
            if (have < 4) break;
            length = std::uint64_t{p[2]} << 8 | p[3];
            head = 4;
        } else if (length == 127) {
            if (have < 10) break;
            length = 0;
            for (int i = 0; i < 8; ++i)
                length = length << 8 | p[2 + i];
            head = 10;
        }
        // A client's frame must be masked (RFC 6455, 5.1); no extension was agreed.
        const bool control = opcode >= CLOSE;
        const bool known = opcode <= BINARY || (opcode >= CLOSE && opcode <= PONG);
        if (!masked || rsv != 0 || !known || (control && (!fin || length > 125))) {
            gate_.count(&PhoneGate::cut_off_);
            cut();
            return false;
        }
        // A viewer only reads: a message of its own, of any size, is the end of it.
        if (viewer_ && !control) {
            gate_.count(&PhoneGate::malformed_);
            close(POLICY);
            return false;
        }
        if (length > limits.max_message_bytes) {
            close(TOO_BIG);
            return false;
        }
        const std::size_t mask_bytes = masked ? 4 : 0;
        if (have < head + mask_bytes + length) break;
        // Counted once its header is whole, before anything is done with it.
        const bool counted = within_rate();
        if (closed_) return false;
        const unsigned char* mask = p + head;
        std::string payload(length, '\0');
        for (std::uint64_t i = 0; i < length; ++i)
            payload[i] = static_cast<char>(p[head + mask_bytes + i] ^ (masked ? mask[i % 4] : 0));
        at += head + mask_bytes + length;
        last_heard_ = Clock::now();

        switch (opcode) {
        case CLOSE:
            if (!closing_) close(static_cast<Code>(1000));
            go_on = false;
            break;
        case PING:
            if (counted && !closing_) queue(frame(PONG, payload));
            break;
        case PONG:
            break;
        case CONTINUATION:
        case TEXT:
        case BINARY:
            if ((opcode == CONTINUATION) != in_message_) {
                gate_.count(&PhoneGate::cut_off_);
                cut();
                return false;
            }
            if (opcode != CONTINUATION) {
                in_message_ = true;
                message_text_ = opcode == TEXT;
                message_dropped_ = false;
                message_.clear();
            }
            if (!counted) message_dropped_ = true;
            if (message_.size() + payload.size() > limits.max_message_bytes) {
                close(TOO_BIG);
                return false;
            }
            message_ += payload;
            if (fin) {
                in_message_ = false;
                if (!message_dropped_ && !closing_) message(message_text_);
                message_.clear();
            }
            break;
        }
    }
    if (closed_) return false;
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(at),
              buffer_.begin() + static_cast<std::ptrdiff_t>(filled_), buffer_.begin());
    filled_ -= at;
    return go_on;
}

bool PhoneSession::within_rate()
{
    const PhoneLimits& limits = gate_.limits();
    const auto now = Clock::now();
    if (now - window_began_ >= limits.rate_window) {
        window_began_ = now;
        in_window_ = 0;
    }
    ++in_window_;
    const bool address_ok = gate_.frame_from(address_);
    if (in_window_ > 2 * limits.frames_per_window || !address_ok) {
        gate_.count(&PhoneGate::cut_off_);
        cut();
        return false;
    }
    if (in_window_ > limits.frames_per_window) {
        gate_.count(&PhoneGate::dropped_);
        return false;
    }
    return true;
}

void PhoneSession::message(bool text)
{
    if (!text || !joined()) {
        gate_.count(&PhoneGate::malformed_);
        return;
    }
    handle_text(message_);
}

void PhoneSession::handle_text(const std::string& text)
{
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(text.data(), text.size()), &error);
    const QJsonObject object = document.object();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue id = object.value(QStringLiteral("id"));
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        gate_.count(&PhoneGate::malformed_);
    } else if (type == QLatin1String("press")) {
        const QJsonValue at = object.value(QStringLiteral("at"));
        if (at.isUndefined()) {
            gate_.pressed(*this, std::nullopt);
        } else if (at.isDouble() && std::isfinite(at.toDouble())) {
            gate_.pressed(*this, at.toDouble());
        } else {
            gate_.count(&PhoneGate::malformed_);
        }
    } else if (type == QLatin1String("ping") && id.isDouble()) {
        send_text(compact({{QStringLiteral("type"), QStringLiteral("pong")},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("s"), gate_.server_ms(Clock::now())}}));
    } else if (type == QLatin1String("pong") && id.isDouble()) {
        const auto now = Clock::now();
        const auto wanted = static_cast<std::uint32_t>(id.toDouble());
        for (auto& [sent_id, sent_at] : pings_out_) {
            if (sent_id != wanted || sent_id == 0) continue;
            trip_.add(std::chrono::duration<double, std::milli>(now - sent_at).count());
            sent_id = 0;
            gate_.measured();
            return;
        }
    } else {
        gate_.count(&PhoneGate::malformed_);
    }
}

void PhoneSession::send_text(const std::string& text)
{
    if (closing_ || closed_) return;
    queue(frame(TEXT, text));
}

bool PhoneSession::queue(std::string bytes)
{
    if (closed_) return false;
    const PhoneLimits& limits = gate_.limits();
    const int most = viewer_ ? limits.viewer_queue_messages : limits.send_queue_messages;
    const std::size_t most_bytes =
        viewer_ ? limits.viewer_queue_bytes : limits.send_queue_bytes + 1024;
    if (static_cast<int>(out_.size()) >= most || out_bytes_ + bytes.size() > most_bytes) {
        if (viewer_) return false;
        // It does not read what it is sent.
        gate_.count(&PhoneGate::cut_off_);
        cut();
        return false;
    }
    push(std::move(bytes));
    return true;
}

void PhoneSession::push(std::string bytes)
{
    if (closed_) return;
    out_bytes_ += bytes.size();
    out_.push_back(std::move(bytes));
    write();
}

void PhoneSession::write()
{
    if (writing_ || out_.empty() || closed_) return;
    writing_ = true;
    asio::async_write(
        socket_, asio::buffer(out_.front()),
        [self = shared_from_this()](const boost::system::error_code& error, std::size_t) {
            self->writing_ = false;
            if (self->closed_) return;
            if (error) {
                self->finish();
                return;
            }
            self->out_bytes_ -= self->out_.front().size();
            self->out_.pop_front();
            if (self->out_.empty() && self->closing_) {
                boost::system::error_code ignored;
                self->socket_.shutdown(Socket::shutdown_send, ignored);
            }
            self->write();
        });
}

void PhoneSession::close(Code code)
{
    if (closing_ || closed_) return;
    const bool was_joined = joined();
    if (!queue(close_frame(code))) {
        cut();
        return;
    }
    closing_ = true;
    closing_since_ = Clock::now();
    if (was_joined) gate_.left(*this);
    // Read on, for the phone's own close, until the grace runs out.
}

void PhoneSession::cut()
{
    if (closed_) return;
    boost::system::error_code ignored;
    socket_.shutdown(Socket::shutdown_both, ignored);
    socket_.close(ignored);
    finish();
}

void PhoneSession::finish()
{
    if (closed_) return;
    const bool was_joined = joined();
    closed_ = true;
    boost::system::error_code ignored;
    socket_.close(ignored);
    if (was_joined) gate_.left(*this);
}

void PhoneSession::tick(Clock::time_point now)
{
    if (closed_) return;
    const PhoneLimits& limits = gate_.limits();
    if (closing_) {
        if (now - closing_since_ > limits.close_grace) cut();
        return;
    }
    if (now - last_heard_ > limits.idle_timeout) {
        gate_.count(&PhoneGate::idle_closed_);
        close(GOING_AWAY);
        return;
    }
    if (viewer_) {
        if (now < next_ping_) return;
        next_ping_ = now + limits.viewer_ping_interval;
        // Behind already: the next change puts it right, or cuts it off.
        queue(frame(PING, {}));
        return;
    }
    if (joined() && now >= next_ping_) {
        next_ping_ = now + limits.ping_interval;
        ++ping_id_;
        if (ping_id_ == 0) ++ping_id_;
        auto& slot = pings_out_[ping_id_ % pings_out_.size()];
        slot = {ping_id_, now};
        send_text(compact({{QStringLiteral("type"), QStringLiteral("ping")},
                           {QStringLiteral("id"), static_cast<double>(ping_id_)}}));
    }
}
