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
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

using namespace style;

namespace {

// A long name asks for at most this many average characters of the title's font.
constexpr int TITLE_CHARS = 40;

// The longest start of the name that fits the width: up to a blank between words when one fits,
// else up to a character (a long single word breaks inside).
qsizetype first_line_end(const QString& name, const QFontMetrics& metrics, int width)
{
    qsizetype best = -1;
    for (qsizetype at = name.indexOf(QLatin1Char(' ')); at > 0;
         at = name.indexOf(QLatin1Char(' '), at + 1)) {
        if (metrics.horizontalAdvance(name.left(at)) > width) break;
        best = at;
    }
    if (best > 0) return best;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, name);
    qsizetype fits = 0;
    for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
        if (metrics.horizontalAdvance(name.left(to)) > width) break;
        fits = to;
    }
    return fits;
}

} // namespace

// One line when the whole title fits; else two, broken between words: the name's start on the
// first, the rest with the key on the second. What the second cannot hold is cut from the start
// of its part of the name, that is from the middle of the name, so that the ends that tell
// schools apart stay, and the key is always whole.
QStringList TeamGroup::title_lines(const QString& name, const QString& key,
                                   const QFontMetrics& metrics, int width)
{
    const QString whole = text(TITLE_TEAM).arg(name, key);
    if (metrics.horizontalAdvance(whole) <= width) return {whole};
    if (metrics.horizontalAdvance(name) <= width)
        return {name, text(TITLE_TEAM).arg(QString(), key).trimmed()};
    const qsizetype end = first_line_end(name, metrics, width);
    const QString first = name.left(end);
    const QString rest =
        name.mid(end < name.size() && name[end] == QLatin1Char(' ') ? end + 1 : end);
    QString second = text(TITLE_TEAM).arg(rest, key);
    if (metrics.horizontalAdvance(second) > width) {
        const int for_rest =
            width - metrics.horizontalAdvance(text(TITLE_TEAM).arg(QString(), key));
        QString kept = metrics.elidedText(rest, Qt::ElideLeft, std::max(for_rest, 0));
        if (kept.isEmpty()) kept = QString(QChar(0x2026));
        second = text(TITLE_TEAM).arg(kept, key);
    }
    return {first, second};
}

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
    inner_margins_ = inner->contentsMargins();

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
    // The lines are drawn here, not by the style: they may take the group's whole width.
    const int room = width() - 2 * std::max(0, title_line_rect(0).left()) - 2;
    const QStringList lines = title_lines(name_, key_, QFontMetrics(font()), room);
    const QString shown = lines.join(QLatin1Char('\n'));
    const QString title = literal_title(shown);
    if (this->title() != title) setTitle(title);
    if (accessibleName() != whole) setAccessibleName(whole);
    // Whether broken into lines or not, the name is all there unless a part of it was left out.
    const bool whole_shown = lines.join(QLatin1Char(' ')) == whole;
    QStringList tip;
    if (!whole_shown) tip << whole;
    if (phones_ >= 0) tip << text(TEXT_TEAM_PHONES).arg(phones_);
    const QString joined = tip.join(QLatin1Char('\n'));
    if (toolTip() != joined) setToolTip(joined);
    if (lines.size() != title_lines_.size()) {
        title_lines_ = lines;
        emit titleLinesChanged();
    }
    title_lines_ = lines;
    update();
}

void TeamGroup::set_title_room(int lines)
{
    lines = std::clamp(lines, 1, 2);
    if (lines == title_room_) return;
    title_room_ = lines;
    layout()->setContentsMargins(
        inner_margins_ + QMargins(0, (lines - 1) * QFontMetrics(font()).lineSpacing(), 0, 0));
    update();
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

QRect TeamGroup::title_line_rect(int line) const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.text = literal_title(title_lines_.value(0));
    const QRect first =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    return {first.left(), first.top() + line * QFontMetrics(font()).lineSpacing(),
            width() - first.left(), first.height()};
}

QRect TeamGroup::marked_area() const
{
    const QFontMetrics metrics(font());
    QRect marked;
    for (int i = 0; i < title_lines_.size(); ++i) {
        QRect line = title_line_rect(i);
        line.setWidth(metrics.horizontalAdvance(title_lines_[i]) + 2);
        marked = marked.united(line);
    }
    return marked.adjusted(-3, 0, 3, 0);
}

// The style draws a group's title on one line: the frame is drawn lower by the lines above one,
// and the title line by line above it. The yellow goes under the title only, so the group's own
// colours (the mode's, the stake button's) stay as they are.
void TeamGroup::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (buzzed_) painter.fillRect(marked_area(), COLOR_ACTIVE);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    option.rect.setTop(option.rect.top() + (title_room_ - 1) * QFontMetrics(font()).lineSpacing());
    option.subControls = QStyle::SC_GroupBoxFrame;
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    for (int i = 0; i < title_lines_.size(); ++i)
        style()->drawItemText(&painter, title_line_rect(i), Qt::AlignLeft, palette(), isEnabled(),
                              title_lines_[i], QPalette::WindowText);
}

void TeamGroup::show_phones(int phones)
{
    phones_ = phones;
    show_title();
}
