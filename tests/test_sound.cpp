// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/control_panel.h"
#include "screens/style.h"
#include "screens/system_group.h"
#include "screens/team_groups.h"
#include "screens/timer_group.h"
#include "screens/widgets.h"
#include "sound/cue_player.h"
#include "sound/resources.h"
#include "support/fakes.h"
#include "support/stderr_capture.h"

#define SDL_MAIN_HANDLED
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>

namespace {

const QList<Cue> CUES{Cue::Buzzer, Cue::Correct, Cue::Wrong, Cue::Switch};

// A mono 16-bit WAV of one constant level. In the mixed output that level, or the sum of two,
// marks exactly where a cue sounded and whether two sounded together.
void write_level_wav(const QString& path, qint16 level, int frames, int rate)
{
    QByteArray data;
    auto put32 = [&data](quint32 v) {
        const quint32 le = qToLittleEndian(v);
        data.append(reinterpret_cast<const char*>(&le), 4);
    };
    auto put16 = [&data](quint16 v) {
        const quint16 le = qToLittleEndian(v);
        data.append(reinterpret_cast<const char*>(&le), 2);
    };
    const quint32 bytes = static_cast<quint32>(frames) * 2;
    data.append("RIFF");
    put32(36 + bytes);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<quint32>(rate));
    put32(static_cast<quint32>(rate) * 2);
    put16(2);
    put16(16);
    data.append("data");
    put32(bytes);
    for (int i = 0; i < frames; ++i)
        put16(static_cast<quint16>(level));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(data), data.size());
}

struct Captured {
    QList<qint16> samples;

    qsizetype count(qint16 level) const
    {
        return std::count(samples.begin(), samples.end(), level);
    }
    qsizetype audible() const
    {
        return std::count_if(samples.begin(), samples.end(), [](qint16 s) { return s != 0; });
    }
};

// A real player on SDL's disk driver, which writes every mixed sample into a file.
class DiskCapture {
public:
    explicit DiskCapture(const QString& sounds_dir)
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(file_));
        player = std::make_unique<CuePlayer>(sounds_dir);
    }
    ~DiskCapture() { qputenv("SDL_AUDIODRIVER", "dummy"); }

    // The samples are read back as 16-bit, as the mixer's default output writes them.
    bool output_is_16_bit() const
    {
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        return Mix_QuerySpec(&rate, &format, &channels) == 1 && format == AUDIO_S16SYS;
    }
    int rate() const
    {
        int rate = 0;
        Uint16 format = 0;
        int channels = 0;
        return Mix_QuerySpec(&rate, &format, &channels) == 1 ? rate : 0;
    }

    // Lets every cue play out, closes the output and returns all that reached it.
    Captured finish()
    {
        if (player && player->output_open()) {
            [[maybe_unused]] const bool done =
                QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, 10000);
            // The last mixed buffer still has to be written out.
            QTest::qWait(100);
        }
        player.reset();
        Captured out;
        QFile file(file_);
        if (!file.open(QIODevice::ReadOnly)) return out;
        const QByteArray bytes = file.readAll();
        out.samples.resize(bytes.size() / 2);
        std::memcpy(out.samples.data(), bytes.constData(), out.samples.size() * 2);
        return out;
    }

    std::unique_ptr<CuePlayer> player;

private:
    QTemporaryDir dir_;
    QString file_ = dir_.filePath(QStringLiteral("output.raw"));
};

void make_dir(const QString& path)
{
    QVERIFY(QDir().mkpath(path));
}

} // namespace

Q_DECLARE_METATYPE(Cue)

class SoundTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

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
        const QString program_dir = program.isEmpty() ? QString() : root.filePath(program);
        QCOMPARE(resource_base_dir_for(program_dir, root.filePath(working)),
                 QDir::cleanPath(root.filePath(expected)));
    }

    void resource_path_joins_under_the_working_directory_when_the_program_has_no_cues()
    {
        // The test binaries live in a directory without assets/sounds of their own.
        QTemporaryDir work;
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        const QString path = resource_path("assets/sounds/buzzer.wav");
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(path, QDir(work.path()).filePath("assets/sounds/buzzer.wav"));
    }

    void the_build_tree_carries_the_cues()
    {
        QTemporaryDir elsewhere;
        const QString base = resource_base_dir_for(VELUNDRA_BUILD_DIR, elsewhere.path());
        QCOMPARE(base, QDir::cleanPath(VELUNDRA_BUILD_DIR));
        for (Cue cue : CUES)
            QVERIFY2(QFileInfo::exists(QDir(base).filePath("assets/sounds/" + cue_file_name(cue))),
                     qPrintable(cue_file_name(cue)));
    }

    void shipped_cues_are_clean_data()
    {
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
        const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
        QCOMPARE(spec.format, Uint16(AUDIO_S16LSB));
        const auto* samples = reinterpret_cast<const qint16*>(buffer);
        const int count = static_cast<int>(length / 2);
        const double seconds = double(count) / spec.channels / spec.freq;
        QVERIFY2(seconds >= shortest && seconds <= longest, qPrintable(QString::number(seconds)));
        int peak = 0;
        for (int i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(int(samples[i])));
        QVERIFY2(peak < 32000, "clipped");
        QVERIFY2(peak > 8000, "too quiet for a hall");
        // Faded at both ends: no click when a cue starts or stops.
        QVERIFY(std::abs(int(samples[0])) < 200);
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
        QVERIFY2(out.audible() > capture.rate() / 20, qPrintable(QString::number(out.audible())));
    }

    void two_cues_in_the_same_moment_sound_together()
    {
        QTemporaryDir sounds;
        DiskCapture capture(sounds.path());
        QVERIFY(capture.player->open_output());
        QVERIFY(capture.output_is_16_bit());
        const int rate = capture.rate();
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
        QCOMPARE(capture.player->cues_held(), 0);
        QTest::qWait(100);
        const Captured out = capture.finish();
        QVERIFY(!out.samples.isEmpty());
        QCOMPARE(out.audible(), 0);
    }

    void a_cue_replaced_on_disk_is_heard_in_its_new_form()
    {
        QTemporaryDir sounds;
        DiskCapture capture(sounds.path());
        QVERIFY(capture.player->open_output());
        QVERIFY(capture.output_is_16_bit());
        const int rate = capture.rate();
        write_level_wav(sounds.filePath("correct.wav"), 3000, rate / 5, rate);
        capture.player->play(Cue::Correct);
        QVERIFY(QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, 10000));
        write_level_wav(sounds.filePath("correct.wav"), -6000, rate / 5, rate);
        capture.player->play(Cue::Correct);
        const Captured out = capture.finish();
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
        QVERIFY(QTest::qWaitFor([] { return Mix_Playing(-1) == 0; }, 10000));
        capture.player->play(Cue::Switch);
        QCOMPARE(capture.player->cues_held(), 1);
        capture.finish();
    }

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
            most = std::max(most, capture.player->cues_held());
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
        write_level_wav(sounds.filePath("buzzer.wav"), 3000, 4410, 44100);
        qputenv("SDL_AUDIODRIVER", "no_such_driver");
        CuePlayer player(sounds.path());
        QVERIFY(!player.open_output());
        QVERIFY(!player.output_open());
        player.play(Cue::Buzzer);
        QCOMPARE(player.cues_held(), 0);
        qputenv("SDL_AUDIODRIVER", "dummy");
    }

    void a_buzz_in_is_heard_and_a_missing_buzzer_leaves_it_silent_data()
    {
        QTest::addColumn<bool>("shipped");
        QTest::newRow("with buzzer.wav in place the buzz-in sounds it") << true;
        QTest::newRow("without buzzer.wav the buzz-in still locks and lights, silently") << false;
    }
    void a_buzz_in_is_heard_and_a_missing_buzzer_leaves_it_silent()
    {
        QFETCH(bool, shipped);
        QTemporaryDir sounds;
        DiskCapture capture(sounds.path());
        {
            AppFixture on(team_names(3), nullptr, capture.player.get());
            QVERIFY(on.started);
            QVERIFY(capture.player->output_open());
            const int rate = capture.rate();
            if (shipped) write_level_wav(sounds.filePath("buzzer.wav"), 5000, rate / 5, rate);
            on.buzz(1);
            QVERIFY(on.quiz().buzzer_locked());
            QCOMPARE(background_of(on.ui.display_frames[1]), style::COLOR_ACTIVE);
            QTest::qWait(100);
        }
        const Captured out = capture.finish();
        QVERIFY(!out.samples.isEmpty());
        if (shipped)
            QVERIFY(out.count(5000) > capture.rate() / 10);
        else
            QCOMPARE(out.audible(), 0);
    }

    void missing_cues_are_named_on_the_control_panel_data()
    {
        QTest::addColumn<QStringList>("shipped");
        QTest::addColumn<QString>("status");
        QTest::newRow("with every cue in place there is nothing to say")
            << QStringList{"buzzer.wav", "correct.wav", "wrong.wav", "switch.wav"} << QString();
        QTest::newRow("the cues that are missing are named")
            << QStringList{"buzzer.wav", "switch.wav"}
            << QStringLiteral("Suara: correct.wav, wrong.wav tidak ditemukan");
        QTest::newRow("with no cue at all every one is named")
            << QStringList{}
            << QStringLiteral("Suara: buzzer.wav, correct.wav, wrong.wav, switch.wav tidak "
                              "ditemukan");
    }
    void missing_cues_are_named_on_the_control_panel()
    {
        QFETCH(QStringList, shipped);
        QFETCH(QString, status);
        QTemporaryDir sounds;
        for (const QString& name : shipped)
            write_level_wav(sounds.filePath(name), 1000, 441, 44100);
        CuePlayer player(sounds.path());
        AppFixture on(team_names(2), nullptr, &player);
        QVERIFY(player.output_open());
        QCOMPARE(on.ui.status(ControlPanel::Status::Sound), status);
    }

    // No sound card: SDL is kept from ALSA, whose library would print its failure to the
    // terminal at every start. Where there is a card, ALSA opens it and prints nothing either.
    void opening_the_output_prints_nothing_to_the_terminal()
    {
        qunsetenv("SDL_AUDIODRIVER");
        StderrCapture capture;
        {
            CuePlayer player;
            player.open_output();
        }
        const QString printed = capture.lines().join(QLatin1Char('\n'));
        qputenv("SDL_AUDIODRIVER", "dummy");
        QVERIFY2(!printed.contains(QLatin1String("ALSA")), qPrintable(printed));
    }

    void the_program_runs_in_full_when_no_audio_output_opens()
    {
        qputenv("SDL_AUDIODRIVER", "no_such_driver");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(VELUNDRA_BUILD_DIR));
        {
            // The program's own player, looking for the build tree's cues.
            CuePlayer own;
            AppFixture on(team_names(3), nullptr, &own);
            QVERIFY(on.started);
            QVERIFY(!own.output_open());
            QCOMPARE(on.ui.status(ControlPanel::Status::Sound),
                     QStringLiteral("Suara: tidak ada perangkat"));
            Quiz& quiz = on.quiz();
            Countdown& countdown = on.countdown();
            ControlPanel& panel = *on.app->control_panel();

            on.buzz(2);
            QVERIFY(quiz.buzzer_locked());
            QCOMPARE(background_of(on.ui.display_frames[2]), style::COLOR_ACTIVE);
            on.desk().reset();
            QVERIFY(!quiz.buzzer_locked());
            QCOMPARE(background_of(on.ui.display_frames[2]), QColor(quiz.team(2).orig_color));

            // Every operation that plays a cue, or could, runs to its end.
            quiz.show_question();
            quiz.show_answer();
            quiz.hide_all_question();
            quiz.next_question();
            quiz.prev_question();
            panel.team_groups().process_answer(0, true);
            panel.team_groups().process_answer(1, false);
            quiz.toggle_mode();
            on.dialogs.answer_integer(50);
            panel.team_groups().set_wager_amount(0);
            panel.team_groups().process_answer(0, true);
            panel.team_groups().process_answer(0, true); // no stake left: the warning
            quiz.toggle_mode();
            on.dialogs.answer_integer(20);
            panel.team_groups().manual_edit(1);
            panel.system_group().update_info_text();
            panel.timer_group().set_timer();
            countdown.start_timer();
            on.scheduler.advance(std::chrono::seconds(30));
            countdown.stop_timer();
            own.play(Cue::Buzzer);
            QCOMPARE(quiz.team(0).score, Score{150});
            QCOMPARE(quiz.team(1).score, Score{20});
            QCOMPARE(on.dialogs.warnings().size(), 1);
            QCOMPARE(on.ui.lbl_timer_display->text(), QStringLiteral("0"));
            QVERIFY(on.ui.display_window->isVisible());
            QVERIFY(on.ui.root->isVisible());
        }
        QVERIFY(QDir::setCurrent(before));
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
};

QTEST_MAIN(SoundTest)
#include "test_sound.moc"
