// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/players.h"

#include "quiz/history.h"
#include "quiz/rules.h"
#include "store/disk.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

class ControlPanel;
class Dialogs;
class HallView;
class History;
class QAction;
class QSettings;
class Quiz;

// The contest as the operator runs it beyond the questions: "Aturan Lomba…" (the rules),
// "Riwayat" (Ctrl+H, the history), "Klasemen" (F6, the standings in the hall) in the
// menu "Lomba", and "Simpan Hasil…" (Ctrl+S) in "Berkas"; at the end it saves the results.
class ContestMenu final : public QObject {
public:
    // Where and how the results are written.
    struct Files {
        // The user's documents folder, which may not exist; the results go into its Velundra/.
        QString documents;
        // The calls that write them; null: the system's own.
        store::Disk* disk = nullptr;
        // The time a save puts on the page; empty: the system's clock.
        History::WallClock clock;
    };
    // settings: where the rules are kept for the next contest.
    ContestMenu(Quiz& quiz, const History& history, ControlPanel& panel, HallView& hall,
                Dialogs& dialogs, Files files, std::function<QSettings*()> settings);

    // Saves the results at the end; what went wrong, or nothing.
    QString save_at_end();

    // The rules the settings keep, or the defaults where they keep none that can be used.
    static ContestRules saved_rules(QSettings& settings);
    static void save_rules(QSettings& settings, const ContestRules& rules);

private:
    void ask_rules();
    // "Atur Pemain…": every team's roster, from the dialog; a roster the quiz refuses is said.
    void ask_rosters();
    // A CSV of team and player columns, chosen and read.
    std::optional<players::TableRosters> import_rosters(QWidget* parent);
    void show_history();
    void ask_where_and_save();
    QDateTime now() const;

    Quiz& quiz_;
    const History& history_;
    ControlPanel& panel_;
    HallView& hall_;
    Dialogs& dialogs_;
    // The one folder of the results: "Simpan Hasil…" starts in it and the end saves into it.
    // Made when a save needs it.
    QString folder_;
    store::Disk& disk_;
    History::WallClock clock_;
    std::function<QSettings*()> settings_;
    QAction* standings_ = nullptr;
};
