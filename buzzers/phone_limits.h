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
    // Device keys given to one address. A further join from there takes the place of its key
    // used longest ago by a phone not joined now; with all of them joined, it is refused.
    int devices_per_address = 4;
    // Keys kept, joined or not; past it a new key takes the place of the one used longest ago
    // by a phone not joined now.
    int keys_kept = 1024;
    // A key unused for this long (the length of a contest day) lapses: its phone is new again.
    std::chrono::hours key_lifetime{12};
    // How often the server measures each phone's round trip with a ping of the protocol's own;
    // the page answers it.
    std::chrono::milliseconds ping_interval{1000};
    // A press may be dated before its arrival by half the phone's best round trip of its last
    // eight, and by this more: what the link's asymmetry and the page's timing take, and all a
    // phone gains by timing its pongs.
    std::chrono::microseconds claim_allowance{3000};
    // Trips that lie over the best by more than this on the mean (without the one furthest
    // over) are irregular, "tidak stabil": each millisecond more takes one off the allowance.
    std::chrono::microseconds steady_jitter{5000};
    // The question as the phones show it in an answer round, in characters: a longer one ends in
    // "…" there (the hall shows it whole), so that the question and its options always fit in
    // what may wait to be sent to a phone.
    int question_on_phone = 1000;
};
