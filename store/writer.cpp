// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/writer.h"

#include "threads/handoff.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

namespace store {

// What is due for one file. Every member but the constant ones is the writer's mutex's.
struct Writer::Slot {
    File* const owner;
    const QString path;
    const File::Options options;

    std::optional<QByteArray> whole;
    QByteArray lines;
    bool removing = false;
    // What failed is kept (lines, a removal), but waits for the next request to go again.
    bool waiting = false;
    // Counts the requests, to tell whether one came while a write was under way.
    std::uint64_t requests = 0;
    bool busy = false;
    // As last told: a failure is said once, and so is the recovery after it.
    bool failing = false;

    bool due() const { return !waiting && (whole || !lines.isEmpty() || removing); }
};

namespace {

void say(const QString& line)
{
    std::fprintf(stderr, "velundra: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

Writer::Writer(Disk* disk)
    : disk_(disk ? *disk : Disk::real())
{
    thread_ = std::thread([this] { run(); });
}

Writer::~Writer()
{
    {
        const std::lock_guard hold(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Writer::flush()
{
    std::unique_lock hold(mutex_);
    idle_.wait(hold, [this] {
        for (const Slot* slot : slots_)
            if (slot->busy || slot->due()) return false;
        return true;
    });
}

void Writer::flush(Slot* slot)
{
    std::unique_lock hold(mutex_);
    idle_.wait(hold, [slot] { return !slot->busy && !slot->due(); });
}

void Writer::add(Slot* slot)
{
    const std::lock_guard hold(mutex_);
    slots_.push_back(slot);
}

void Writer::leave(Slot* slot)
{
    std::unique_lock hold(mutex_);
    // One more try for what failed: the program may be ending.
    slot->waiting = false;
    wake_.notify_one();
    idle_.wait(hold, [slot] { return !slot->busy && !slot->due(); });
    std::erase(slots_, slot);
}

// The files take turns: one that is written to all the time holds up no other.
Writer::Slot* Writer::next_due()
{
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const std::size_t at = (cursor_ + i) % slots_.size();
        if (slots_[at]->due()) {
            cursor_ = at + 1;
            return slots_[at];
        }
    }
    return nullptr;
}

void Writer::run()
{
    std::unique_lock hold(mutex_);
    for (;;) {
        Slot* slot = nullptr;
        wake_.wait(hold, [&] {
            slot = next_due();
            return slot || stopping_;
        });
        if (!slot) return;
        const std::optional<QByteArray> whole = std::exchange(slot->whole, std::nullopt);
        const QByteArray lines = std::exchange(slot->lines, {});
        const bool removing = std::exchange(slot->removing, false);
        const std::uint64_t requests = slot->requests;
        slot->busy = true;
        hold.unlock();

        const File::Options& options = slot->options;
        QString problem;
        if (removing) problem = remove_file(slot->path);
        if (problem.isEmpty() && (whole || !lines.isEmpty())) {
            // The folder may have gone since the start; it is made again.
            const QString folder = QFileInfo(slot->path).absolutePath();
            if (!QDir().mkpath(folder))
                problem = QCoreApplication::translate("store", "folder %1 tidak dapat dibuat")
                              .arg(QDir::toNativeSeparators(folder));
            else if (whole)
                problem = write_whole_file(slot->path, *whole, disk_, options.mode);
            else
                problem = append_lines(slot->path, lines, disk_, options.sync, options.mode);
            if (problem.isEmpty() && options.written) options.written();
        }

        hold.lock();
        slot->busy = false;
        // A whole file's newer bytes will say all these would have; lines are kept in order,
        // unless the file was to go since.
        if (!problem.isEmpty() && options.way == File::Way::Lines && !slot->removing) {
            slot->lines.prepend(lines);
            slot->removing = removing;
        }
        // A request that came meanwhile is the next try.
        if (!problem.isEmpty() && slot->requests == requests) slot->waiting = true;
        if (problem.isEmpty() == slot->failing) {
            slot->failing = !problem.isEmpty();
            const QString shown = QDir::toNativeSeparators(slot->path);
            say(slot->failing ? QStringLiteral("%1 %2 cannot be written: %3")
                                    .arg(options.what, shown, problem)
                              : QStringLiteral("%1 %2 is written again").arg(options.what, shown));
            // Posted while the file cannot leave (it waits for this mutex): the call is either
            // delivered or dropped with the object, never made on one that is gone.
            File* owner = slot->owner;
            post_call(owner,
                      [owner, kept = !slot->failing, problem] { owner->told(kept, problem); });
        }
        idle_.notify_all();
    }
}

void Writer::wake()
{
    wake_.notify_one();
}

File::File(Writer& writer, QString path, Options options)
    : writer_(writer)
    , path_(std::move(path))
    , slot_(new Writer::Slot{this, path_, std::move(options), {}, {}})
{
    writer_.add(slot_.get());
}

File::~File()
{
    writer_.leave(slot_.get());
}

void File::replace(QByteArray bytes)
{
    {
        const std::lock_guard hold(writer_.mutex_);
        slot_->whole = std::move(bytes);
        slot_->waiting = false;
        ++slot_->requests;
    }
    writer_.wake();
}

void File::append(QByteArray lines)
{
    {
        const std::lock_guard hold(writer_.mutex_);
        // Moved in whole when nothing waits before them: the writer's thread then holds the
        // only reference to what it writes.
        if (slot_->lines.isEmpty())
            slot_->lines = std::move(lines);
        else
            slot_->lines.append(lines);
        slot_->waiting = false;
        ++slot_->requests;
    }
    writer_.wake();
}

void File::remove()
{
    {
        const std::lock_guard hold(writer_.mutex_);
        slot_->whole.reset();
        slot_->lines.clear();
        slot_->removing = true;
        slot_->waiting = false;
        ++slot_->requests;
    }
    writer_.wake();
}

void File::flush()
{
    writer_.flush(slot_.get());
}

void File::told(bool kept, const QString& problem)
{
    kept_ = kept;
    problem_ = problem;
    emit keptChanged(kept, problem);
}

} // namespace store
