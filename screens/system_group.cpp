// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/system_group.h"

#include "quiz/quiz.h"
#include "screens/buzzer_focus.h"
#include "screens/fit_label.h"
#include "screens/panel_text.h"
#include "screens/widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace style;

// Builds the row that sends the operator's clicks out and shows the quiz's latest change. The
// reset leaves as a signal for others to act on, while the caption goes straight to the quiz. News
// comes back through the quiz's signals: show_last turns a recorded, undone or redone change into
// the label's text. The quiz is held by reference and read in these handlers, so it must outlive
// the group.
SystemGroup::SystemGroup(Quiz& quiz, BuzzerFocus& focus, QWidget* parent)
    : QGroupBox(text(TITLE_SYSTEM), parent)
    , quiz_(quiz)
{
    setObjectName(QStringLiteral("system_group"));
    const QFont plain = default_font();
    setFont(plain);
    QVBoxLayout* inner = stack_of(this);
    inner->setContentsMargins(10, 5, 10, 5);

    auto* reset = make_button(text(TEXT_RESET), make_font(FONT_RESET_BUTTON), this);
    set_background(reset, ORANGE);
    inner->addWidget(reset);
    connect(reset, &QPushButton::clicked, this, &SystemGroup::resetAsked);

    QHBoxLayout* row = row_with({0, 2, 0, 2});
    entry_info_ = focus.line_field(this);
    entry_info_->setObjectName(QStringLiteral("entry_info"));
    // A resumed quiz brings its own caption: the entry shows it, so that "Update Teks" pressed
    // without typing keeps what the hall sees.
    entry_info_->setText(quiz_.caption() == Quiz::CAPTION_ORDINARY ? text(TEXT_CAPTION_ENTRY)
                                                                   : quiz_.caption());
    entry_info_->setFont(plain);
    entry_info_->setFixedWidth(chars_width(entry_info_, 20));
    auto* update = make_button(text(TEXT_UPDATE_CAPTION), plain, this);
    add_spaced(row, entry_info_, 2, 2);
    row->addWidget(update);
    row->addSpacing(10);
    lbl_last_control_ = new FitLabel(QString(), plain, this);
    lbl_last_control_->setObjectName(QStringLiteral("lbl_last_control"));
    lbl_last_control_->set_whole_text_tooltip(true);
    // The stretch of 1 hands this label the width that the entry and the button leave over.
    row->addWidget(lbl_last_control_, 1);
    inner->addLayout(row);
    connect(update, &QPushButton::clicked, this, &SystemGroup::update_info_text);

    using Step = panel_text::Step;
    connect(&quiz, &Quiz::changeRecorded, this,
            [this](const Change& change) { show_last(change, Step::Made); });
    connect(&quiz, &Quiz::changeUndone, this,
            [this](const Change& change) { show_last(change, Step::Undone); });
    connect(&quiz, &Quiz::changeRedone, this,
            [this](const Change& change) { show_last(change, Step::Redone); });
    // New teams, or a quiz resumed: nothing done yet.
    connect(&quiz, &Quiz::historyChanged, this, [this] {
        // Both must be false: once the only change is undone it can still be redone, so the label
        // keeps telling of the undo.
        if (!quiz_.can_undo() && !quiz_.can_redo()) lbl_last_control_->show_text(QString());
    });
}

void SystemGroup::update_info_text()
{
    // The entry is read only at this call, since typing is connected to nothing here; the text
    // goes on as it stands, even when empty.
    quiz_.update_info_text(entry_info_->text());
}

void SystemGroup::show_last(const Change& change, panel_text::Step step)
{
    // The team is looked up only once has_team confirms it; for a change whose team the quiz
    // lacks, last_change gets an empty name.
    const QString name = quiz_.has_team(change.team) ? quiz_.team(change.team).name : QString();
    lbl_last_control_->show_text(panel_text::last_change(change, step, name));
}
