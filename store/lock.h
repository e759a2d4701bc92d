// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace store {

// The kernel's lock (flock) on a file, taken once and held for the life of this object: what
// says which running program keeps a folder. Whatever a crash or a power cut left in the file,
// the lock is free once its holder is gone, however it went, and held while its holder lives.
class FileLock {
public:
    enum class State { Held, ByAnother, Unusable };

    // The file is made when missing; it must be a regular file, not a link or a FIFO.
    explicit FileLock(const QString& path);
    // Removed while still locked, so that no other program is left holding a lock on a file
    // that is gone.
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    // Why the file cannot be locked (State::Unusable); empty otherwise.
    const QString& problem() const { return problem_; }

private:
    QString path_;
    int fd_ = -1;
    State state_ = State::Unusable;
    QString problem_;
};

} // namespace store
