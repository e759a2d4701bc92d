// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_registry.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cstdio>


namespace {

// Guards the team tokens and device keys with one mutex and keeps them in a JSON file, if a path
// was given. load() fills both from the file and makes up missing tokens, and admit() tests a
// joining phone against the keys first and the tokens second. Methods that change something hand a
// whole new snapshot to the store::File before they release the lock, so snapshots follow the
// order of the changes. read_file() and save_locked_held() expect the caller to hold the mutex; it
// is not recursive, so code running under it must not call a public method that locks.
constexpr int FILE_VERSION = 1;
// Larger is no file of ours.
constexpr qint64 MAX_FILE_BYTES = 1 << 20;

// Nobody joined: the lock lets no key in.
bool nobody(std::uint64_t)
{
    // Stands in when set_locked() gets no is_live, so that the keys always receive something
    // callable.
    return false;
}

} // namespace

PhoneRegistry::PhoneRegistry(QString file, WallClock clock, store::Writer* writer)
    : path_(std::move(file))
    , clock_(std::move(clock))
{
    // With no path file_ stays null, which is the test flush() and save_locked_held() use to do
    // nothing.
    if (path_.isEmpty()) return;
    if (!writer) writer = (own_writer_ = std::make_unique<store::Writer>()).get();
    store::File::Options options;
    options.what = QStringLiteral("the phone links file");
    file_ = std::make_unique<store::File>(*writer, path_, std::move(options));
}

// Members go in reverse order of declaration, so file_ is destroyed before own_writer_, the writer
// it refers to.
PhoneRegistry::~PhoneRegistry() = default;

void PhoneRegistry::flush()
{
    if (file_) file_->flush();
}

DeviceKeys::Time PhoneRegistry::now() const
{
    // Public methods call this while holding mutex_, so an injected clock must not call back into
    // the registry.
    const std::int64_t ms = clock_ ? clock_() : QDateTime::currentMSecsSinceEpoch();
    return DeviceKeys::Time(std::chrono::milliseconds(ms));
}

