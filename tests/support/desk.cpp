// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/desk.h"

#include "buzzers/keyboard.h"
#include "support/keys.h"

#include <QtTest>

// Builds a quiz with numbered teams and a single question, lets the keys of a small window buzz
// through the router, and logs each accepted or refused press by team.
Desk::Desk(int teams)
{
    QList<Team> made;
    for (int n = 1; n <= teams; ++n)
        made.append(make_team(n, QStringLiteral("Team %1").arg(n)));
    quiz.set_teams(std::move(made));
    quiz.set_questions({{QStringLiteral("Apa?"), QStringLiteral("Itu")}});
    new KeyboardBuzzers(quiz, router, &keys);
    keys.resize(300, 200);
    // The window is the context object, so Qt drops both connections when it is destroyed.
    QObject::connect(&quiz, &Quiz::buzzedIn, &keys, [this](int team) { buzzed.append(team); });
    QObject::connect(&quiz, &Quiz::pressRefused, &keys,
                     [this](int team, Refusal) { refused.append(team); });
}

Desk::~Desk() = default;

bool Desk::take_keys()
{
    keys.show();
    keys.activateWindow();
    return wait_for_keys(&keys);
}
