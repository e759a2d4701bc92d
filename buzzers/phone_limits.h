// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "net/limits.h"

#include <chrono>

// Everything one phone may cost the program: the hall server's limits (net/limits.h), which hold
// for a phone as for any socket, and the phones' own. The README gives them as one table. A hall
// holds ten teams of up to fifteen phones; the team links are on the projector, so every limit
// assumes that anyone may hold one.
struct PhoneLimits : NetLimits {
    // Joined phones, each holding a device key. Nothing else ever takes one of these places.
    int phone_slots = 256;
    int phones_per_team = 20;
    // Device keys given to one address; a further join from there is refused.
    int devices_per_address = 4;
    // How often the server measures each phone's round trip with a ping of the protocol's own;
    // the page answers it.
    std::chrono::milliseconds ping_interval{1000};
};
