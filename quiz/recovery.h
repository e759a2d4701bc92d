// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/snapshot.h"
#include "store/lock.h"
#include "store/writer.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// The recovery file's contents: a versioned JSON object. Reading trusts nothing in it.
namespace recovery {

// Version 2 names the question file and the time of the write; files of version 1 are still
// read.
inline constexpr int FORMAT_VERSION = 2;
// Far more than any quiz writes, with every answer round of a long contest at its longest
// answers; a larger file is not one of ours.
inline constexpr qint64 MAX_FILE_SIZE = 16 << 20;

// What one write keeps.
struct Record {
    QuizSnapshot quiz;
    // The question file the quiz ran on, as an absolute path; empty when a file of version 1
    // did not say.
    QString question_file;
    // When it was written; in a file of version 1, the file's own modification time.
    QDateTime saved;

    bool operator==(const Record&) const = default;
};

QByteArray to_json(const Record& kept);

// The record that the bytes hold, or why they hold none.
struct Parsed {
    std::optional<Record> record;
    QString problem;
};
Parsed from_json(const QByteArray& bytes);

} // namespace recovery

// What the operator made of the quiz, kept on disk after every change, so that a crash, a kill
// or a power cut loses nothing: the next start offers to go on from it. Each write goes to a
// temporary file beside it, is checked to be whole and on the disk, and only then takes the
// file's place, so that the file is always the old state or the new one, never a torn, short or
// empty one (store::write_whole_file). The writing itself happens on the writer's thread: the
// event loop only turns the snapshot into bytes, and a buzz never waits for the disk.
class RecoveryFile final : public QObject {
    Q_OBJECT

public:
    // Keeps recovery.json in directory, which it takes over for the life of this object by a
    // lock on recovery.lock there. When another running Velundra holds the lock, this one keeps
    // no file at all. writer: the thread that writes it; null: one of its own.
    explicit RecoveryFile(const QString& directory, store::Writer* writer = nullptr);
    // Writes what is still due first.
    ~RecoveryFile() override;
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    // The user's state directory for Velundra: $XDG_STATE_HOME/velundra, or
    // ~/.local/state/velundra.
    static QString user_directory();

    const QString& path() const { return path_; }
    // Where "Mulai Baru" keeps the quiz it replaced until the new one is on disk.
    const QString& previous_path() const { return previous_path_; }
    // The lock that says which Velundra keeps the file.
    const QString& lock_path() const { return lock_path_; }

    // Whether this program keeps the file, or why it keeps none at all: the directory cannot be
    // made, another Velundra holds it, or its recovery.lock is no file that can be locked.
    enum class Held { Here, NoDirectory, ByAnother, NoLock };
    Held held() const { return held_; }
    bool in_use() const { return held_ == Held::Here; }

    // What an earlier run left behind. A file that cannot be used (corrupt, truncated, of another
    // version, unreadable, not a regular file) is set aside under another name, with a line on
    // stderr, and counts as none.
    struct LeftOver {
        std::optional<recovery::Record> record;
        // Why the file there could not be used, and where it went (empty: it could not be moved).
        QString problem;
        QString set_aside_to;
    };
    LeftOver take_left_over();

    // The question file that every later write names.
    void set_question_file(const QString& absolute_path);
    // Queues the snapshot; the writer always writes the newest one queued.
    void save(const QuizSnapshot& kept);
    // Returns once everything queued is on disk (or has failed).
    void flush();
    // "Mulai Baru": the quiz on disk is moved to previous_path(), where it stays until the new
    // quiz is first written, so that a start abandoned before that still offers it.
    void start_afresh();
    // The quiz ended by the operator's choice: nothing is left to resume.
    void remove();

    // Whether the quiz is on disk: false while no file is kept at all, or the last write failed.
    bool kept() const { return file_ && file_->kept(); }
    // Why the last write failed; empty while kept.
    QString problem() const { return file_ ? file_->problem() : QString(); }

signals:
    // The writes stopped reaching the disk (kept false, with why), or reach it again. Emitted
    // on this object's thread, once each time that changes.
    void keptChanged(bool kept, const QString& problem);

private:
    void set_aside(const QString& problem, LeftOver& left);
    Held take_lock();

    QString directory_;
    QString path_;
    QString previous_path_;
    QString lock_path_;
    Held held_ = Held::Here;
    QString question_file_;
    // Set on the writer's thread alone: this run has put a quiz on disk.
    bool written_ = false;

    std::unique_ptr<store::Writer> own_writer_;
    // recovery.lock, held for the life of this object; the kernel lets go of it when the
    // process ends, however it ends.
    std::unique_ptr<store::FileLock> lock_;
    // Null while no file is kept; goes first, writing what is due, while the lock is still held.
    std::unique_ptr<store::File> file_;
};
