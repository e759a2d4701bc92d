// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/recovery_prompts.h"

#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/panel_text.h"
#include "screens/style.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace style;

// Tells the operator about the recovery file: why it cannot be kept, whether to go on with a quiz
// left over from before, and later each change in whether it is being written. The two functions
// open their dialogs without a parent, so they need no control panel. RecoveryStatus belongs to
// the panel and follows the recovery file's signal from its construction on.
void report_recovery_unkept(const RecoveryFile& recovery, Dialogs& dialogs)
{
    switch (recovery.held()) {
    case RecoveryFile::Held::Here:
        return;
    case RecoveryFile::Held::ByAnother:
        dialogs.warn(nullptr, text(TITLE_RESUME), text(TEXT_RECOVERY_HELD));
        return;
    case RecoveryFile::Held::NoDirectory:
        dialogs.warn(nullptr, text(TITLE_RESUME),
                     text(TEXT_RECOVERY_NO_FOLDER)
                         .arg(QDir::toNativeSeparators(QFileInfo(recovery.path()).path())));
        return;
    case RecoveryFile::Held::NoLock:
        dialogs.warn(
            nullptr, text(TITLE_RESUME),
            text(TEXT_RECOVERY_NO_LOCK).arg(QDir::toNativeSeparators(recovery.lock_path())));
        return;
    }
}

namespace {

// "Alfa 300 · Beta 150 · Gamma 0 — disimpan 14:32", the question file it ran on, and its rules
// where they differ from the defaults.
QString resume_summary(const recovery::Record& record)
{
    QStringList teams;
    // The score is looked up with value(), so a record with fewer standings than names shows a
    // default score instead of reading past the end.
    for (qsizetype i = 0; i < record.quiz.names.size(); ++i)
        teams << text(TEXT_RESUME_TEAM)
                     .arg(record.quiz.names[i])
                     .arg(record.quiz.standings.teams.value(i).score);
    // Turned into local time before the date is compared. A quiz saved at 23:50 and resumed at
    // 00:10 is no longer from today and gets the longer format.
    const QDateTime saved = record.saved.toLocalTime();
    const bool today = saved.date() == QDate::currentDate();
    QString summary =
        text(TEXT_RESUME_SAVED)
            .arg(teams.join(text(TEXT_RESUME_TEAMS_SEPARATOR)),
                 saved.toString(text(today ? FORMAT_RESUME_TIME_TODAY : FORMAT_RESUME_TIME)));
    if (!record.question_file.isEmpty())
        summary += QLatin1Char('\n') +
                   text(TEXT_RESUME_QUESTION_FILE).arg(QFileInfo(record.question_file).fileName());
    if (const QString rules = panel_text::rules_line(record.quiz.rules); !rules.isEmpty())
        summary += QLatin1Char('\n') + rules;
    return summary;
}

} // namespace

std::optional<recovery::Record> ask_to_resume(RecoveryFile& recovery, Dialogs& dialogs)
{
    // A problem and a record are looked at separately: the warning comes first, and the question
    // follows only if there is a record.
    RecoveryFile::LeftOver left = recovery.take_left_over();
    if (!left.problem.isEmpty()) {
        const QString where = QDir::toNativeSeparators(recovery.path());
        dialogs.warn(
            nullptr, text(TITLE_RESUME),
            left.set_aside_to.isEmpty()
                ? text(TEXT_RECOVERY_NOT_MOVED).arg(where, left.problem)
                : text(TEXT_RECOVERY_SET_ASIDE)
                      .arg(where, left.problem, QDir::toNativeSeparators(left.set_aside_to)));
    }
    if (!left.record) return std::nullopt;
    // Going on is the default and what closing the question does: nothing is lost by a slip.
    const int chosen = dialogs.ask_choice(nullptr, text(TITLE_RESUME), text(TEXT_RESUME),
                                          resume_summary(*left.record),
                                          {text(TEXT_RESUME_YES), text(TEXT_RESUME_NO)}, 0, 0);
    // The record is moved out to the caller, as left is not used again.
    if (chosen == 0) return std::move(left.record);
    // Reached only when the operator chose not to resume; without a record the function has
    // returned before this.
    recovery.start_afresh();
    return std::nullopt;
}

RecoveryStatus::RecoveryStatus(RecoveryFile& recovery, ControlPanel& panel, Dialogs& dialogs)
    : QObject(&panel)
    , panel_(panel)
    , dialogs_(dialogs)
{
    // The signal reports changes only, so a file that is already not kept is looked up directly
    // below. That shows the status line without a dialog.
    connect(&recovery, &RecoveryFile::keptChanged, this, &RecoveryStatus::kept_changed);
    if (!recovery.kept())
        panel.show_status(ControlPanel::Status::Recovery, text(TEXT_RECOVERY_NOT_KEPT));
}

void RecoveryStatus::kept_changed(bool kept, const QString& problem)
{
    // Empty texts clear both the status line and the strip once the file is kept again, which
    // needs no dialog.
    panel_.show_status(ControlPanel::Status::Recovery,
                       kept ? QString() : text(TEXT_RECOVERY_NOT_KEPT));
    // The strip adds the reason when there is one and falls back to the plain text when there is
    // none.
    panel_.show_warning(ControlPanel::Warning::Recovery,
                        kept                ? QString()
                        : problem.isEmpty() ? text(TEXT_WARNING_RECOVERY)
                                            : text(TEXT_WARNING_RECOVERY_WHY).arg(problem));
    if (kept) return;
    dialogs_.warn(&panel_, text(TITLE_RESUME), text(TEXT_RECOVERY_WRITE_FAILED).arg(problem));
    panel_.give_keys_back();
}
