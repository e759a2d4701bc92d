// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QThreadPool>

#include <functional>
#include <utility>

// Work handed from one thread to another through Qt: post_call(receiver, f) runs f on the
// receiver's thread, from its event loop (a queued call, destroyed unrun if the receiver goes
// first); start_job(pool, f) runs f on one of the pool's threads; connect_across(sender, signal,
// receiver, method) hands each emission of a signal made on another thread to the receiver's
// thread as a post_call.
//
// Qt makes these hand-overs under its own mutexes, which ThreadSanitizer cannot see in a Qt not
// built with it: it would take every such call for a race between the thread that made it and
// the one that runs it. Under ThreadSanitizer the call is marked as handed over: whatever the
// sender did before it is seen by the thread that runs it or drops it, and what the two threads
// do around the call is checked as anywhere else. Elsewhere it costs nothing.

#if defined(__SANITIZE_THREAD__)
#define VELUNDRA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELUNDRA_TSAN 1
#endif
#endif

#ifdef VELUNDRA_TSAN
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

// A hand-over that ThreadSanitizer cannot see otherwise: the side that hands over calls
// handoff_release(p) last, the side that takes over calls handoff_acquire(p) first, with the same
// p, whose memory outlives both calls (the runtime forgets what was said of freed memory).
inline void handoff_release([[maybe_unused]] const void* p)
{
#ifdef VELUNDRA_TSAN
    __tsan_release(const_cast<void*>(p));
#endif
}

inline void handoff_acquire([[maybe_unused]] const void* p)
{
#ifdef VELUNDRA_TSAN
    __tsan_acquire(const_cast<void*>(p));
#endif
}

// QThread::wait(), which returns once the thread is over. A worker object that its thread
// deletes as it ends (finished to deleteLater) calls thread_ending(this) last in its destructor;
// whoever waits for the thread calls thread_ended(thread) once wait() has returned.
inline void thread_ending(const QObject* worker)
{
    handoff_release(worker->thread());
}

inline void thread_ended(const QThread* thread)
{
    handoff_acquire(thread);
}

namespace handoff_detail {

// The call as Qt holds it: each copy the queue makes is released to, and the thread that runs it
// acquires it first and releases it after. Qt holds a queued call from both sides, and the side
// that lets go of it last destroys it (the sender, at times, after it ran): that side acquires it
// too, before what the call holds goes.
template <class F> class Call {
public:
    explicit Call(F f)
        : f_(std::move(f))
    {
        handoff_release(this);
    }
    Call(Call&& other)
        : f_(std::move(other.f_))
    {
        handoff_release(this);
    }
    Call(const Call& other)
        : f_(other.f_)
    {
        handoff_release(this);
    }
    Call& operator=(const Call&) = delete;
    Call& operator=(Call&&) = delete;
    ~Call() { handoff_acquire(this); }

    void operator()()
    {
        handoff_acquire(this);
        f_();
        handoff_release(this);
    }

private:
    F f_;
};

} // namespace handoff_detail

template <class F> void post_call(QObject* receiver, F f)
{
    QMetaObject::invokeMethod(receiver, handoff_detail::Call<F>(std::move(f)),
                              Qt::QueuedConnection);
}

template <class F> void start_job(QThreadPool& pool, F f)
{
    pool.start(std::function<void()>(handoff_detail::Call<F>(std::move(f))));
}

// In place of connect(sender, signal, receiver, method) where sender emits on a thread of its own:
// Qt would copy the signal's arguments out of the runtime's sight. Here they are copied on the
// sender's thread, as it emits, into a post_call that calls method (a slot or a signal) with them
// on the receiver's thread, in the order emitted; none once the receiver is gone.
template <class Sender, class Signal, class Receiver, class Method>
QMetaObject::Connection connect_across(const Sender* sender, Signal signal, Receiver* receiver,
                                       Method method)
{
    return QObject::connect(
        sender, signal, receiver,
        [receiver, method](const auto&... args) {
            post_call(receiver,
                      [receiver, method, args...] { std::invoke(method, receiver, args...); });
        },
        Qt::DirectConnection);
}
