// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewer_token.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <array>

ViewerToken::ViewerToken(const QString& state_dir, store::Writer* writer)
{
    if (!state_dir.isEmpty()) {
        path_ = QDir(state_dir).filePath(QString::fromLatin1(FILE_NAME));
        if (!writer) writer = (own_writer_ = std::make_unique<store::Writer>()).get();
        store::File::Options options;
        options.what = QStringLiteral("the screen link file");
        file_ = std::make_unique<store::File>(*writer, path_, std::move(options));
        // A write cut short by a crash leaves its temporary file (.new before the writer's
        // thread wrote it).
        const QDir dir(state_dir);
        for (const QString& stray :
             dir.entryList({QString::fromLatin1(FILE_NAME) + QStringLiteral(".??????"),
                            QString::fromLatin1(FILE_NAME) + QStringLiteral(".new")},
                           QDir::Files | QDir::System | QDir::Hidden))
            QFile::remove(dir.filePath(stray));
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly)) {
            const QString kept = QString::fromLatin1(file.read(LENGTH + 2)).trimmed();
            if (well_formed(kept)) {
                token_ = kept;
                // A copy restored from a backup may have come back readable by others.
                file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
                return;
            }
        }
    }
    renew();
}

ViewerToken::~ViewerToken() = default;

void ViewerToken::flush()
{
    if (file_) file_->flush();
}

QString ViewerToken::make()
{
    std::array<quint32, BYTES / 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), BYTES);
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

bool ViewerToken::well_formed(QStringView token)
{
    if (token.size() != LENGTH) return false;
    for (QChar c : token) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                        (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!ok) return false;
    }
    return true;
}

bool ViewerToken::matches(QStringView candidate) const
{
    if (candidate.size() != token_.size()) return false;
    char16_t differ = 0;
    for (qsizetype i = 0; i < token_.size(); ++i)
        differ |= static_cast<char16_t>(candidate[i].unicode() ^ token_[i].unicode());
    return differ == 0;
}

// Into a file of its own first, readable by the owner alone from its first byte, then over the
// kept one: a crash leaves the old token or the new one, never half of one.
void ViewerToken::renew()
{
    token_ = make();
    if (file_) file_->replace(token_.toLatin1() + '\n');
}
