// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QList>

// A team's place in the standings.
struct Ranked {
    int team;
    int rank; // from 1; teams with the same score share it, and the next rank skips ("1, 2, 2, 4")
};

// The teams by score, highest first; teams with the same score keep their own order.
QList<Ranked> rank_teams(const QList<Team>& teams);
