// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <memory>

// A clip file larger than this is not played: a question's clip is a few megabytes at most.
inline constexpr qint64 CLIP_FILE_LIMIT = 50 * 1024 * 1024;

// The question's clip (WAV, OGG, MP3 or FLAC), one at a time, on SDL_mixer's music stream: the
// cues play on the mixing channels, so a clip never takes a channel from a buzz. It plays on the
// output that the cue player opened; without one it stays silent.
class ClipPlayer {
public:
    ClipPlayer();
    virtual ~ClipPlayer();
    ClipPlayer(const ClipPlayer&) = delete;
    ClipPlayer& operator=(const ClipPlayer&) = delete;

    enum class Outcome {
        Playing,
        NoOutput,  // no audio output is open: nothing to tell about the clip
        CannotPlay // the file is missing, too large, or not a sound the mixer reads
    };

    // Plays the clip from its start, in place of any other.
    virtual Outcome play(const QString& path);
    virtual void stop();

    // The clip last started, playing or not; empty when none.
    virtual QString path() const { return path_; }
    virtual bool playing() const;
    // In seconds; the length is negative where the mixer cannot tell it.
    virtual double position() const;
    virtual double duration() const;

    // Whether path can be a clip at all, without the mixer: a regular file of at most limit
    // bytes that begins as a WAV, OGG, MP3 or FLAC file does.
    static bool looks_playable(const QString& path, qint64 limit = CLIP_FILE_LIMIT);
    // Why the clip would not play, or nothing when it would: opened by the mixer as play() opens
    // it, and let go at once, never played. Without an open output only its file and its first
    // bytes are looked at (looks_playable). Safe on any thread: the check runs on its own.
    static QString open_fault(const QString& path, qint64 limit = CLIP_FILE_LIMIT);
    // The file's bytes, read only from a regular file of at most limit bytes (a pipe would block
    // the quiz); empty when it cannot be read so.
    static QByteArray read_regular_file(const QString& path, qint64 limit);

private:
    struct Music;
    std::unique_ptr<Music> music_;
    QString path_;
    double length_ = -1;
    QElapsedTimer started_;
};
