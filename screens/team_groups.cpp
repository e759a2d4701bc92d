// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/team_groups.h"

#include "quiz/quiz.h"
#include "screens/buzzer_focus.h"
#include "screens/dialogs.h"
#include "screens/row_layout.h"
#include "screens/team_group.h"
#include "screens/widgets.h"

#include <QScrollBar>

#include <algorithm>

using namespace style;

// Clicks in a group run the methods below, which ask the quiz for the change; the quiz's signals
// then bring the result back to the groups. A group's place in the list is its team's number, so
// the order of the list must not change.
TeamGroups::TeamGroups(Quiz& quiz, Dialogs& dialogs, QWidget* parent)
    : QScrollArea(parent)
    , quiz_(quiz)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("team_scroll"));
    BuzzerFocus::keep_keys_from(this);
    setWidgetResizable(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* score_frame = new QWidget(this);
    score_frame->setObjectName(QStringLiteral("score_frame"));
    auto* row = new RowLayout(score_frame, 3, 5);
    for (int i = 0; i < quiz_.team_count(); ++i) {
        auto* group = new TeamGroup(quiz_.team(i), i, score_frame);
        // The index is captured by value, because the loop variable is gone by the time a click
        // arrives.
        connect(group, &TeamGroup::stakeClicked, this, [this, i] { set_wager_amount(i); });
        connect(group, &TeamGroup::judged, this,
                [this, i](bool is_correct) { process_answer(i, is_correct); });
        connect(group, &TeamGroup::editClicked, this, [this, i] { manual_edit(i); });
        connect(group, &TeamGroup::titleLinesChanged, this, &TeamGroups::level_titles);
        row->addWidget(group);
        team_frames_control_.append(group);
    }
    // The scroll area takes ownership of the frame, and through it of the groups.
    setWidget(score_frame);

    connect(&quiz, &Quiz::modeChanged, this, &TeamGroups::show_mode);
    connect(&quiz, &Quiz::scoreChanged, this,
            [this](int team, Score score) { team_frames_control_[team]->show_score(score); });
    connect(&quiz, &Quiz::stakeChanged, this,
            [this](int team) { team_frames_control_[team]->show_stake(quiz_.team(team)); });
    // Queued: the audience window lights its panel first, and this follows at once after.
    connect(&quiz, &Quiz::buzzedIn, this, &TeamGroups::show_buzz, Qt::QueuedConnection);
    connect(&quiz, &Quiz::latePressed, this, &TeamGroups::show_buzz, Qt::QueuedConnection);
    connect(&quiz, &Quiz::buzzerReset, this, &TeamGroups::show_buzz, Qt::QueuedConnection);
    // A quiz resumed at start may already be in the wager mode.
    show_mode(quiz_.wagering_mode());
    // No signal has arrived yet, so a team that has already buzzed in is marked by this call.
    show_buzz();
}

QSize TeamGroups::sizeHint() const
{
    // There is no widget until the constructor has called setWidget, hence the check.
    const QSize inner = widget() ? widget()->sizeHint() : QSize();
    return {inner.width(), inner.height() + bar_height()};
}

QSize TeamGroups::minimumSizeHint() const
{
    const QSize inner = widget() ? widget()->minimumSizeHint() : QSize();
    // A width of 0 lets the panel be narrower than its groups, as the horizontal bar reaches the
    // rest. With the vertical bar off, the height must be kept in full: an inner minimum of 900 by
    // 200 with a bar of 15 gives 0 by 215.
    return {0, inner.height() + bar_height()};
}

void TeamGroups::level_titles()
{
    // The largest need is found before any group is changed: needs of 1, 2 and 1 give all three
    // groups room for 2. A group whose room stays the same returns early.
    int lines = 1;
    for (const TeamGroup* group : std::as_const(team_frames_control_))
        lines = std::max(lines, group->title_lines_needed());
    for (TeamGroup* group : std::as_const(team_frames_control_))
        group->set_title_room(lines);
}

int TeamGroups::bar_height() const
{
    return horizontalScrollBar()->sizeHint().height();
}

void TeamGroups::show_mode(bool wagering)
{
    // The mode alone is not enough: ordinary mode looks different before the first switch than
    // after switching back.
    for (TeamGroup* group : std::as_const(team_frames_control_))
        group->show_mode(wagering, quiz_.mode_switched());
}

void TeamGroups::show_buzz()
{
    // The state is read afresh because the calls are queued: if a reset has followed a press, both
    // calls show the reset. A number that matches no group clears every mark.
    const int buzzed = quiz_.buzzed_team();
    for (int i = 0; i < team_frames_control_.size(); ++i)
        team_frames_control_[i]->show_buzzed(i == buzzed);
}

void TeamGroups::process_answer(int team, bool is_correct)
{
    if (!quiz_.has_team(team)) return;
    // The score is not touched here; its label changes when the quiz emits scoreChanged.
    if (!quiz_.process_answer(team, is_correct))
        dialogs_.warn(window(), text(TITLE_WARNING), text(TEXT_NO_STAKE));
}

void TeamGroups::manual_edit(int team)
{
    // This check must come before the prompt, which reads the team's name.
    if (!quiz_.has_team(team)) return;
    const auto entered = dialogs_.ask_integer(window(), text(TITLE_EDIT),
                                              text(PROMPT_EDIT).arg(quiz_.team(team).name),
                                              std::nullopt, -SCORE_LIMIT, SCORE_LIMIT);
    // The test is on the optional, not the number, so an entered 0 counts and only a missing
    // answer leaves the score alone.
    if (entered) quiz_.set_score(team, *entered);
}

void TeamGroups::set_wager_amount(int team)
{
    if (!quiz_.has_team(team)) return;
    const auto entered = dialogs_.ask_integer(window(), text(TITLE_STAKE),
                                              text(PROMPT_STAKE).arg(quiz_.team(team).name),
                                              std::nullopt, -SCORE_LIMIT, SCORE_LIMIT);
    if (entered) quiz_.set_wager(team, *entered);
}

void TeamGroups::show_phones(int team, int phones)
{
    // The range is checked against the list that is indexed; a number outside it is ignored.
    if (team >= 0 && team < team_frames_control_.size())
        team_frames_control_[team]->show_phones(phones);
}
