// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QScrollArea>

class Dialogs;
class Quiz;
class TeamGroup;

// The control panel's team area: one group per team, side by side, scrolling sideways only when
// they are too many for the panel's width. It asks here for the numbers that a stake or an edit
// needs and warns when a judgement cannot count.
class TeamGroups final : public QScrollArea {
    Q_OBJECT

public:
    TeamGroups(Quiz& quiz, Dialogs& dialogs, QWidget* parent);

    // The height the groups need and room for the scroll bar, so that a panel too tall for its
    // monitor scrolls as a whole rather than squashing the groups, whether the bar shows or not.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void process_answer(int team, bool is_correct);
    void manual_edit(int team);
    void set_wager_amount(int team);
    // How many phones a team has joined, in its group's tooltip; negative: phones off.
    void show_phones(int team, int phones);

private:
    int bar_height() const;
    // Every group makes room for as many title lines as the one that needs most.
    void level_titles();
    void show_mode(bool wagering);
    void show_buzz();

    Quiz& quiz_;
    Dialogs& dialogs_;
    QList<TeamGroup*> team_frames_control_;
};
