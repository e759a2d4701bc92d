// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/team_setup.h"

#include "quiz/quiz.h"
#include "screens/dialogs.h"

#include <cstdio>
#include <exception>

// Asks for the number of teams and then for each name, and hands the quiz the whole list in one
// call at the end, so a cancelled count or a failed question leaves it untouched.
bool ask_teams(Quiz& quiz, Dialogs& dialogs)
{
    try {
        const auto count = dialogs.ask_integer(nullptr, QStringLiteral("Setup Awal"),
                                               QStringLiteral("Berapa jumlah Tim yang bertanding?"),
                                               3, MIN_TEAMS, MAX_TEAMS);
        // The empty result is tested first, as *count may not be read without a value.
        if (!count || *count < MIN_TEAMS || *count > MAX_TEAMS) return false;
        QList<Team> teams;
        for (int n = 1; n <= *count; ++n) {
            const auto entered =
                dialogs.ask_text(nullptr, QStringLiteral("Nama Tim"),
                                 QStringLiteral("Masukkan Nama Tim %1 (Misal: SMA 1):").arg(n));
            // Cancelling a name does not cancel the setup: make_team() then gets an empty name
            // with the team's number.
            teams.append(make_team(n, entered.value_or(QString())));
        }
        quiz.set_teams(std::move(teams));
        return true;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velundra: team setup failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "velundra: team setup failed\n");
    }
    return false;
}
