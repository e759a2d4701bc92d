// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound/cue.h"

#include <QString>
#include <QStringList>

#include <memory>

// Plays the short WAV cues. Best effort: a cue that cannot be played is skipped silently.
class CuePlayer {
public:
    CuePlayer();
    // Looks the cues up in sounds_dir instead of assets/sounds under the resource base.
    explicit CuePlayer(QString sounds_dir);
    virtual ~CuePlayer();
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    // Opens the default audio output once; false when there is none (the program runs silently).
    virtual bool open_output();
    // Plays the cue's file from assets/sounds under the resource base directory, without waiting.
    virtual void play(Cue cue);
    // The file names of the cues that are not where play() looks for them.
    virtual QStringList missing_cues() const;

    bool output_open() const;
    // Cues loaded and not yet released: those that may still be sounding.
    int cues_held() const;

    // Mixing channels, so as many cues as this can sound at once.
    static constexpr int MIXING_CHANNELS = 16;
    // Frames per mixer buffer: about 12 ms at 44.1 kHz. A buzz is still heard at once, and the
    // desktop sound servers (PulseAudio, PipeWire) keep up under load, where half of it risks
    // gaps.
    static constexpr int BUFFER_FRAMES = 512;

private:
    struct Output;
    QString path_of(Cue cue) const;
    QString sounds_dir_;
    std::unique_ptr<Output> output_;
};