std::string PhoneRegistry::make_secret()
{
    // Four 32-bit words are 16 bytes, which base64 without its padding turns into 22 characters.
    std::array<quint32, 4> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    const QByteArray raw(reinterpret_cast<const char*>(bits.data()), sizeof bits);
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

bool PhoneRegistry::same_secret(std::string_view a, std::string_view b)
{
    // An empty stored secret matches nothing, not even an empty claim. Past this line the lengths
    // are equal, so the loop can index both.
    if (a.size() != b.size() || b.empty()) return false;
    unsigned char differs = 0;
    // Differences are gathered with no early exit, so the time taken does not tell how many
    // leading characters were right.
    for (std::size_t i = 0; i < a.size(); ++i)
        differs |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differs == 0;
}

void PhoneRegistry::set_limits(const PhoneLimits& limits)
{
    const std::lock_guard lock(mutex_);
    limits_ = limits;
    // The keys hold limits of their own, so both copies have to change together.
    keys_.set_limits(limits);
}

void PhoneRegistry::load(int teams, const PhoneLimits& limits)
{
    const std::lock_guard lock(mutex_);
    limits_ = limits;
    // Starting from empty keys and tokens lets a second load() replace the first instead of adding
    // to it.
    keys_ = DeviceKeys(limits);
    tokens_.clear();
    read_file(teams);
    // New tokens are kept from the first start of the phone buzzers on (keep()): a quiz that
    // never starts them leaves no file.
    unsaved_ = static_cast<int>(tokens_.size()) != teams;
    // Tops up what the file gave: with 3 tokens read for 5 teams, teams 3 and 4 get new ones and
    // the first three links still hold.
    while (static_cast<int>(tokens_.size()) < teams)
        tokens_.push_back(make_secret());
    tokens_.resize(teams);
}

void PhoneRegistry::keep()
{
    const std::lock_guard lock(mutex_);
    // Any save clears the flag, so this writes nothing if another change has already taken the new
    // tokens along.
    if (unsaved_) save_locked_held();
}

void PhoneRegistry::read_file(int teams)
{
    if (path_.isEmpty()) return;
    // A write cut short by a crash leaves its temporary file (.tmp before the writer's thread
    // wrote it); the file itself is whole.
    const QFileInfo info(path_);
    const QDir dir = info.dir();
    // The patterns take a suffix of exactly six characters, or .tmp; a file set aside as .bad
    // matches neither and stays.
    for (const QString& stray : dir.entryList({info.fileName() + QStringLiteral(".??????"),
                                               info.fileName() + QStringLiteral(".tmp")},
                                              QDir::Files | QDir::System | QDir::Hidden))
        QFile::remove(dir.filePath(stray));
    QFile file(path_);
    if (!file.exists()) return;
    // A file over the size limit counts as not opened, and so takes the same way out as a damaged
    // one.
    const bool opened = file.open(QIODevice::ReadOnly) && file.size() <= MAX_FILE_BYTES;
    QJsonParseError error{};
    const QJsonDocument document =
        opened ? QJsonDocument::fromJson(file.read(MAX_FILE_BYTES), &error) : QJsonDocument();
    // Closed before the rename below, which some platforms refuse for an open file.
    file.close();
    const QJsonObject root = document.object();
    // Opening is tested by itself because error still says NoError when nothing was parsed.
    if (!opened || error.error != QJsonParseError::NoError ||
        root.value(QStringLiteral("version")).toInt() != FILE_VERSION) {
        const QString aside = path_ + QStringLiteral(".bad");
        // QFile::rename() does not overwrite, so an earlier .bad has to go first; only the latest
        // is kept.
        QFile::remove(aside);
        QFile::rename(path_, aside);
        std::fprintf(stderr, "velundra: phone links in %s could not be read; new ones made\n",
                     qPrintable(QDir::toNativeSeparators(path_)));
        return;
    }
    for (const QJsonValue& value : root.value(QStringLiteral("tokens")).toArray()) {
        const std::string token = value.toString().toStdString();
        // A token's place in the list is its team, so reading stops at the first bad one instead
        // of skipping it, which would move later teams onto the wrong links. If the second of
        // three is malformed, only team 0 keeps its token.
        if (static_cast<int>(tokens_.size()) >= teams || !DeviceKeys::well_formed(token)) break;
        tokens_.push_back(token);
    }
    // The count passed is that of the tokens read, not of the teams wanted, so a team whose token
    // is about to be made anew is not counted.
    keys_.read_json(root.value(QStringLiteral("devices")).toArray(),
                    static_cast<int>(tokens_.size()), root.value(QStringLiteral("locked")).toBool(),
                    now());
}

// Only the bytes are made under the lock; the writer's thread writes them, the newest first.
void PhoneRegistry::save_locked_held()
{
    // Cleared when the change is handed over, not when it is on disk, and also when there is no
    // file.
    unsaved_ = false;
    if (!file_) return;
    QJsonArray tokens;
    for (const std::string& token : tokens_)
        tokens.append(QString::fromStdString(token));
    const QJsonObject root{{QStringLiteral("version"), FILE_VERSION},
                           {QStringLiteral("tokens"), tokens},
                           {QStringLiteral("devices"), keys_.to_json()},
                           {QStringLiteral("locked"), keys_.locked()}};
    file_->replace(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

std::string PhoneRegistry::token(int team) const
{
    const std::lock_guard lock(mutex_);
    return team >= 0 && team < static_cast<int>(tokens_.size()) ? tokens_[team] : std::string();
}

bool PhoneRegistry::locked() const
{
    const std::lock_guard lock(mutex_);
    return keys_.locked();
}

void PhoneRegistry::set_locked(bool locked, const IsLive& is_live)
{
    const std::lock_guard lock(mutex_);
    // Locking again while locked changes nothing: phones that joined since are not let in by a
    // second call.
    if (keys_.locked() == locked) return;
    keys_.set_locked(locked, is_live ? is_live : IsLive(nobody));
    save_locked_held();
}

void PhoneRegistry::new_links()
{
    const std::lock_guard lock(mutex_);
    // Tokens and keys change under one lock and in one save, so neither admit() nor the file sees
    // new tokens beside old keys.
    for (std::string& token : tokens_)
        token = make_secret();
    keys_.clear();
    save_locked_held();
}

std::vector<std::uint64_t> PhoneRegistry::send_away(std::uint64_t device, const std::string& also)
{
    const std::lock_guard lock(mutex_);
    std::vector<std::uint64_t> gone = keys_.send_away(device, also);
    if (!gone.empty()) save_locked_held();
    return gone;
}

bool PhoneRegistry::let_in(std::uint64_t device)
{
    const std::lock_guard lock(mutex_);
    if (!keys_.let_in(device)) return false;
    save_locked_held();
    return true;
}

int PhoneRegistry::erase_idle(const IsLive& is_live)
{
    const std::lock_guard lock(mutex_);
    const int gone = keys_.erase_idle(is_live);
    if (gone > 0) save_locked_held();
    return gone;
}

void PhoneRegistry::used(const std::vector<std::uint64_t>& devices)
{
    const std::lock_guard lock(mutex_);
    // Writes only if the keys report a change, so a call that alters nothing costs no save.
    if (keys_.used(devices, now())) save_locked_held();
}

PhoneRegistry::Admission PhoneRegistry::admit(std::string_view token, std::string_view key,
                                              const std::string& address, const IsLive& is_live)
{
    const std::lock_guard lock(mutex_);
    const DeviceKeys::Time at = now();
    Admission admission;
    // A key that is refused as locked ends the attempt here, even with a good token. A key that
    // yields no device falls through, and the phone may still join as new by its token.
    if (!key.empty()) {
        const DeviceKeys::Admission back = keys_.use(key, at, is_live);
        if (back.changed) save_locked_held();
        if (back.refusal == DeviceKeys::Refusal::Locked) {
            admission.refusal = Refusal::Locked;
            return admission;
        }
        if (back.device) {
            admission.device = *back.device;
            return admission;
        }
    }
    int team = -1;
    // Runs through all the tokens without stopping at a match, so the time does not show which
    // team matched.
    for (int i = 0; i < static_cast<int>(tokens_.size()); ++i)
        if (same_secret(token, tokens_[i])) team = i;
    if (team < 0) {
        admission.refusal = Refusal::Token;
        return admission;
    }
    const DeviceKeys::Admission taken = keys_.take(team, address, make_secret(), at, is_live);
    // Saved before the refusal is looked at, so a change to the keys is kept whatever the outcome.
    if (taken.changed) save_locked_held();
    switch (taken.refusal) {
    case DeviceKeys::Refusal::None:
        admission.device = *taken.device;
        // Set only on this path; a phone that returned with its key leaves it false.
        admission.new_key = true;
        break;
    case DeviceKeys::Refusal::Locked:
        admission.refusal = Refusal::Locked;
        break;
    case DeviceKeys::Refusal::TeamFull:
        admission.refusal = Refusal::TeamFull;
        break;
    case DeviceKeys::Refusal::AddressFull:
        admission.refusal = Refusal::AddressFull;
        break;
    }
    return admission;
}

void PhoneRegistry::set_player(std::uint64_t device, int player)
{
    const std::lock_guard lock(mutex_);
    if (keys_.set_player(device, player)) save_locked_held();
}

std::vector<std::uint64_t> PhoneRegistry::pass_player(int team, int from, int to)
{
    const std::lock_guard lock(mutex_);
    std::vector<std::uint64_t> passed;
    // Only phones whose holder set_player() reports as changed are listed, and one save after the
    // loop covers them all.
    for (const Device& device : keys_.devices(now()))
        if (device.team == team && device.player == from && keys_.set_player(device.id, to))
            passed.push_back(device.id);
    if (!passed.empty()) save_locked_held();
    return passed;
}

int PhoneRegistry::player(std::uint64_t device) const
{
    const std::lock_guard lock(mutex_);
    return keys_.player(device);
}

std::vector<PhoneRegistry::Device> PhoneRegistry::devices() const
{
    const std::lock_guard lock(mutex_);
    return keys_.devices(now());
}
