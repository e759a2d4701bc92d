// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstddef>

// Everything one phone, one address or anyone on the hall's network may cost the program: the
// one table of the phone server's numbers (the README gives the same table). A hall holds ten
// teams of up to fifteen phones; the team links are on the projector, so every limit assumes
// that anyone may hold one.
struct PhoneLimits {
    // Connections whose owner is not yet known: page fetches, heads still arriving, sockets not
    // yet admitted. When all are taken, a new connection takes the place of the oldest head
    // still arriving.
    int open_slots = 64;
    // Joined phones, each holding a device key. Nothing else ever takes one of these places.
    int phone_slots = 256;
    int phones_per_team = 20;
    // Every connection from one address at once, of any kind.
    int connections_per_address = 8;
    // New connections one address may open in a second; more are closed at once.
    int connects_per_address_per_second = 10;
    // Device keys given to one address. A further join from there takes the place of its key
    // used longest ago by a phone not joined now; with all of them joined, it is refused.
    int devices_per_address = 4;
    // Keys kept, joined or not; past it a new key takes the place of the one used longest ago
    // by a phone not joined now.
    int keys_kept = 1024;
    // A key unused for this long (the length of a contest day) lapses: its phone is new again.
    std::chrono::hours key_lifetime{12};
    // Addresses remembered (their counts outlive their connections for address_memory).
    int addresses_kept = 4096;
    std::chrono::milliseconds address_memory{60000};

    // Every request: its line and headers together, and its body (the page takes none).
    std::size_t max_head_bytes = 4096;
    std::size_t max_body_bytes = 0;
    // A head must arrive whole within this; the page, once asked, be sent within the next.
    std::chrono::milliseconds head_timeout{5000};
    std::chrono::milliseconds page_timeout{10000};

    // A message, whole, whatever its frames; a frame's payload alone no more.
    std::size_t max_message_bytes = 512;
    // Every frame counts: text, binary, continuation, ping, pong and close. More in one window
    // are ignored; more than twice as many, and the phone is cut off.
    int frames_per_window = 20;
    std::chrono::milliseconds rate_window{1000};
    // Frames from one address in one window, every socket of it together, across reconnects;
    // over it, the socket that sent the frame is cut off.
    int frames_per_address_per_window = 100;
    // Messages waiting to be sent to one phone, and their bytes; a phone over either is cut
    // off, since it does not read what it is sent.
    int send_queue_messages = 32;
    std::size_t send_queue_bytes = 16384;

    // A phone that sends nothing for this long is gone (the page answers a ping every second).
    std::chrono::milliseconds idle_timeout{30000};
    std::chrono::milliseconds ping_interval{1000};
    // A press may be dated before its arrival by half the phone's best round trip of its last
    // eight, and by this more: what the link's asymmetry and the page's timing take, and all a
    // phone gains by timing its pongs.
    std::chrono::microseconds claim_allowance{3000};
    // Trips that lie over the best by more than this on the mean (without the one furthest
    // over) are irregular, "tidak stabil": each millisecond more takes one off the allowance.
    std::chrono::microseconds steady_jitter{5000};
    // A phone asked to close that does not finish is cut off after this.
    std::chrono::milliseconds close_grace{2000};

    // Browser screens (a TV, a stream, the jury's tablet): read-only viewers, in places of their
    // own on top of the phones'. A viewer counts against connections_per_address and the
    // connection rates as anything else does.
    int viewer_slots = 64;
    int viewers_per_address = 4;
    // What may wait to be sent to one viewer: a few seconds of changes. A viewer over it has
    // fallen behind: what waits is dropped and it is sent the whole screen afresh. One that
    // falls behind again within viewer_catch_up of that is cut off.
    int viewer_queue_messages = 64;
    std::size_t viewer_queue_bytes = 65536;
    std::chrono::milliseconds viewer_catch_up{1000};
    // The kernel's own buffer for a viewer's socket: without a bound, a viewer that does not
    // read would hold megabytes there before its queue ever filled.
    int viewer_socket_buffer = 65536;
    // A viewer says nothing of its own: the browser answers these pings, and a viewer silent
    // for idle_timeout is gone.
    std::chrono::milliseconds viewer_ping_interval{5000};
    // The whole screen as sent at a join, and the question's picture: larger ones are not
    // served (the program keeps them well under this).
    std::size_t max_snapshot_bytes = 262144;
    std::size_t max_picture_bytes = 16 * 1024 * 1024;
};
