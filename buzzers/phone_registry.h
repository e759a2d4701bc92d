// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/phone_limits.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Who may join: each team's token (on its link, so public in the hall), the device keys given to
// the phones that joined with one, and whether joining is closed. Kept in the state folder, so
// that after a crash or a restart the same links hold and a locked hall's phones come back by
// themselves. Used from the network's thread and the event loop alike.
class PhoneRegistry {
public:
    struct Device {
        std::uint64_t id = 0;
        std::string key;
        int team = -1;
        // Where it first joined from: the limit of keys per address counts these.
        std::string address;
    };

    enum class Refusal { None, Token, Locked, TeamFull, AddressFull };
    struct Admission {
        Refusal refusal = Refusal::None;
        Device device;
        bool new_key = false;
    };

    // An empty file keeps everything in memory.
    explicit PhoneRegistry(QString file = {});

    // Reads the file, then gives every team a token (keeping those read): teams beyond the count
    // and their phones' keys are dropped. A file that cannot be read is set aside.
    void load(int teams, const PhoneLimits& limits);
    void set_limits(const PhoneLimits& limits);
    // Writes what is not yet on disk: the tokens load() made up, the keys admit() gave.
    void keep();

    std::string token(int team) const;
    bool locked() const;
    void set_locked(bool locked);
    // New tokens for every team, and every device key gone: every phone scans again.
    void new_links();
    // The phone's key is gone: it stays out until it scans again, and not at all while locked.
    void forget(std::uint64_t device);

    // A phone with its key joins again, locked or not; else one with its team's token joins
    // as a new device, unless joining is closed or its team or its address has all the keys it
    // may. is_live tells whether a device is joined now: the oldest key of this address that is
    // not gives its place to the new one. It writes nothing: the new key waits for keep().
    Admission admit(std::string_view token, std::string_view key, const std::string& address,
                    const std::function<bool(std::uint64_t)>& is_live);

    std::vector<Device> devices() const;
    QString file() const { return file_; }

    // A fresh secret: 128 bits from the system's random source, in URL-safe base64.
    static std::string make_secret();
    // Compared in constant time, whole.
    static bool same_secret(std::string_view a, std::string_view b);

private:
    void save_locked_held();
    void read_file(int teams);

    QString file_;
    PhoneLimits limits_;
    mutable std::mutex mutex_;
    std::vector<std::string> tokens_;
    std::vector<Device> devices_;
    bool locked_ = false;
    bool unsaved_ = false;
    std::uint64_t next_id_ = 1;
};
