// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/players.h"

// Notes the cues and clips a test's program asks for in lists the test reads back; the cues reach
// the real player only while audible is set, and the clips never do.
bool RecordingCues::open_output()
{
    opened = true;
    return audible ? CuePlayer::open_output() : true;
}

QStringList RecordingCues::missing_cues() const
{
    return audible ? CuePlayer::missing_cues() : QStringList();
}

ClipPlayer::Outcome RecordingClips::play(const QString& path)
{
    played.append(path);
    playing_ = true;
    return Outcome::Playing;
}

void RecordingClips::stop()
{
    ++stops;
    playing_ = false;
}

void RecordingCues::play(Cue cue)
{
    played.append(cue_file_name(cue));
    if (audible) CuePlayer::play(cue);
}
