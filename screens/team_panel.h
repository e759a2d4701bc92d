// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/hall_view.h"

#include <QColor>
#include <QFrame>

class FitLabel;
class QHBoxLayout;

// One team's panel on the audience window: its name, its score and, in the wager mode, its
// stake, and during an answer round whether its answer is in or, once shown, the answer with its
// mark; on its face's colour (hall_view.h) inside a ridge of the team's colour.
class TeamPanel final : public QFrame {
public:
    TeamPanel(const HallView::Team& team, int index, QWidget* parent);

    // The team as the hall sees it now.
    void show_team(const HallView::Team& team);
    // Under a picture the panel is a strip: its name, its score with digits this many pixels
    // tall (so that the back of the hall reads it on any window) and its stake only while there
    // is one. 0: the whole panel again.
    void show_as_strip(int score_digits);

private:
    void show_stake(const QString& stake);
    void show_player(const HallView::Team& team);
    void show_round(const HallView::Team& team);
    void show_face(const QColor& colour, bool at_once);

    HallView::Team shown_;
    // What a buzz recolours: everything inside the ridge. The ridge itself is never repainted
    // then, since drawing it costs more than all the rest of a buzz.
    QWidget* face_ = nullptr;
    FitLabel* name_ = nullptr;
    // The player who buzzed: one line, shown smaller and then cut with "…", never wider than
    // the panel.
    FitLabel* player_ = nullptr;
    FitLabel* score_ = nullptr;
    FitLabel* stake_ = nullptr;
    // An answer round's line: "Sudah menjawab", or the team's answer with ✓ or ✗ beside it.
    QWidget* round_ = nullptr;
    FitLabel* answer_ = nullptr;
    FitLabel* verdict_ = nullptr;
    QHBoxLayout* name_row_ = nullptr;
    QHBoxLayout* stake_row_ = nullptr;
    int strip_digits_ = -1;
};
