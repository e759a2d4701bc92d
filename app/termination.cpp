// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/termination.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The handler may only write to a pipe; everything else happens on the event loop.
int wake_fd = -1;

void on_sigterm(int)
{
    // write may change errno, and the signal can land between a failed call and the code that
    // reads it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(wake_fd, &byte, 1);
    errno = saved;
}

} // namespace

TerminationRequests::TerminationRequests(QObject* parent)
    : QObject(parent)
{
    int fds[2];
    // Non-blocking on both ends: the handler cannot hang on a full pipe, and the draining loop
    // ends once it is empty.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("velundra: no pipe for SIGTERM, it ends the program at once");
        return;
    }
    wake_fd = fds[1];
    notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char bytes[16];
        // Signals that pile up become one request: 20 waiting bytes are read as 16 and 4, then
        // requested() is emitted once.
        while (::read(static_cast<int>(notifier_->socket()), bytes, sizeof bytes) > 0) {
        }
        emit requested();
    });
    struct sigaction action = {};
    action.sa_handler = on_sigterm;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

TerminationRequests::~TerminationRequests()
{
    // No notifier means the pipe failed and no handler was installed. Otherwise the handler goes
    // first, so it cannot write to a closed descriptor.
    if (!notifier_) return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction(SIGTERM, &action, nullptr);
    const int read_end = static_cast<int>(notifier_->socket());
    delete notifier_;
    ::close(read_end);
    ::close(wake_fd);
    wake_fd = -1;
}
