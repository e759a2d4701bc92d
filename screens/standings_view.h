// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QWidget>

class FitLabel;
class HallView;

// "Klasemen" on the audience window: the contest's name, then the teams ranked by score, each
// in its colour, or in yellow while it is buzzed in, as the hall view has them (which the
// browser screen shows too).
class StandingsView final : public QWidget {
public:
    StandingsView(const HallView& hall, QWidget* parent);

    // Row by row, top down: "rank. name" and the score, as shown.
    QStringList shown_rows() const;
    // The row of a team, from 0 at the top.
    int row_of(int team) const;
    QWidget* row_face(int row) const { return rows_.at(row).face; }

private:
    struct Row {
        QWidget* face;
        FitLabel* place;
        FitLabel* name;
        FitLabel* score;
        int team;
    };
    void show_ranking();

    const HallView& hall_;
    FitLabel* title_ = nullptr;
    QList<Row> rows_;
};
