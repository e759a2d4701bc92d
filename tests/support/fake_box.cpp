// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/fake_box.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

// Plays the device end of a serial line: the master of a pseudo-terminal stays here, and the
// program opens the slave through a symbolic link. plug() and unplug() change the terminal under
// an unchanged path, while sending and receiving work on the non-blocking master. Bytes read
// gather in received_ until they are forgotten or the box is unplugged.
FakeBox::FakeBox()
{
    static int made = 0;
    path_ = dir_.filePath(
        QStringLiteral("box-%1-%2").arg(QCoreApplication::applicationPid()).arg(++made));
    plug();
}

FakeBox::~FakeBox()
{
    unplug();
}

void FakeBox::plug()
{
    // Closes an earlier master, so that plugging twice leaks no descriptor.
    unplug();
    int slave = -1;
    char name[128] = {};
    if (::openpty(&master_, &slave, name, nullptr, nullptr) != 0) qFatal("no openpty");
    // Bytes pass as they are, both ways, whatever the program sets on its end.
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    ::close(slave);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // unplug() leaves the old link in place, and link() fails on a name that exists.
    QFile::remove(path_);
    if (!QFile::link(QString::fromLocal8Bit(name), path_)) qFatal("no link to the pty");
}

void FakeBox::unplug()
{
    if (master_ >= 0) ::close(master_);
    master_ = -1;
    received_.clear();
}

qsizetype FakeBox::send_some(const QByteArray& bytes)
{
    for (;;) {
        const ssize_t wrote =
            ::write(master_, bytes.constData(), static_cast<size_t>(bytes.size()));
        if (wrote >= 0) return wrote;
        // A full buffer (EAGAIN) counts as nothing taken; only an interrupted call is repeated.
        if (errno != EINTR) return 0;
    }
}

bool FakeBox::send(const QByteArray& bytes, int timeout_ms)
{
    QElapsedTimer waited;
    waited.start();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote =
            ::write(master_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (wrote > 0) {
            done += wrote;
            continue;
        }
        if (wrote < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (waited.elapsed() > timeout_ms) return false;
        // Turns the event loop so that a reader in this thread can drain the terminal; a plain
        // sleep would leave it full.
        QTest::qWait(1);
    }
    return true;
}

QByteArray FakeBox::received()
{
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got <= 0) break;
        received_.append(buffer, got);
    }
    return received_;
}

void FakeBox::forget_received()
{
    // Drains the terminal first, or bytes already written would turn up in the next received().
    received();
    received_.clear();
}
