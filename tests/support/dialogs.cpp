// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/dialogs.h"

#include <QImage>

// Plays the user at the program's dialogs: a question is recorded in asked, then while_open runs,
// then the next scripted answer is taken from the queue. The record comes first, so while_open can
// already see it. The queue is read last, so while_open may still add the answer to the very
// dialog it runs in. An answer is used up even when its type does not fit the question; it then
// counts as a cancel, as an empty queue does.
std::optional<std::int64_t> ScriptedDialogs::ask_integer(QWidget*, const QString& title,
                                                         const QString& prompt,
                                                         std::optional<std::int64_t> initial,
                                                         std::optional<std::int64_t> minimum,
                                                         std::optional<std::int64_t> maximum)
{
    asked.append({QStringLiteral("integer"), title, prompt, initial, minimum, maximum});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* v = std::get_if<std::int64_t>(&a)) return *v;
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::ask_text(QWidget*, const QString& title,
                                                 const QString& prompt)
{
    asked.append({QStringLiteral("text"), title, prompt, {}, {}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* t = std::get_if<QString>(&a)) return *t;
    return std::nullopt;
}

// Takes nothing from the queue, so a script needs no entry for a warning, and one that comes
// unexpectedly does not shift the answers of later dialogs.
void ScriptedDialogs::warn(QWidget*, const QString& title, const QString& text)
{
    asked.append({QStringLiteral("warn"), title, text, {}, {}, {}});
    if (while_open) while_open();
}

void ScriptedDialogs::show_picture(QWidget*, const QString& title, const QImage& image)
{
    asked.append({QStringLiteral("picture"),
                  title,
                  QStringLiteral("%1x%2").arg(image.width()).arg(image.height()),
                  {},
                  {},
                  {}});
    if (while_open) while_open();
}

// The scripted integer is returned without a check against buttons: with two buttons, a scripted 5
// comes back as 5. Without an integer the result is escape_button, since this dialog has no empty
// answer to give.
int ScriptedDialogs::ask_choice(QWidget*, const QString& title, const QString& text,
                                const QString& detail, const QStringList& buttons,
                                int default_button, int escape_button)
{
    asked.append({QStringLiteral("choice"), title, text, default_button, {}, {}, buttons, detail});
    if (while_open) while_open();
    if (answers.isEmpty()) return escape_button;
    const Answer a = answers.dequeue();
    if (const auto* v = std::get_if<std::int64_t>(&a)) return static_cast<int>(*v);
    return escape_button;
}

std::optional<QString> ScriptedDialogs::choose_file(QWidget*, const QString& title,
                                                    const QString& directory, const QString& filter)
{
    asked.append({QStringLiteral("file"), title, directory, {}, {}, {}, {filter}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* t = std::get_if<QString>(&a)) return *t;
    return std::nullopt;
}

std::optional<QString> ScriptedDialogs::choose_save_file(QWidget*, const QString& title,
                                                         const QString& suggested,
                                                         const QString& filter)
{
    asked.append({QStringLiteral("save"), title, suggested, {}, {}, {}, {filter}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* t = std::get_if<QString>(&a)) return *t;
    return std::nullopt;
}

std::optional<ContestRules> ScriptedDialogs::ask_rules(QWidget*, const ContestRules& current)
{
    // The title recorded is the name of the rules passed in, and the prompt stays empty.
    asked.append({QStringLiteral("rules"), current.name, {}, {}, {}, {}, {}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* r = std::get_if<ContestRules>(&a)) return *r;
    return std::nullopt;
}

// The import function is not used: the rosters come ready made from the script, and only the team
// count is read from the quiz.
std::optional<PlayersDialog::Rosters> ScriptedDialogs::ask_rosters(QWidget*, const Quiz& quiz,
                                                                  PlayersDialog::Import)
{
    asked.append({QStringLiteral("rosters"), {}, QString::number(quiz.team_count()), {}, {}, {}, {}, {}});
    if (while_open) while_open();
    if (answers.isEmpty()) return std::nullopt;
    const Answer a = answers.dequeue();
    if (const auto* r = std::get_if<PlayersDialog::Rosters>(&a)) return *r;
    return std::nullopt;
}

// The count must be queued before the names, as the dialogs come in that order: "A" and "B" queue
// 2, "A", "B". An empty list queues just a 0.
void ScriptedDialogs::answer_teams(const QStringList& names)
{
    answer_integer(names.size());
    for (const QString& name : names)
        answer_text(name);
}

// Returns copies in the order shown, so a list taken earlier does not grow with later warnings.
QList<ScriptedDialogs::Asked> ScriptedDialogs::warnings() const
{
    QList<Asked> found;
    for (const Asked& a : asked)
        if (a.kind == QLatin1String("warn")) found.append(a);
    return found;
}
