// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/viewer_token.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ViewerToken::ViewerToken(const QString& state_dir)
{
    if (!state_dir.isEmpty()) path_ = QDir(state_dir).filePath(QString::fromLatin1(FILE_NAME));
    if (!path_.isEmpty()) {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly)) {
            const QString kept = QString::fromLatin1(file.read(LENGTH + 2)).trimmed();
            if (well_formed(kept)) {
                token_ = kept;
                // A copy restored from a backup may have come back readable by others.
                ::chmod(QFile::encodeName(path_).constData(), S_IRUSR | S_IWUSR);
                return;
            }
        }
    }
    renew();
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

void ViewerToken::renew()
{
    token_ = make();
    keep();
}

// Into a file of its own first, readable by the owner alone from its first byte, then over the
// kept one: a crash leaves the old token or the new one, never half of one.
void ViewerToken::keep()
{
    keep_error_.clear();
    if (path_.isEmpty()) return;
    const QByteArray target = QFile::encodeName(path_);
    const QByteArray temporary = target + ".new";
    const auto fail = [this](const char* what) {
        keep_error_ = QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                                   QString::fromLocal8Bit(std::strerror(errno)));
    };
    const int fd = ::open(temporary.constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) return fail("open");
    const QByteArray bytes = token_.toLatin1() + '\n';
    const bool written = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 &&
                         ::write(fd, bytes.constData(), bytes.size()) == bytes.size() &&
                         ::fsync(fd) == 0;
    if (!written) fail("write");
    if (::close(fd) != 0 && written) fail("close");
    if (!keep_error_.isEmpty()) {
        ::unlink(temporary.constData());
        return;
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        fail("rename");
        ::unlink(temporary.constData());
    }
}
