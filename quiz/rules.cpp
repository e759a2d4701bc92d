// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/rules.h"

#include <array>
#include <utility>

namespace {

// Checks a contest's limits, works out what an answer scores and how long a question runs, a
// question's own positive values going before the contest's, and turns rebound rules into text
// keys and back through this one table.
constexpr std::array<std::pair<Rebound, const char*>, 3> REBOUND_KEYS{{
    {Rebound::Reopen, "reopen"},
    {Rebound::LockWrong, "lock-wrong"},
    {Rebound::PassOn, "pass-on"},
}};

} // namespace

bool ContestRules::valid() const
{
    // At least 1, because wrong_points() divides by it.
    return points_right >= 1 && points_right <= MAX_POINTS && points_wrong >= 0 &&
           points_wrong <= MAX_POINTS && countdown_seconds >= 0 &&
           countdown_seconds <= MAX_SECONDS && false_start_seconds >= 0 &&
           false_start_seconds <= MAX_SECONDS && answer_seconds >= 0 &&
           answer_seconds <= MAX_SECONDS;
}

Score ContestRules::right_points(const Question& question) const
{
    return question.points > 0 ? question.points : points_right;
}

// Both factors are at most MAX_POINTS, so the product stays far inside 64 bits.
Score ContestRules::wrong_points(const Question& question) const
{
    if (question.points <= 0) return -points_wrong;
    // Multiplying first keeps the fraction: with 100 right and 50 wrong, a 25-point question gives
    // 1250 / 100, so -12, where 50 / 100 alone would be 0.
    return -(question.points * points_wrong / points_right);
}

int ContestRules::seconds_for(const Question& question) const
{
    return question.seconds > 0 ? question.seconds : countdown_seconds;
}

QString rebound_key(Rebound rebound)
{
    for (const auto& [which, key] : REBOUND_KEYS)
        if (which == rebound) return QString::fromLatin1(key);
    return {};
}

bool rebound_from_key(const QString& key, Rebound* rebound)
{
    for (const auto& [which, name] : REBOUND_KEYS)
        if (key == QLatin1String(name)) {
            *rebound = which;
            return true;
        }
    // An unknown key leaves *rebound as it was.
    return false;
}
