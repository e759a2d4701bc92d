// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/standings_view.h"

#include "screens/fit_label.h"
#include "screens/hall_view.h"
#include "screens/widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace style;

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
    connect(&hall, &HallView::changed, this, [this](HallView::Parts parts) {
        if (parts & HallView::Part::Standings) show_ranking();
    });
    show_ranking();
}

void StandingsView::show_ranking()
{
    const StandingsText& shown = hall_.standings();
    title_->show_text(shown.title);
    for (int i = 0; i < rows_.size() && i < shown.lines.size(); ++i) {
        Row& row = rows_[i];
        const StandingsLine& line = shown.lines.at(i);
        row.team = line.team;
        row.place->show_text(line.place);
        row.name->show_text(line.name);
        row.score->show_text(line.score);
        set_background(row.face, line.face());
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
