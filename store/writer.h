// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/disk.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace store {

class File;

// The one thread that writes the files the program keeps, so that neither the event loop nor
// the network's thread ever waits for a disk: they hand their bytes over and go on. Each file is
// a File of this writer. Every File must be gone before its writer.
class Writer final {
public:
    // disk: the calls the writes make; null: the system's own.
    explicit Writer(Disk* disk = nullptr);
    // Writes what is still due, then stops.
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    Disk& disk() const { return disk_; }
    // Returns once nothing is due for any file (written, or failed).
    void flush();

    struct Slot;

private:
    friend class File;
    void run();
    Slot* next_due();
    void add(Slot* slot);
    void leave(Slot* slot);
    void flush(Slot* slot);
    void wake();

    Disk& disk_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Slot*> slots_;
    std::size_t cursor_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// One file that a Writer keeps, written whole (the newest bytes win: what is due and not yet
// written is replaced) or appended to by whole lines. A write that fails leaves the file as it
// was; the owner hears of it by keptChanged, on the thread this object lives on, once as the
// writes stop reaching the disk and once as they reach it again. While failing, each new request
// tries again. Requests may come from any thread.
class File final : public QObject {
    Q_OBJECT

public:
    enum class Way {
        // Each write replaces the file whole (write_whole_file), newest first.
        Whole,
        // Each write adds whole lines (append_lines); lines whose write failed go again, before
        // the newer ones, with the next request.
        Lines,
    };
    struct Options {
        Way way = Way::Whole;
        mode_t mode = 0600;
        // Lines only: synced to the disk after each append. A whole file always is.
        bool sync = false;
        // What stderr calls it: "the recovery file".
        QString what;
        // Called on the writer's thread after each write that reached the disk.
        std::function<void()> written;
    };

    File(Writer& writer, QString path, Options options);
    // Writes what is due for it first.
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const QString& path() const { return path_; }
    Writer& writer() const { return writer_; }

    // Way::Whole: the file is to hold bytes.
    void replace(QByteArray bytes);
    // Way::Lines: lines, each ending in '\n', are to follow what the file holds.
    void append(QByteArray lines);
    // The file is to be gone; nothing due for it before this is written.
    void remove();
    // Returns once nothing is due for this file (written, or failed).
    void flush();

    // Whether the last write reached the disk, and why it did not; as keptChanged last said.
    bool kept() const { return kept_; }
    const QString& problem() const { return problem_; }

signals:
    void keptChanged(bool kept, const QString& problem);

private:
    friend class Writer;
    void told(bool kept, const QString& problem);

    Writer& writer_;
    QString path_;
    std::unique_ptr<Writer::Slot> slot_;
    bool kept_ = true;
    QString problem_;
};

} // namespace store
