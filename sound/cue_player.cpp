#include "sound/cue_player.h"

#include "sound/resources.h"

#define SDL_MAIN_HANDLED
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkHandle = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

// One reference to SDL's audio subsystem, given back on destruction.
class AudioSubsystem {
public:
    AudioSubsystem()
    {
        // SDL would otherwise take over SIGINT and SIGTERM for an event queue nobody reads,
        // and the program could no longer be stopped from a terminal.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    ~AudioSubsystem()
    {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;

    explicit operator bool() const { return ok_; }

private:
    bool ok_ = false;
};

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

    AudioSubsystem subsystem;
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

void CuePlayer::play(Cue cue)
{
    const QString filename = cue_file_name(cue);
    const QString path = sounds_dir_.isEmpty()
                             ? resource_path(QStringLiteral("assets/sounds/") + filename)
                             : QDir::cleanPath(QDir(sounds_dir_).filePath(filename));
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
