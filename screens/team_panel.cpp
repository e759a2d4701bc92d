// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/team_panel.h"

#include "screens/fit_label.h"
#include "screens/server_fill.h"
#include "screens/widgets.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The font at the size, to a quarter point, whose digits stand this many pixels tall.
QFont with_digits_of(QFont font, int pixels)
{
    constexpr double probe = 100;
    font.setPointSizeF(probe);
    const int tall = QFontMetrics(font).tightBoundingRect(QStringLiteral("0123456789")).height();
    const double size = std::ceil(4 * probe * pixels / std::max(1, tall)) / 4;
    font.setPointSizeF(std::max(size, FitLabel::SMALLEST_POINT_SIZE));
    return font;
}

QHBoxLayout* row_of(QVBoxLayout* layout, QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(widget, 0, Qt::AlignHCenter);
    layout->addLayout(row);
    return row;
}

} // namespace

TeamPanel::TeamPanel(const HallView::Team& team, int index, QWidget* parent)
    : QFrame(parent)
    , shown_(team)
{
    setObjectName(QStringLiteral("team_panel_%1").arg(index + 1));
    // A 5-pixel ridge: two raised lines with a middle line between them.
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Raised);
    setLineWidth(2);
    setMidLineWidth(1);
    set_background(this, team.colour);

    face_ = new QWidget(this);
    face_->setObjectName(QStringLiteral("display_frame_%1").arg(index + 1));
    set_background(face_, team.face());
    prepare_server_fill(face_);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(face_);

    name_ = new FitLabel(team.name, make_font(style::FONT_NAME), face_);
    name_->setObjectName(QStringLiteral("name"));
    score_ = new FitLabel(team.score, make_font(style::FONT_DISPLAY_SCORE), face_);
    score_->setObjectName(QStringLiteral("display_labels_score"));
    stake_ = new FitLabel(QString(), make_font(style::FONT_DISPLAY_WAGER), face_);
    stake_->setObjectName(QStringLiteral("display_labels_wager"));
    set_text_color(stake_, style::COLOR_WAGER_TEXT);
    // A team's answer is up to 200 characters: one line, smaller, then ending in "…" (a panel is
    // too narrow to break it between words); it never widens the panel. The mark beside it
    // keeps its size.
    round_ = new QWidget(face_);
    round_->setObjectName(QStringLiteral("round"));
    round_->setAutoFillBackground(true);
    answer_ = new FitLabel(QString(), make_font(style::FONT_DISPLAY_WAGER), round_);
    answer_->setObjectName(QStringLiteral("display_answer"));
    answer_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    verdict_ = new FitLabel(QString(), make_font(style::FONT_DISPLAY_WAGER), round_);
    verdict_->setObjectName(QStringLiteral("display_verdict"));
    verdict_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    verdict_->set_whole_at_smallest(true);
    auto* round_row = new QHBoxLayout(round_);
    round_row->setContentsMargins(4, 0, 4, 0);
    round_row->setSpacing(4);
    round_row->addWidget(answer_, 1);
    round_row->addWidget(verdict_, 0);
    round_->hide();
    player_ = new FitLabel(QString(), make_font(style::FONT_PLAYER), face_);
    player_->setObjectName(QStringLiteral("display_player"));
    player_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    player_->setTextFormat(Qt::PlainText);
    set_text_color(player_, style::BLACK);

    // The labels take the face's colour from it; each fills its own background, so that a
    // recolouring paints every pixel once.
    for (FitLabel* label : {name_, player_, score_, stake_, answer_, verdict_}) {
        label->setAlignment(Qt::AlignCenter);
        label->setAutoFillBackground(true);
    }

    auto* layout = new QVBoxLayout(face_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    name_row_ = row_of(layout, name_);
    layout->addWidget(player_);
    layout->addWidget(score_, 1);
    layout->addWidget(round_);
    stake_row_ = row_of(layout, stake_);
    show_as_strip(0);
    show_stake(team.stake);
    show_round(team);
    show_player(team);
}

void TeamPanel::show_team(const HallView::Team& team)
{
    if (team.score != shown_.score) score_->show_text(team.score);
    if (team.stake != shown_.stake) show_stake(team.stake);
    if (team.player != shown_.player || team.player_line != shown_.player_line)
        show_player(team);
    if (team.in_round != shown_.in_round || team.entered != shown_.entered ||
        team.answer != shown_.answer || team.verdict != shown_.verdict)
        show_round(team);
    // A buzz and its reset are on the projector at once; a lock-out may wait for the next paint.
    const bool at_once = team.buzz != shown_.buzz;
    shown_ = team;
    show_face(team.face(), at_once);
}

void TeamPanel::show_stake(const QString& stake)
{
    stake_->show_text(stake);
    // The whole panel keeps the stake's line even while empty, so that it does not jump.
    stake_->setVisible(strip_digits_ <= 0 || !stake_->full_text().isEmpty());
}

void TeamPanel::show_player(const HallView::Team& team)
{
    // Its height is one line of its font whether or not it has a name, so that no panel grows
    // or moves at a buzz; the face's repaint at the buzz draws it.
    player_->setFixedHeight(QFontMetrics(player_->nominal_font()).height());
    player_->show_text(team.player);
    player_->setVisible(team.player_line);
}

void TeamPanel::show_round(const HallView::Team& team)
{
    const bool entered = team.answer.isEmpty();
    set_text_color(answer_, entered ? style::COLOR_HALL_ANSWERED : style::COLOR_HALL_TEAM_ANSWER);
    answer_->show_text(entered ? team.entered : team.answer);
    set_text_color(verdict_, team.right ? style::COLOR_HALL_RIGHT : style::COLOR_HALL_WRONG);
    verdict_->show_text(team.verdict);
    verdict_->setVisible(!team.verdict.isEmpty());
    round_->setVisible(team.in_round);
}

void TeamPanel::show_as_strip(int score_digits)
{
    if (score_digits == strip_digits_) return;
    strip_digits_ = score_digits;
    const bool strip = score_digits > 0;
    const QFont score = make_font(style::FONT_DISPLAY_SCORE);
    score_->set_nominal_font(strip ? with_digits_of(score, score_digits) : score);
    name_row_->setContentsMargins(0, strip ? 2 : 10, 0, strip ? 0 : 10);
    stake_row_->setContentsMargins(0, strip ? 0 : 10, 0, strip ? 2 : 10);
    stake_->setVisible(!strip || !stake_->full_text().isEmpty());
}

void TeamPanel::show_face(const QColor& colour, bool at_once)
{
    // The fill wipes the labels on the server as well, and Qt repaints a child within the
    // face's repaint only when the child is dirty itself, which a new palette makes it. With
    // the colour unchanged nothing would redraw them: the hall saw empty boxes after every
    // reset. Such a panel is already right on the projector and is left alone.
    if (colour == face_->palette().color(QPalette::Window)) return;
    if (!at_once) {
        set_background(face_, colour);
        face_->update();
        return;
    }
    // The colour is on the projector before Qt has painted a pixel; the repaint then draws the
    // texts on it, still before the event loop turns to anything else.
    fill_on_server(face_, colour);
    set_background(face_, colour);
    face_->repaint();
}
