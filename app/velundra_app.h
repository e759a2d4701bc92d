#pragma once

#include "app/constants.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class CuePlayer;
class Dialogs;
class Scheduler;

// What the application needs from the outside world. A null entry gets the program's own
// (Qt dialogs, precise Qt timers, the SDL mixer); tests and the benchmark pass their own.
struct AppServices {
    Dialogs* dialogs = nullptr;
    Scheduler* scheduler = nullptr;
    CuePlayer* cues = nullptr;
};

class VelundraApp : public QObject {
    Q_OBJECT

public:
    explicit VelundraApp(QMainWindow* main_window, AppServices services = {});
    ~VelundraApp() override;

    // Application-wide look: the Fusion style, so that button colours show on every platform.
    static void prepare_toolkit();

    // False when team setup was cancelled or failed: no window was shown and the process should
    // end with status 0.
    bool started() const { return started_; }

    bool setup_teams_data();
    void load_questions();
    void setup_display_window();
    void setup_control_panel();

    void update_question_ui();
    void next_question();
    void prev_question();
    void show_question();
    void show_answer();
    void hide_all_question();

    void toggle_mode();
    void change_ui_mode_color(const QColor& color);
    void set_wager_amount(int team_idx);
    void process_answer(int team_idx, bool is_correct);
    void manual_edit(int idx);
    void refresh_score_ui(int idx, Score score);
    void update_info_text();

    void set_timer();
    void start_timer();
    void stop_timer();
    void run_timer();
    void update_timer_label();

    void activate_buzzer(int idx);
    void reset_buzzer();

    void play_sound(const QString& filename);

    // The team whose key this is (digits 1-9, and 0 for the tenth team), or -1.
    int team_for_key(int qt_key) const;

    // Competition state.
    QMainWindow* root = nullptr;
    bool buzzer_locked = false;
    bool timer_running = false;
    Score timer_seconds = 0;
    Score default_time = 10;
    bool wagering_mode = false;
    QList<Question> questions;
    int current_q_index = 0;
    QList<Team> teams;
    QPointer<QWidget> display_window;

    // Audience window.
    QLabel* lbl_info_display = nullptr;
    QLabel* lbl_question_display = nullptr;
    QLabel* lbl_answer_display = nullptr;
    QLabel* lbl_timer_display = nullptr;
    QList<QFrame*> display_frames;
    QList<QLabel*> display_labels_score;
    QList<QLabel*> display_labels_wager;

    // Control panel.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_question_group(QWidget* parent);
    void build_timer_group(QWidget* parent);
    void build_team_groups(QWidget* parent);
    void build_system_group(QWidget* parent);
    void bind_keys();
    bool handle_buzzer_key(QEvent* event);
    bool is_text_field(const QObject* object) const;
    void give_keys_back();
    void schedule_next_tick();

    Dialogs* dialogs_ = nullptr;
    Scheduler* scheduler_ = nullptr;
    CuePlayer* cues_ = nullptr;
    std::unique_ptr<Dialogs> own_dialogs_;
    std::unique_ptr<Scheduler> own_scheduler_;
    std::unique_ptr<CuePlayer> own_cues_;

    // Holds the keyboard when no text field has it, so that digits and space reach the buzzers.
    QWidget* keypad_ = nullptr;
    bool started_ = false;
    bool closing_ = false;
    // When the pending countdown tick is due; each tick is due one second after the last.
    std::chrono::steady_clock::time_point next_tick_due_{};
};
