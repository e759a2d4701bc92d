// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/disk.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>

// A disk that fills up: the writes stop with ENOSPC at a chosen byte, or the sync finds no room
// for what the writes left in the cache, or a rename is refused, or the writes say they are done
// when they are not, or the folder's sync fails after the rename. Armed on the test's thread,
// called on the writer's. With a name given, only the file whose name holds it meets the fault
// (and the folder's sync after it).
class FullDisk final : public store::Disk {
public:
    enum class Fault { None, Room, Sync, Rename, Lie, FolderSync };
    std::atomic<Fault> fault{Fault::None};
    std::atomic<qint64> room{0}; // bytes the disk still takes, for Fault::Room
    QString only;                // set before the fault is armed
    std::atomic<int> renamed{0}; // files that took their place

    // While held, every sync waits: a disk that takes its time.
    void hold_syncs(bool held);
    // How many syncs are waiting now.
    int syncs_waiting() const;

    ssize_t write(int fd, const char* data, std::size_t size) override;
    int fsync(int fd) override;
    int rename(const char* from, const char* to) override;

private:
    bool hits(const QString& name) const { return only.isEmpty() || name.contains(only); }

    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    int waiting_ = 0;
};
Q_DECLARE_METATYPE(FullDisk::Fault)

// Every way a disk can fail a careful write, as a test of one file meets them: where in the
// write the disk is full (for Room, "full_at" of the bytes), whether the old file is still in
// place ("old_kept": false once the rename is done), and the words the operator is told
// ("problem"); for each of the files a test names ("file"), or once. A file of lines is
// appended to and, as it is never synced nor renamed, meets only the faults of its writes.
void full_disk_table(const QStringList& files = {QString()}, bool lines = false);
