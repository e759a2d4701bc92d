// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/controllers.h"
#include "buzzers/press_router.h"
#include "buzzers/serial.h"
#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/history.h"
#include "quiz/quiz.h"
#include "quiz/recovery.h"
#include "quiz/scheduler.h"
#include "store/writer.h"

#include <QString>

#include <memory>
#include <optional>

class AudienceWindow;
class BuzzerCheck;
class ClipPlayer;
class ControlPanel;
class CuePlayer;
class Dialogs;
class HallView;
class RecoveryFile;
class Scheduler;
class QuestionSource;
class QSettings;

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
    // The calls that write every file the program keeps (the recovery file, the history, the
    // phones' links, the screen's link, the results, the banks the editor saves); null: the
    // system's own.
    store::Disk* disk = nullptr;
    // The wall clock of the history and of the results' time of saving; empty: the system's.
    History::WallClock wall_clock = {};
    ClipPlayer* clips = nullptr;
};

// The program as a whole: it starts in its order (audio, the last quiz to resume, questions, the
// teams, the windows, their menus, the buzzers), owns the quiz, the countdown, the desk and both
// windows, and puts each part in its place; the parts wire themselves.
class VelundraApp final {
public:
    // question_file: the one named on the command line; empty: soal.json in the working
    // directory, or, when there is none, a file the operator chooses at start. A resumed quiz
    // reads the file it ran on instead.
    explicit VelundraApp(AppServices services = {}, QString question_file = {});
    ~VelundraApp();
    VelundraApp(const VelundraApp&) = delete;
    VelundraApp& operator=(const VelundraApp&) = delete;

    // Application-wide look, as screens/widgets.h prepares it.
    static void prepare_toolkit();

    // The buzzer box, before start(); with no settings of its own it keeps its port where the
    // controllers keep their buttons.
    void set_serial(SerialOptions options) { serial_options_ = std::move(options); }

    // False when team setup was cancelled or failed: no window was shown and the process should
    // end with status 0.
    bool start();

    // What this object owns. The rest (the phones, the question's media, "Uji Bel", the menus,
    // the bank's editor and its check after every load, the browser screen's feed) belongs to
    // the control panel, and is found there by its type.
    Quiz& quiz() { return quiz_; }
    Countdown& countdown() { return countdown_; }
    History& history() { return *history_; }
    // Null while no recovery file is kept (another Velundra keeps its own).
    HistoryJournal* journal() const { return journal_.get(); }
    // Where every buzzer source's presses end, through the PressRouter, and which decides each
    // race.
    BuzzerDesk& desk() { return desk_; }
    QuestionSource& questions() { return *questions_; }
    // Null until start() has built them.
    ControlPanel* control_panel() const { return control_panel_.get(); }
    AudienceWindow* audience_window() const { return audience_window_; }
    // What the audience window and the browser screen show.
    HallView* hall_view() const { return hall_view_.get(); }
    ControllerBuzzers* controllers() const { return controllers_.get(); }
    SerialBuzzers* serial() const { return serial_.get(); }
    RecoveryFile* recovery() const { return recovery_.get(); }

private:
    // The services that the caller left to the program: made once, before anything uses them.
    struct OwnServices {
        std::unique_ptr<Dialogs> dialogs;
        std::unique_ptr<Scheduler> scheduler;
        std::unique_ptr<CuePlayer> cues;
        std::unique_ptr<ClipPlayer> clips;
        std::unique_ptr<QSettings> settings;
    };
    static AppServices resolved(AppServices given, OwnServices& own);

    void keep_history(bool resumed);
    void show_files_state();
    void report_sound(bool output_open);
    void connect_rules();
    void add_media();
    BuzzerCheck& add_buzzer_check();
    void add_phones(BuzzerCheck& check);

    OwnServices own_;
    // Every entry set: the caller's or the program's own.
    AppServices services_;
    SerialOptions serial_options_;
    // Before every file it writes, and so after them all: each writes what is due as it goes.
    store::Writer writer_;

    Quiz quiz_;
    Countdown countdown_;
    std::unique_ptr<History> history_;
    std::unique_ptr<HistoryJournal> journal_;
    std::unique_ptr<QuestionSource> questions_;
    std::unique_ptr<RecoveryFile> recovery_;
    // Its own clock: a race takes a few milliseconds of real time, whatever the countdown runs on.
    QtScheduler press_clock_;
    BuzzerDesk desk_;
    // Every source's presses go through it to the desk.
    PressRouter router_;
    // After the windows, which draw it until they go.
    std::unique_ptr<HallView> hall_view_;
    // The windows go first: they follow the quiz and the countdown until the end. The keys, the
    // phones, "Uji Bel", the media and every menu are the control panel's.
    std::unique_ptr<ControlPanel> control_panel_;
    AudienceWindow* audience_window_ = nullptr; // a child window of the control panel
    // Before the windows go: no press reaches the quiz once it has stopped.
    std::unique_ptr<ControllerBuzzers> controllers_;
    std::unique_ptr<SerialBuzzers> serial_;
};
