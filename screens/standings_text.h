// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QList>
#include <QString>

class Quiz;

// "Klasemen" as the hall reads it, for the audience window and the browser screen alike: the
// title, then one line per team, ranked by score.
struct StandingsLine {
    QString place; // "1."
    QString name;
    QString score;
    // The team's own colour; its face is the buzz yellow instead while it is buzzed in.
    QColor colour;
    bool buzz = false;
    int team = -1;

    QColor face() const;
    bool operator==(const StandingsLine&) const = default;
};

// One player's line of the page "Pemain", every text as shown.
struct PlayerLine {
    QString place; // "1."; the same points share it
    QString team;
    QString name;  // "Rina (diganti)" for a benched player
    QString buzzes;
    QString right;
    QString wrong;
    QString points;
    QColor colour; // the team's
    bool benched = false;

    bool operator==(const PlayerLine&) const = default;
};

struct StandingsText {
    QString title;
    QList<StandingsLine> lines;
    // The page "Pemain": its title, and every player of every team, ranked by points.
    QString players_title;
    QList<PlayerLine> players;

    bool operator==(const StandingsText&) const = default;
};

StandingsText standings_text(const Quiz& quiz);
