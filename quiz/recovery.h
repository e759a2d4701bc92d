// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/snapshot.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

// The recovery file's contents: a versioned JSON object. Reading trusts nothing in it.
namespace recovery {

inline constexpr int FORMAT_VERSION = 1;
// Far more than any quiz writes; a larger file is not one of ours.
inline constexpr qint64 MAX_FILE_SIZE = 1 << 20;

QByteArray to_json(const QuizSnapshot& kept);

// The snapshot that the bytes hold, or why they hold none.
struct Parsed {
    std::optional<QuizSnapshot> snapshot;
    QString problem;
};
Parsed from_json(const QByteArray& bytes);

} // namespace recovery

// What the operator made of the quiz, kept on disk after every change, so that a crash, a kill
// or a power cut loses nothing: the next start offers to go on from it. Each write replaces the
// file atomically (QSaveFile), so it is always the old state or the new one, never a torn one.
// The writing itself happens on a thread of its own: the event loop only turns the snapshot
// into bytes, and a buzz never waits for the disk.
class RecoveryFile final {
public:
    // Keeps recovery.json in directory, which it takes over for the life of this object. When
    // another running Velundra holds the directory, this one keeps no file at all.
    explicit RecoveryFile(const QString& directory);
    // Writes what is still due first.
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile&) = delete;
    RecoveryFile& operator=(const RecoveryFile&) = delete;

    // The user's state directory for Velundra: $XDG_STATE_HOME/velundra, or
    // ~/.local/state/velundra.
    static QString user_directory();

    const QString& path() const { return path_; }
    bool in_use() const { return in_use_; }

    // What an earlier run left behind, when it can be used. A file that cannot be used (corrupt,
    // truncated, of another version, unreadable) is set aside under another name, with a line
    // on stderr, and counts as none.
    std::optional<QuizSnapshot> take_left_over();

    // Queues the snapshot; the writer always writes the newest one queued.
    void save(const QuizSnapshot& kept);
    // Returns once everything queued is on disk (or has failed).
    void flush();
    // The quiz ended by the operator's choice: nothing is left to resume.
    void remove();

    // Called with true while the quiz is on disk, false while it is not (no file is kept at all,
    // or the last write failed): right away, then on the writer's thread each time that
    // changes. An empty function ends the calls; when this returns, none is under way.
    void on_kept_changed(std::function<void(bool kept)> tell);

private:
    void run();
    QString write(const QByteArray& bytes);
    void set_aside(const QString& problem);

    QString directory_;
    QString path_;
    QLockFile lock_;
    bool in_use_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<QByteArray> due_;
    bool writing_ = false;
    bool stopping_ = false;
    bool failing_ = false; // said once on stderr, until a write succeeds again
    std::function<void(bool)> tell_;
    std::thread writer_;
};
