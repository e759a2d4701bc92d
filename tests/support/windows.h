// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/buzzer_desk.h"
#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "quiz/scheduler.h"
#include "screens/control_panel.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class AudienceWindow;
class HallView;
class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class QuestionMedia;

// The widgets a test looks at, found on the two windows by their object names.
struct Ui {
    Ui() = default;
    Ui(QMainWindow* control_panel, QWidget* audience_window);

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

// Both windows on a quiz of their own, put together as the program puts them, but without the
// rest of the program: the questions are those of soal.json in the working directory (its
// notice as the one question when there is none, as when the chooser at start is cancelled),
// the bank's pictures are decoded for both windows, and the keys are the control panel's. The
// desk decides the buzzes it is given; nothing reads a key into a buzz, resets the desk from the
// panel, plays a cue, keeps a file or adds a menu beyond the panel's own "Sunting": that is the
// program's wiring, which app/'s tests hold.
struct Windows {
    explicit Windows(const QStringList& names);
    ~Windows();
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    Quiz& quiz() { return quiz_; }
    Countdown& countdown() { return countdown_; }
    BuzzerDesk& desk() { return desk_; }
    // Team's buzzer pressed now, as a source would press it.
    void buzz(int team) { desk_.press(team, PressTime::clock::now()); }
    ControlPanel& panel() { return *panel_; }
    AudienceWindow& audience() { return *audience_; }
    HallView& hall() { return *hall_; }
    QuestionMedia& media() { return *media_; }

    ScriptedDialogs dialogs;
    // The countdown's clock; the desk's is the real one, as a race takes real time.
    FakeScheduler scheduler;

private:
    Quiz quiz_;
    Countdown countdown_{scheduler};
    QtScheduler press_clock_;
    BuzzerDesk desk_{quiz_, press_clock_};
    std::unique_ptr<HallView> hall_;
    std::unique_ptr<ControlPanel> panel_;
    AudienceWindow* audience_ = nullptr;
    QuestionMedia* media_ = nullptr;

public:
    Ui ui;
};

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

// A text field of the control panel by the name a data row gives it: "countdown entry",
// "caption entry", or else the question preview.
QWidget* field_named(const Ui& ui, const QString& name);
// The text of a line entry or of the question preview.
QString field_text(QWidget* field);

// The teams whose group on the control panel has the buzz's yellow in its title strip, as
// "2" or "1,3": the operator's mark of who buzzed.
QString buzzed_groups(const Ui& ui);

// What both windows show of the scores, the stakes and the mode, by names a failure prints (the
// caption is the operator's, which undo leaves alone).
using Looks = QMap<QString, QString>;
Looks looks(const Ui& ui);

// The label shows its whole text on screen: laid out as wide as the text at its own font, and
// the text not cut short.
bool readable(QLabel* label);
