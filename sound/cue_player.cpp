// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/cue_player.h"

#include "sdl/sdl_subsystem.h"
#include "sound/resources.h"

#define SDL_MAIN_HANDLED
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace {

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkHandle = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// Whether the kernel knows any sound card: /proc/asound/cards numbers each one.
bool has_sound_card()
{
    QFile cards(QStringLiteral("/proc/asound/cards"));
    if (!cards.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    while (!cards.atEnd()) {
        const QByteArray line = cards.readLine().trimmed();
        if (!line.isEmpty() && std::isdigit(static_cast<unsigned char>(line.front()))) return true;
    }
    return false;
}

// Without a sound card SDL falls back to ALSA, whose library prints eight lines of errors to the
// terminal as it fails to open one (so does sndio, which goes through ALSA on Linux). Then only
// the sound servers are worth trying, in SDL's own order: one may still play to a Bluetooth or
// network speaker. A driver named in SDL_AUDIODRIVER is left to decide.
std::vector<SdlSubsystem::Hint> audio_hints()
{
    std::vector<SdlSubsystem::Hint> hints{{SDL_HINT_NO_SIGNAL_HANDLERS, "1"}};
#ifdef Q_OS_LINUX
    if (!qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER") || has_sound_card()) return hints;
    QByteArrayList servers;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const QByteArray name(SDL_GetAudioDriver(i));
        if (name == "pipewire" || name == "pulseaudio") servers.append(name);
    }
    if (servers.isEmpty()) return hints;
#ifdef SDL_HINT_AUDIODRIVER
    hints.push_back({SDL_HINT_AUDIODRIVER, servers.join(',').toStdString()});
#else
    // Before SDL 2.0.22 the driver was chosen by the environment alone.
    SDL_setenv("SDL_AUDIODRIVER", servers.join(',').constData(), 1);
#endif
#endif
    return hints;
}

// The mixer's hold on the audio device, closed on destruction.
class MixerDevice {
public:
    MixerDevice()
        : ok_(Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, MIX_DEFAULT_CHANNELS,
                            CuePlayer::BUFFER_FRAMES) == 0)
    {
    }
    ~MixerDevice()
    {
        if (ok_) Mix_CloseAudio();
    }
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    explicit operator bool() const { return ok_; }

private:
    bool ok_ = false;
};

QByteArray native_path(const QString& path)
{
#ifdef Q_OS_WIN
    return path.toUtf8(); // SDL takes UTF-8 names on Windows
#else
    return QFile::encodeName(path);
#endif
}

} // namespace

// Members are destroyed in reverse order: the chunks go before the device, the device before
// the subsystem.
struct CuePlayer::Output {
    struct Playing {
        int channel = -1;
        ChunkHandle chunk;
    };

    SdlSubsystem subsystem{SDL_INIT_AUDIO, audio_hints()};
    MixerDevice device;
    std::vector<Playing> playing;

    Output() = default;
    ~Output()
    {
        // Silence first, so that no chunk is freed while the mixer could still read it.
        if (device) Mix_HaltChannel(-1);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Frees the chunks whose channel has finished with them. This runs on the program's own
    // thread: SDL_mixer's finished callback runs on the audio thread, where freeing is not
    // allowed. A channel is only given a new chunk by play(), on this thread, so a channel that
    // holds another chunk or has stopped is done with ours.
    void release_finished()
    {
        std::erase_if(playing, [](const Playing& p) {
            return Mix_Playing(p.channel) == 0 || Mix_GetChunk(p.channel) != p.chunk.get();
        });
    }
};

CuePlayer::CuePlayer() = default;

CuePlayer::CuePlayer(QString sounds_dir)
    : sounds_dir_(std::move(sounds_dir))
{
}

CuePlayer::~CuePlayer() = default;

bool CuePlayer::open_output()
{
    if (output_) return true;
    auto output = std::make_unique<Output>();
    if (!output->subsystem || !output->device) return false;
    // Keep whatever the mixer managed to allocate: fewer channels only means fewer cues at once.
    if (Mix_AllocateChannels(MIXING_CHANNELS) <= 0) return false;
    output_ = std::move(output);
    return true;
}

bool CuePlayer::output_open() const
{
    return static_cast<bool>(output_);
}

int CuePlayer::cues_held() const
{
    return output_ ? static_cast<int>(output_->playing.size()) : 0;
}

QString CuePlayer::path_of(Cue cue) const
{
    const QString filename = cue_file_name(cue);
    return sounds_dir_.isEmpty() ? resource_path(QStringLiteral("assets/sounds/") + filename)
                                 : QDir::cleanPath(QDir(sounds_dir_).filePath(filename));
}

QStringList CuePlayer::missing_cues() const
{
    QStringList missing;
    for (Cue cue : {Cue::Buzzer, Cue::Correct, Cue::Wrong, Cue::Switch})
        if (!QFileInfo::exists(path_of(cue))) missing << cue_file_name(cue);
    return missing;
}

void CuePlayer::play(Cue cue)
{
    const QString path = path_of(cue);
    if (!QFileInfo::exists(path)) return;
    if (!output_) return;

    output_->release_finished();
    // Loaded at every play, so that a cue replaced on disk is heard as it is now.
    ChunkHandle chunk(Mix_LoadWAV(native_path(path).constData()));
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk.get(), 0);
    // No free channel or a failed start: the chunk never reached the mixer and goes at once.
    if (channel < 0) return;
    // The mixer only hands out a channel that has stopped, and has now let go of the chunk it
    // held before, which may have finished since release_finished() looked.
    std::erase_if(output_->playing,
                  [channel](const Output::Playing& p) { return p.channel == channel; });
    output_->playing.push_back({channel, std::move(chunk)});
}
