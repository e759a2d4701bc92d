// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The cue player and the clip player on SDL's disk driver, which writes every mixed sample to a
// file: what reaches the output, and where the cues are found. What the running program plays
// for the quiz's events, and says of the sound on its panel, is test_hall_cues'.
#include "sound/clip_player.h"
#include "sound/cue_player.h"
#include "sound/resources.h"
#include "support/disk_audio.h"
#include "support/files.h"
#include "support/stderr_capture.h"

#define SDL_MAIN_HANDLED
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <future>
#include <sys/stat.h>

namespace {

// Feeds both the build tree check and the rows of the listening test, so a cue left out of this
// list goes untested by those two.
const QList<Cue> CUES{Cue::Buzzer, Cue::Correct, Cue::Wrong, Cue::Switch};

// A failed QVERIFY marks the running test as failed but returns only from this helper; the calling
// test carries on to its next line.
void make_dir(const QString& path)
{
    QVERIFY(QDir().mkpath(path));
}

// Stops the whole run when a fixture cannot be written, so a clip test never goes on to judge a
// file that isn't there.
void put(const QString& path, const QByteArray& bytes)
{
    if (!write_file(path, bytes)) qFatal("cannot write %s", qPrintable(path));
}

// Picks the file that clips_play_on_the_music_stream builds. The first four decode; FalseOgg
// passes the look at the file and fails in the mixer; the rest are turned down by the look alone.
enum class ClipCase { Wav, Ogg, Mp3, Flac, Garbage, FalseOgg, Missing, Fifo, TooLarge };

} // namespace

