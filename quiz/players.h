// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QList>
#include <QString>

// The players within the teams: their names, the roster's order, and the ranking of their
// records. The quiz keeps them (Quiz::set_roster(), Quiz::substitute()); this is what every
// reader of a roster shares, the dialog, the spreadsheet and the recovery file among them.
namespace players {

// In code points: an emoji is one.
inline constexpr qsizetype NAME_LIMIT = 60;

enum class Fault {
    None,
    Empty,     // nothing left once cleaned
    TooLong,   // more than NAME_LIMIT characters
    TooMany,   // more than MAX_PLAYERS on the roster, or MAX_PLAYER_RECORDS in all
    Duplicate, // two players of a team with the same name (letters of any case the same)
    NoTeam,
    NoPlayer,  // no player at that place of the roster
    OtherTeam, // a phone's choice of another team's player
};

struct Cleaned {
    QString text;
    Fault fault = Fault::None;

    bool ok() const { return fault == Fault::None; }
};

// A name as answers are cleaned (answer_text::clean): one line, no control character and no
// character that turns text around, blanks at either end gone; then at most NAME_LIMIT
// characters. The rest is kept as typed.
Cleaned clean_name(const QString& raw);

// The indices in team.players of the roster, in its order.
QList<int> roster(const Team& team);
// The player at a place of the roster (from 0), or null.
const Player* on_roster(const Team& team, int position);
// A player by id, benched or not, or null.
const Player* by_id(const Team& team, int id);

// What the operator reads of a fault (Indonesian); name: the player's, where it helps.
QString fault_text(Fault fault, const QString& name = {});

// A whole roster as typed, checked as Quiz::set_roster() checks it; which: the name at fault.
Fault check_roster(const QStringList& names, QString* which = nullptr);

// Rosters from a table of a team column ("Tim" or "Team") and a player column ("Pemain" or
// "Player"), found in its first row in any case: a CSV, or a spreadsheet's sheet "Pemain". A
// team is its name as the contest knows it (any case, blanks at the ends aside) or its number.
// Each team's players in the table's order; a player named twice for one team is taken once.
struct TableRosters {
    QList<QStringList> rosters; // one per team; empty where the table names none
    QStringList problems;       // one line per row left out, and why (Indonesian)
    bool ok() const { return problems.isEmpty(); }
};
TableRosters rosters_from_table(const QList<QStringList>& rows, const QStringList& team_names);

} // namespace players

// A player's place in the players' standings.
struct RankedPlayer {
    int team;
    int id;
    int rank; // from 1; the same points share it, and the next rank skips ("1, 2, 2, 4")
};

// Every player of every team (the benched too: their records count), by points, highest first;
// the same points keep the teams' order and the roster's.
QList<RankedPlayer> rank_players(const QList<Team>& teams);
