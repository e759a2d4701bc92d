// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QMainWindow>

class Countdown;
class Dialogs;
class FitLabel;
class QAction;
class QKeySequence;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class Quiz;
class TeamGroup;

// The operator's window: the mode, the question bank with its preview, the countdown, one group
// per team and the system row. Every button runs one operation of the quiz or the countdown;
// those that need a number first ask for it here.
class ControlPanel final : public QMainWindow {
    Q_OBJECT

public:
    ControlPanel(Quiz& quiz, Countdown& countdown, Dialogs& dialogs);

    void process_answer(int team, bool is_correct);
    void manual_edit(int team);
    void set_wager_amount(int team);
    void set_timer();
    void update_info_text();

    // The question file that "Muat Ulang Soal" reads again.
    void set_question_file(const QString& path);
    const QString& question_file() const { return question_file_; }
    // "Buka Soal…": another file, chosen by the operator, which from then on is the one read
    // again. "Muat Ulang Soal": the same file again. Either replaces the bank only when the file
    // reads cleanly; otherwise the bank in use stays and a warning says why.
    void open_question_file();
    void reload_question_file();

    // Hands the keyboard to the buzzers, away from any text field.
    void give_keys_back();
    // The header tells the operator while a text field holds the keyboard.
    void show_keys_taken(bool taken);

    // The keys of "Urungkan" and "Ulangi"; in a text field they are the field's own.
    static QList<QKeySequence> undo_keys();
    static QList<QKeySequence> redo_keys();

    // The menus of the menu bar, which holds every operator action beyond the buttons. A menu
    // appears the first time it is asked for, always in this order.
    enum class Menu { Berkas, Sunting, Tampilan, Bel };
    QMenu* menu(Menu which);

    // One short line of the status bar at the panel's foot, for what the operator should know
    // about the hall's equipment; empty text hides it. Slots keep their order.
    enum class Status { Sound, Controllers, Phones, Recovery, Projector };
    void show_status(Status slot, const QString& text);
    // A section of its own below the system row, such as the phones' links.
    void add_section(QWidget* section);

signals:
    // The operator closed the panel and so ended the quiz (a quit from outside is no end).
    void endedByOperator();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* build_header();
    QWidget* build_buzz_view(QWidget* header);
    QWidget* build_question_group();
    QWidget* build_timer_group();
    QWidget* build_team_groups();
    QWidget* build_system_group();
    void update_question_ui();
    void show_mode(bool wagering);
    void build_file_menu();
    bool replace_bank_from(const QString& path, const QString& title);
    void show_buzz();
    void show_history();
    QSize room_on_screen() const;
    QSize fitted_size(int teams) const;
    void keep_on_screen();

    Quiz& quiz_;
    Countdown& countdown_;
    Dialogs& dialogs_;
    QString question_file_;

    // Holds the keyboard whenever no text field has it, so that digits and space reach the
    // buzzers.
    QWidget* keypad_ = nullptr;
    FitLabel* lbl_header_ = nullptr;
    QPushButton* btn_mode_ = nullptr;
    FitLabel* lbl_buzz_control_ = nullptr;
    FitLabel* lbl_late_control_ = nullptr;
    FitLabel* lbl_last_control_ = nullptr;
    QAction* act_undo_ = nullptr;
    QAction* act_redo_ = nullptr;
    QLabel* lbl_q_counter_ = nullptr;
    QPlainTextEdit* txt_q_operator_ = nullptr;
    FitLabel* lbl_a_operator_ = nullptr;
    QLineEdit* entry_timer_ = nullptr;
    QLabel* lbl_timer_control_ = nullptr;
    QLineEdit* entry_info_ = nullptr;
    QList<TeamGroup*> team_frames_control_;
    QList<std::pair<Menu, QMenu*>> menus_;
    QList<std::pair<Status, QLabel*>> status_;
    bool placed_ = false;
};
