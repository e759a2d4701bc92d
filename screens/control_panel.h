// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QMainWindow>

class BuzzerFocus;
class Countdown;
class Dialogs;
class FitLabel;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QuestionGroup;
class Quiz;
class SystemGroup;
class TeamGroups;
class TimerGroup;

// The operator's window: a header with the mode and who buzzed, the sections (the question bank
// with its preview, the countdown, one group per team, the system row), the menu bar, the status
// line at its foot, its place on the monitor and its close.
class ControlPanel final : public QMainWindow {
    Q_OBJECT

public:
    ControlPanel(Quiz& quiz, Countdown& countdown, Dialogs& dialogs);

    QuestionGroup& question_group() { return *question_group_; }
    TimerGroup& timer_group() { return *timer_group_; }
    TeamGroups& team_groups() { return *team_groups_; }
    SystemGroup& system_group() { return *system_group_; }

    // Hands the keyboard to the buzzers, away from any text field.
    void give_keys_back();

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
    void build_edit_menu();
    void show_mode(bool wagering);
    void show_buzz();
    void show_history();
    QSize room_on_screen() const;
    QSize fitted_size(int teams) const;
    void keep_on_screen();

    Quiz& quiz_;
    Dialogs& dialogs_;

    // Holds the keyboard whenever no text field has it, so that digits and space reach the
    // buzzers.
    QWidget* keypad_ = nullptr;
    BuzzerFocus* focus_ = nullptr;
    FitLabel* lbl_header_ = nullptr;
    QPushButton* btn_mode_ = nullptr;
    FitLabel* lbl_buzz_control_ = nullptr;
    FitLabel* lbl_late_control_ = nullptr;
    QuestionGroup* question_group_ = nullptr;
    TimerGroup* timer_group_ = nullptr;
    TeamGroups* team_groups_ = nullptr;
    SystemGroup* system_group_ = nullptr;
    QAction* act_undo_ = nullptr;
    QAction* act_redo_ = nullptr;
    QList<std::pair<Menu, QMenu*>> menus_;
    QList<std::pair<Status, QLabel*>> status_;
    bool placed_ = false;
};
