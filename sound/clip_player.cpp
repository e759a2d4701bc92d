// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/clip_player.h"

#define SDL_MAIN_HANDLED
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

// SDL_mixer tells a clip's length and position from 2.6 on; before, the position is counted here.
#if defined(SDL_MIXER_VERSION_ATLEAST)
#if SDL_MIXER_VERSION_ATLEAST(2, 6, 0)
#define VELUNDRA_MIXER_TELLS_POSITION 1
#endif
#endif

namespace {

bool output_open()
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    return Mix_QuerySpec(&rate, &format, &channels) != 0;
}

bool starts_as_clip(const QByteArray& head)
{
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE") return true;
    if (head.startsWith("OggS") || head.startsWith("fLaC") || head.startsWith("ID3")) return true;
    // An MP3 without a tag begins with a frame's sync word.
    return head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
           (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0;
}

// Opened without blocking, so that a pipe or a device named as a clip cannot hold the quiz.
int open_regular(const QString& path, qint64 limit, qint64* size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit) {
        ::close(fd);
        return -1;
    }
    *size = info.st_size;
    return fd;
}

QByteArray read_fd(int fd, qint64 size, qint64 limit)
{
    QByteArray bytes;
    // One byte more than it said, to see a file that grew past the limit since.
    bytes.resize(std::min(size, limit) + 1);
    qint64 held = 0;
    while (held < bytes.size()) {
        const ssize_t got =
            ::read(fd, bytes.data() + held, static_cast<size_t>(bytes.size() - held));
        if (got < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        if (got == 0) break;
        held += got;
    }
    if (held > limit) return {};
    bytes.resize(held);
    return bytes;
}

// SDL_mixer's decoders are opened one at a time, whichever thread opens one: the check's thread
// opens clips while the quiz may start one.
std::mutex& loading()
{
    static std::mutex lock;
    return lock;
}

Mix_Music* load_music(const QByteArray& bytes)
{
    SDL_RWops* source = SDL_RWFromConstMem(bytes.constData(), static_cast<int>(bytes.size()));
    if (!source) return nullptr;
    const std::lock_guard<std::mutex> held(loading());
    return Mix_LoadMUS_RW(source, 1);
}

} // namespace

// The music keeps reading from the bytes while it plays: they go after it.
struct ClipPlayer::Music {
    QByteArray bytes;
    Mix_Music* music = nullptr;

    ~Music()
    {
        if (music) Mix_FreeMusic(music);
    }
};

ClipPlayer::ClipPlayer() = default;

ClipPlayer::~ClipPlayer()
{
    stop();
}

QByteArray ClipPlayer::read_regular_file(const QString& path, qint64 limit)
{
    qint64 size = 0;
    const int fd = open_regular(path, limit, &size);
    if (fd < 0) return {};
    QByteArray bytes = read_fd(fd, size, limit);
    ::close(fd);
    return bytes;
}

bool ClipPlayer::looks_playable(const QString& path, qint64 limit)
{
    qint64 size = 0;
    const int fd = open_regular(path, limit, &size);
    if (fd < 0) return false;
    // The first twelve bytes tell the formats apart.
    QByteArray head(12, '\0');
    ssize_t got = 0;
    do
        got = ::read(fd, head.data(), static_cast<size_t>(head.size()));
    while (got < 0 && errno == EINTR);
    head.resize(std::max<ssize_t>(got, 0));
    ::close(fd);
    return starts_as_clip(head);
}

QString ClipPlayer::open_fault(const QString& path, qint64 limit)
{
    if (!output_open())
        return looks_playable(path, limit) ? QString()
                                           : QStringLiteral("not a clip that can be read");
    const QByteArray bytes = read_regular_file(path, limit);
    if (bytes.isEmpty()) return QStringLiteral("cannot be read");
    if (!starts_as_clip(bytes.left(12))) return QStringLiteral("not a WAV, OGG, MP3 or FLAC file");
    Mix_Music* music = load_music(bytes);
    const QString fault = music ? QString() : QString::fromUtf8(Mix_GetError());
    if (music) Mix_FreeMusic(music);
    // SDL keeps what it notes (its last error) per thread, and lets it go only on threads it made
    // itself: the check's threads are Qt's.
    const QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() != application->thread()) SDL_TLSCleanup();
    return fault;
}

ClipPlayer::Outcome ClipPlayer::play(const QString& path)
{
    stop();
    path_ = path;
    length_ = -1;
    if (!output_open()) return Outcome::NoOutput;
    auto music = std::make_unique<Music>();
    music->bytes = read_regular_file(path, CLIP_FILE_LIMIT);
    if (music->bytes.isEmpty() || !starts_as_clip(music->bytes.left(12)))
        return Outcome::CannotPlay;
    music->music = load_music(music->bytes);
    if (!music->music || Mix_PlayMusic(music->music, 0) != 0) return Outcome::CannotPlay;
#ifdef VELUNDRA_MIXER_TELLS_POSITION
    length_ = Mix_MusicDuration(music->music);
#endif
    started_.start();
    music_ = std::move(music);
    return Outcome::Playing;
}

void ClipPlayer::stop()
{
    if (!music_) return;
    Mix_HaltMusic();
    music_.reset();
}

bool ClipPlayer::playing() const
{
    return music_ && Mix_PlayingMusic() != 0;
}

double ClipPlayer::position() const
{
    if (!music_) return 0;
#ifdef VELUNDRA_MIXER_TELLS_POSITION
    const double at = Mix_GetMusicPosition(music_->music);
    if (at >= 0) return at;
#endif
    return static_cast<double>(started_.elapsed()) / 1000.0;
}

double ClipPlayer::duration() const
{
    return length_;
}
