// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheets/container.h"

#include "sheets/sheet.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>

namespace sheets {

namespace {

// The bytes a part may inflate to, from its compressed size.
qint64 inflation_bound(qint64 compressed)
{
    const qint64 by_ratio = std::max(SHEET_RATIO_FLOOR, compressed * SHEET_MAX_RATIO);
    return std::min(SHEET_MAX_INFLATED, by_ratio);
}

// Told of every entity the XML names without declaring it: such a file is refused like one with
// a document type, and nothing is put in the entity's place.
class EntityWatch final : public QXmlStreamEntityResolver {
public:
    QString resolveUndeclaredEntity(const QString&) override
    {
        named = true;
        return {};
    }
    bool named = false;
};

} // namespace

BoundedDevice::BoundedDevice(QIODevice& inner, qint64 bound)
    : inner_(inner)
    , bound_(bound)
{
    QIODevice::open(QIODevice::ReadOnly);
}

qint64 BoundedDevice::readData(char* data, qint64 most)
{
    if (over_ || failed_) return -1;
    const qint64 got = inner_.read(data, std::min<qint64>(most, bound_ - inflated_ + 1));
    if (got < 0) {
        failed_ = true;
        return -1;
    }
    inflated_ += got;
    if (inflated_ > bound_) {
        over_ = true;
        return -1;
    }
    return got;
}

Container::Container(const QByteArray& bytes)
    : bytes_(bytes)
    , buffer_(&bytes_)
{
}

Container::~Container()
{
    if (zip_) zip_->close();
}

bool Container::open()
{
    if (!bytes_.startsWith("PK\x03\x04")) return false;
    zip_ = std::make_unique<QuaZip>(&buffer_);
    if (!zip_->open(QuaZip::mdUnzip)) {
        zip_.reset();
        return false;
    }
    return true;
}

bool Container::contains(const QString& name)
{
    return zip_ && zip_->setCurrentFile(name, QuaZip::csInsensitive);
}

Part Container::with_part(const QString& name, const std::function<Part(QIODevice&)>& use)
{
    if (!contains(name)) return Part::Missing;
    QuaZipFileInfo64 info;
    if (!zip_->getCurrentFileInfo(&info)) return Part::Broken;
    // Encrypted, or packed by a method other than stored and deflated: nothing a spreadsheet
    // program writes.
    if ((info.flags & 1) != 0 || (info.method != 0 && info.method != 8)) return Part::Broken;
    const qint64 bound = inflation_bound(static_cast<qint64>(
        std::min<quint64>(info.compressedSize, static_cast<quint64>(SHEET_MAX_INFLATED))));
    if (info.uncompressedSize > static_cast<quint64>(bound)) return Part::TooBig;
    QuaZipFile entry(zip_.get());
    if (!entry.open(QIODevice::ReadOnly)) return Part::Broken;
    BoundedDevice device(entry, bound);
    Part outcome = use(device);
    if (device.over())
        outcome = Part::TooBig;
    else if (device.failed() && outcome != Part::Doctype)
        outcome = Part::Broken;
    // A part read to its end must also match its checksum.
    const bool whole = entry.atEnd();
    entry.close();
    if (outcome == Part::Read && whole && entry.getZipError() != UNZ_OK) outcome = Part::Broken;
    return outcome;
}

Part Container::read(const QString& name, QByteArray* bytes)
{
    return with_part(name, [bytes](QIODevice& device) {
        *bytes = device.readAll();
        return Part::Read;
    });
}

Part Container::walk_xml(const QString& name, const std::function<bool(QXmlStreamReader&)>& token)
{
    return with_part(name, [&token](QIODevice& device) {
        QXmlStreamReader xml(&device);
        // Entities are never expanded: a document type is refused before anything it declares
        // could be used.
        xml.setEntityExpansionLimit(0);
        EntityWatch entities;
        xml.setEntityResolver(&entities);
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType type = xml.readNext();
            if (type == QXmlStreamReader::DTD || type == QXmlStreamReader::EntityReference ||
                entities.named)
                return Part::Doctype;
            if (type == QXmlStreamReader::Invalid) break;
            if (!token(xml)) return Part::Read;
        }
        return xml.hasError() ? Part::Broken : Part::Read;
    });
}

} // namespace sheets
