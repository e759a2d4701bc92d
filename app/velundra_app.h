// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/controllers.h"
#include "buzzers/serial.h"
#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/history.h"
#include "quiz/quiz.h"
#include "quiz/recovery.h"
#include "quiz/scheduler.h"

#include <QString>

#include <memory>
#include <optional>

class AudienceWindow;
class BrowserScreen;
class ClipPlayer;
class BuzzerCheck;
class ContestMenu;
class ControlPanel;
class CuePlayer;
class Dialogs;
class HallPort;
class KeyboardBuzzers;
class RecoveryFile;
class Scheduler;
class MediaMenu;
class PhoneBuzzers;
class QuestionMedia;
class QuestionSource;
class QSettings;
class ScreenFeed;
class ScreenMenu;

// What the program needs from the outside world. A null entry gets the program's own (Qt
// dialogs, precise Qt timers, the SDL mixer); tests and the benchmark pass their own.
struct AppServices {
    Dialogs* dialogs = nullptr;
    Scheduler* scheduler = nullptr;
    CuePlayer* cues = nullptr;
    ControllerOptions controllers;
    // Where the recovery file is kept; empty: the user's state directory.
    QString state_dir;
    // The documents folder, in whose Velundra/ the results go; empty: the user's.
    QString documents_dir;
    // The calls that write the files the program keeps (the recovery file, the results); null:
    // the system's own.
    recovery::Disk* disk = nullptr;
    // The wall clock of the history and of the results' time of saving; empty: the system's.
    History::WallClock wall_clock = {};
    ClipPlayer* clips = nullptr;
};

// The program as a whole: it starts in its order (audio, the last quiz to resume, questions, the
// teams, the windows), owns the quiz, the countdown and both windows, and wires them to each
// other and to the cues.
class VelundraApp final {
public:
    // question_file: the one named on the command line; empty: soal.json in the working
    // directory, or, when there is none, a file the operator chooses at start. A resumed quiz
    // reads the file it ran on instead.
    explicit VelundraApp(AppServices services = {}, QString question_file = {});
    ~VelundraApp();
    VelundraApp(const VelundraApp&) = delete;
    VelundraApp& operator=(const VelundraApp&) = delete;

    // Application-wide look: the Fusion style, so that button colours show on every platform.
    static void prepare_toolkit();

    // The buzzer box, before start(); with no settings of its own it keeps its port where the
    // controllers keep their buttons.
    void set_serial(SerialOptions options) { serial_options_ = std::move(options); }

    // False when team setup was cancelled or failed: no window was shown and the process should
    // end with status 0.
    bool start();

    Quiz& quiz() { return quiz_; }
    Countdown& countdown() { return countdown_; }
    History& history() { return *history_; }
    // Null while no recovery file is kept (another Velundra keeps its own).
    HistoryJournal* journal() const { return journal_.get(); }
    ContestMenu* contest_menu() const { return contest_menu_; }
    // Where every buzzer source hands its presses, and which decides each race.
    BuzzerDesk& desk() { return desk_; }
    CuePlayer& cues() { return *cues_; }
    ClipPlayer& clips() { return *clips_; }
    QuestionSource& questions() { return *questions_; }
    // Null until start() has built them.
    ControlPanel* control_panel() const { return control_panel_.get(); }
    AudienceWindow* audience_window() const { return audience_window_; }
    ControllerBuzzers* controllers() const { return controllers_.get(); }
    QuestionMedia* media() const { return media_; }
    MediaMenu* media_menu() const { return media_menu_; }
    SerialBuzzers* serial() const { return serial_.get(); }
    BuzzerCheck* buzzer_check() const { return check_; }
    RecoveryFile* recovery() const { return recovery_.get(); }
    // Null until start(), and in a build without the phone buzzers.
    PhoneBuzzers* phones() const { return phones_; }
    // The audience screen in a browser, and what it is sent; null like phones().
    BrowserScreen* screen() const { return screen_; }
    ScreenFeed* screen_feed() const;
    // The port the phones and the browser screen share; null like phones().
#if VELUNDRA_PHONES
    HallPort* hall_port() const { return hall_port_.get(); }
#else
    HallPort* hall_port() const { return nullptr; }
#endif

private:
    // Says at start why the quiz will not be kept, when it will not.
    void report_recovery_unkept();
    // What the last run left, if the operator wants to go on with it.
    std::optional<recovery::Record> left_over_to_resume();
    bool setup_teams_data();
    void report_sound(bool output_open);
    void show_recovery_state();
    void recovery_kept_changed(bool kept, const QString& problem);
    void connect_cues();
    void connect_view_menu();
    void add_phones();
    void keep_history(bool resumed);
    void connect_rules();
    QSettings* settings();
    void add_media();
    void add_buzzer_check();

    std::unique_ptr<Dialogs> own_dialogs_;
    std::unique_ptr<Scheduler> own_scheduler_;
    std::unique_ptr<CuePlayer> own_cues_;
    std::unique_ptr<ClipPlayer> own_clips_;
    Dialogs* dialogs_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    CuePlayer* cues_ = nullptr;
    ClipPlayer* clips_ = nullptr;
    ControllerOptions controller_options_;
    SerialOptions serial_options_;

    QString state_dir_;
    QString documents_dir_;
    std::unique_ptr<QSettings> own_settings_;
    recovery::Disk* disk_ = nullptr;
    History::WallClock wall_clock_;

    Quiz quiz_;
    Countdown countdown_;
    std::unique_ptr<History> history_;
    std::unique_ptr<HistoryJournal> journal_;
    std::unique_ptr<QuestionSource> questions_;
    std::unique_ptr<RecoveryFile> recovery_;
    // Its own clock: a race takes a few milliseconds of real time, whatever the countdown runs on.
    QtScheduler press_clock_;
    BuzzerDesk desk_;
#if VELUNDRA_PHONES
    // After the phones and the browser screen, which serve on it.
    std::unique_ptr<HallPort> hall_port_;
#endif
    // The windows go first: they follow the quiz and the countdown until the end.
    std::unique_ptr<ControlPanel> control_panel_;
    AudienceWindow* audience_window_ = nullptr; // a child window of the control panel
    KeyboardBuzzers* keys_ = nullptr;           // owned by the control panel
    // Before the windows go: no press reaches the quiz once it has stopped.
    std::unique_ptr<ControllerBuzzers> controllers_;
    std::unique_ptr<SerialBuzzers> serial_;
    BuzzerCheck* check_ = nullptr;        // owned by the control panel
    PhoneBuzzers* phones_ = nullptr;      // owned by the control panel
    BrowserScreen* screen_ = nullptr;     // owned by the control panel
    ScreenMenu* screen_menu_ = nullptr;   // owned by the control panel
    QuestionMedia* media_ = nullptr;      // owned by the control panel
    MediaMenu* media_menu_ = nullptr;     // owned by the control panel
    ContestMenu* contest_menu_ = nullptr; // owned by the control panel
};
