// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QMainWindow>

#include <functional>

class AnswerTable;
class BuzzerFocus;
struct Change;
class Countdown;
class Dialogs;
class FitLabel;
class LinksDialog;
class PanelPlace;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QuestionGroup;
class Quiz;
class SystemGroup;
class TeamGroups;
class TimerGroup;

// The operator's window: a header with the mode and who buzzed, under it the rules where they
// differ from the defaults and the warnings, the sections (the question bank
// with its preview, the countdown, one group per team, the system row), the menu bar, the status
// line at its foot, its place on the monitor (window_place.h) and its close.
class ControlPanel final : public QMainWindow {
    Q_OBJECT

public:
    ControlPanel(Quiz& quiz, Countdown& countdown, Dialogs& dialogs);

    QuestionGroup& question_group() { return *question_group_; }
    TimerGroup& timer_group() { return *timer_group_; }
    AnswerTable& answer_table() { return *answer_table_; }
    TeamGroups& team_groups() { return *team_groups_; }
    SystemGroup& system_group() { return *system_group_; }

    // Hands the keyboard to the buzzers, away from any text field.
    void give_keys_back();

    // The menus of the menu bar, which holds every operator action beyond the buttons. A menu
    // appears the first time it is asked for, always in this order.
    enum class Menu { Berkas, Sunting, Tampilan, Soal, Bel, Lomba };
    QMenu* menu(Menu which);

    // One short line of the status bar at the panel's foot, for what the operator should know
    // about the hall's equipment and where the last results went; empty text hides it. Slots
    // keep their order.
    enum class Status { Sound, Controllers, Phones, Recovery, History, Serial, Projector, Results };
    void show_status(Status slot, const QString& text);
    // A warning in the strip under the header, in dark red, one line for each slot in this order;
    // empty text takes it away, and the strip goes when it holds none. For what the operator
    // must put right; the status line keeps what is only worth knowing.
    enum class Warning {
        Recovery,
        History,
        Controllers,
        Phones,
        PhoneLinks,
        ScreenLink,
        Serial,
        Bank
    };
    void show_warning(Warning slot, const QString& text);
    // A section of "Tautan", such as the phones' links; its owner shows it while it has links.
    void add_link_section(QWidget* section);
    // "Tautan…" (Ctrl+L), which opens them, for the menus to hold; enabled while any is shown.
    QAction* links_action();
    // What ending the quiz with points in play does first: save returns why it failed, or
    // nothing; where is what the close question names. A failed save keeps the quiz open.
    void save_at_end(const QString& where, std::function<QString()> save);

signals:
    // The operator closed the panel and so ended the quiz (a quit from outside is no end).
    void endedByOperator();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* build_header();
    QWidget* build_rules_line();
    QWidget* build_warnings();
    QWidget* build_buzz_view(QWidget* header);
    void build_edit_menu();
    void show_mode(bool wagering);
    void show_buzz();
    QString who(int team, int player) const;
    void show_late_presses();
    void show_history();
    void show_question_time();
    void show_contest_time();
    void show_rules();
    void show_links();
    // A step of the undo history as the menu names it: "Beta +100", "ganti mode".
    QString step_name(const Change& change) const;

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
    FitLabel* lbl_rules_ = nullptr;
    QWidget* buzz_view_ = nullptr;
    QuestionGroup* question_group_ = nullptr;
    TimerGroup* timer_group_ = nullptr;
    AnswerTable* answer_table_ = nullptr;
    // The rules' countdown seconds last put into the entry.
    int contest_seconds_ = -1;
    // The line "Menyusul" is to be written again for presses refused since.
    bool refused_due_ = false;
    TeamGroups* team_groups_ = nullptr;
    SystemGroup* system_group_ = nullptr;
    QAction* act_undo_ = nullptr;
    QAction* act_redo_ = nullptr;
    QAction* act_links_ = nullptr;
    LinksDialog* links_ = nullptr;
    QList<std::pair<Menu, QMenu*>> menus_;
    QList<std::pair<Status, QLabel*>> status_;
    QString save_where_;
    std::function<QString()> save_at_end_;
    QWidget* warnings_ = nullptr;
    QList<FitLabel*> warning_lines_;
    // Its fit to its monitor and the window manager's frame.
    PanelPlace* place_ = nullptr;
};
