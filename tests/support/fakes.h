// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The whole program, started as main() starts it, with scripted dialogs, a fake clock and
// recorded cues and clips: for the tests of the program as a whole, the benchmark and the
// screenshot tool. The rooms' own tests build their objects with the room's support instead.
#include "app/velundra_app.h"
#include "screens/audience_window.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/players.h"
#include "support/question_files.h"
#include "support/virtual_pad.h"
#include "support/windows.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

class BuzzerCheck;
class EditorMenu;
class LoadCheck;
class PhoneBuzzers;
class QuestionMedia;
class ScreenFeed;

// A running application with the given team names, started through the real start-up. Its
// controllers are SDL's virtual joysticks alone, and it keeps their bindings in a settings file
// of its own: settings_file when given (to see them kept from one run to the next), else one in
// a fresh directory. It keeps its recovery file in a temporary directory of its own, never the
// user's.
struct AppFixture {
    // A scheduler or player given here replaces the fixture's fake one. Without a question file
    // and without soal.json in the working directory, the file chooser at start is cancelled.
    explicit AppFixture(const QStringList& names, Scheduler* scheduler_in_use = nullptr,
                        CuePlayer* cues_in_use = nullptr, const QString& question_file = {},
                        const QString& settings_file = {}, ControllerOptions controllers = {},
                        ClipPlayer* clips_in_use = nullptr);

    // A start in a state directory that may hold a recovery file: "Pemulihan", if asked, is
    // answered with choice (0 "Lanjutkan", 1 "Mulai Baru"); the names answer the team dialogs
    // of a new start.
    struct Restart {
        QString state_dir;
        int choice = 0;
        // The calls that write the recovery file; null: the system's own.
        store::Disk* disk = nullptr;
        // The file named on the command line.
        QString question_file = {};
    };
    explicit AppFixture(const Restart& restart, const QStringList& names = {});
    ~AppFixture();

    Quiz& quiz() { return app->quiz(); }
    BuzzerDesk& desk() { return app->desk(); }
    // Team's buzzer pressed now, as a key would be.
    void buzz(int team) { desk().press(team, PressTime::clock::now()); }
    Countdown& countdown() { return app->countdown(); }
    ControllerBuzzers& controllers() { return *app->controllers(); }
    // What the control panel owns, found there by its type: null before the start, and the
    // phones and the browser screen's feed in a build without the phones.
    PhoneBuzzers* phones() const;
    QuestionMedia* media() const;
    BuzzerCheck* buzzer_check() const;
    ScreenFeed* screen_feed() const;
    // The bank's editor in the menu "Berkas", and the whole check after every load.
    EditorMenu* editor_menu() const;
    LoadCheck* load_check() const;

    QTemporaryDir settings_dir;
    std::unique_ptr<QSettings> settings;
    // The documents folder: the results go into its Velundra/.
    QTemporaryDir documents;
    // What the program's wall clock reads (milliseconds since the epoch); none: the system's.
    std::optional<std::int64_t> wall_time;
    // The directory that holds the recovery file.
    QString state_dir() const;

    ScriptedDialogs dialogs;
    FakeScheduler scheduler;
    RecordingCues cues;
    RecordingClips clips;
    QTemporaryDir own_state;
    QString given_state;
    store::Disk* disk = nullptr;
    std::unique_ptr<VelundraApp> app;
    bool started = false;
    Ui ui;

private:
    void start(Scheduler* scheduler_in_use, CuePlayer* cues_in_use, const QString& question_file,
               const QString& settings_file, ControllerOptions controllers,
               ClipPlayer* clips_in_use = nullptr);
    // Without a question file and without soal.json in the working directory, the file
    // chooser at start is cancelled.
    void cancel_chooser_if_asked(const QString& question_file);
};

// How often the buzzer sounded.
int buzzes(const AppFixture& f);
