#pragma once

#include <QString>

// Plays the short WAV cues. Best effort: a cue that cannot be played is skipped silently.
class CuePlayer {
public:
    CuePlayer();
    virtual ~CuePlayer();
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    // Opens the default audio output once; false when there is none (the program runs silently).
    virtual bool open_output();
    // Plays assets/sounds/<filename> from the resource base directory, without waiting.
    virtual void play(const QString& filename);
};
