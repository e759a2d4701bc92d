// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/full_disk.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QtTest>

#include <sys/stat.h>

#include <cerrno>

namespace {

// Makes a chosen step of a file's save fail while the others go through to the real disk. Each
// override looks at the armed fault and at whether the file is the one named, then either sets
// errno and returns -1 or calls Disk. A descriptor carries no name, so write looks it up and keeps
// it per thread; fsync judges by that name, and so has to run on the thread that wrote. The table
// at the end turns these faults into test rows.
QString name_of(int fd)
{
    return QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(fd)).symLinkTarget();
}

// The file written last on this thread: the writer's thread and the results' saves write at the
// same time.
QString& last()
{
    thread_local QString name;
    return name;
}

} // namespace

void FullDisk::hold_syncs(bool held)
{
    {
        const std::lock_guard hold(mutex_);
        held_ = held;
    }
    released_.notify_all();
}

int FullDisk::syncs_waiting() const
{
    const std::lock_guard hold(mutex_);
    return waiting_;
}

ssize_t FullDisk::write(int fd, const char* data, std::size_t size)
{
    last() = name_of(fd);
    // Half the bytes go down but all are claimed: of 100, 50 are written and 100 returned, so only
    // reading the file back or checking its size shows it.
    if (fault == Fault::Lie && hits(last())) {
        Disk::write(fd, data, size / 2);
        return static_cast<ssize_t>(size);
    }
    if (fault != Fault::Room || !hits(last())) return Disk::write(fd, data, size);
    if (room <= 0) {
        errno = ENOSPC;
        return -1;
    }
    // The write that crosses the limit is cut short, as a real disk does: with room for 10, two
    // writes of 8 return 8 and 2, and the next gets ENOSPC.
    const ssize_t wrote =
        Disk::write(fd, data, std::min<std::size_t>(size, static_cast<std::size_t>(room)));
    if (wrote > 0) room -= wrote;
    return wrote;
}

int FullDisk::fsync(int fd)
{
    {
        std::unique_lock hold(mutex_);
        ++waiting_;
        // The wait lets go of the mutex, so hold_syncs and syncs_waiting can still take it.
        released_.wait(hold, [this] { return !held_; });
        --waiting_;
    }
    // The fault is read only after the wait, so one armed while the sync is held still counts.
    struct stat info {};
    const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    // A folder's own path need not hold the name in `only`, so its sync is judged by the file last
    // written on this thread.
    if (fault == (folder ? Fault::FolderSync : Fault::Sync) && hits(last())) {
        errno = folder ? EIO : ENOSPC;
        return -1;
    }
    return Disk::fsync(fd);
}

int FullDisk::rename(const char* from, const char* to)
{
    if (fault == Fault::Rename && hits(QFile::decodeName(from))) {
        errno = EIO;
        return -1;
    }
    ++renamed;
    return Disk::rename(from, to);
}

void full_disk_table(const QStringList& files, bool lines)
{
    using Fault = FullDisk::Fault;
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<double>("full_at");
    QTest::addColumn<bool>("old_kept");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("file");
    struct Row {
        const char* name;
        Fault fault;
        double full_at;
        bool old_kept;
        QString problem;
        bool whole_only;
    };
    const QString full = QStringLiteral("No space left on device");
    const QList<Row> rows{
        {"the disk full at the first byte", Fault::Room, 0.0, true, full, false},
        {"the disk full in the middle", Fault::Room, 0.5, true, full, false},
        {"the disk full at the last byte", Fault::Room, 1.0, true, full, false},
        {"the commit's sync finds the disk full", Fault::Sync, 0.0, true, full, true},
        {"the rename refused", Fault::Rename, 0.0, true, QStringLiteral("Input/output error"),
         true},
        {"writes that say they are done and are not", Fault::Lie, 0.0, true,
         QStringLiteral("bita yang sampai ke disk"), false},
        // The new file is in place, but a power cut could still take the rename back.
        {"the folder's sync fails", Fault::FolderSync, 0.0, false,
         QStringLiteral("folder tidak dapat disinkronkan"), true},
    };
    // A file of lines gets four of the seven rows, so two such files make eight, each named "file:
    // row".
    for (const QString& file : files)
        for (const Row& row : rows)
            if (!lines || !row.whole_only)
                QTest::newRow(qPrintable(file.isEmpty() ? QString::fromLatin1(row.name)
                                                        : file + QStringLiteral(": ") + row.name))
                    << row.fault << row.full_at << row.old_kept << row.problem << file;
}
