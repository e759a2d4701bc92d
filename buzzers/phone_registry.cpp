// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phone_registry.h"

#include <QByteArray>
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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int FILE_VERSION = 1;
// Larger is no file of ours.
constexpr qint64 MAX_FILE_BYTES = 1 << 20;

bool well_formed(const QString& secret)
{
    return secret.size() == 22 && std::all_of(secret.cbegin(), secret.cend(), [](QChar c) {
               return (c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_';
           });
}

// The whole file or nothing: a crash while writing leaves the last one.
bool write_atomically(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray temporary = target + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0600) == 0;
    qsizetype written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, bytes.size() - written);
        ok = n > 0;
        if (ok) written += n;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.constData(), target.constData()) == 0;
    if (!ok) ::unlink(temporary.constData());
    return ok;
}

} // namespace

PhoneRegistry::PhoneRegistry(QString file)
    : file_(std::move(file))
{
}

std::string PhoneRegistry::make_secret()
{
    std::array<quint32, 4> bits{};
    QRandomGenerator::system()->fillRange(bits.data(), bits.size());
    const QByteArray raw(reinterpret_cast<const char*>(bits.data()), sizeof bits);
    return raw.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

bool PhoneRegistry::same_secret(std::string_view a, std::string_view b)
{
    if (a.size() != b.size() || b.empty()) return false;
    unsigned char differs = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differs |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differs == 0;
}

void PhoneRegistry::set_limits(const PhoneLimits& limits)
{
    const std::lock_guard lock(mutex_);
    limits_ = limits;
}

void PhoneRegistry::load(int teams, const PhoneLimits& limits)
{
    const std::lock_guard lock(mutex_);
    limits_ = limits;
    tokens_.clear();
    devices_.clear();
    locked_ = false;
    read_file(teams);
    // New tokens are kept from the first start of the phone buzzers on (keep()): a quiz that
    // never starts them leaves no file.
    unsaved_ = static_cast<int>(tokens_.size()) != teams;
    while (static_cast<int>(tokens_.size()) < teams)
        tokens_.push_back(make_secret());
    tokens_.resize(teams);
}

void PhoneRegistry::keep()
{
    const std::lock_guard lock(mutex_);
    if (unsaved_) save_locked_held();
}

void PhoneRegistry::read_file(int teams)
{
    if (file_.isEmpty()) return;
    // A write cut short by a crash leaves its temporary file; the file itself is whole.
    QFile::remove(file_ + QStringLiteral(".tmp"));
    QFile file(file_);
    if (!file.exists()) return;
    const bool opened = file.open(QIODevice::ReadOnly) && file.size() <= MAX_FILE_BYTES;
    QJsonParseError error{};
    const QJsonDocument document =
        opened ? QJsonDocument::fromJson(file.read(MAX_FILE_BYTES), &error) : QJsonDocument();
    file.close();
    const QJsonObject root = document.object();
    if (!opened || error.error != QJsonParseError::NoError ||
        root.value(QStringLiteral("version")).toInt() != FILE_VERSION) {
        const QString aside = file_ + QStringLiteral(".bad");
        QFile::remove(aside);
        QFile::rename(file_, aside);
        std::fprintf(stderr, "velundra: phone links in %s could not be read; new ones made\n",
                     qPrintable(QDir::toNativeSeparators(file_)));
        return;
    }
    for (const QJsonValue& value : root.value(QStringLiteral("tokens")).toArray()) {
        if (static_cast<int>(tokens_.size()) >= teams || !well_formed(value.toString())) break;
        tokens_.push_back(value.toString().toStdString());
    }
    for (const QJsonValue& value : root.value(QStringLiteral("devices")).toArray()) {
        const QJsonObject entry = value.toObject();
        Device device;
        device.id = next_id_++;
        device.key = entry.value(QStringLiteral("key")).toString().toStdString();
        device.team = entry.value(QStringLiteral("team")).toInt(-1);
        device.address = entry.value(QStringLiteral("address")).toString().left(64).toStdString();
        if (!well_formed(QString::fromStdString(device.key)) || device.team < 0 ||
            device.team >= static_cast<int>(tokens_.size()) ||
            static_cast<int>(devices_.size()) >= limits_.phone_slots)
            continue;
        devices_.push_back(std::move(device));
    }
    locked_ = root.value(QStringLiteral("locked")).toBool();
}

void PhoneRegistry::save_locked_held()
{
    unsaved_ = false;
    if (file_.isEmpty()) return;
    QJsonArray tokens;
    for (const std::string& token : tokens_)
        tokens.append(QString::fromStdString(token));
    QJsonArray devices;
    for (const Device& device : devices_)
        devices.append(
            QJsonObject{{QStringLiteral("key"), QString::fromStdString(device.key)},
                        {QStringLiteral("team"), device.team},
                        {QStringLiteral("address"), QString::fromStdString(device.address)}});
    const QJsonObject root{{QStringLiteral("version"), FILE_VERSION},
                           {QStringLiteral("tokens"), tokens},
                           {QStringLiteral("devices"), devices},
                           {QStringLiteral("locked"), locked_}};
    QDir().mkpath(QFileInfo(file_).absolutePath());
    if (!write_atomically(file_, QJsonDocument(root).toJson(QJsonDocument::Compact)))
        std::fprintf(stderr, "velundra: could not keep the phone links in %s\n",
                     qPrintable(QDir::toNativeSeparators(file_)));
}

std::string PhoneRegistry::token(int team) const
{
    const std::lock_guard lock(mutex_);
    return team >= 0 && team < static_cast<int>(tokens_.size()) ? tokens_[team] : std::string();
}

bool PhoneRegistry::locked() const
{
    const std::lock_guard lock(mutex_);
    return locked_;
}

void PhoneRegistry::set_locked(bool locked)
{
    const std::lock_guard lock(mutex_);
    if (locked_ == locked) return;
    locked_ = locked;
    save_locked_held();
}

void PhoneRegistry::new_links()
{
    const std::lock_guard lock(mutex_);
    for (std::string& token : tokens_)
        token = make_secret();
    devices_.clear();
    save_locked_held();
}

void PhoneRegistry::forget(std::uint64_t device)
{
    const std::lock_guard lock(mutex_);
    const auto gone = std::remove_if(devices_.begin(), devices_.end(),
                                     [device](const Device& d) { return d.id == device; });
    if (gone == devices_.end()) return;
    devices_.erase(gone, devices_.end());
    save_locked_held();
}

PhoneRegistry::Admission PhoneRegistry::admit(std::string_view token, std::string_view key,
                                              const std::string& address,
                                              const std::function<bool(std::uint64_t)>& is_live)
{
    const std::lock_guard lock(mutex_);
    Admission admission;
    if (!key.empty()) {
        for (const Device& device : devices_)
            if (same_secret(key, device.key)) {
                admission.device = device;
                return admission;
            }
    }
    int team = -1;
    for (int i = 0; i < static_cast<int>(tokens_.size()); ++i)
        if (same_secret(token, tokens_[i])) team = i;
    if (team < 0) {
        admission.refusal = Refusal::Token;
        return admission;
    }
    if (locked_) {
        admission.refusal = Refusal::Locked;
        return admission;
    }
    const auto of_team = std::count_if(devices_.cbegin(), devices_.cend(),
                                       [team](const Device& d) { return d.team == team; });
    std::vector<Device>::iterator oldest_idle = devices_.end();
    int of_address = 0;
    for (auto it = devices_.begin(); it != devices_.end(); ++it) {
        if (it->address != address) continue;
        ++of_address;
        if (oldest_idle == devices_.end() && !is_live(it->id)) oldest_idle = it;
    }
    if (of_address >= limits_.devices_per_address) {
        if (oldest_idle == devices_.end()) {
            admission.refusal = Refusal::AddressFull;
            return admission;
        }
        // The phone itself, most likely, without the key it had (a private tab, a cleared page).
        devices_.erase(oldest_idle);
        unsaved_ = true;
    }
    if (of_team >= limits_.phones_per_team ||
        static_cast<int>(devices_.size()) >= limits_.phone_slots) {
        admission.refusal = Refusal::TeamFull;
        return admission;
    }
    Device device;
    device.id = next_id_++;
    device.key = make_secret();
    device.team = team;
    device.address = address;
    devices_.push_back(device);
    // Kept by keep(), from the event loop: this is the network's thread, which never waits for
    // a disk.
    unsaved_ = true;
    admission.device = std::move(device);
    admission.new_key = true;
    return admission;
}

std::vector<PhoneRegistry::Device> PhoneRegistry::devices() const
{
    const std::lock_guard lock(mutex_);
    return devices_;
}
