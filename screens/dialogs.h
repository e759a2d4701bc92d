// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/rules.h"
#include "screens/players_dialog.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class QImage;
class QWidget;

// Every modal question the program asks goes through this seam, so that tests can answer from a
// script while the program uses real Qt dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A whole number; nullopt when cancelled. Anything else is refused and asked again.
    virtual std::optional<std::int64_t> ask_integer(QWidget* parent, const QString& title,
                                                    const QString& prompt,
                                                    std::optional<std::int64_t> initial,
                                                    std::optional<std::int64_t> minimum,
                                                    std::optional<std::int64_t> maximum) = 0;
    // A line of text; nullopt when cancelled.
    virtual std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                            const QString& prompt) = 0;
    virtual void warn(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question answered by one of the buttons, given from left to right; returns the index of
    // the one chosen. Closing the dialog (Escape, the window's close button) chooses
    // escape_button.
    virtual int ask_choice(QWidget* parent, const QString& title, const QString& text,
                           const QString& detail, const QStringList& buttons, int default_button,
                           int escape_button) = 0;
    // A file to open, starting in directory and showing the files that filter names
    // ("Berkas JSON (*.json)"); nullopt when cancelled.
    virtual std::optional<QString> choose_file(QWidget* parent, const QString& title,
                                               const QString& directory, const QString& filter) = 0;
    // A file to write, starting at suggested (a folder and a name); nullopt when cancelled.
    virtual std::optional<QString> choose_save_file(QWidget* parent, const QString& title,
                                                    const QString& suggested,
                                                    const QString& filter);
    // The contest's rules, starting from current; nullopt when cancelled.
    virtual std::optional<ContestRules> ask_rules(QWidget* parent, const ContestRules& current);
    // "Atur Pemain": every team's roster as the operator leaves it; nullopt when cancelled.
    virtual std::optional<PlayersDialog::Rosters>
    ask_rosters(QWidget* parent, const Quiz& quiz, PlayersDialog::Import import_table);
    // A picture, as large as the screen allows, until closed. Qt's own dialog unless replaced.
    virtual void show_picture(QWidget* parent, const QString& title, const QImage& image);
};

class QtDialogs final : public Dialogs {
public:
    std::optional<std::int64_t> ask_integer(QWidget* parent, const QString& title,
                                            const QString& prompt,
                                            std::optional<std::int64_t> initial,
                                            std::optional<std::int64_t> minimum,
                                            std::optional<std::int64_t> maximum) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                    const QString& prompt) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    int ask_choice(QWidget* parent, const QString& title, const QString& text,
                   const QString& detail, const QStringList& buttons, int default_button,
                   int escape_button) override;
    std::optional<QString> choose_file(QWidget* parent, const QString& title,
                                       const QString& directory, const QString& filter) override;
    std::optional<QString> choose_save_file(QWidget* parent, const QString& title,
                                            const QString& suggested,
                                            const QString& filter) override;
    std::optional<ContestRules> ask_rules(QWidget* parent, const ContestRules& current) override;
    std::optional<PlayersDialog::Rosters>
    ask_rosters(QWidget* parent, const Quiz& quiz, PlayersDialog::Import import_table) override;
};
