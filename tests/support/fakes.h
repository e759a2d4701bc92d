// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/velundra_app.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "sound/clip_player.h"
#include "sound/cue_player.h"
#include "support/fake_clock.h"

#include <QList>
#include <QQueue>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <variant>

class BuzzerCheck;
class PhoneBuzzers;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class QuestionMedia;
class ScreenFeed;

// Answers every dialog from a script and remembers what was asked.
class ScriptedDialogs final : public Dialogs {
public:
    struct Cancel {};
    using Answer = std::variant<Cancel, std::int64_t, QString, ContestRules>;

    struct Asked {
        QString kind; // "integer", "text", "warn", "choice", "file", "picture", "save" or "rules"
        QString title;
        QString prompt;
        std::optional<std::int64_t> initial; // of a choice, the button Enter chooses
        std::optional<std::int64_t> minimum;
        std::optional<std::int64_t> maximum;
        QStringList buttons; // of a choice; a file's filter
        QString detail;      // of a choice
    };

    void answer(Answer a) { answers.enqueue(std::move(a)); }
    void answer_integer(std::int64_t v) { answer(v); }
    void answer_text(const QString& t) { answer(t); }
    void cancel() { answer(Cancel{}); }
    // The team dialogs of a new start: the count, then each name.
    void answer_teams(const QStringList& names);

    std::optional<std::int64_t> ask_integer(QWidget* parent, const QString& title,
                                            const QString& prompt,
                                            std::optional<std::int64_t> initial,
                                            std::optional<std::int64_t> minimum,
                                            std::optional<std::int64_t> maximum) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                    const QString& prompt) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    // Answered by an integer (the button's index); anything else closes the dialog.
    int ask_choice(QWidget* parent, const QString& title, const QString& text,
                   const QString& detail, const QStringList& buttons, int default_button,
                   int escape_button) override;
    // Answered by a text (the path); anything else cancels. The prompt recorded is the
    // directory it starts in.
    std::optional<QString> choose_file(QWidget* parent, const QString& title,
                                       const QString& directory, const QString& filter) override;
    // Answered by a text (the path); anything else cancels. The prompt recorded is the path
    // suggested.
    std::optional<QString> choose_save_file(QWidget* parent, const QString& title,
                                            const QString& suggested,
                                            const QString& filter) override;
    // Answered by rules; anything else cancels.
    std::optional<ContestRules> ask_rules(QWidget* parent, const ContestRules& current) override;
    // Recorded with the picture's size as its prompt ("320x240"), and closed at once.
    void show_picture(QWidget* parent, const QString& title, const QImage& image) override;

    // The warnings shown so far.
    QList<Asked> warnings() const;

    QQueue<Answer> answers;
    QList<Asked> asked;
    // Runs while a dialog "is open", as the event loop would (countdown ticks, for example).
    std::function<void()> while_open;
};

// Records every cue asked for, by its file name; forwards to the real player when `audible`.
// Unless audible, it stands for a hall with a working output and every cue in place.
class RecordingCues final : public CuePlayer {
public:
    bool open_output() override;
    void play(Cue cue) override;
    QStringList missing_cues() const override;

    QStringList played;
    bool audible = false;
    bool opened = false;
};

// Records every clip asked for and every stop; it plays nothing, and stands for a hall whose
// clips all play, each for length seconds, until stopped.
class RecordingClips final : public ClipPlayer {
public:
    Outcome play(const QString& path) override;
    void stop() override;
    QString path() const override { return played.value(played.size() - 1); }
    bool playing() const override { return playing_; }
    double position() const override { return playing_ ? 12 : 0; }
    double duration() const override { return length; }

    QStringList played;
    int stops = 0;
    double length = 30;

private:
    bool playing_ = false;
};

// The widgets a test looks at, found on the running windows by their object names.
struct Ui {
    Ui() = default;
    explicit Ui(const VelundraApp& app);

    QMainWindow* root = nullptr;
    QWidget* display_window = nullptr;

    QLabel* lbl_info_display = nullptr;
    QLabel* lbl_question_display = nullptr;
    QLabel* lbl_answer_display = nullptr;
    QLabel* lbl_timer_display = nullptr;
    // The inside of each team's panel: what lights up, holding the name, score and stake.
    QList<QWidget*> display_frames;
    QList<QLabel*> display_labels_score;
    QList<QLabel*> display_labels_wager;

    QPushButton* btn_mode = nullptr;
    QLabel* lbl_q_counter = nullptr;
    QPlainTextEdit* txt_q_operator = nullptr;
    QLabel* lbl_a_operator = nullptr;
    QLineEdit* entry_timer = nullptr;
    QLabel* lbl_timer_control = nullptr;
    QWidget* score_frame = nullptr;
    QList<QGroupBox*> team_frames_control;
    QList<QLabel*> score_labels_control;
    QList<QPushButton*> btn_wagers;
    QLineEdit* entry_info = nullptr;
    QLabel* lbl_buzz_control = nullptr; // "BEL: ..."
    QLabel* lbl_late_control = nullptr; // "Menyusul: ..."
    QLabel* lbl_last_control = nullptr; // "Terakhir: ..."

    // A button of the control panel by its caption ("Benar" of a team: team_button).
    QPushButton* button(const QString& caption) const;
    QPushButton* team_button(int team, const QString& caption) const;
    // The name label of a team's audience panel.
    QLabel* display_name(int team) const;
    // A line at the foot of the control panel, or nothing when it is not shown.
    QString status(ControlPanel::Status slot) const;
    // A line of the warning strip under the header (its whole text), or nothing when the line,
    // or the strip, is not shown.
    QString warning(ControlPanel::Warning slot) const;
    // An action of the control panel by its object name; the run stops without it.
    QAction* action(const char* name) const;
};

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

QStringList team_names(int count);

// Controllers for an application that a test builds itself: SDL's virtual joysticks alone, with
// the bindings in the test process's own settings directory (the user's are never read).
ControllerOptions virtual_controllers();

// The whole text an audience label was given. What it shows (text()) may be cut short with "…"
// for a moment, while a new text waits for the layout to give it its room.
QString whole_text(const QLabel* label);

// A row's new size reaches a window through one layout level per turn of the event loop: the
// turns until none of its widgets moves any more. The run stops if they never come to rest.
void settle_layout(QWidget* window);

// The button inside root that reads text, or null.
QPushButton* button_named(const QWidget* root, const QString& text);

// What of the control panel the operator cannot see without scrolling: each of its scroll bars
// that shows, and each button, text field and thumbnail not wholly in view, as "\"Update Teks\"
// at 153,709 82x22". Empty when everything is in view.
QStringList out_of_view(const QMainWindow* panel);

// The window manager's close button: a spontaneous close event delivered to the platform window,
// as the platform layer hands it on. True when the window accepted it.
bool close_from_window_manager(QWidget* window);
Q_DECLARE_METATYPE(ScriptedDialogs::Answer)
