// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/rules.h"

#include <QObject>
#include <QString>

#include <functional>

class AudienceWindow;
class ControlPanel;
class Dialogs;
class History;
class QAction;
class QSettings;
class Quiz;

// The contest as the operator runs it beyond the questions: "Aturan Lomba…" (the rules),
// "Riwayat" (Ctrl+H, the history), "Klasemen" (F6, the standings on the audience window) in the
// menu "Lomba", and "Simpan Hasil…" (Ctrl+S) in "Berkas"; at the end it saves the results.
class ContestMenu final : public QObject {
public:
    // documents: the folder the results are offered in, and whose Velundra/ the end saves into.
    // settings: where the rules are kept for the next contest.
    ContestMenu(Quiz& quiz, const History& history, ControlPanel& panel, AudienceWindow& audience,
                Dialogs& dialogs, QString documents, std::function<QSettings*()> settings);

    // The folder the results go into when the quiz ends.
    QString end_folder() const;
    // Saves the results at the end; what went wrong, or nothing.
    QString save_at_end();

    // The rules the settings keep, or the defaults where they keep none that can be used.
    static ContestRules saved_rules(QSettings& settings);
    static void save_rules(QSettings& settings, const ContestRules& rules);

private:
    void ask_rules();
    void show_history();
    void ask_where_and_save();

    Quiz& quiz_;
    const History& history_;
    ControlPanel& panel_;
    AudienceWindow& audience_;
    Dialogs& dialogs_;
    QString documents_;
    std::function<QSettings*()> settings_;
    QAction* standings_ = nullptr;
};
