// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/device_keys.h"
#include "buzzers/phone_limits.h"
#include "store/writer.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Who may join: each team's token (on its link, so public in the hall), the device keys given to
// the phones that joined with one (DeviceKeys: the rules of who may use one), and whether joining
// is closed. Kept in the state folder, so that after a crash or a restart the same links hold and
// a locked hall's phones come back by themselves. Used from the network's thread and the event
// loop alike. A change is handed to the writer's thread, which writes the file whole: neither
// thread waits for the disk, nor holds the lock they share while it is written.
class PhoneRegistry {
public:
    using Device = DeviceKeys::Device;
    using IsLive = DeviceKeys::IsLive;
    // Milliseconds since the epoch: when a key was last used, kept over a restart.
    using WallClock = std::function<std::int64_t()>;

    enum class Refusal { None, Token, Locked, TeamFull, AddressFull };
    struct Admission {
        Refusal refusal = Refusal::None;
        Device device;
        bool new_key = false;
    };

    // An empty file keeps everything in memory; an empty clock is the system's. writer: the
    // thread that writes it; null: one of its own. Made on the thread that hears whether the
    // file is kept (file()).
    explicit PhoneRegistry(QString file = {}, WallClock clock = {},
                           store::Writer* writer = nullptr);
    ~PhoneRegistry();
    PhoneRegistry(const PhoneRegistry&) = delete;
    PhoneRegistry& operator=(const PhoneRegistry&) = delete;

    // Reads the file, then gives every team a token (keeping those read): teams beyond the count
    // and their phones' keys are dropped. A file that cannot be read is set aside.
    void load(int teams, const PhoneLimits& limits);
    void set_limits(const PhoneLimits& limits);
    // Writes what load() made up (new tokens), if not yet on disk.
    void keep();

    std::string token(int team) const;
    bool locked() const;
    // Setting the lock lets in the keys of the phones joined now (is_live), and no other.
    void set_locked(bool locked, const IsLive& is_live = {});
    // New tokens for every team, and every device key gone: every phone scans again.
    void new_links();
    // The phone's key and every other key taken for its team from its address, or from also
    // (where it is now), are gone: the ids of the keys erased.
    std::vector<std::uint64_t> send_away(std::uint64_t device, const std::string& also = {});
    // The key may come back while locked ("Izinkan"); false when there is no such key.
    bool let_in(std::uint64_t device);
    // Every key of a phone not joined now is gone ("Hapus Kunci Lama"); how many.
    int erase_idle(const IsLive& is_live);
    // The phones joined now are in use: their keys do not lapse.
    void used(const std::vector<std::uint64_t>& devices);

    // A phone with its key joins again (while locked, only one let in); else one with its
    // team's token joins as a new device, unless joining is closed or its team or its address
    // has all the phones it may. is_live tells whether a device is joined now.
    Admission admit(std::string_view token, std::string_view key, const std::string& address,
                    const IsLive& is_live);

    // The player who holds a phone (an id of the quiz's, or -1), kept with its key.
    void set_player(std::uint64_t device, int player);
    int player(std::uint64_t device) const;
    // Every phone of team held by player from is now held by player to: the devices.
    std::vector<std::uint64_t> pass_player(int team, int from, int to);

    // The keys not lapsed.
    std::vector<Device> devices() const;
    QString path() const { return path_; }
    // The file as the writer keeps it, with its signal; null when in memory only.
    store::File* file() const { return file_.get(); }
    // Returns once every change so far is written (or has failed).
    void flush();

    // A fresh secret: 128 bits from the system's random source, in URL-safe base64.
    static std::string make_secret();
    // Compared in constant time, whole.
    static bool same_secret(std::string_view a, std::string_view b);

private:
    DeviceKeys::Time now() const;
    void save_locked_held();
    void read_file(int teams);

    QString path_;
    WallClock clock_;
    std::unique_ptr<store::Writer> own_writer_;
    std::unique_ptr<store::File> file_;
    PhoneLimits limits_;
    mutable std::mutex mutex_;
    std::vector<std::string> tokens_;
    DeviceKeys keys_;
    bool unsaved_ = false;
};
