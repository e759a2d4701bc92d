// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sound/clip_player.h"
#include "sound/cue_player.h"

#include <QString>
#include <QStringList>

// Records every cue asked for, by its file name; forwards to the real player when `audible`.
// Unless audible, it stands for a hall with a working output and every cue in place.
class RecordingCues final : public CuePlayer {
public:
    bool open_output() override;
    void play(Cue cue) override;
    QStringList missing_cues() const override;

    QStringList played;
    bool audible = false;
    bool opened = false;
};

// Records every clip asked for and every stop; it plays nothing, and stands for a hall whose
// clips all play, each for length seconds, until stopped.
class RecordingClips final : public ClipPlayer {
public:
    Outcome play(const QString& path) override;
    void stop() override;
    QString path() const override { return played.value(played.size() - 1); }
    bool playing() const override { return playing_; }
    double position() const override { return playing_ ? 12 : 0; }
    double duration() const override { return length; }

    QStringList played;
    int stops = 0;
    double length = 30;

private:
    bool playing_ = false;
};
