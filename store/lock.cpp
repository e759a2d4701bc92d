// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/lock.h"

#include "store/disk.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace store {

FileLock::FileLock(const QString& path)
    : path_(path)
{
    const QByteArray name = QFile::encodeName(path_);
    const auto unusable = [this](const QString& why) {
        problem_ = why;
        state_ = State::Unusable;
    };
    // Another start may take the lock and then remove the file between this one's open and its
    // lock: the lock is ours only on the file that is still there.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // Neither a link (a lock on wherever it points) nor a FIFO (whose open could wait).
        const int fd =
            ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            unusable(errno == ELOOP ? QCoreApplication::translate("store", "tautan simbolik")
                                    : error_text(errno));
            return;
        }
        const auto give_up = [fd, &unusable](const QString& why) {
            ::close(fd);
            unusable(why);
        };
        struct stat opened {};
        if (::fstat(fd, &opened) != 0) {
            give_up(error_text(errno));
            return;
        }
        if (!S_ISREG(opened.st_mode)) {
            give_up(QCoreApplication::translate("store", "bukan berkas biasa"));
            return;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EINTR) continue;
            if (error != EWOULDBLOCK) {
                unusable(error_text(error));
                return;
            }
            state_ = State::ByAnother;
            return;
        }
        struct stat there {};
        if (::lstat(name.constData(), &there) != 0 || there.st_dev != opened.st_dev ||
            there.st_ino != opened.st_ino) {
            ::close(fd);
            continue;
        }
        fd_ = fd;
        state_ = State::Held;
        return;
    }
    unusable(QCoreApplication::translate("store", "berkas itu terus diganti"));
}

FileLock::~FileLock()
{
    if (fd_ < 0) return;
    ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

} // namespace store
