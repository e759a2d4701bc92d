// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/panel_text.h"

#include "screens/style.h"

#include <QStringList>

using namespace style;

namespace panel_text {

namespace {

// Stands in for the ASCII '-' that QString::number() writes; number() swaps it in, and
// signed_number() gets it through number().
constexpr QChar MINUS(0x2212);

// The points part, then what a wrong answer does, then the buzzers: the order of the rules
// dialog.
QStringList rule_parts(const ContestRules& rules)
{
    // Default-constructed rules are the yardstick: a rule that equals its default adds no part, so
    // rules_line() has nothing to join when the contest plays by them all.
    const ContestRules defaults;
    QStringList parts;
    // Either value differing lists both, so the pair reads whole. points_wrong is held as the
    // amount taken off, so it is negated here: 5 is shown as "−5".
    if (rules.points_right != defaults.points_right || rules.points_wrong != defaults.points_wrong)
        parts << text(TEXT_RULES_POINTS)
                     .arg(QString::number(rules.points_right), number(-rules.points_wrong));
    // The enum's value is the index, so REBOUND_CHOICES needs an entry for each value, in the
    // enum's order.
    if (rules.rebound != defaults.rebound)
        parts << text(REBOUND_CHOICES[static_cast<std::size_t>(rules.rebound)]);
    if (rules.buzz_only_while_running) {
        parts << text(TEXT_RULES_BUZZ_ONLY_RUNNING);
        if (rules.false_start_seconds != defaults.false_start_seconds)
            parts << (rules.false_start_seconds > 0
                          ? text(TEXT_RULES_FALSE_START).arg(rules.false_start_seconds)
                          : text(TEXT_RULES_NO_FALSE_START));
    }
    if (rules.countdown_seconds != defaults.countdown_seconds)
        parts << text(TEXT_RULES_COUNTDOWN).arg(rules.countdown_seconds);
    if (rules.answer_seconds != defaults.answer_seconds)
        parts << text(TEXT_RULES_ANSWER_TIME).arg(rules.answer_seconds);
    if (rules.written_wrong_deducted) parts << text(TEXT_RULES_WRITTEN_WRONG_DEDUCTED);
    return parts;
}

} // namespace

QString number(Score value)
{
    // QString::number() puts the sign first, so only the first character changes: -50 becomes
    // "−50". The value itself is never negated, so even the lowest one cannot overflow.
    QString shown = QString::number(value);
    if (value < 0) shown[0] = MINUS;
    return shown;
}

QString signed_number(Score value)
{
    return value >= 0 ? QLatin1Char('+') + QString::number(value) : number(value);
}

QString last_change(const Change& change, Step step, const QString& team_name)
{
    if (change.kind == Change::Kind::Mode || change.kind == Change::Kind::Round ||
        change.kind == Change::Kind::Stakes) {
        // These kinds name no team and show no score, so they return before the score arithmetic
        // below.
        const QString mode = text(change.kind == Change::Kind::Mode    ? TEXT_STEP_MODE
                                  : change.kind == Change::Kind::Round ? TEXT_STEP_ROUND
                                                                       : TEXT_STEP_STAKES);
        return text(step == Step::Made     ? TEXT_LAST
                    : step == Step::Undone ? TEXT_LAST_UNDONE
                                           : TEXT_LAST_REDONE)
            .arg(mode);
    }
    // One arg() for all, so that a '%' in a name stays as typed.
    if (change.kind == Change::Kind::Stake) {
        // The name is already in this text when it becomes the argument of the outer sentence, and
        // arg() does not scan again what it inserts.
        const QString stake = text(TEXT_STEP_STAKE).arg(team_name, number(change.value));
        return text(step == Step::Made     ? TEXT_LAST
                    : step == Step::Undone ? TEXT_LAST_UNDONE
                                           : TEXT_LAST_REDONE)
            .arg(stake);
    }
    // The change keeps the score after it and the step, so the score before is their difference:
    // value -50 with delta -50 gives 0.
    const Score before = change.value - change.delta;
    // A fresh edit tells the score it replaced; undone or redone, it names only the team.
    QString what;
    if (change.kind == Change::Kind::Edit)
        what = step == Step::Made ? text(TEXT_DID_EDIT).arg(team_name, number(before))
                                  : text(TEXT_DID_EDIT_AGAIN).arg(team_name);
    else {
        // Any verdict but Wrong reads as right.
        const bool right = change.verdict != Change::Verdict::Wrong;
        const char* judged = change.staked ? (right ? TEXT_DID_WAGER_WON : TEXT_DID_WAGER_LOST)
                                           : (right ? TEXT_DID_RIGHT : TEXT_DID_WRONG);
        what = text(judged).arg(team_name, signed_number(change.delta));
    }
    // Undo leaves the score from before the change, while making and redoing both leave its value:
    // for 0 to -50, undone shows 0 and the others "−50".
    const Score left = step == Step::Undone ? before : change.value;
    return text(step == Step::Made     ? TEXT_LAST_SCORE
                : step == Step::Undone ? TEXT_LAST_UNDONE_SCORE
                                       : TEXT_LAST_REDONE_SCORE)
        .arg(what, number(left));
}

QString rules_line(const ContestRules& rules)
{
    const QStringList parts = rule_parts(rules);
    return parts.isEmpty() ? QString()
                           : text(TEXT_RULES_LINE).arg(parts.join(text(TEXT_RULES_SEPARATOR)));
}

} // namespace panel_text
