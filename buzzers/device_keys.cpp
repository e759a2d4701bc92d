// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/device_keys.h"

#include <QJsonObject>
#include <QString>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// A key's last use is kept to within this: against a lifetime of hours it changes nothing, and
// the file is not written at every reconnect or every measurement.
constexpr auto USE_GRAIN = std::chrono::milliseconds(10min);
constexpr qsizetype MAX_ADDRESS = 64;
// Past any id a quiz gives its players (they count up from 0, never reused).
constexpr int MAX_PLAYER_ID = 1 << 30;

// In a time that does not depend on where the two first differ.
bool same_secret(std::string_view a, std::string_view b)
{
    // An empty stored key matches nothing, not even an empty input, for which the loop below would
    // find no difference.
    if (a.size() != b.size() || b.empty()) return false;
    // Gathers the differing bits of every byte pair, so the loop has no early way out; it stays 0
    // only when all are equal.
    unsigned char differs = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differs |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differs == 0;
}

} // namespace

DeviceKeys::DeviceKeys(const PhoneLimits& limits)
    : limits_(limits)
{
}

bool DeviceKeys::well_formed(std::string_view secret)
{
    return secret.size() == 22 && std::all_of(secret.begin(), secret.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_';
           });
}

void DeviceKeys::set_locked(bool locked, const IsLive& is_live)
{
    // Unlocking leaves the let_in marks alone, since use reads them only while locked. The next
    // locking writes them all afresh, including those the operator set by hand.
    locked_ = locked;
    if (!locked) return;
    for (Device& device : devices_)
        device.let_in = is_live(device.id);
}

bool DeviceKeys::lapsed(const Device& device, Time now, const IsLive& is_live) const
{
    // A key aged exactly key_lifetime still holds, and a joined phone's key does not lapse however
    // old its last use is.
    return now - device.last_use > limits_.key_lifetime && !is_live(device.id);
}

bool DeviceKeys::prune(Time now, const IsLive& is_live)
{
    return std::erase_if(devices_, [&](const Device& d) { return lapsed(d, now, is_live); }) > 0;
}

int DeviceKeys::live(const IsLive& is_live, const std::function<bool(const Device&)>& among) const
{
    return static_cast<int>(std::count_if(devices_.begin(), devices_.end(), [&](const Device& d) {
        return among(d) && is_live(d.id);
    }));
}

std::vector<DeviceKeys::Device>::iterator
DeviceKeys::idle_longest(const IsLive& is_live, const std::function<bool(const Device&)>& among)
{
    auto found = devices_.end();
    // On equal times the earlier entry wins: last uses of 30, 10 and 10 give the second. The
    // iterator is good only until devices_ next changes.
    for (auto it = devices_.begin(); it != devices_.end(); ++it)
        if (among(*it) && !is_live(it->id) &&
            (found == devices_.end() || it->last_use < found->last_use))
            found = it;
    return found;
}

DeviceKeys::Admission DeviceKeys::use(std::string_view key, Time now, const IsLive& is_live)
{
    Admission admission;
    // Every key is compared, whichever matches.
    auto found = devices_.end();
    for (auto it = devices_.begin(); it != devices_.end(); ++it)
        if (same_secret(key, it->key)) found = it;
    // An unknown key is not a refusal: the answer has Refusal::None and no device, and the caller
    // has to look at both.
    if (found == devices_.end()) return admission;
    if (lapsed(*found, now, is_live)) {
        devices_.erase(found);
        admission.changed = true;
        return admission;
    }
    // A locked-out key stays in the list with its last use untouched, so the operator can still
    // let it in.
    if (locked_ && !found->let_in) {
        admission.refusal = Refusal::Locked;
        return admission;
    }
    // With a last use at minute 0, a return at minute 9 writes nothing and one at minute 10 does.
    // The time kept can thus lag the real one by just under ten minutes.
    if (now - found->last_use >= USE_GRAIN) {
        found->last_use = now;
        admission.changed = true;
    }
    admission.device = *found;
    return admission;
}

DeviceKeys::Admission DeviceKeys::take(int team, const std::string& address, std::string key,
                                       Time now, const IsLive& is_live)
{
    Admission admission;
    // Lapsed keys go first, so they do not count towards the limits below. This can set changed
    // even when the join is then refused.
    admission.changed = prune(now, is_live);
    if (locked_) {
        admission.refusal = Refusal::Locked;
        return admission;
    }
    const auto of_team = [team](const Device& d) { return d.team == team; };
    const auto of_address = [&address](const Device& d) { return d.address == address; };
    const auto anyone = [](const Device&) { return true; };
    // Only joined phones count here: with four places and four joined, a fifth is refused, while a
    // team with four idle keys still has room. The limit over all teams gives the same refusal.
    if (live(is_live, of_team) >= limits_.phones_per_team ||
        live(is_live, anyone) >= limits_.phone_slots) {
        admission.refusal = Refusal::TeamFull;
        return admission;
    }
    // Its phone, most likely, without the key it had (a private tab, a cleared page).
    auto make_way = devices_.end();
    // Keys of the address count here for any team, joined or not. At a limit of 3 with two phones
    // joined, the idle key makes way; with all three joined, the join is refused.
    if (std::count_if(devices_.begin(), devices_.end(), of_address) >=
        limits_.devices_per_address) {
        make_way = idle_longest(is_live, of_address);
        if (make_way == devices_.end()) {
            admission.refusal = Refusal::AddressFull;
            return admission;
        }
    } else if (size() >= limits_.keys_kept) {
        // Needed only when the address gives up no key of its own, since a swap there leaves the
        // total as it was.
        make_way = idle_longest(is_live, anyone);
        if (make_way == devices_.end()) {
            admission.refusal = Refusal::TeamFull;
            return admission;
        }
    }
    // Erased only after the last refusal, so a join that fails costs no idle phone its key.
    if (make_way != devices_.end()) devices_.erase(make_way);
    Device device;
    // Ids count up and clear() does not reset them, so an id still held for an erased key cannot
    // come to mean a newer one.
    device.id = next_id_++;
    device.key = std::move(key);
    device.team = team;
    device.address = address.substr(0, MAX_ADDRESS);
    device.last_use = now;
    devices_.push_back(device);
    admission.device = std::move(device);
    admission.changed = true;
    return admission;
}

