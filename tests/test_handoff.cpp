// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Calls handed from one thread to another through Qt's queue, its thread pool and a worker's
// signals, and a worker's thread that ends. Built with ThreadSanitizer (scripts/test-thread), a
// hand-over left unmarked is a report, and the report fails the test; in any build, every call
// runs once, in order, with what it carried.

#include "threads/handoff.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Made on the sending thread, by code built with the sanitizer, and read on the receiving one.
struct Carried {
    int index = 0;
    std::string text;
    std::vector<int> values;
};

Carried carried(int index)
{
    Carried c;
    c.index = index;
    c.text.assign(static_cast<std::size_t>(20 + index % 50), static_cast<char>('a' + index % 26));
    c.values.assign(static_cast<std::size_t>(index % 9), index);
    return c;
}

bool intact(const Carried& c, int index)
{
    const Carried expected = carried(index);
    return c.index == index && c.text == expected.text && c.values == expected.values;
}

} // namespace

// A worker on a thread of its own, as the controller and serial readers have one: it reports
// by signals, and its thread deletes it as it ends.
class Worker final : public QObject {
    Q_OBJECT

public:
    explicit Worker(int* last_seen)
        : last_seen_(last_seen)
    {
    }
    ~Worker() override
    {
        // Written as the thread ends, and read once wait() has returned.
        *last_seen_ = sent_;
        thread_ending(this);
    }

    void send(int count)
    {
        for (int i = 0; i < count; ++i)
            emit found(carried(sent_++));
    }

signals:
    void found(const Carried& carried);

private:
    int* last_seen_;
    int sent_ = 0;
};

class Collector final : public QObject {
    Q_OBJECT

public:
    void take(const Carried& c)
    {
        all_intact = all_intact && intact(c, static_cast<int>(arrived.size()));
        arrived.push_back(c.index);
    }

    std::vector<int> arrived;
    bool all_intact = true;
};

class HandoffTest : public QObject {
    Q_OBJECT

private slots:
    // What a call carries is shared with the sender, which lets go of its own share at once: the
    // last to let go, on either side, frees it, after the call read it.
    void calls_from_a_thread_run_once_in_order_with_what_they_carry()
    {
        constexpr int CALLS = 20000;
        QObject receiver;
        std::vector<int> arrived;
        bool all_intact = true;
        std::thread sender([&] {
            for (int i = 0; i < CALLS; ++i) {
                auto shared = std::make_shared<const Carried>(carried(i));
                post_call(&receiver, [&, shared, i] {
                    all_intact = all_intact && intact(*shared, i);
                    arrived.push_back(shared->index);
                });
            }
        });
        // Taken as soon as they come, while the sender is still queueing.
        const QDeadlineTimer deadline(60000);
        while (arrived.size() < CALLS && !deadline.hasExpired())
            QCoreApplication::sendPostedEvents();
        sender.join();
        QCOMPARE(static_cast<int>(arrived.size()), CALLS);
        for (int i = 0; i < CALLS; ++i)
            QCOMPARE(arrived[static_cast<std::size_t>(i)], i);
        QVERIFY(all_intact);
    }

    // A receiver gone before its calls ran: they are destroyed unrun, and what they held goes
    // with them. Nothing else orders the sender's queueing before the receiver's end: the
    // sender's flag is relaxed, which ThreadSanitizer does not count as a hand-over.
    void calls_to_a_receiver_that_went_are_dropped_and_freed()
    {
        constexpr int CALLS = 100;
        auto held = std::make_shared<int>(7);
        auto receiver = std::make_unique<QObject>();
        int ran = 0;
        std::atomic<bool> queued{false};
        std::thread sender([&, target = receiver.get(), held] {
            for (int i = 0; i < CALLS; ++i)
                post_call(target, [&ran, held, c = carried(i)] { ran += *held; });
            queued.store(true, std::memory_order_relaxed);
        });
        while (!queued.load(std::memory_order_relaxed))
            QThread::usleep(100);
        receiver.reset();
        sender.join();
        QCOMPARE(ran, 0);
        QCOMPARE(held.use_count(), 1);
    }

    // More jobs than the pool has threads, so that a thread takes the next job from the queue
    // without waiting for it; each sends its result back to this thread.
    void thread_pool_jobs_send_their_results_back()
    {
        constexpr int JOBS = 200;
        QThreadPool pool;
        pool.setMaxThreadCount(2);
        QObject receiver;
        std::vector<int> sums(JOBS, -1);
        int back = 0;
        for (int job = 0; job < JOBS; ++job)
            start_job(pool, [&, job, input = carried(job)] {
                int sum = 0;
                for (const int v : input.values)
                    sum += v;
                post_call(&receiver, [&, job, sum] {
                    sums[static_cast<std::size_t>(job)] = sum;
                    ++back;
                });
            });
        const QDeadlineTimer deadline(60000);
        while (back < JOBS && !deadline.hasExpired())
            QCoreApplication::sendPostedEvents();
        pool.waitForDone();
        QCOMPARE(back, JOBS);
        for (int job = 0; job < JOBS; ++job)
            QCOMPARE(sums[static_cast<std::size_t>(job)], job * (job % 9));
    }

    // Taken as they come, while the worker is still sending; then the thread ends, and the
    // worker's last write is seen.
    void a_workers_signals_arrive_in_order_and_its_end_is_seen_after_wait()
    {
        constexpr int SIGNALS = 5000;
        int last_seen = -1;
        QThread thread;
        auto* worker = new Worker(&last_seen);
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        Collector collector;
        connect_across(worker, &Worker::found, &collector, &Collector::take);
        post_call(worker, [worker] { worker->send(SIGNALS); });
        thread.start();
        const QDeadlineTimer deadline(60000);
        while (collector.arrived.size() < SIGNALS && !deadline.hasExpired())
            QCoreApplication::sendPostedEvents();
        thread.quit();
        thread.wait();
        thread_ended(&thread);
        QCOMPARE(static_cast<int>(collector.arrived.size()), SIGNALS);
        QVERIFY(collector.all_intact);
        QCOMPARE(last_seen, SIGNALS);
    }

    // The receiver goes while the worker still sends: what was under way is dropped with it, and
    // what the worker sends after reaches nothing.
    void a_workers_signals_to_a_receiver_that_went_are_dropped()
    {
        int last_seen = -1;
        QThread thread;
        auto* worker = new Worker(&last_seen);
        worker->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
        auto collector = std::make_unique<Collector>();
        connect_across(worker, &Worker::found, collector.get(), &Collector::take);
        std::atomic<bool> sent{false};
        post_call(worker, [worker, &sent] {
            worker->send(100);
            sent = true;
        });
        thread.start();
        while (!sent)
            QThread::usleep(100);
        collector.reset();
        post_call(worker, [worker] { worker->send(100); });
        thread.quit();
        thread.wait();
        thread_ended(&thread);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(last_seen, 200);
    }
};

QTEST_GUILESS_MAIN(HandoffTest)
#include "test_handoff.moc"
