#include "screens/team_group.h"

#include "screens/widgets.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QVBoxLayout>

using namespace style;

TeamGroup::TeamGroup(const Team& team, int index, QWidget* parent)
    : QGroupBox(literal_title(text(TITLE_TEAM).arg(team.name, team.shortcut)), parent)
{
    setObjectName(QStringLiteral("team_frame_control_%1").arg(index + 1));
    setFont(make_font(FONT_GROUP_TITLE));
    // Its background is the window's until the first mode switch, the mode's colour after.
    setAutoFillBackground(true);
    auto* inner = new QVBoxLayout(this);
    inner->setSpacing(0);

    score_ = make_label(QString::number(team.score), make_font(FONT_TEAM_SCORE), this);
    score_->setObjectName(QStringLiteral("score_label_control"));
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

void TeamGroup::show_score(Score score)
{
    score_->setText(QString::number(score));
}

void TeamGroup::show_stake(const Team& team)
{
    switch (team.stake) {
    case StakeStatus::Untouched:
        stake_->setText(text(TEXT_STAKE_UNTOUCHED));
        set_background(stake_, COLOR_STAKE_IDLE);
        break;
    case StakeStatus::Set:
        stake_->setText(text(TEXT_STAKE_SET).arg(team.wager));
        set_background(stake_, COLOR_STAKE_SET);
        break;
    case StakeStatus::Used:
        stake_->setText(text(TEXT_STAKE_EMPTY));
        set_background(stake_, COLOR_STAKE_IDLE);
        break;
    case StakeStatus::Cleared:
        // A mode switch gives the button the group's colour.
        stake_->setText(text(TEXT_STAKE_EMPTY));
        inherit_colors(stake_);
        break;
    }
}

void TeamGroup::show_mode(bool wagering, bool switched)
{
    stake_->setEnabled(wagering);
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
