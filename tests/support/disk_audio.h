// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound/cue_player.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A mono 16-bit WAV of one constant level. In the mixed output that level, or the sum of two,
// marks exactly where a cue sounded and whether two sounded together.
void write_level_wav(const QString& path, qint16 level, int frames, int rate);

// Half a second of a 440 Hz tone: 16-bit mono PCM.
QByteArray tone_wav();

struct Captured {
    QList<qint16> samples;

    qsizetype count(qint16 level) const;
    qsizetype audible() const;
};

// A real cue player on SDL's disk driver, which writes every mixed sample into a file.
class DiskCapture {
public:
    explicit DiskCapture(const QString& sounds_dir);
    ~DiskCapture();
    DiskCapture(const DiskCapture&) = delete;
    DiskCapture& operator=(const DiskCapture&) = delete;

    // The samples are read back as 16-bit, as the mixer's default output writes them.
    bool output_is_16_bit() const;
    int rate() const;
    // Samples written to the file so far: the mixer has mixed at least this far.
    qint64 written() const;
    // Waits until the mixer has written whole buffers beyond what it had written now: whatever
    // was asked for before this call has had its time to sound. False when it never does.
    [[nodiscard]] bool mixed_beyond_now() const;

    // Lets every cue play out, closes the output and returns all that reached it.
    Captured finish();

    std::unique_ptr<CuePlayer> player;

private:
    QTemporaryDir dir_;
    QString file_ = dir_.filePath(QStringLiteral("output.raw"));
};

// The mixer alone on SDL's disk driver, for the clips: what reached it is read as it goes.
class DiskOutput {
public:
    DiskOutput();
    ~DiskOutput();
    DiskOutput(const DiskOutput&) = delete;
    DiskOutput& operator=(const DiskOutput&) = delete;

    bool opened() const { return opened_; }
    // Samples other than silence that reached the output so far.
    qsizetype audible() const;
    // As DiskCapture's.
    [[nodiscard]] bool mixed_beyond_now() const;

private:
    QTemporaryDir dir_;
    QString file_ = dir_.filePath(QStringLiteral("out.raw"));
    std::unique_ptr<CuePlayer> cues_;
    bool opened_ = false;
};
