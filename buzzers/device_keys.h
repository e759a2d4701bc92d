// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_limits.h"

#include <QJsonArray>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The device keys given to the phones that joined, and who may use one: the rules of admission
// once a team's token is known, without a file, a lock or a clock of their own (the caller gives
// the time and which phones are joined now).
//
// A team's places and the keys of an address are counted among the phones joined now, never
// among the keys: a phone that left takes no place. A key unused for key_lifetime lapses. The
// team tokens are on the projector, so anyone could take keys before the lock: the lock lets in
// only the keys of the phones joined when it was set, and those the operator lets in since;
// sending a phone away takes every key taken from its address for its team. A join that is
// refused changes nothing.
class DeviceKeys {
public:
    using Time = std::chrono::sys_time<std::chrono::milliseconds>;
    using IsLive = std::function<bool(std::uint64_t)>;

    struct Device {
        std::uint64_t id = 0;
        std::string key;
        int team = -1;
        // Where the key was taken: the keys per address count these, and sending away goes by it.
        std::string address;
        Time last_use{};
        // Joined when the lock was set, or let in since ("Izinkan"): it comes back while locked.
        bool let_in = false;
        // The id of the team's player who holds the phone (Quiz's), or -1: kept with the key so
        // that a reload, a reconnect and a restart show the same pupil.
        int player = -1;
    };

    enum class Refusal { None, Locked, TeamFull, AddressFull };
    struct Admission {
        Refusal refusal = Refusal::None;
        // The key admitted; none when the secret is no key (any more).
        std::optional<Device> device;
        // Something to keep: a key added, erased or used.
        bool changed = false;
    };

    explicit DeviceKeys(const PhoneLimits& limits = {});
    void set_limits(const PhoneLimits& limits) { limits_ = limits; }

    bool locked() const { return locked_; }
    // Setting the lock lets in the keys of the phones joined now, and no other.
    void set_locked(bool locked, const IsLive& is_live);

    // The phone with this key comes back: unless it has lapsed (it is erased, and the phone is
    // new), or the lock keeps it out.
    Admission use(std::string_view key, Time now, const IsLive& is_live);
    // A new key for team, taken from address, unless the lock, the team's places or the
    // address's keys keep it out. An idle key of the address (or of anyone, past keys_kept) gives
    // its place only to a key that is given.
    Admission take(int team, const std::string& address, std::string key, Time now,
                   const IsLive& is_live);

    // The phones joined now were in use now; true when it is worth keeping.
    bool used(const std::vector<std::uint64_t>& devices, Time now);
    // Erases the lapsed keys of phones not joined; true when there were any.
    bool prune(Time now, const IsLive& is_live);
    // The device and every key taken from its address, or from also (where the phone is now), for
    // its team: the ids erased.
    std::vector<std::uint64_t> send_away(std::uint64_t device, const std::string& also = {});
    // The key may come back while locked; false when there is no such key.
    bool let_in(std::uint64_t device);
    // Every key of a phone not joined now; how many went.
    int erase_idle(const IsLive& is_live);
    void clear() { devices_.clear(); }
    // The player who holds the phone now; false when there is no such key or nothing changed.
    bool set_player(std::uint64_t device, int player);
    // The player kept with the key, or -1.
    int player(std::uint64_t device) const;

    // The keys not lapsed at now, in the order they were given.
    std::vector<Device> devices(Time now) const;
    int size() const { return static_cast<int>(devices_.size()); }

    // The keys as kept in the registry's file, and back: keys that are not well formed, of teams
    // beyond the count or past keys_kept are dropped (the lapsed ones go at the next admission).
    // A key kept without its last use (a file from before) counts as used at now; one kept
    // without its admission under a lock that was on then is let in, as it was.
    QJsonArray to_json() const;
    void read_json(const QJsonArray& devices, int teams, bool locked, Time now);

    // 22 characters of URL-safe base64: 128 bits, as make_secret gives them.
    static bool well_formed(std::string_view secret);

private:
    bool lapsed(const Device& device, Time now, const IsLive& is_live) const;
    // The key of a phone not joined now used longest ago, among those that match; end() if none.
    std::vector<Device>::iterator idle_longest(const IsLive& is_live,
                                               const std::function<bool(const Device&)>& among);
    int live(const IsLive& is_live, const std::function<bool(const Device&)>& among) const;

    PhoneLimits limits_;
    std::vector<Device> devices_;
    bool locked_ = false;
    std::uint64_t next_id_ = 1;
};
