// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/players.h"

#include "quiz/answer_text.h"

#include <QCoreApplication>

#include <algorithm>

namespace players {

// Builds on the cleaning used for answers, then applies the names' own limit in code points. On a
// fault the text comes back empty, so a caller that wants to show the name must use what was
// typed.
Cleaned clean_name(const QString& raw)
{
    const answer_text::Cleaned cleaned = answer_text::clean(raw);
    if (cleaned.fault == answer_text::Fault::Empty) return {{}, Fault::Empty};
    if (cleaned.fault == answer_text::Fault::TooLong ||
        answer_text::code_points(cleaned.text) > NAME_LIMIT)
        return {{}, Fault::TooLong};
    return {cleaned.text, Fault::None};
}

// Gives positions in team.players, not player ids, in the team's own order.
QList<int> roster(const Team& team)
{
    QList<int> on;
    for (int i = 0; i < team.players.size(); ++i)
        if (!team.players[i].benched) on.append(i);
    return on;
}

// Counts only players who are not benched: the short-circuit leaves position alone for the others.
// With A, benched B and C, position 1 drops to 0 at A, skips B and finds C. The pointer leads into
// the team's list and lasts only while that list is unchanged.
const Player* on_roster(const Team& team, int position)
{
    if (position < 0) return nullptr;
    for (const Player& player : team.players)
        if (!player.benched && position-- == 0) return &player;
    return nullptr;
}

// Finds benched players too. A negative id is refused first, so it can never match a player who
// carries one.
const Player* by_id(const Team& team, int id)
{
    if (id < 0) return nullptr;
    for (const Player& player : team.players)
        if (player.id == id) return &player;
    return nullptr;
}

// Only Duplicate puts name into its text; Fault::None gives an empty string.
QString fault_text(Fault fault, const QString& name)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("players", text); };
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Empty:
        return tr("Nama pemain kosong.");
    case Fault::TooLong:
        return tr("Nama pemain lebih dari %1 karakter.").arg(NAME_LIMIT);
    case Fault::TooMany:
        return tr("Satu tim paling banyak %1 pemain.").arg(MAX_PLAYERS);
    case Fault::Duplicate:
        return tr("Nama pemain \"%1\" dipakai dua kali dalam satu tim.").arg(name);
    case Fault::NoTeam:
        return tr("Tim tidak ada.");
    case Fault::NoPlayer:
        return tr("Pemain tidak ada.");
    case Fault::OtherTeam:
        return tr("Pemain itu bukan anggota tim ini.");
    }
    return {};
}

// Stops at the first fault, leaving in which the cleaned name, or the typed one if cleaning
// failed. Too many names returns before which is touched; success clears it. Blank entries count
// towards the limit.
Fault check_roster(const QStringList& names, QString* which)
{
    if (names.size() > MAX_PLAYERS) return Fault::TooMany;
    QStringList folded;
    for (const QString& typed : names) {
        const Cleaned name = clean_name(typed);
        if (which) *which = name.ok() ? name.text : typed;
        if (!name.ok()) return name.fault;
        // Compared case folded, so "Ani" and "ANI" are duplicates.
        if (folded.contains(name.text.toCaseFolded())) return Fault::Duplicate;
        folded.append(name.text.toCaseFolded());
    }
    if (which) which->clear();
    return Fault::None;
}