bool DeviceKeys::used(const std::vector<std::uint64_t>& ids, Time now)
{
    bool changed = false;
    // The time is tested before the id search, so keys used within the grain cost no search.
    for (Device& device : devices_)
        if (now - device.last_use >= USE_GRAIN &&
            std::find(ids.begin(), ids.end(), device.id) != ids.end()) {
            device.last_use = now;
            changed = true;
        }
    return changed;
}

std::vector<std::uint64_t> DeviceKeys::send_away(std::uint64_t id, const std::string& also)
{
    const auto found = std::find_if(devices_.begin(), devices_.end(),
                                    [id](const Device& d) { return d.id == id; });
    if (found == devices_.end()) return {};
    // Copied out because the erasing below moves the elements that found points into.
    const int team = found->team;
    const std::string address = found->address;
    std::vector<std::uint64_t> gone;
    std::erase_if(devices_, [&](const Device& d) {
        // Another team's key from the same address stays. An empty also is ignored; otherwise it
        // would match keys kept with an empty address.
        const bool goes =
            d.id == id ||
            (d.team == team && (d.address == address || (!also.empty() && d.address == also)));
        if (goes) gone.push_back(d.id);
        return goes;
    });
    return gone;
}

bool DeviceKeys::let_in(std::uint64_t id)
{
    for (Device& device : devices_)
        if (device.id == id) {
            // This lasts until the next set_locked(true), which sets the mark again from whether
            // the phone is joined then.
            device.let_in = true;
            return true;
        }
    return false;
}

int DeviceKeys::erase_idle(const IsLive& is_live)
{
    return static_cast<int>(
        std::erase_if(devices_, [&](const Device& d) { return !is_live(d.id); }));
}

std::vector<DeviceKeys::Device> DeviceKeys::devices(Time now) const
{
    std::vector<Device> kept;
    for (const Device& device : devices_)
        if (now - device.last_use <= limits_.key_lifetime) kept.push_back(device);
    return kept;
}

QJsonArray DeviceKeys::to_json() const
{
    // The id is left out, as it holds for this run only; read_json gives new ones. The last use is
    // in milliseconds, which a double holds exactly up to 2^53.
    QJsonArray devices;
    for (const Device& device : devices_)
        devices.append(
            QJsonObject{{QStringLiteral("key"), QString::fromStdString(device.key)},
                        {QStringLiteral("team"), device.team},
                        {QStringLiteral("address"), QString::fromStdString(device.address)},
                        {QStringLiteral("used"),
                         static_cast<double>(device.last_use.time_since_epoch().count())},
                        {QStringLiteral("let_in"), device.let_in},
                        {QStringLiteral("player"), device.player}});
    return devices;
}

bool DeviceKeys::set_player(std::uint64_t device, int player)
{
    for (Device& each : devices_) {
        if (each.id != device) continue;
        // False here too, so that choosing the same player again does not look like something to
        // save.
        if (each.player == player) return false;
        each.player = player;
        return true;
    }
    return false;
}

int DeviceKeys::player(std::uint64_t device) const
{
    for (const Device& each : devices_)
        if (each.id == device) return each.player;
    return -1;
}

void DeviceKeys::read_json(const QJsonArray& devices, int teams, bool locked, Time now)
{
    devices_.clear();
    locked_ = locked;
    for (const QJsonValue& value : devices) {
        // An entry that is no object reads as an empty one; its missing key and team then get it
        // dropped below.
        const QJsonObject entry = value.toObject();
        Device device;
        device.key = entry.value(QStringLiteral("key")).toString().toStdString();
        device.team = entry.value(QStringLiteral("team")).toInt(-1);
        device.address =
            entry.value(QStringLiteral("address")).toString().left(MAX_ADDRESS).toStdString();
        const QJsonValue used = entry.value(QStringLiteral("used"));
        device.last_use =
            used.isDouble()
                ? Time(std::chrono::milliseconds(static_cast<std::int64_t>(used.toDouble())))
                : now;
        const QJsonValue let_in = entry.value(QStringLiteral("let_in"));
        // An entry without the mark takes the lock's state: let in if the lock is on, so that its
        // phone is not shut out.
        device.let_in = let_in.isBool() ? let_in.toBool() : locked;
        // A file from before players, or a number that is no id the quiz gives: nobody chosen.
        const int player = entry.value(QStringLiteral("player")).toInt(-1);
        device.player = player >= 0 && player < MAX_PLAYER_ID ? player : -1;
        // size() grows as entries are accepted, so with more good keys than keys_kept the first in
        // the file stay and the later ones are dropped.
        if (!well_formed(device.key) || device.team < 0 || device.team >= teams ||
            size() >= limits_.keys_kept)
            continue;
        device.id = next_id_++;
        devices_.push_back(std::move(device));
    }
}
