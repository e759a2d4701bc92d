// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <sys/types.h>

#include <cstddef>

// The program's files on disk: every file it writes is written here, whole or appended to, and
// the few other calls it makes on its state folder (a lock, a careful read, a move) are here too.
// The reasons a call returns are for the operator: in Indonesian, translatable, with the
// system's own words for its error where it has them.
namespace store {

// The calls with which a write reaches the disk. Tests replace them to fail as a full disk
// does: a short write, ENOSPC, an fsync that reports what the writes did not, a rename refused.
// Called on whichever thread writes.
class Disk {
public:
    virtual ~Disk() = default;
    virtual ssize_t write(int fd, const char* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);

    // The calls themselves.
    static Disk& real();
};

// Puts bytes at path whole or not at all, so that a reader finds the old file or the new one,
// never a torn, short or empty one: they go to a new file beside it ("path.XXXXXX"), are checked
// to be all there and synced, and only then take its place; the folder is synced after. Returns
// why it failed, or nothing; on a failure no new file is left beside it. mode: the new file's
// permissions, less the umask. The folder must exist.
QString write_whole_file(const QString& path, const QByteArray& bytes, Disk& disk,
                         mode_t mode = 0600);

// Adds lines (each ending in '\n') to the end of the file at path, made with mode when missing:
// all of them or none, so that the file keeps whole lines only. A last line that an earlier
// crash cut short is ended first, so that the next starts on a line of its own. sync: whether
// they are synced to the disk before it returns. The folder must exist.
QString append_lines(const QString& path, const QByteArray& lines, Disk& disk, bool sync,
                     mode_t mode = 0600);

// The file (or whatever entry, a link itself) at path is gone; none there is no failure.
QString remove_file(const QString& path);

// The entry at from, whatever it is (a link itself, not what it points to), now at to, over
// whatever was there. missing: set when there was nothing at from, which is then no failure.
QString move_entry(const QString& from, const QString& to, bool* missing = nullptr);

// The contents of a regular file of at most limit bytes, read without following a link or
// waiting on a FIFO or a device: what an earlier run left in the state folder is trusted in
// nothing.
struct Contents {
    // Nothing is at path (a dangling link is something).
    bool missing = false;
    // Why it cannot be read; empty when it was (or is missing).
    QString problem;
    // At most limit + 1 bytes: more than limit says the file is larger.
    QByteArray bytes;
    QDateTime modified;
};
Contents read_regular_file(const QString& path, qint64 limit);

// Nothing at all is at path, not even a dangling link.
bool is_missing(const QString& path);

// The system's words for an errno.
QString error_text(int error);

} // namespace store
