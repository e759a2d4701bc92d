// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstddef>

// Everything one socket, one address or anyone on the hall's network may cost the hall's server,
// whoever it serves; the phones add their own to it (buzzers/phone_limits.h), and the README gives
// both as one table. Every limit assumes that anyone in the hall may hold any link, since the
// links are on the projector.
struct NetLimits {
    // Connections whose owner is not yet known: page fetches and heads still arriving. When all
    // are taken, a new connection takes the place of the oldest one that holds it for nothing: a
    // head still arriving, an answer sent whose client has yet to close, or a transfer stalled.
    int open_slots = 64;
    // Every connection from one address at once, of any kind, until its socket is closed.
    int connections_per_address = 8;
    // New connections one address may open in a second; more are closed at once.
    int connects_per_address_per_second = 10;
    // Addresses remembered (their counts outlive their connections for address_memory).
    int addresses_kept = 4096;
    std::chrono::milliseconds address_memory{60000};

    // Every request: its line and headers together, and its body (no page takes one).
    std::size_t max_head_bytes = 4096;
    std::size_t max_body_bytes = 0;
    // A head must arrive whole within this; the page, once asked, be sent within the next.
    std::chrono::milliseconds head_timeout{5000};
    std::chrono::milliseconds page_timeout{10000};
    // A write that has taken no byte for this long: the other end does not read. A page's
    // transfer then gives its place to a newcomer when all are taken; a socket is cut off.
    std::chrono::milliseconds stall{1000};

    // A message, whole, whatever its frames: room for a phone's answer of 200 characters of any
    // script (four bytes each in UTF-8 at most) with its JSON around it.
    std::size_t max_message_bytes = 1024;
    // Messages and control frames (ping, pong, close) one socket may send in a window: more are
    // ignored (a ping is still answered, before it is counted); more than twice as many, and the
    // socket is cut off.
    int frames_per_window = 20;
    std::chrono::milliseconds rate_window{1000};
    // The same from one address, every socket of it together, across reconnects; over it, the
    // socket that sent the frame is cut off.
    int frames_per_address_per_window = 100;
    // Bytes one socket, and one address, may send in a window, whatever they hold: frames that no
    // count sees (an empty continuation, at least 6 bytes, is passed over by the WebSocket reader)
    // end here. Over either, the socket that read them is cut off.
    std::size_t bytes_per_window = 32768;
    std::size_t bytes_per_address_per_window = 65536;
    // Messages waiting to be sent to one socket, and their bytes; over either, it is cut off,
    // since it does not read what it is sent.
    int send_queue_messages = 32;
    std::size_t send_queue_bytes = 16384;
    // A socket that sends nothing for this long is gone.
    std::chrono::milliseconds idle_timeout{30000};
    // A socket asked to close (or refused) that does not finish is cut off after this.
    std::chrono::milliseconds close_grace{2000};

    // Read-only viewers of a fan-out (the browser screen: a TV, a stream, the jury's tablet), in
    // places of their own. A viewer counts against connections_per_address and the rates as
    // anything else does.
    int viewer_slots = 64;
    int viewers_per_address = 4;
    // What may wait to be sent to one viewer: a few seconds of changes. A viewer over it has
    // fallen behind: what waits is dropped and it is sent the whole state afresh. One that falls
    // behind again within viewer_catch_up of that is cut off, and so is one that has not read
    // for viewer_catch_up.
    int viewer_queue_messages = 64;
    std::size_t viewer_queue_bytes = 65536;
    std::chrono::milliseconds viewer_catch_up{1000};
    // The kernel's own buffer for a viewer's socket: without a bound, a viewer that does not
    // read would hold megabytes there before it was seen to fall behind.
    int viewer_socket_buffer = 65536;
    // A viewer says nothing of its own: the browser answers these pings, and a viewer silent
    // for idle_timeout is gone.
    std::chrono::milliseconds viewer_ping_interval{5000};
    // The whole state as sent at a join, and a page set while serving (the question's picture):
    // larger ones are not served.
    std::size_t max_snapshot_bytes = 262144;
    std::size_t max_picture_bytes = 16 * 1024 * 1024;
};
