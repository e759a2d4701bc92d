// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/buzzer_dialog.h"

#include "screens/widgets.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace style;

BuzzerDialog::BuzzerDialog(const QStringList& team_captions, const QStringList& team_names,
                           QWidget* parent)
    : QDialog(parent)
    , names_(team_names)
{
    setObjectName(QStringLiteral("buzzer_dialog"));
    setWindowTitle(text(TITLE_BUZZER_SETUP));
    setMinimumWidth(chars_width(this, 60));
    auto* layout = new QVBoxLayout(this);

    prompt_ = make_label(QString(), make_font(FONT_BUZZER_PROMPT), this);
    prompt_->setObjectName(QStringLiteral("buzzer_prompt"));
    layout->addWidget(prompt_);
    layout->addWidget(make_label(text(TEXT_BUZZER_KEYS), default_font(), this));
    layout->addSpacing(8);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setColumnStretch(2, 1);
    for (int team = 0; team < team_captions.size(); ++team) {
        auto* marker = make_label(QString(), default_font(), this);
        auto* caption = make_label(team_captions[team], default_font(), this);
        auto* buzzer = make_label(text(TEXT_NO_BUZZER), default_font(), this);
        buzzer->setObjectName(QStringLiteral("buzzer_%1").arg(team + 1));
        grid->addWidget(marker, team, 0);
        grid->addWidget(caption, team, 1);
        grid->addWidget(buzzer, team, 2);
        markers_ << marker;
        captions_ << caption;
        buzzers_ << buzzer;
    }
    layout->addLayout(grid);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* done = make_button(text(TEXT_BUZZER_DONE), default_font(), buttons);
    buttons->addButton(done, QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    show_current();
}

void BuzzerDialog::show_buzzer(int team, const QString& shown)
{
    if (team < 0 || team >= buzzers_.size()) return;
    buzzers_[team]->setText(shown.isEmpty() ? text(TEXT_NO_BUZZER) : shown);
}

void BuzzerDialog::next_team()
{
    if (current_ < 0) return;
    ++current_;
    if (current_ >= names_.size()) {
        current_ = -1;
        accept();
        return;
    }
    show_current();
}

void BuzzerDialog::show_current()
{
    for (int team = 0; team < markers_.size(); ++team) {
        const bool asked = team == current_;
        markers_[team]->setText(asked ? QStringLiteral("▶") : QString());
        for (QLabel* label : {captions_[team], buzzers_[team]}) {
            QFont font = label->font();
            font.setBold(asked);
            label->setFont(font);
        }
    }
    if (current_ >= 0 && current_ < names_.size())
        prompt_->setText(text(PROMPT_BUZZER).arg(names_[current_]));
}

void BuzzerDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        next_team();
        return;
    case Qt::Key_Backspace:
        if (current_ >= 0) emit removeRequested(current_);
        next_team();
        return;
    default:
        // Digits and space must not slip through to anything that would buzz or reset.
        QDialog::keyPressEvent(event);
    }
}