// QTest keeps column values in QVariant, so both enums must be known to the meta-type system
// before addColumn and QFETCH use them. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Cue)
Q_DECLARE_METATYPE(ClipCase)

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    // The columns hold paths relative to the temporary root that resource_base builds. An empty
    // program stands for a program directory that is not known.
    void resource_base_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("working");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a build tree holding its cues wins over the working directory") << "build"
                                                                                       << "work"
                                                                                       << "build";
        QTest::newRow("an installed program finds its cues in share/velundra beside bin")
            << "prefix/bin"
            << "work"
            << "prefix/share/velundra";
        QTest::newRow("a program without cues of its own falls back to the working directory")
            << "bare"
            << "work"
            << "work";
        QTest::newRow("with cues nowhere the working directory is still the base") << "bare"
                                                                                   << "empty"
                                                                                   << "empty";
        QTest::newRow("an unknown program directory leaves the working directory") << ""
                                                                                   << "work"
                                                                                   << "work";
    }

    // Builds one tree serving all the rows, then asks for the base directory. For "prefix/bin" the
    // cues are not under bin itself, so the answer has to be "prefix/share/velundra"; for "bare"
    // neither place exists and the working directory is returned, with cues or without.
    void resource_base()
    {
        QFETCH(QString, program);
        QFETCH(QString, working);
        QFETCH(QString, expected);
        QTemporaryDir root;
        make_dir(root.filePath("build/assets/sounds"));
        make_dir(root.filePath("prefix/bin"));
        make_dir(root.filePath("prefix/share/velundra/assets/sounds"));
        make_dir(root.filePath("bare"));
        make_dir(root.filePath("work/assets/sounds"));
        make_dir(root.filePath("empty"));
        // The empty case has to be passed on as an empty string: filePath of an empty name gives
        // the temporary root, which is a real directory and not an unknown one.
        const QString program_dir = program.isEmpty() ? QString() : root.filePath(program);
        QCOMPARE(resource_base_dir_for(program_dir, root.filePath(working)),
                 QDir::cleanPath(root.filePath(expected)));
    }

    void resource_path_joins_under_the_working_directory_when_the_program_has_no_cues()
    {
        // The test binaries live in a directory without assets/sounds of their own.
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        // The current directory belongs to the whole process, so it is changed only for the one
        // call that reads it.
        QVERIFY(QDir::setCurrent(work.path()));
        const QString path = resource_path("assets/sounds/buzzer.wav");
        // Put back before the comparison: a failing QCOMPARE returns at once, and later tests
        // would then run inside a temporary directory that has been deleted.
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(path, QDir(work.path()).filePath("assets/sounds/buzzer.wav"));
    }

    void the_build_tree_carries_the_cues()
    {
        // An empty directory as the fallback makes a wrong answer visible: if the build tree had
        // no cues, the base would be this path and the comparison below would fail.
        QTemporaryDir elsewhere;
        const QString base = resource_base_dir_for(VELUNDRA_BUILD_DIR, elsewhere.path());
        QCOMPARE(base, QDir::cleanPath(VELUNDRA_BUILD_DIR));
        for (Cue cue : CUES)
            QVERIFY2(QFileInfo::exists(QDir(base).filePath("assets/sounds/" + cue_file_name(cue))),
                     qPrintable(cue_file_name(cue)));
    }

    void shipped_cues_are_clean_data()
    {
        // Both bounds are in seconds and inclusive.
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("shortest");
        QTest::addColumn<double>("longest");
        QTest::newRow("the buzzer is a sharp half second or so") << "buzzer.wav" << 0.5 << 0.8;
        QTest::newRow("the right answer is short") << "correct.wav" << 0.3 << 1.0;
        QTest::newRow("the wrong answer is short") << "wrong.wav" << 0.3 << 1.0;
        QTest::newRow("the switch is a brief click") << "switch.wav" << 0.05 << 0.3;
    }

    void shipped_cues_are_clean()
    {
        QFETCH(QString, name);
        QFETCH(double, shortest);
        QFETCH(double, longest);
        const QByteArray path =
            QFile::encodeName(QStringLiteral(VELUNDRA_SOURCE_DIR "/assets/sounds/") + name);
        SDL_AudioSpec spec{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        QVERIFY2(SDL_LoadWAV(path.constData(), &spec, &buffer, &length), SDL_GetError());
        // Takes over the buffer before the checks below, since a failing one returns early and
        // would otherwise leak it.
        const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
        // The format has to be settled first, because the cast below reads the bytes as signed
        // 16-bit samples.
        QCOMPARE(spec.format, Uint16(AUDIO_S16LSB));
        const auto* samples = reinterpret_cast<const qint16*>(buffer);
        // SDL gives the length in bytes, at two bytes a sample, and the count takes in every
        // channel. Hence the division by channels next: 88200 bytes of mono at 44100 Hz are 44100
        // samples, or 1 second.
        const int count = static_cast<int>(length / 2);
        const double seconds = double(count) / spec.channels / spec.freq;
        QVERIFY2(seconds >= shortest && seconds <= longest, qPrintable(QString::number(seconds)));
        // Samples are widened to int before the absolute value, so -32768 becomes 32768 and counts
        // as clipped.
        int peak = 0;
        for (int i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        QVERIFY2(peak < 32000, "clipped");
        QVERIFY2(peak > 8000, "too quiet for a hall");
        // Faded at both ends: no click when a cue starts or stops.
        QVERIFY(std::abs(int(samples[0])) < 200);
        // The length check above has already ruled out an empty file, so the first and last index
        // both exist.
        QVERIFY(std::abs(int(samples[count - 1])) < 200);
    }

    void every_shipped_cue_is_heard_data()
    {
        QTest::addColumn<Cue>("cue");
        for (Cue cue : CUES)
            QTest::newRow(
                qPrintable(cue_file_name(cue) + " played from the build tree reaches the output"))
                << cue;
    }

    void every_shipped_cue_is_heard()
    {
        QFETCH(Cue, cue);
        DiskCapture capture(QStringLiteral(VELUNDRA_BUILD_DIR "/assets/sounds"));
        QVERIFY(capture.player->open_output());
        QVERIFY(capture.output_is_16_bit());
        capture.player->play(cue);
        const Captured out = capture.finish();
        // The threshold is a twentieth of the rate: at 44100 Hz more than 2205 samples must be
        // audible, so a stray click is not enough.
        QVERIFY2(out.audible() > capture.rate() / 20, qPrintable(QString::number(out.audible())));
    }

    // Gives the two cues different constant levels, so that their sum, 3000 + 4000 = 7000, is a
    // value neither reaches alone. Cues played one after the other would leave only 3000 and 4000
    // in the output.
    void two_cues_in_the_same_moment_sound_together()
    {
        QTemporaryDir sounds;
        DiskCapture capture(sounds.path());
        QVERIFY(capture.player->open_output());
        QVERIFY(capture.output_is_16_bit());
        const int rate = capture.rate();
        // Written after the output is open because its rate is known only then; a file at that
        // same rate needs no resampling, which could shift the exact level being counted. At 0.4
        // seconds each, the cues still overlap well if the second starts a mixed block later.
        write_level_wav(sounds.filePath("buzzer.wav"), 3000, rate * 4 / 10, rate);
        write_level_wav(sounds.filePath("switch.wav"), 4000, rate * 4 / 10, rate);
        capture.player->play(Cue::Buzzer);
        capture.player->play(Cue::Switch);
        const Captured out = capture.finish();
        // Both channels of a tenth of a second at least carry the sum.
        QVERIFY2(out.count(7000) > rate / 10 * 2, qPrintable(QString::number(out.count(7000))));
    }

    void a_cue_that_cannot_play_leaves_the_output_silent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a cue that does not exist") << "missing";
        QTest::newRow("a file that is not a WAV") << "garbage";
        QTest::newRow("a directory with the cue's name") << "directory";
        QTest::newRow("an empty file") << "empty";
    }

    void a_cue_that_cannot_play_leaves_the_output_silent()
    {
        QFETCH(QString, kind);
        QTemporaryDir sounds;
        const QString path = sounds.filePath("buzzer.wav");
        // The "missing" kind matches no branch, so nothing is created at the path. For "empty",
        // opening the file for writing is enough to create it with no bytes.
        if (kind == "garbage" || kind == "empty") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == "garbage") file.write("RIFF but nothing a mixer could decode");
        } else if (kind == "directory") {
            make_dir(path);
        }
        DiskCapture capture(sounds.path());
        QVERIFY(capture.player->open_output());
        capture.player->play(Cue::Buzzer);
        // A cue that failed to load must not take up a place among those held.
        QCOMPARE(capture.player->cues_held(), 0);
        // Mixed on past the moment it was asked for: it had its time to sound.
        QVERIFY(capture.mixed_beyond_now());
        const Captured out = capture.finish();
        // Guards the next check: a capture with no samples at all would count zero audible ones
        // and prove nothing.
        QVERIFY(!out.samples.isEmpty());
        QCOMPARE(out.audible(), 0);
    }

    // Plays the same cue twice with the file rewritten in between. Levels of opposite sign and
    // different size tell the two forms apart within one capture, so a player still using the old
    // data would produce no -6000.
    void a_cue_replaced_on_disk_is_heard_in_its_new_form()
    {
        QTemporaryDir sounds;
        DiskCapture capture(sounds.path());
        QVERIFY(capture.player->open_output());
        QVERIFY(capture.output_is_16_bit());
        const int rate = capture.rate();
        write_level_wav(sounds.filePath("correct.wav"), 3000, rate / 5, rate);
        capture.player->play(Cue::Correct);
        // Waits for all mixer channels to fall idle. Were the two plays to overlap, the mix would
        // be 3000 - 6000 = -3000, which neither count below looks for.
        QVERIFY(QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, 10000));
        write_level_wav(sounds.filePath("correct.wav"), -6000, rate / 5, rate);
        capture.player->play(Cue::Correct);
        const Captured out = capture.finish();
        // Each form lasts a fifth of a second and half of that is asked for: at 44100 Hz, more
        // than 4410 samples out of 8820 frames.
        QVERIFY(out.count(3000) > rate / 10);
        QVERIFY(out.count(-6000) > rate / 10);
    }

    void a_finished_cue_is_released_at_the_next_play()
    {
        QTemporaryDir sounds;
        DiskCapture capture(sounds.path());
        QVERIFY(capture.player->open_output());
        const int rate = capture.rate();
        write_level_wav(sounds.filePath("switch.wav"), 2000, rate / 20, rate);
        capture.player->play(Cue::Switch);
        QCOMPARE(capture.player->cues_held(), 1);
        // The first cue has to be over before the second play; while still sounding it would
        // rightly be held, and the count would be 2.
        QVERIFY(QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, 10000));
        capture.player->play(Cue::Switch);
        // One and not two: the second play let go of the finished cue before or while taking its
        // own.
        QCOMPARE(capture.player->cues_held(), 1);
        capture.finish();
    }

    // Plays far faster than the cues can finish, so the limit on channels is put under pressure,
    // then checks that the pile is cleared once the mixer has gone quiet.
    void thousands_of_plays_hold_no_more_cues_than_there_are_channels()
    {
        QTemporaryDir sounds;
        DiskCapture capture(sounds.path());
        QVERIFY(capture.player->open_output());
        const int rate = capture.rate();
        write_level_wav(sounds.filePath("switch.wav"), 1000, rate / 100, rate);
        int most = 0;
        for (int i = 0; i < 3000; ++i) {
            capture.player->play(Cue::Switch);
            // Sampled after each play, so a passing peak is caught and not just the final figure.
            most = std::max(most, capture.player->cues_held());
            // Thirty short waits over the 3000 plays give the mixer time to end some of the 10 ms
            // cues, so both finished and sounding cues are met along the way.
            if (i % 100 == 0) QTest::qWait(5);
        }
        QVERIFY2(most <= CuePlayer::MIXING_CHANNELS, qPrintable(QString::number(most)));
        QVERIFY(QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, 10000));
        capture.player->play(Cue::Switch);
        QCOMPARE(capture.player->cues_held(), 1);
        capture.finish();
    }

    void a_player_without_output_stays_silent()
    {
        QTemporaryDir sounds;
        // A sound cue file, a tenth of a second long, so that silence here can come only from the
        // lack of an output.
        write_level_wav(sounds.filePath("buzzer.wav"), 3000, 4410, 44100);
        // SDL reads the variable when audio is started, so it has to be set before open_output.
        qputenv("SDL_AUDIODRIVER", "no_such_driver");
        CuePlayer player(sounds.path());
        QVERIFY(!player.open_output());
        QVERIFY(!player.output_open());
        player.play(Cue::Buzzer);
        QCOMPARE(player.cues_held(), 0);
        // The environment outlives this test; the tests after it get a driver that exists.
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    // No sound card: SDL is kept from ALSA, whose library would print its failure to the
    // terminal at every start. Where there is a card, ALSA opens it and prints nothing either.
    void opening_the_output_prints_nothing_to_the_terminal()
    {
        // With no driver named, the choice is left to the player and SDL, as in an ordinary start.
        qunsetenv("SDL_AUDIODRIVER");
        StderrCapture capture;
        {
            CuePlayer player;
            // The result is left unchecked, since the machine may or may not have a sound card.
            // The inner block ends the player before the output is read, so whatever closing
            // prints is captured too.
            player.open_output();
        }
        const QString printed = capture.lines().join(QLatin1Char('\n'));
        // Set again before the check, which returns from the test if it fails.
        qputenv("SDL_AUDIODRIVER", "dummy");
        QVERIFY2(!printed.contains(QLatin1String("ALSA")), qPrintable(printed));
    }

    void clips_play_on_the_music_stream_data()
    {
        QTest::addColumn<ClipCase>("kind");
        QTest::addColumn<bool>("plays");
        QTest::newRow("WAV") << ClipCase::Wav << true;
        QTest::newRow("OGG") << ClipCase::Ogg << true;
        QTest::newRow("MP3") << ClipCase::Mp3 << true;
        QTest::newRow("FLAC") << ClipCase::Flac << true;
        QTest::newRow("not a sound") << ClipCase::Garbage << false;
        QTest::newRow("an OGG's first bytes, then none") << ClipCase::FalseOgg << false;
        QTest::newRow("missing") << ClipCase::Missing << false;
        QTest::newRow("a pipe") << ClipCase::Fifo << false;
        QTest::newRow("too large") << ClipCase::TooLarge << false;
    }

    // Started, heard, stopped, and started again from its beginning.
    void clips_play_on_the_music_stream()
    {
        QFETCH(ClipCase, kind);
        QFETCH(bool, plays);
        const QTemporaryDir dir;
        // The path all the written kinds share. Missing leaves it without a file, and the OGG, MP3
        // and FLAC cases point it at a fixture instead.
        QString path = dir.filePath(QStringLiteral("lagu.wav"));
        const auto fixture = [](const char* name) {
            return QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/media/") + QLatin1String(name);
        };
        switch (kind) {
        case ClipCase::Wav:
            put(path, tone_wav());
            break;
        case ClipCase::Ogg:
            path = fixture("tone.ogg");
            break;
        case ClipCase::Mp3:
            path = fixture("tone.mp3");
            break;
        case ClipCase::Flac:
            path = fixture("tone.flac");
            break;
        case ClipCase::Garbage:
            put(path, QByteArray("RIFF tapi bukan suara").repeated(50));
            break;
        case ClipCase::FalseOgg:
            // The right four opening bytes get it past looks_playable; the text behind them gives
            // the decoder nothing to play.
            put(path, QByteArray("OggS") + QByteArray("bukan suara").repeated(50));
            break;
        case ClipCase::Missing:
            break;
        case ClipCase::Fifo:
            // Opening a pipe for reading normally blocks until a writer comes, and none does here.
            // A player that opened it without asking what it is would hang the test.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case ClipCase::TooLarge: {
            // Sparse: one byte past the limit costs no disk.
            put(path, tone_wav());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The file begins with a whole valid WAV, so its size is the only ground for refusing
            // it.
            QVERIFY(file.resize(CLIP_FILE_LIMIT + 1));
            break;
        }
        }
        // Only the mixer finds that a clip which begins as one is none.
        const bool looks = plays || kind == ClipCase::FalseOgg;
        QCOMPARE(ClipPlayer::looks_playable(path), looks);
        // The bank's check opens it off the GUI thread; without an output it can only look.
        const auto checked = [&path] {
            // Runs open_fault on a thread of its own; get waits for the result, so the captured
            // path outlives the call.
            return std::async(std::launch::async, [&path] { return ClipPlayer::open_fault(path); })
                .get();
        };
        // No output is open yet, so FalseOgg still shows no fault here. The same check is repeated
        // further down with an output, where it must show one.
        QCOMPARE(checked().isEmpty(), looks);

        ClipPlayer silent;
        // Expected for every kind, the missing file included: lack of an output is reported ahead
        // of anything wrong with the clip.
        QCOMPARE(silent.play(path), ClipPlayer::Outcome::NoOutput);
        QVERIFY(!silent.playing());

        DiskOutput output;
        QVERIFY(output.opened());
        QCOMPARE(checked().isEmpty(), plays);
        ClipPlayer clips;
        const ClipPlayer::Outcome outcome = clips.play(path);
        QCOMPARE(outcome, plays ? ClipPlayer::Outcome::Playing : ClipPlayer::Outcome::CannotPlay);
        if (!plays) {
            QVERIFY(!clips.playing());
            // Silence counts only once the mixer has run past the moment of the play call.
            QVERIFY(output.mixed_beyond_now());
            QCOMPARE(output.audible(), 0);
            return;
        }
        QVERIFY(clips.playing());
        // The tone lasts half a second; the margin of 0.1 leaves room for what the formats add or
        // estimate.
        QVERIFY2(qAbs(clips.duration() - 0.5) < 0.1, qPrintable(QString::number(clips.duration())));
        // Getting past 0.2 first is what gives the later check its meaning: a second play that
        // resumed where the clip stopped would not be below 0.2.
        QTRY_VERIFY(clips.position() > 0.2);
        QTRY_VERIFY(output.audible() > 1000);
        clips.stop();
        QVERIFY(!clips.playing());
        QCOMPARE(clips.play(path), ClipPlayer::Outcome::Playing);
        QVERIFY(clips.position() < 0.2);
        // It plays out by itself, and says so.
        QTRY_VERIFY(!clips.playing());
    }

    // A cue plays beside the clip, never in its place.
    void a_cue_sounds_while_a_clip_plays()
    {
        DiskOutput output;
        QVERIFY(output.opened());
        ClipPlayer clips;
        // The clip has to be running before the cue player opens the output, so that the opening
        // itself is shown not to cut it off.
        QCOMPARE(clips.play(QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/media/tone.ogg")),
                 ClipPlayer::Outcome::Playing);
        CuePlayer cues(QStringLiteral(VELUNDRA_BUILD_DIR "/assets/sounds"));
        // The output is already open through DiskOutput; the cue player must be able to join it.
        QVERIFY(cues.open_output());
        cues.play(Cue::Buzzer);
        QCOMPARE(cues.cues_held(), 1);
        // Checked straight after the cue starts, well within the clip's half second.
        QVERIFY(clips.playing());
    }
};

// Runs with a core application and no GUI, which gives qWait and the QTRY checks an event loop
// without needing a display. The moc file is included below because the Q_OBJECT class is defined
// in this source file and not in a header.
QTEST_GUILESS_MAIN(SoundTest)
#include "test_sound.moc"
