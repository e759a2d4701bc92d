// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/types.h"

Team make_team(int number, const QString& typed_name)
{
    Team team;
    // A name of blanks only would leave the team's title and panel blank.
    team.name = typed_name.trimmed().isEmpty() ? QStringLiteral("Tim %1").arg(number) : typed_name;
    const auto colours = static_cast<int>(TEAM_COLORS.size());
    team.orig_color =
        QString::fromLatin1(TEAM_COLORS[static_cast<std::size_t>((number - 1) % colours)]);
    // No key carries "10": the tenth team buzzes in on 0.
    team.shortcut = QString::number(number % 10);
    return team;
}
