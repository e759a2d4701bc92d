#pragma once

#include "quiz/countdown.h"
#include "quiz/quiz.h"

#include <memory>

class AudienceWindow;
class ControlPanel;
class CuePlayer;
class Dialogs;
class KeyboardBuzzers;
class Scheduler;

// What the program needs from the outside world. A null entry gets the program's own (Qt
// dialogs, precise Qt timers, the SDL mixer); tests and the benchmark pass their own.
struct AppServices {
    Dialogs* dialogs = nullptr;
    Scheduler* scheduler = nullptr;
    CuePlayer* cues = nullptr;
};

// The program as a whole: it starts in its order (audio, questions, the teams, the windows),
// owns the quiz, the countdown and both windows, and wires them to each other and to the cues.
class VelundraApp final {
public:
    explicit VelundraApp(AppServices services = {});
    ~VelundraApp();
    VelundraApp(const VelundraApp&) = delete;
    VelundraApp& operator=(const VelundraApp&) = delete;

    // Application-wide look: the Fusion style, so that button colours show on every platform.
    static void prepare_toolkit();

    // False when team setup was cancelled or failed: no window was shown and the process should
    // end with status 0.
    bool start();

    Quiz& quiz() { return quiz_; }
    Countdown& countdown() { return countdown_; }
    CuePlayer& cues() { return *cues_; }
    // Null until start() has built them.
    ControlPanel* control_panel() const { return control_panel_.get(); }
    AudienceWindow* audience_window() const { return audience_window_; }

private:
    void load_questions();
    bool setup_teams_data();
    void report_sound(bool output_open);
    void connect_cues();

    std::unique_ptr<Dialogs> own_dialogs_;
    std::unique_ptr<Scheduler> own_scheduler_;
    std::unique_ptr<CuePlayer> own_cues_;
    Dialogs* dialogs_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    CuePlayer* cues_ = nullptr;

    Quiz quiz_;
    Countdown countdown_;
    // The windows go first: they follow the quiz and the countdown until the end.
    std::unique_ptr<ControlPanel> control_panel_;
    AudienceWindow* audience_window_ = nullptr; // a child window of the control panel
    KeyboardBuzzers* keys_ = nullptr;           // owned by the control panel
};
