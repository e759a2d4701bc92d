// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <mutex>

// What became of everything that reached the hall's server.
struct Counts {
    int presses = 0;             // messages a socket's owner acted on (a phone's press)
    int answers = 0;             // a phone's answers and stakes, passed on to the quiz
    int refused_joins = 0;       // sockets turned away by their owner: a wrong token, no room
    int malformed = 0;           // messages their owner does not take
    int dropped = 0;             // messages and control frames over a socket's rate
    int cut_off = 0;             // sockets cut off: flooding, not reading, bad frames, behind
    int idle_closed = 0;         // sockets closed for saying nothing
    int refused_requests = 0;    // requests answered with an error
    int refused_connections = 0; // connections closed at once: over a limit
    int evicted = 0;             // connections that gave their place to a newer one
    int pages = 0;               // pages served
    int resnapshots = 0;         // viewers behind, sent the whole state afresh
};

// The counts as the network's thread adds to them and the event loop reads them.
class Tally {
public:
    void add(int Counts::*which)
    {
        const std::lock_guard lock(mutex_);
        ++(counts_.*which);
    }
    Counts read() const
    {
        const std::lock_guard lock(mutex_);
        return counts_;
    }

private:
    mutable std::mutex mutex_;
    Counts counts_;
};