// The first row names the columns and each later row gives one player. A bad row adds a problem
// and reading goes on, so the result can hold both rosters and problems.
TableRosters rosters_from_table(const QList<QStringList>& rows, const QStringList& team_names)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("players", text); };
    TableRosters read;
    // Sized before the early returns, so there is one roster per team name even when the table
    // cannot be read.
    read.rosters.resize(team_names.size());
    if (rows.isEmpty()) {
        read.problems << tr("Tabel pemain kosong.");
        return read;
    }
    int team_col = -1, player_col = -1;
    // The columns may stand in any order among others; the first heading that fits is used.
    for (int c = 0; c < rows.first().size(); ++c) {
        const QString head = rows.first().at(c).trimmed().toCaseFolded();
        if (team_col < 0 && (head == QLatin1String("tim") || head == QLatin1String("team")))
            team_col = c;
        if (player_col < 0 && (head == QLatin1String("pemain") || head == QLatin1String("player")))
            player_col = c;
    }
    if (team_col < 0 || player_col < 0) {
        read.problems << tr("Baris pertama harus berisi kolom Tim dan Pemain.");
        return read;
    }
    for (int r = 1; r < rows.size(); ++r) {
        const QStringList& row = rows.at(r);
        // value() gives an empty string for a missing cell, so a short row is handled as one with
        // blanks.
        const QString team = row.value(team_col).trimmed();
        const QString typed = row.value(player_col);
        if (team.isEmpty() && typed.trimmed().isEmpty()) continue;
        int index = -1;
        for (int t = 0; t < team_names.size() && index < 0; ++t)
            if (team_names.at(t).trimmed().toCaseFolded() == team.toCaseFolded()) index = t;
        bool number = false;
        const int n = team.toInt(&number);
        // The number is a fallback after the names: "3" means the third team, index 2, unless a
        // team is itself called "3".
        if (index < 0 && number && n >= 1 && n <= team_names.size()) index = n - 1;
        // Counts from 1 with the heading row included, so r = 1 is reported as row 2.
        const QString line = tr("Baris %1: ").arg(r + 1);
        if (index < 0) {
            read.problems << line + tr("tim \"%1\" tidak ada.").arg(team);
            continue;
        }
        const Cleaned name = clean_name(typed);
        if (!name.ok()) {
            read.problems << line + fault_text(name.fault);
            continue;
        }
        QStringList& roster = read.rosters[index];
        // A repeated name is skipped without a problem, and before the size check, so a repeat on
        // a full roster is not reported as one too many.
        if (std::any_of(roster.cbegin(), roster.cend(), [&name](const QString& each) {
                return each.toCaseFolded() == name.text.toCaseFolded();
            }))
            continue;
        if (roster.size() >= MAX_PLAYERS) {
            read.problems << line + fault_text(Fault::TooMany);
            continue;
        }
        roster.append(name.text);
    }
    return read;
}

} // namespace players

// Lists the players of every team, benched ones included, by points from the highest, with equal
// points sharing a rank.
QList<RankedPlayer> rank_players(const QList<Team>& teams)
{
    QList<RankedPlayer> ranked;
    QList<Score> points;
    for (int t = 0; t < teams.size(); ++t) {
        // The roster's order first, then the benched, as the team lists them.
        QList<int> order = players::roster(teams[t]);
        for (int i = 0; i < teams[t].players.size(); ++i)
            if (teams[t].players[i].benched) order.append(i);
        for (const int i : order) {
            ranked.append({t, teams[t].players[i].id, 0});
            points.append(teams[t].players[i].points);
        }
    }
    // Sorts indices rather than the players, because each index must keep pointing to matching
    // entries in ranked and points.
    QList<int> by(ranked.size());
    for (int i = 0; i < by.size(); ++i)
        by[i] = i;
    // Stable, so equal points keep the order gathered above: by team, then the roster before the
    // benched.
    std::stable_sort(by.begin(), by.end(), [&points](int a, int b) { return points[a] > points[b]; });
    QList<RankedPlayer> sorted;
    for (int i = 0; i < by.size(); ++i) {
        RankedPlayer r = ranked[by[i]];
        // A tie takes the rank of the player before; the next lower score takes its own place.
        // Points 10, 8, 8, 5 give ranks 1, 2, 2, 4.
        r.rank = i > 0 && points[by[i]] == points[by[i - 1]] ? sorted.last().rank : i + 1;
        sorted.append(r);
    }
    return sorted;
}
