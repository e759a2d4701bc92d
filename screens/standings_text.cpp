// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/standings_text.h"

#include "quiz/quiz.h"
#include "quiz/ranking.h"
#include "screens/style.h"

// Builds a fresh snapshot of the standings from the quiz on each call: the title and the teams'
// lines, then the players' title and lines. The ranks come ready from rank_teams() and
// rank_players(), and the team or player behind each entry is looked up by the index or id it
// carries.
QColor StandingsLine::face() const
{
    return buzz ? style::COLOR_ACTIVE : colour;
}

StandingsText standings_text(const Quiz& quiz)
{
    StandingsText shown;
    const QString name = quiz.rules().name.trimmed();
    const QString title = style::text(style::TITLE_STANDINGS);
    // Both values go into one arg() call, so a contest name that itself holds "%2" stays as typed;
    // chained calls would put the title there.
    shown.title = name.isEmpty() ? title : QStringLiteral("%1 — %2").arg(name, title);
    for (const Ranked& ranked : rank_teams(quiz.teams())) {
        const Team& team = quiz.team(ranked.team);
        shown.lines.append({QStringLiteral("%1.").arg(ranked.rank), team.name,
                            QString::number(team.score), QColor::fromString(team.orig_color),
                            quiz.buzzed_team() == ranked.team, ranked.team});
    }
    const QString players_title = style::text(style::TITLE_PLAYER_STANDINGS);
    shown.players_title =
        name.isEmpty() ? players_title : QStringLiteral("%1 — %2").arg(name, players_title);
    for (const RankedPlayer& ranked : rank_players(quiz.teams())) {
        const Team& team = quiz.team(ranked.team);
        const Player* player = players::by_id(team, ranked.id);
        if (!player) continue;
        // Seven strings stand side by side in PlayerLine's order, so swapping two still compiles
        // but fills the wrong columns.
        shown.players.append(
            {QStringLiteral("%1.").arg(ranked.rank), team.name,
             player->benched ? style::text(style::TEXT_PLAYER_BENCHED).arg(player->name)
                             : player->name,
             QString::number(player->buzzes), QString::number(player->right),
             QString::number(player->wrong), QString::number(player->points),
             QColor::fromString(team.orig_color), player->benched});
    }
    return shown;
}
