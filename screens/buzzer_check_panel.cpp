// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/buzzer_check_panel.h"

#include "screens/widgets.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace style;

namespace {

// Black on a light team colour, white on a dark one.
QColor text_on(const QColor& colour)
{
    // HSL lightness is halfway between the strongest and weakest channel, from 0 to 1: pure red
    // gives 0.5 and so gets white text.
    return colour.lightnessF() > 0.55 ? BLACK : WHITE;
}

} // namespace

// Builds one framed tile per name. The tile, label and lit lists grow together, so one team index
// serves them all.
BuzzerCheckPanel::BuzzerCheckPanel(const QStringList& team_names, const QList<QColor>& team_colours,
                                   QWidget* window)
    : QWidget(window)
    , colours_(team_colours)
{
    setObjectName(QStringLiteral("buzzer_check"));
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    set_background(this, COLOR_CHECK_BG);
    set_text_color(this, WHITE);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);
    auto* title = make_label(text(TITLE_BUZZER_CHECK), make_font(FONT_CHECK_TITLE), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* hint = make_label(text(TEXT_BUZZER_CHECK_HINT), make_font(FONT_CHECK_HINT), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    const int count = static_cast<int>(team_names.size());
    // Up to four teams share one row; more are split over two, the upper taking the odd one: 7
    // teams give (7 + 1) / 2 = 4 columns, so rows of 4 and 3.
    const int columns = count <= 4 ? std::max(count, 1) : (count + 1) / 2;
    for (int team = 0; team < count; ++team) {
        // The frame is always the team's colour; the inside is too once the team has pressed.
        auto* frame = new QWidget(this);
        frame->setAutoFillBackground(true);
        // A team without a colour of its own in the list gets grey, here and when its tile lights.
        set_background(frame, colours_.value(team, GREY));
        auto* framing = new QVBoxLayout(frame);
        // These margins are what keeps the frame's colour visible around the tile.
        framing->setContentsMargins(8, 8, 8, 8);
        auto* tile = new QWidget(frame);
        tile->setObjectName(QStringLiteral("check_tile_%1").arg(team + 1));
        tile->setAutoFillBackground(true);
        framing->addWidget(tile);
        auto* column = new QVBoxLayout(tile);
        auto* name = make_label(team_names[team], make_font(FONT_CHECK_TEAM), tile);
        name->setAlignment(Qt::AlignCenter);
        name->setWordWrap(true);
        auto* source =
            make_label(text(TEXT_BUZZER_CHECK_WAITING), make_font(FONT_CHECK_SOURCE), tile);
        source->setObjectName(QStringLiteral("check_source_%1").arg(team + 1));
        source->setAlignment(Qt::AlignCenter);
        source->setWordWrap(true);
        column->addStretch();
        column->addWidget(name);
        column->addWidget(source);
        column->addStretch();
        grid->addWidget(frame, team / columns, team % columns);
        // The lists must be filled before show_tile, which indexes them by team.
        tiles_ << tile;
        names_ << name;
        sources_ << source;
        lit_ << false;
        show_tile(team, false);
    }
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    layout->addLayout(grid, 1);

    // No layout holds the panel, so it watches the window for resizes and takes its first size by
    // hand.
    window->installEventFilter(this);
    setGeometry(window->rect());
    raise();
}

void BuzzerCheckPanel::light(int team, const QString& source)
{
    // A team number without a tile is ignored. A later press replaces the buzzer's name, and the
    // tile stays lit.
    if (team < 0 || team >= tiles_.size()) return;
    sources_[team]->setText(source);
    lit_[team] = true;
    show_tile(team, true);
}

bool BuzzerCheckPanel::lit(int team) const
{
    return lit_.value(team, false);
}

QString BuzzerCheckPanel::source(int team) const
{
    // Until the team has pressed, the label holds the waiting text, which must not be returned as
    // a buzzer's name.
    return team >= 0 && team < sources_.size() && lit_[team] ? sources_[team]->text() : QString();
}

// Does not check the index: callers pass only teams that already have a tile.
void BuzzerCheckPanel::show_tile(int team, bool lit)
{
    const QColor fill = lit ? colours_.value(team, GREY) : COLOR_CHECK_IDLE;
    set_background(tiles_[team], fill);
    for (QLabel* label : {names_[team], sources_[team]})
        set_text_color(label, text_on(fill));
}

bool BuzzerCheckPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    // The base class returns false, so the window still handles its own resize.
    return QWidget::eventFilter(watched, event);
}
