// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/team_group.h"

#include "screens/fit_label.h"
#include "screens/widgets.h"

#include <algorithm>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

using namespace style;

namespace {

// A long name asks for at most this many average characters of the title's font.
constexpr int TITLE_CHARS = 40;

} // namespace

TeamGroup::TeamGroup(const Team& team, int index, QWidget* parent)
    : QGroupBox(literal_title(text(TITLE_TEAM).arg(team.name, team.shortcut)), parent)
    , name_(team.name)
    , key_(team.shortcut)
{
    setObjectName(QStringLiteral("team_frame_control_%1").arg(index + 1));
    setFont(make_font(FONT_GROUP_TITLE));
    // Its background is the window's until the first mode switch, the mode's colour after.
    setAutoFillBackground(true);
    auto* inner = new QVBoxLayout(this);
    inner->setSpacing(0);

    // A score too wide for its group is shown smaller, down to the size of the title, and
    // always whole: the group is never narrower than that.
    score_ = new FitLabel(QString::number(team.score), make_font(FONT_TEAM_SCORE), this);
    score_->setObjectName(QStringLiteral("score_label_control"));
    score_->set_smallest_point_size(FONT_GROUP_TITLE.point_size);
    score_->set_whole_at_smallest(true);
    score_->setAlignment(Qt::AlignCenter);
    add_with_margins(inner, score_, {0, 5, 0, 5}, Qt::AlignHCenter);

    stake_ = make_button(text(TEXT_STAKE_UNTOUCHED), make_font(FONT_STAKE_BUTTON), this);
    stake_->setObjectName(QStringLiteral("btn_wager"));
    stake_->setEnabled(false);
    add_with_margins(inner, stake_, {2, 2, 2, 2});

    right_ = make_button(text(TEXT_RIGHT), make_font(FONT_JUDGE_BUTTON), this);
    add_with_margins(inner, right_, {2, 1, 2, 1});
    wrong_ = make_button(text(TEXT_WRONG), make_font(FONT_JUDGE_BUTTON), this);
    add_with_margins(inner, wrong_, {2, 1, 2, 1});
    edit_ = make_button(text(TEXT_EDIT), make_font(FONT_EDIT_BUTTON), this);
    add_with_margins(inner, edit_, {2, 2, 2, 2});
    inner->addStretch(1);

    connect(stake_, &QPushButton::clicked, this, &TeamGroup::stakeClicked);
    connect(right_, &QPushButton::clicked, this, [this] { emit judged(true); });
    connect(wrong_, &QPushButton::clicked, this, [this] { emit judged(false); });
    connect(edit_, &QPushButton::clicked, this, &TeamGroup::editClicked);

    show_mode(false, false);
    show_stake(team);
}

int TeamGroup::title_room(int title_width) const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QFontMetrics metrics(font());
    const int base = title_width + metrics.horizontalAdvance(QLatin1Char(' '));
    return style()
               ->sizeFromContents(QStyle::CT_GroupBox, &option, QSize(base, metrics.height()), this)
               .width() -
           title_width;
}

// Its score and buttons, and the key at least ("… (Key: 1)").
QSize TeamGroup::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const QString least = text(TITLE_TEAM).arg(QString(QChar(0x2026)), key_);
    const int title = metrics.horizontalAdvance(least);
    return QWidget::minimumSizeHint().expandedTo(QSize(title + title_room(title), 0));
}

QSize TeamGroup::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int whole = metrics.horizontalAdvance(text(TITLE_TEAM).arg(name_, key_));
    const int title = std::min(whole, metrics.averageCharWidth() * TITLE_CHARS);
    return QWidget::sizeHint()
        .expandedTo(minimumSizeHint())
        .expandedTo(QSize(title + title_room(title), 0));
}

void TeamGroup::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    show_title();
}

void TeamGroup::show_title()
{
    const QString whole = text(TITLE_TEAM).arg(name_, key_);
    const QFontMetrics metrics(font());
    const int room = width() - title_room(0);
    QString shown = whole;
    if (metrics.horizontalAdvance(whole) > room) {
        const int for_name =
            room - metrics.horizontalAdvance(text(TITLE_TEAM).arg(QString(), key_));
        shown = text(TITLE_TEAM).arg(metrics.elidedText(name_, Qt::ElideRight, for_name), key_);
    }
    // Qt measures a text holding emoji narrower than it draws it, and the style clips a group's
    // title to that measure: trailing blanks make up the difference, so that the key shows.
    QString padded = shown;
    const int drawn = metrics.horizontalAdvance(shown);
    for (int i = 0; i < 64 && metrics.boundingRect(padded).width() < drawn; ++i)
        padded += QLatin1Char(' ');
    const QString title = literal_title(padded);
    if (this->title() != title) setTitle(title);
    QStringList tip;
    if (shown != whole) tip << whole;
    if (phones_ >= 0) tip << text(TEXT_TEAM_PHONES).arg(phones_);
    const QString joined = tip.join(QLatin1Char('\n'));
    if (toolTip() != joined) setToolTip(joined);
}

void TeamGroup::show_phones(int phones)
{
    phones_ = phones;
    show_title();
}

void TeamGroup::show_score(Score score)
{
    score_->show_text(QString::number(score));
}

void TeamGroup::show_stake(const Team& team)
{
    switch (team.stake_status) {
    case StakeStatus::Untouched:
        set_caption(stake_, text(TEXT_STAKE_UNTOUCHED));
        set_background(stake_, COLOR_STAKE_IDLE);
        break;
    case StakeStatus::Set:
        set_caption(stake_, text(TEXT_STAKE_SET).arg(team.wager));
        set_background(stake_, COLOR_STAKE_SET);
        break;
    case StakeStatus::Used:
        set_caption(stake_, text(TEXT_STAKE_EMPTY));
        set_background(stake_, COLOR_STAKE_IDLE);
        break;
    case StakeStatus::Cleared:
        // A mode switch gives the button the group's colour.
        set_caption(stake_, text(TEXT_STAKE_EMPTY));
        inherit_colors(stake_);
        break;
    }
    readable_when_disabled(stake_);
}

void TeamGroup::show_mode(bool wagering, bool switched)
{
    stake_->setEnabled(wagering);
    readable_when_disabled(stake_);
    if (!switched) {
        inherit_colors(this);
        set_background(right_, LIGHT_GREEN);
        set_background(wrong_, LIGHT_RED);
        return;
    }
    set_background(this, mode_look(wagering).groups);
    inherit_colors(right_);
    inherit_colors(wrong_);
}

// Only the title is repainted: the buttons below it cost far more to draw.
void TeamGroup::show_buzzed(bool buzzed)
{
    if (buzzed == buzzed_) return;
    buzzed_ = buzzed;
    update(marked_area());
}

QRect TeamGroup::marked_area() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect title =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    return title.adjusted(-3, 0, 3, 0);
}

// The yellow goes under the title only, so the group's own colours (the mode's, the stake
// button's) stay as they are.
void TeamGroup::paintEvent(QPaintEvent* event)
{
    if (buzzed_) QPainter(this).fillRect(marked_area(), COLOR_ACTIVE);
    QGroupBox::paintEvent(event);
}
