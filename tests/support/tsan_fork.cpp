// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Under ThreadSanitizer only: every test program carries this clone(), in place of the runtime's.
//
// QProcess on Linux starts its child with clone(CLONE_VM | CLONE_VFORK | CLONE_PIDFD), and
// ThreadSanitizer's clone() runs its after-fork bookkeeping in the child on the parent's own
// memory: the run dies at a CHECK inside the runtime (clang 14 to 19 alike). Such a start is
// made an ordinary fork here, which the runtime follows; the child still only execs or exits,
// and the parent gets its pidfd as clone() would have given it.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)

#include <cerrno>
#include <csignal>
#include <cstdarg>

#include <sched.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef CLONE_PIDFD
#define CLONE_PIDFD 0x00001000
#endif

// The runtime's own clone(), for every other use, by its name before clang 17 and after.
extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
    __attribute__((weak));
extern "C" int ___interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
    __attribute__((weak));

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    pid_t* parent_tid = va_arg(rest, pid_t*);
    void* tls = va_arg(rest, void*);
    pid_t* child_tid = va_arg(rest, pid_t*);
    va_end(rest);
    constexpr int vfork_like = CLONE_VM | CLONE_VFORK;
    if ((flags & vfork_like) != vfork_like || (flags & CSIGNAL) != SIGCHLD ||
        (flags & ~(vfork_like | CLONE_PIDFD | CSIGNAL)) != 0)
        return (__interceptor_clone ? __interceptor_clone : ___interceptor_clone)(
            fn, stack, flags, arg, parent_tid, tls, child_tid);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(fn(arg));
    if (pid > 0 && (flags & CLONE_PIDFD)) {
        const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
        if (fd < 0) {
            const int error = errno;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            errno = error;
            return -1;
        }
        *reinterpret_cast<int*>(parent_tid) = fd;
    }
    return pid;
}

#endif
#endif
