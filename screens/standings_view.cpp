// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/standings_view.h"

#include "screens/fit_label.h"
#include "screens/hall_view.h"
#include "screens/widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace style;

// Shows the hall's standings as one of two pages sharing the same space: a coloured bar per team,
// or a painted table of players. Both keep a reference to the hall view, which must outlive them,
// and read its current snapshot. Its change signal drives them: a change of place switches page
// and title, a change of standings refills the bars and schedules the table's repaint. The bars
// are made once, one per team line present at construction, while the table derives its columns
// and fonts from the current player count and its own size.
StandingsView::StandingsView(const HallView& hall, QWidget* parent)
    : QWidget(parent)
    , hall_(hall)
{
    setObjectName(QStringLiteral("standings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 10, 40, 10);
    layout->setSpacing(6);
    title_ = new FitLabel(QString(), make_font(FONT_STANDINGS_TITLE), this);
    title_->setObjectName(QStringLiteral("standings_title"));
    title_->setAlignment(Qt::AlignCenter);
    set_text_color(title_, COLOR_INFO_TEXT);
    layout->addWidget(title_);
    const QFont big = make_font(FONT_STANDINGS_ROW);
    for (qsizetype i = 0; i < hall.standings().lines.size(); ++i) {
        auto* face = new QWidget(this);
        face->setObjectName(QStringLiteral("standings_row_%1").arg(i + 1));
        auto* line = new QHBoxLayout(face);
        line->setContentsMargins(16, 2, 16, 2);
        Row row{face, new FitLabel(QString(), big, face), new FitLabel(QString(), big, face),
                new FitLabel(QString(), big, face), -1};
        // The name's own width is left out of the layout, so a long one takes the room left over
        // instead of pushing the score aside.
        row.name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row.score->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.score->set_whole_at_smallest(true);
        for (FitLabel* label : {row.place, row.name, row.score})
            set_text_color(label, BLACK);
        line->addWidget(row.place);
        line->addWidget(row.name, 1);
        line->addWidget(row.score);
        layout->addWidget(face, 1);
        rows_.append(row);
    }
    players_ = new PlayersTable(hall, this);
    players_->setObjectName(QStringLiteral("standings_players"));
    layout->addWidget(players_, 1);
    connect(&hall, &HallView::changed, this, [this](HallView::Parts parts) {
        // When one change carries both parts, the page is switched first, so that show_ranking()
        // finds the table's visibility already settled.
        if (parts & HallView::Part::Place) show_page();
        if (parts & HallView::Part::Standings) show_ranking();
    });
    show_page();
    show_ranking();
}

void StandingsView::show_page()
{
    const bool players = hall_.players_page();
    for (const Row& row : std::as_const(rows_))
        row.face->setVisible(!players);
    players_->setVisible(players);
    title_->show_text(players ? hall_.standings().players_title : hall_.standings().title);
}

void StandingsView::show_ranking()
{
    const StandingsText& shown = hall_.standings();
    title_->show_text(hall_.players_page() ? shown.players_title : shown.title);
    if (players_->isVisible()) players_->update();
    for (int i = 0; i < rows_.size() && i < shown.lines.size(); ++i) {
        Row& row = rows_[i];
        const StandingsLine& line = shown.lines.at(i);
        row.team = line.team;
        row.place->show_text(line.place);
        row.name->show_text(line.name);
        row.score->show_text(line.score);
        set_background(row.face, line.face());
        // repaint() paints at once, where update() would wait for the event loop. A hidden view
        // skips it, as Qt paints the bar when it is shown.
        if (isVisible()) row.face->repaint();
    }
}

QStringList StandingsView::shown_rows() const
{
    QStringList shown;
    for (const Row& row : rows_)
        shown << QStringLiteral("%1 %2 %3")
                     .arg(row.place->full_text(), row.name->full_text(), row.score->full_text());
    return shown;
}

int StandingsView::row_of(int team) const
{
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].team == team) return i;
    return -1;
}

