// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/ranking.h"

#include <algorithm>

// Sorts team positions by score, then ranks each by its place, or like the team before it on a
// tie: scores 50, 80, 80, 20 give ranks 1, 1, 3, 4 after sorting.
QList<Ranked> rank_teams(const QList<Team>& teams)
{
    QList<Ranked> ranked;
    for (int i = 0; i < teams.size(); ++i)
        ranked.append({i, 0});
    std::stable_sort(ranked.begin(), ranked.end(), [&teams](const Ranked& a, const Ranked& b) {
        return teams[a.team].score > teams[b.team].score;
    });
    for (int i = 0; i < ranked.size(); ++i)
        ranked[i].rank = i > 0 && teams[ranked[i].team].score == teams[ranked[i - 1].team].score
                             ? ranked[i - 1].rank
                             : i + 1;
    return ranked;
}
