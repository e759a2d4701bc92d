// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/rules_dialog.h"

#include "screens/style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

using namespace style;

namespace {

// A spin box holds an int: the points stop well inside it.
constexpr int POINTS_BOX_LIMIT = 1'000'000'000;
// Whatever the points boxes can hold is then also within the rules' own maximum, so rules() can
// hand their values on without checking them again. Lowering MAX_POINTS below the box's limit
// stops the build here.
static_assert(POINTS_BOX_LIMIT <= ContestRules::MAX_POINTS);

// QLabel guesses by default whether its text is rich text; with the format fixed, a caption
// containing markup characters shows them as written.
QLabel* plain_label(const char* caption, QWidget* parent)
{
    auto* label = new QLabel(text(caption), parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The clamp works on Score, before the cast to int, so a value above the limit arrives as
// 1,000,000,000 and is not cut off by the cast. rules() then returns the clamped number, not the
// one passed in.
QSpinBox* points_box(Score value, int minimum, const char* name, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, POINTS_BOX_LIMIT);
    box->setValue(static_cast<int>(std::clamp<Score>(value, minimum, POINTS_BOX_LIMIT)));
    return box;
}

} // namespace

// Copies the values of current into the widgets and keeps no reference to it, so from here on the
// widgets are the form's only state. They all belong to the dialog and go with it.
RulesDialog::RulesDialog(const ContestRules& current, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("rules_dialog"));
    setWindowTitle(text(TITLE_RULES));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    name_ = new QLineEdit(current.name, this);
    name_->setObjectName(QStringLiteral("rules_name"));
    form->addRow(plain_label(LABEL_CONTEST_NAME, this), name_);
    // A right answer is worth at least 1 point, so a current value of 0 shows as 1; the deduction
    // below may be 0.
    right_ = points_box(current.points_right, 1, "rules_points_right", this);
    form->addRow(plain_label(LABEL_POINTS_RIGHT, this), right_);
    wrong_ = points_box(current.points_wrong, 0, "rules_points_wrong", this);
    form->addRow(plain_label(LABEL_POINTS_WRONG, this), wrong_);
    countdown_ = seconds_box(current.countdown_seconds, "rules_countdown");
    form->addRow(plain_label(LABEL_COUNTDOWN, this), countdown_);
    only_running_ = new QCheckBox(text(LABEL_BUZZ_ONLY_RUNNING), this);
    only_running_->setObjectName(QStringLiteral("rules_only_running"));
    only_running_->setChecked(current.buzz_only_while_running);
    form->addRow(only_running_);
    false_start_ = seconds_box(current.false_start_seconds, "rules_false_start");
    form->addRow(plain_label(LABEL_FALSE_START, this), false_start_);
    rebound_ = new QComboBox(this);
    rebound_->setObjectName(QStringLiteral("rules_rebound"));
    for (const char* choice : REBOUND_CHOICES)
        rebound_->addItem(text(choice));
    // The entry's position stands for the Rebound value, here and in rules(), so REBOUND_CHOICES
    // must follow the enum's numbering from 0. The choice is set after the loop because an empty
    // box has no entry to select.
    rebound_->setCurrentIndex(static_cast<int>(current.rebound));
    form->addRow(plain_label(LABEL_REBOUND, this), rebound_);
    answer_ = seconds_box(current.answer_seconds, "rules_answer_time");
    form->addRow(plain_label(LABEL_ANSWER_TIME, this), answer_);
    written_deducted_ = new QCheckBox(text(LABEL_WRITTEN_WRONG_DEDUCTED), this);
    written_deducted_->setObjectName(QStringLiteral("rules_written_wrong_deducted"));
    written_deducted_->setChecked(current.written_wrong_deducted);
    form->addRow(written_deducted_);

    // The false start's time only counts while the buzzers can be closed.
    false_start_->setEnabled(current.buzz_only_while_running);
    // toggled reports only later changes, hence the separate call above for the opening state. A
    // disabled box keeps its number, and rules() still returns it.
    connect(only_running_, &QCheckBox::toggled, false_start_, &QWidget::setEnabled);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(text(TEXT_OK));
    buttons->button(QDialogButtonBox::Cancel)->setText(text(TEXT_CANCEL));
    layout->addWidget(buttons);
    // Both buttons only close the dialog with a result. Nothing is applied here: the caller has to
    // read rules() after an accept.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QSpinBox* RulesDialog::seconds_box(int value, const char* name)
{
    auto* box = new QSpinBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, ContestRules::MAX_SECONDS);
    // A new QSpinBox stops at 99, so the range has to be set first: 120 set before it would be
    // held at 99.
    box->setValue(value);
    return box;
}

// Reads the widgets afresh at each call, whether or not the dialog was accepted. The name is taken
// as typed, so it may be empty or have spaces around it.
ContestRules RulesDialog::rules() const
{
    ContestRules rules;
    rules.name = name_->text();
    rules.points_right = right_->value();
    rules.points_wrong = wrong_->value();
    rules.countdown_seconds = countdown_->value();
    rules.buzz_only_while_running = only_running_->isChecked();
    rules.false_start_seconds = false_start_->value();
    rules.rebound = static_cast<Rebound>(rebound_->currentIndex());
    rules.answer_seconds = answer_->value();
    rules.written_wrong_deducted = written_deducted_->isChecked();
    return rules;
}
