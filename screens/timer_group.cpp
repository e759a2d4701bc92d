// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/timer_group.h"

#include "quiz/countdown.h"
#include "quiz/whole_number.h"
#include "screens/buzzer_focus.h"
#include "screens/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace style;

TimerGroup::TimerGroup(Countdown& countdown, BuzzerFocus& focus, QWidget* parent)
    : QGroupBox(literal_title(text(TITLE_TIMER)), parent)
    , countdown_(countdown)
{
    setObjectName(QStringLiteral("timer_group"));
    setFont(make_font(FONT_GROUP_TITLE));
    const QFont plain = default_font();
    QVBoxLayout* inner = stack_of(this);

    QHBoxLayout* row = row_with({0, 2, 0, 2});
    entry_timer_ = focus.line_field(this);
    entry_timer_->setObjectName(QStringLiteral("entry_timer"));
    operator_seconds_ = QString::number(Countdown::DEFAULT_TIME);
    entry_timer_->setText(operator_seconds_);
    connect(entry_timer_, &QLineEdit::textEdited, this,
            [this](const QString& typed) { operator_seconds_ = typed; });
    entry_timer_->setFont(make_font(FONT_TIMER_ENTRY));
    entry_timer_->setFixedWidth(chars_width(entry_timer_, 5));
    auto* set = make_button(text(TEXT_SET), plain, this);
    auto* start = make_button(text(TEXT_START), plain, this);
    set_background(start, LIGHT_GREEN);
    auto* stop = make_button(text(TEXT_STOP), plain, this);
    set_background(stop, LIGHT_RED);
    // The count on the same row as its buttons: the panel's height goes to the teams.
    lbl_timer_control_ = make_label(text(TEXT_COUNT_AT_START), make_font(FONT_TIMER_CONTROL), this);
    lbl_timer_control_->setObjectName(QStringLiteral("lbl_timer_control"));
    set_text_color(lbl_timer_control_, RED);
    row->addStretch(1);
    add_spaced(row, entry_timer_, 5, 5);
    add_spaced(row, set, 2, 2);
    add_spaced(row, start, 5, 5);
    add_spaced(row, stop, 2, 2);
    add_spaced(row, lbl_timer_control_, 20, 0);
    row->addStretch(1);
    inner->addLayout(row);
    connect(set, &QPushButton::clicked, this, &TimerGroup::set_timer);
    connect(start, &QPushButton::clicked, &countdown_, &Countdown::start_timer);
    connect(stop, &QPushButton::clicked, &countdown_, &Countdown::stop_timer);

    connect(&countdown, &Countdown::secondsChanged, this,
            [this](Score seconds) { lbl_timer_control_->setText(QString::number(seconds)); });
}

// The count is 64-bit like the scores; anything the entry holds that is not a whole number
// within that range is ignored.
void TimerGroup::set_timer()
{
    // Tests whether parsing gave a value, not the value itself: a parsed 0 is still passed on.
    if (const auto seconds = parse_whole_number(entry_timer_->text()))
        countdown_.set_timer(*seconds);
}

void TimerGroup::offer_seconds(int seconds)
{
    operator_seconds_ = QString::number(seconds);
    entry_timer_->setText(operator_seconds_);
}

// A question without its own time leaves the entry as the operator left it, even where the
// question before put its own there.
void TimerGroup::offer_question_seconds(int own)
{
    entry_timer_->setText(own > 0 ? QString::number(own) : operator_seconds_);
}