PlayersTable::PlayersTable(const HallView& hall, QWidget* parent)
    : QWidget(parent)
    , hall_(hall)
{
    // With both size hints ignored, the table takes what the layout gives it, and many players
    // cannot force the window to grow.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

int PlayersTable::columns() const
{
    const qsizetype lines = hall_.standings().players.size();
    // Rounds up, then limits: 25 players give one column, 26 give two, 100 give four. An empty
    // list still gives one, which keeps the divisions in line_rect() valid; beyond 100, the four
    // columns get longer.
    return std::clamp(static_cast<int>((lines + ROWS - 1) / ROWS), 1, 4);
}

int PlayersTable::head_height() const
{
    return std::max(12, height() / (ROWS + 1));
}

QRect PlayersTable::line_rect(int line) const
{
    const int per_column =
        std::max(1, static_cast<int>((hall_.standings().players.size() + columns() - 1) / columns()));
    // At least ten rows are reckoned with, so that three players do not get lines a third of the
    // page high.
    const int rows = std::max(per_column, std::min(ROWS, 10));
    const int width = this->width() / columns();
    const int height = (this->height() - head_height()) / rows;
    return {(line / per_column) * width, head_height() + (line % per_column) * height, width - 6,
            height - 2};
}

namespace {

// The cells of a line, as shares of its width: rank, team, name, buzzes, right, wrong, points.
constexpr double SHARES[]{0.09, 0.26, 0.33, 0.08, 0.08, 0.08, 0.08};

// The order must match SHARES and the headings in paintEvent(), since all three are paired by
// index.
QStringList cells(const PlayerLine& line)
{
    return {line.place, line.team, line.name, line.buzzes, line.right, line.wrong, line.points};
}

} // namespace

QStringList PlayersTable::shown_lines() const
{
    QStringList shown;
    for (const PlayerLine& line : hall_.standings().players)
        shown << cells(line).join(u' ');
    return shown;
}

void PlayersTable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QList<PlayerLine>& lines = hall_.standings().players;
    if (lines.isEmpty()) return;
    const int line_height = line_rect(0).height();
    QFont font = make_font(style::FONT_STANDINGS_ROW);
    // A pixel size replaces the font's point size, so the text follows the line's height: 30
    // pixels give 21.
    font.setPixelSize(std::clamp(line_height * 7 / 10, 8, 40));
    QFont head = font;
    head.setPixelSize(std::clamp(head_height() * 6 / 10, 8, 28));
    const QStringList heads{QString(),
                            style::text(style::HEAD_PLAYER_TEAM),
                            style::text(style::HEAD_PLAYER_NAME),
                            style::text(style::HEAD_PLAYER_BUZZES),
                            style::text(style::HEAD_PLAYER_RIGHT),
                            style::text(style::HEAD_PLAYER_WRONG),
                            style::text(style::HEAD_PLAYER_POINTS)};
    // Each cell's text cut with "…" where it is too long; numbers to the right.
    const auto draw = [&painter](const QRect& rect, const QStringList& texts) {
        // The position stays fractional and is rounded per cell, so rounding errors do not add up
        // along the line.
        double x = rect.left() + 6;
        const double room = rect.width() - 12;
        for (int i = 0; i < texts.size(); ++i) {
            const QRect cell(static_cast<int>(x), rect.top(), static_cast<int>(room * SHARES[i]) - 4,
                             rect.height());
            const Qt::Alignment align =
                (i == 1 || i == 2 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
            painter.drawText(cell, align,
                             painter.fontMetrics().elidedText(texts.at(i), Qt::ElideRight,
                                                              cell.width()));
            x += room * SHARES[i];
        }
    };
    painter.setFont(head);
    painter.setPen(style::COLOR_INFO_TEXT);
    for (int c = 0; c < columns(); ++c) {
        // The first line of each column, by the same rounding up as in line_rect(); only its left
        // edge and width are used, as the heading sits at the top.
        const QRect first = line_rect(c * ((lines.size() + columns() - 1) / columns()));
        draw(QRect(first.left(), 0, first.width(), head_height()), heads);
    }
    painter.setFont(font);
    for (int i = 0; i < lines.size(); ++i) {
        const QRect rect = line_rect(i);
        painter.fillRect(rect, lines.at(i).colour);
        painter.setPen(style::BLACK);
        draw(rect, cells(lines.at(i)));
    }
}
