// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QWidget>

class FitLabel;
class HallView;
class PlayersTable;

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
    // The page "Pemain": every player's line, drawn in columns that share the page.
    PlayersTable* players() const { return players_; }

private:
    struct Row {
        QWidget* face;
        FitLabel* place;
        FitLabel* name;
        FitLabel* score;
        int team;
    };
    void show_ranking();
    void show_page();

    const HallView& hall_;
    FitLabel* title_ = nullptr;
    QList<Row> rows_;
    PlayersTable* players_ = nullptr;
};

// The page "Pemain" drawn as a table: with up to ROWS players one column, else up to four
// columns side by side (10 teams of 10 players: four of 25), the font shrunk to the rows'
// height, each line on its team's colour, a name too long for its cell cut with "…".
class PlayersTable final : public QWidget {
public:
    static constexpr int ROWS = 25;
    PlayersTable(const HallView& hall, QWidget* parent);

    int columns() const;
    // Where a line (from 0, top down then column by column) is drawn.
    QRect line_rect(int line) const;
    // Line by line: "rank team name buzzes right wrong points".
    QStringList shown_lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int head_height() const;
    const HallView& hall_;
};
