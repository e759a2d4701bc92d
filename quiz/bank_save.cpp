// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/bank_save.h"

#include "quiz/bank_writer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <optional>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("bank_save", text);
}

// The whole of a regular file within the limit, or nothing.
std::optional<QByteArray> read_media(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MEDIA_COPY_LIMIT) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.read(MEDIA_COPY_LIMIT + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > MEDIA_COPY_LIMIT)
        return std::nullopt;
    return bytes;
}

// Where the file written in folder names it relative to its own place.
bool under(const QString& folder, const QString& path)
{
    const QString written = media_path_in(folder, path);
    return !QDir::isAbsolutePath(written) && written != QLatin1String("..") &&
           !written.startsWith(QLatin1String("../"));
}

// peta.png, peta-2.png, peta-3.png …; a name without a suffix takes the number at its end.
QString numbered(const QString& name, int n)
{
    if (n == 1) return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return QStringLiteral("%1-%2").arg(name).arg(n);
    return QStringLiteral("%1-%2%3").arg(name.left(dot)).arg(n).arg(name.mid(dot));
}

} // namespace

QString write_bank_file(const QString& path, const QByteArray& bytes, BankDisk& disk)
{
    // The one call of the careful writer: the mode is a document's, less the umask.
    return store::write_whole_file(path, bytes, disk, 0666);
}

MediaCopy copy_into_media(const QString& source, const QString& bank_folder, BankDisk& disk)
{
    MediaCopy copy;
    const std::optional<QByteArray> bytes = read_media(source);
    if (!bytes) {
        copy.problem = tr("%1 tidak dapat dibaca").arg(QDir::toNativeSeparators(source));
        return copy;
    }
    const QDir media(QDir(bank_folder).filePath(QStringLiteral("media")));
    if (!media.exists() && !QDir().mkpath(media.path())) {
        copy.problem =
            tr("folder %1 tidak dapat dibuat").arg(QDir::toNativeSeparators(media.path()));
        return copy;
    }
    const QString name = QFileInfo(source).fileName();
    for (int n = 1;; ++n) {
        const QString target = media.filePath(numbered(name, n));
        const QFileInfo there(target);
        if (there.exists() || there.isSymLink()) {
            // The same bytes under this name: the copy is there already.
            if (there.isFile() && there.size() == bytes->size() && read_media(target) == bytes) {
                copy.path = QFileInfo(target).absoluteFilePath();
                return copy;
            }
            continue;
        }
        if (const QString failed = write_bank_file(target, *bytes, disk); !failed.isEmpty()) {
            copy.problem = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(target), failed);
            return copy;
        }
        copy.path = QFileInfo(target).absoluteFilePath();
        copy.written = true;
        return copy;
    }
}

SavedBank save_bank(const QString& path, const QList<Question>& questions, BankDisk& disk)
{
    SavedBank saved;
    saved.questions = questions;
    const QString folder = QFileInfo(path).absolutePath();
    // One copy per file however many questions name it.
    QHash<QString, QString> copies;
    for (Question& question : saved.questions) {
        for (MediaRef* media : {&question.gambar, &question.gambar_jawaban, &question.suara}) {
            if (media->path.isEmpty() || under(folder, media->path)) continue;
            if (const auto known = copies.constFind(media->path); known != copies.cend()) {
                media->path = *known;
                continue;
            }
            // A medium that is not there to copy stays named where it was: the check says so.
            if (!QFileInfo(media->path).isFile()) continue;
            const MediaCopy copy = copy_into_media(media->path, folder, disk);
            if (copy.path.isEmpty()) {
                saved.problem = copy.problem;
                return saved;
            }
            if (copy.written) saved.copied << copy.path;
            copies.insert(media->path, copy.path);
            media->path = copy.path;
        }
    }
    saved.problem = write_bank_file(path, question_file_bytes(saved.questions, folder), disk);
    if (!saved.problem.isEmpty())
        saved.problem = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), saved.problem);
    return saved;
}
