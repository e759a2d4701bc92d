// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <functional>
#include <memory>

class QuaZip;

namespace sheets {

// How reading one part of a container went.
enum class Part {
    Read,
    Missing,
    TooBig,  // would inflate, or inflated, past the bounds of sheet.h
    Broken,  // a broken or truncated entry, a checksum that does not match, XML that is not
    Doctype, // XML with a document type declaration or an entity reference
};

// What a device gives, up to bound bytes: past it, reading fails and over() says why. The
// container's parts are read through it, so that an entry stops inflating at the bound whatever
// size the archive declared for it.
class BoundedDevice final : public QIODevice {
public:
    BoundedDevice(QIODevice& inner, qint64 bound);

    bool isSequential() const override { return true; }
    bool over() const { return over_; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char* data, qint64 most) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& inner_;
    qint64 bound_;
    qint64 inflated_ = 0;
    bool over_ = false;
    bool failed_ = false;
};

// A ZIP container (XLSX, ODS) held in memory, its parts read one at a time within the inflation
// bounds of sheet.h.
class Container {
public:
    explicit Container(const QByteArray& bytes);
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // False when the bytes are no ZIP archive, or one whose directory is broken or cut off.
    bool open();
    bool contains(const QString& name);
    // The whole part, for the small ones (mimetype).
    Part read(const QString& name, QByteArray* bytes);
    // Walks the part's XML: token is called on each token (never on a document type, which
    // stops the walk) and returns false to stop it early, which is then no fault.
    Part walk_xml(const QString& name, const std::function<bool(QXmlStreamReader&)>& token);

private:
    Part with_part(const QString& name, const std::function<Part(QIODevice&)>& use);

    QByteArray bytes_;
    QBuffer buffer_;
    std::unique_ptr<QuaZip> zip_;
};

} // namespace sheets
