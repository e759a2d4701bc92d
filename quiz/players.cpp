// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/players.h"

#include "quiz/answer_text.h"

#include <QCoreApplication>

#include <algorithm>

namespace players {

Cleaned clean_name(const QString& raw)
{
    const answer_text::Cleaned cleaned = answer_text::clean(raw);
    if (cleaned.fault == answer_text::Fault::Empty) return {{}, Fault::Empty};
    if (cleaned.fault == answer_text::Fault::TooLong ||
        answer_text::code_points(cleaned.text) > NAME_LIMIT)
        return {{}, Fault::TooLong};
    return {cleaned.text, Fault::None};
}

QList<int> roster(const Team& team)
{
    QList<int> on;
    for (int i = 0; i < team.players.size(); ++i)
        if (!team.players[i].benched) on.append(i);
    return on;
}

const Player* on_roster(const Team& team, int position)
{
    if (position < 0) return nullptr;
    for (const Player& player : team.players)
        if (!player.benched && position-- == 0) return &player;
    return nullptr;
}

const Player* by_id(const Team& team, int id)
{
    if (id < 0) return nullptr;
    for (const Player& player : team.players)
        if (player.id == id) return &player;
    return nullptr;
}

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

} // namespace players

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
    QList<int> by(ranked.size());
    for (int i = 0; i < by.size(); ++i)
        by[i] = i;
    std::stable_sort(by.begin(), by.end(), [&points](int a, int b) { return points[a] > points[b]; });
    QList<RankedPlayer> sorted;
    for (int i = 0; i < by.size(); ++i) {
        RankedPlayer r = ranked[by[i]];
        r.rank = i > 0 && points[by[i]] == points[by[i - 1]] ? sorted.last().rank : i + 1;
        sorted.append(r);
    }
    return sorted;
}
