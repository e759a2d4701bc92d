// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/standings_view.h"

#include "quiz/quiz.h"
#include "quiz/ranking.h"
#include "screens/fit_label.h"
#include "screens/widgets.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace style;

StandingsView::StandingsView(const Quiz& quiz, QWidget* parent)
    : QWidget(parent)
    , quiz_(quiz)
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
    for (int i = 0; i < quiz.team_count(); ++i) {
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
    connect(&quiz, &Quiz::scoreChanged, this, &StandingsView::show_ranking);
    connect(&quiz, &Quiz::rulesChanged, this, &StandingsView::show_ranking);
    connect(&quiz, &Quiz::buzzedIn, this, &StandingsView::show_light);
    connect(&quiz, &Quiz::buzzerReset, this, &StandingsView::show_light);
    show_ranking();
}

void StandingsView::show_ranking()
{
    const QString name = quiz_.rules().name.trimmed();
    title_->show_text(name.isEmpty() ? text(TITLE_STANDINGS)
                                     : QStringLiteral("%1 — %2").arg(name, text(TITLE_STANDINGS)));
    const QList<Ranked> ranked = rank_teams(quiz_.teams());
    for (int i = 0; i < rows_.size() && i < ranked.size(); ++i) {
        Row& row = rows_[i];
        const Team& team = quiz_.team(ranked[i].team);
        row.team = ranked[i].team;
        row.place->show_text(QStringLiteral("%1.").arg(ranked[i].rank));
        row.name->show_text(team.name);
        row.score->show_text(QString::number(team.score));
    }
    show_light();
}

void StandingsView::show_light()
{
    for (const Row& row : std::as_const(rows_)) {
        const bool lit = row.team >= 0 && row.team == quiz_.buzzed_team();
        set_background(row.face,
                       lit ? COLOR_ACTIVE : QColor::fromString(quiz_.team(row.team).orig_color));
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
