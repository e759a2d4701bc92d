// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/disk_audio.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <QtTest>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Appends the lowest bytes of v, least significant first, as WAV stores its numbers. The value is
// made little-endian before it is cut, so the bytes kept are the low ones on any machine: 16 in
// two bytes becomes 10 00 in hex. At most 4 bytes may be asked for, the size of the value copied
// from.
void put(QByteArray& data, quint32 v, int bytes)
{
    const quint32 le = qToLittleEndian(v);
    data.append(reinterpret_cast<const char*>(&le), bytes);
}

// The 44 bytes that stand before mono 16-bit samples. For 11025 frames at 22050 Hz the data takes
// 22050 bytes, the byte rate is 44100, and the RIFF size is 22086, which leaves out the first 8
// bytes of the file.
QByteArray wav_header(quint32 rate, quint32 frames)
{
    QByteArray data;
    data.append("RIFF");
    put(data, 36 + frames * 2, 4);
    data.append("WAVEfmt ");
    put(data, 16, 4);
    put(data, 1, 2);
    put(data, 1, 2);
    put(data, rate, 4);
    put(data, rate * 2, 4);
    put(data, 2, 2);
    put(data, 16, 2);
    data.append("data");
    put(data, frames * 2, 4);
    return data;
}

// A file that does not exist yet has size 0 and so no samples; half a sample at the end is not
// counted.
qint64 samples_in(const QString& file)
{
    return QFileInfo(file).size() / 2;
}

// The mixer writes a buffer at a time: of two more than now, the second was mixed after this
// call.
bool mixed_beyond(const QString& file)
{
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // The call returns how often the audio is open, 0 when it is not; without an open output the
    // wait could not end well.
    if (Mix_QuerySpec(&frequency, &format, &channels) != 1) return false;
    // Samples of all channels lie one after another in the file, so a stereo buffer adds twice its
    // frames.
    const qint64 beyond = samples_in(file) + 2 * qint64(CuePlayer::BUFFER_FRAMES) * channels;
    return QTest::qWaitFor([&] { return samples_in(file) > beyond; }, 10000);
}

} // namespace

void write_level_wav(const QString& path, qint16 level, int frames, int rate)
{
    QByteArray data = wav_header(static_cast<quint32>(rate), static_cast<quint32>(frames));
    for (int i = 0; i < frames; ++i)
        put(data, static_cast<quint16>(level), 2);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

QByteArray tone_wav()
{
    constexpr int rate = 22050;
    constexpr int frames = rate / 2;
    QByteArray data = wav_header(rate, frames);
    // The inner cast makes the signed sample, the outer one keeps its bits: -1 becomes FFFF, and
    // put writes both bytes.
    for (int i = 0; i < frames; ++i)
        put(data,
            static_cast<quint16>(static_cast<qint16>(8000 * std::sin(i * 2 * M_PI * 440 / rate))),
            2);
    return data;
}

// Counts samples, not frames: 100 stereo frames with the level in both channels give 200.
qsizetype Captured::count(qint16 level) const
{
    return std::count(samples.begin(), samples.end(), level);
}

qsizetype Captured::audible() const
{
    return std::count_if(samples.begin(), samples.end(), [](qint16 s) { return s != 0; });
}

DiskCapture::DiskCapture(const QString& sounds_dir)
{
    // SDL reads both variables when it opens the audio, so they must be set before that.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(file_));
    player = std::make_unique<CuePlayer>(sounds_dir);
}

DiskCapture::~DiskCapture()
{
    // Audio opened later in the same process gets SDL's silent driver and no longer writes to a
    // file.
    qputenv("SDL_AUDIODRIVER", "dummy");
}

bool DiskCapture::output_is_16_bit() const
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    return Mix_QuerySpec(&rate, &format, &channels) == 1 && format == AUDIO_S16SYS;
}

int DiskCapture::rate() const
{
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    return Mix_QuerySpec(&rate, &format, &channels) == 1 ? rate : 0;
}

qint64 DiskCapture::written() const
{
    return samples_in(file_);
}

bool DiskCapture::mixed_beyond_now() const
{
    return mixed_beyond(file_);
}

// Waits for all channels to fall silent before it waits for the last buffers. Either wait may run
// out after 10 seconds; what was written by then is still returned. A second call finds no player
// and just reads the file again.
Captured DiskCapture::finish()
{
    if (player && player->output_open()) {
        [[maybe_unused]] const bool done =
            QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, 10000);
        // The last buffer mixed still has to be written out.
        [[maybe_unused]] const bool written = mixed_beyond(file_);
    }
    // The player goes before the file is read, so that the output is closed by then.
    player.reset();
    Captured out;
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) return out;
    const QByteArray bytes = file.readAll();
    out.samples.resize(bytes.size() / 2);
    std::memcpy(out.samples.data(), bytes.constData(), out.samples.size() * 2);
    return out;
}

DiskOutput::DiskOutput()
{
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(file_));
    cues_ = std::make_unique<CuePlayer>(dir_.path());
    opened_ = cues_->open_output();
}

DiskOutput::~DiskOutput()
{
    qputenv("SDL_AUDIODRIVER", "dummy");
}

qsizetype DiskOutput::audible() const
{
    QFile file(file_);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray bytes = file.readAll();
    const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
    return std::count_if(samples, samples + bytes.size() / 2, [](qint16 v) { return v != 0; });
}

bool DiskOutput::mixed_beyond_now() const
{
    return mixed_beyond(file_);
}
