// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/system_group.h"

#include "quiz/quiz.h"
#include "screens/buzzer_focus.h"
#include "screens/fit_label.h"
#include "screens/widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace style;

namespace {

// Zero counts as a gain and takes the plus, while a negative number brings its own minus: 5 gives
// "+5", 0 gives "+0" and -5 gives "-5".
QString signed_number(Score value)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value);
}

} // namespace

// The quiz is kept by reference and must outlive this group; focus is used only while the row is
// built.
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
    // The stretch factor lets the label grow into the row's spare width.
    row->addWidget(lbl_last_control_, 1);
    inner->addLayout(row);
    connect(update, &QPushButton::clicked, this, &SystemGroup::update_info_text);

    connect(&quiz, &Quiz::historyChanged, this, &SystemGroup::show_history);
    // The signal tells only of later changes, so a quiz that already has a history needs this
    // first call to show it.
    show_history();
}

// The text goes to the quiz as it stands, even when empty: nothing is trimmed or checked here.
void SystemGroup::update_info_text()
{
    quiz_.update_info_text(entry_info_->text());
}

// What Ctrl+Z would undo.
void SystemGroup::show_history()
{
    // Without a last change every branch is skipped and the empty text clears the label. A change
    // that is neither Mode nor Stake is worded as a score: with delta -5 and value 20, the name is
    // followed by "-5" and "20".
    const std::optional<Change> last = quiz_.last_change();
    QString shown;
    if (last && last->kind == Change::Kind::Mode)
        shown = text(TEXT_LAST_MODE);
    else if (last && last->kind == Change::Kind::Stake)
        shown =
            text(TEXT_LAST_STAKE).arg(quiz_.team(last->team).name, QString::number(last->value));
    else if (last)
        // One arg() for all, so that a '%' in a name stays as typed.
        shown = text(TEXT_LAST_SCORE)
                    .arg(quiz_.team(last->team).name, signed_number(last->delta),
                         QString::number(last->value));
    lbl_last_control_->show_text(shown);
}
