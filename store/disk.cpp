// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/disk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace store {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("store", text);
}

// Closes on every way out of a function, once.
class Descriptor {
public:
    explicit Descriptor(int fd)
        : fd_(fd)
    {
    }
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // What close() said; 0 when it had nothing to close.
    int close()
    {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

// A file of its own beside path, "path.XXXXXX" as mkstemp names it, but with the permissions
// asked for: the results are for others to read, the state folder's files are not. Returns it
// open for writing, and its name; -1 with errno when none can be made.
std::pair<int, QByteArray> new_file_beside(const QByteArray& path, mode_t mode)
{
    static constexpr char LETTERS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = path + '.';
        for (int i = 0; i < 6; ++i)
            name += LETTERS[QRandomGenerator::global()->bounded(int(sizeof(LETTERS) - 1))];
        const int fd =
            ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return {fd, name};
    }
    return {-1, {}};
}

// Every byte through the disk's write, or why not.
QString write_all(Disk& disk, int fd, const QByteArray& bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    std::size_t done = 0;
    while (done < size) {
        const ssize_t wrote = disk.write(fd, bytes.constData() + done, size - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return error_text(errno);
        if (wrote == 0) return tr("disk tidak menerima data lagi");
        done += static_cast<std::size_t>(wrote);
    }
    return QString();
}

QString short_of(qint64 there, qint64 meant)
{
    return tr("hanya %1 dari %2 bita yang sampai ke disk").arg(there).arg(meant);
}

QString opened_problem(int error)
{
    return error == ELOOP ? tr("tautan simbolik") : error_text(error);
}

} // namespace

ssize_t Disk::write(int fd, const char* data, std::size_t size)
{
    return ::write(fd, data, size);
}

int Disk::fsync(int fd)
{
    return ::fsync(fd);
}

int Disk::rename(const char* from, const char* to)
{
    return ::rename(from, to);
}

Disk& Disk::real()
{
    static Disk calls;
    return calls;
}

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Plain system calls rather than QSaveFile, whose commit() on Qt 6.4 can report success for a
// write that a full disk cut short, leaving the file empty. Each step is checked, and the file
// takes the old one's place only once it is whole and synced.
QString write_whole_file(const QString& path_name, const QByteArray& bytes, Disk& disk, mode_t mode)
{
    const QByteArray path = QFile::encodeName(path_name);
    const auto [descriptor, temporary] = new_file_beside(path, mode);
    Descriptor fd(descriptor);
    if (fd.get() < 0) return tr("berkas sementara tidak dapat dibuat: %1").arg(error_text(errno));
    const auto failed = [&, &temporary = temporary](const QString& why) {
        fd.close();
        ::unlink(temporary.constData());
        return why;
    };

    if (const QString problem = write_all(disk, fd.get(), bytes); !problem.isEmpty())
        return failed(problem);
    if (disk.fsync(fd.get()) != 0) return failed(error_text(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return failed(error_text(errno));
    if (info.st_size != bytes.size()) return failed(short_of(info.st_size, bytes.size()));
    if (fd.close() != 0) return failed(error_text(errno));
    if (disk.rename(temporary.constData(), path.constData()) != 0) return failed(error_text(errno));

    // The rename itself is on disk only once the directory is. Some file systems cannot sync a
    // directory at all (EINVAL); they keep the rename as well as they can.
    const Descriptor folder(
        ::open(QFile::encodeName(QFileInfo(path_name).absolutePath()).constData(),
               O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || (disk.fsync(folder.get()) != 0 && errno != EINVAL))
        return tr("folder tidak dapat disinkronkan: %1").arg(error_text(errno));
    if (::lstat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != bytes.size())
        return tr("berkas di disk tidak sama dengan yang ditulis");
    return QString();
}

QString append_lines(const QString& path_name, const QByteArray& lines, Disk& disk, bool sync,
                     mode_t mode)
{
    const QByteArray path = QFile::encodeName(path_name);
    Descriptor fd(
        ::open(path.constData(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode));
    if (fd.get() < 0) return tr("berkas tidak dapat dibuka: %1").arg(opened_problem(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return error_text(errno);
    if (!S_ISREG(info.st_mode)) return tr("bukan berkas biasa");
    const off_t before = info.st_size;

    QByteArray bytes = lines;
    char last = '\n';
    if (before > 0 && ::pread(fd.get(), &last, 1, before - 1) == 1 && last != '\n')
        bytes.prepend('\n');
    // Whatever part of them did reach the file goes again: a line is there whole or not at all.
    const auto failed = [&](const QString& why) {
        while (::ftruncate(fd.get(), before) != 0 && errno == EINTR) {
        }
        return why;
    };
    if (const QString problem = write_all(disk, fd.get(), bytes); !problem.isEmpty())
        return failed(problem);
    if (sync && disk.fsync(fd.get()) != 0) return failed(error_text(errno));
    if (::fstat(fd.get(), &info) != 0) return failed(error_text(errno));
    if (info.st_size != before + bytes.size())
        return failed(short_of(info.st_size - before, bytes.size()));
    // What close() might say comes too late to take the lines back, and they are in the file:
    // going again would write them twice.
    return QString();
}

QString remove_file(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return QString();
    return tr("berkas tidak dapat dihapus: %1").arg(error_text(errno));
}

QString move_entry(const QString& from, const QString& to, bool* missing)
{
    const bool moved =
        ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    const int error = errno;
    if (missing) *missing = !moved && error == ENOENT;
    if (moved || error == ENOENT) return QString();
    return error_text(error);
}

Contents read_regular_file(const QString& path_name, qint64 limit)
{
    Contents contents;
    const QByteArray path = QFile::encodeName(path_name);
    // Neither a link (whose target would be read and, later, written) nor a FIFO (whose open
    // and read would wait for a writer forever) nor a device is one of ours.
    const Descriptor fd(::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            contents.missing = true;
        else
            contents.problem = tr("tidak dapat dibaca: %1").arg(opened_problem(errno));
        return contents;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        contents.problem = tr("tidak dapat dibaca: %1").arg(tr("bukan berkas biasa"));
        return contents;
    }
    contents.modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec);
    QByteArray& bytes = contents.bytes;
    for (;;) {
        const qsizetype held = bytes.size();
        if (held > limit) break;
        bytes.resize(held + 65536);
        const ssize_t got = ::read(fd.get(), bytes.data() + held, 65536);
        if (got < 0 && errno == EINTR) {
            bytes.resize(held);
            continue;
        }
        if (got < 0) {
            contents.problem = tr("tidak dapat dibaca: %1").arg(error_text(errno));
            bytes.clear();
            return contents;
        }
        bytes.resize(held + got);
        if (got == 0) break;
    }
    if (bytes.size() > limit + 1) bytes.resize(limit + 1);
    return contents;
}

bool is_missing(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) != 0 && errno == ENOENT;
}

} // namespace store
