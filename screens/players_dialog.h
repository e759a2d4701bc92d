// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/players.h"
#include "quiz/quiz.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;

// "Atur Pemain": each team's players, in order, beside the team's colour. A name is added, taken
// out, moved up or down, edited in place, pasted (one name a line) or imported from a table of
// team and player columns; "OK" checks every roster as the quiz will and says in the dialog what
// is wrong, else gives them all back.
class PlayersDialog final : public QDialog {
    Q_OBJECT

public:
    using Rosters = QList<QList<Quiz::RosterEntry>>;
    // import_table: asks for a table of rosters (a CSV), one per team; nullopt when cancelled.
    using Import = std::function<std::optional<players::TableRosters>(QWidget*)>;

    PlayersDialog(const Quiz& quiz, Import import_table, QWidget* parent);

    Rosters rosters() const;
    // A name a line, added at the end of the team's roster; blank lines are left out.
    void paste(int team, const QString& text);
    // Every team the table names takes its roster from it; the problems are shown.
    void take(const players::TableRosters& table);
    // What the dialog says is wrong, or empty.
    QString problem() const;

    void accept() override;

private:
    QListWidget* list(int team) const { return lists_.at(team); }
    void add_name(int team, int id, const QString& name);

    QStringList team_names_;
    QList<QListWidget*> lists_;
    QLabel* problem_ = nullptr;
    Import import_;
};
