// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/rules.h"
#include "screens/dialogs.h"

#include <QList>
#include <QMetaType>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <variant>

// Answers every dialog from a script and remembers what was asked.
class ScriptedDialogs final : public Dialogs {
public:
    struct Cancel {};
    using Answer = std::variant<Cancel, std::int64_t, QString, ContestRules, PlayersDialog::Rosters>;

    struct Asked {
        QString kind; // "integer", "text", "warn", "choice", "file", "picture", "save", "rules", "rosters"
        QString title;
        QString prompt;
        std::optional<std::int64_t> initial; // of a choice, the button Enter chooses
        std::optional<std::int64_t> minimum;
        std::optional<std::int64_t> maximum;
        QStringList buttons; // of a choice; a file's filter
        QString detail;      // of a choice
    };

    void answer(Answer a) { answers.enqueue(std::move(a)); }
    void answer_integer(std::int64_t v) { answer(v); }
    void answer_text(const QString& t) { answer(t); }
    void cancel() { answer(Cancel{}); }
    // The team dialogs of a new start: the count, then each name.
    void answer_teams(const QStringList& names);

    std::optional<std::int64_t> ask_integer(QWidget* parent, const QString& title,
                                            const QString& prompt,
                                            std::optional<std::int64_t> initial,
                                            std::optional<std::int64_t> minimum,
                                            std::optional<std::int64_t> maximum) override;
    std::optional<QString> ask_text(QWidget* parent, const QString& title,
                                    const QString& prompt) override;
    void warn(QWidget* parent, const QString& title, const QString& text) override;
    // Answered by an integer (the button's index); anything else closes the dialog.
    int ask_choice(QWidget* parent, const QString& title, const QString& text,
                   const QString& detail, const QStringList& buttons, int default_button,
                   int escape_button) override;
    // Answered by a text (the path); anything else cancels. The prompt recorded is the
    // directory it starts in.
    std::optional<QString> choose_file(QWidget* parent, const QString& title,
                                       const QString& directory, const QString& filter) override;
    // Answered by a text (the path); anything else cancels. The prompt recorded is the path
    // suggested.
    std::optional<QString> choose_save_file(QWidget* parent, const QString& title,
                                            const QString& suggested,
                                            const QString& filter) override;
    // Answered by rules; anything else cancels.
    std::optional<ContestRules> ask_rules(QWidget* parent, const ContestRules& current) override;
    // Answered by rosters; anything else cancels. The prompt recorded is the team count.
    std::optional<PlayersDialog::Rosters>
    ask_rosters(QWidget* parent, const Quiz& quiz, PlayersDialog::Import import_table) override;
    // Recorded with the picture's size as its prompt ("320x240"), and closed at once.
    void show_picture(QWidget* parent, const QString& title, const QImage& image) override;

    // The warnings shown so far.
    QList<Asked> warnings() const;

    QQueue<Answer> answers;
    QList<Asked> asked;
    // Runs while a dialog "is open", as the event loop would (countdown ticks, for example).
    std::function<void()> while_open;
};
Q_DECLARE_METATYPE(ScriptedDialogs::Answer)
