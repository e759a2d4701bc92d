// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/buzzer_dialog.h"

#include "screens/widgets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace style;

// Walks the operator through the teams one at a time, with current_ as the shared position:
// next_team() moves it on and show_current() redraws the prompt and rows to match. The lists
// markers_, captions_ and buzzers_ are parallel, so one team index reaches all three. The dialog
// stores no bindings; it emits signals for removals and serial requests, and the outcome comes
// back through show_buzzer() and show_serial_binding(). The serial part does not exist until
// show_serial() is first called, and until then choose_serial() and show_serial_binding() do
// nothing.
BuzzerDialog::BuzzerDialog(const QStringList& team_captions, const QStringList& team_names,
                           QWidget* parent)
    : QDialog(parent)
    , names_(team_names)
{
    setObjectName(QStringLiteral("buzzer_dialog"));
    setWindowTitle(text(TITLE_BUZZER_SETUP));
    setMinimumWidth(chars_width(this, 60));
    auto* layout = new QVBoxLayout(this);
    // Kept because show_serial() inserts its group into this layout later, counting back from the
    // button box, which must therefore stay the last item.
    layout_ = layout;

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
    // Needs the rows above to exist. As current_ starts at 0, the first team is asked for at once.
    show_current();
}

void BuzzerDialog::show_buzzer(int team, const QString& shown)
{
    // A team outside the rows is ignored, so current_team() may be passed on even when it is -1.
    if (team < 0 || team >= buzzers_.size()) return;
    buzzers_[team]->setText(shown.isEmpty() ? text(TEXT_NO_BUZZER) : shown);
}

void BuzzerDialog::show_serial(const QList<SerialPortEntry>& ports, const QList<int>& speeds,
                               const QStringList& protocols)
{
    // The group is built on the first call only; each later call just refills the port list, which
    // keeps the widgets and their connections single.
    if (!ports_) {
        auto* group = new QGroupBox(literal_title(text(TEXT_SERIAL_GROUP)), this);
        group->setObjectName(QStringLiteral("serial_group"));
        auto* column = new QVBoxLayout(group);
        auto* row = new QHBoxLayout;
        // The lists are chosen with the mouse: the keys stay with the buzzers and this dialog.
        const auto combo = [group](const char* name) {
            auto* box = new QComboBox(group);
            box->setObjectName(QString::fromLatin1(name));
            box->setFocusPolicy(Qt::NoFocus);
            return box;
        };
        ports_ = combo("serial_port");
        speeds_ = combo("serial_speed");
        protocols_ = combo("serial_protocol");
        // The port list is refilled while the dialog is open, so its width has to follow the new
        // entries, not just those of the first show.
        ports_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        row->addWidget(make_label(text(TEXT_SERIAL_PORT), default_font(), group));
        row->addWidget(ports_, 1);
        row->addWidget(make_label(text(TEXT_SERIAL_SPEED), default_font(), group));
        row->addWidget(speeds_);
        row->addWidget(make_label(text(TEXT_SERIAL_PROTOCOL), default_font(), group));
        row->addWidget(protocols_);
        column->addLayout(row);
        auto* actions = new QHBoxLayout;
        serial_binding_ = make_label(text(TEXT_SERIAL_NONE), default_font(), group);
        serial_binding_->setObjectName(QStringLiteral("serial_binding"));
        actions->addWidget(serial_binding_, 1);
        QPushButton* refresh = make_button(text(TEXT_SERIAL_REFRESH), default_font(), group);
        QPushButton* bind = make_button(text(TEXT_SERIAL_BIND), default_font(), group);
        QPushButton* unbind = make_button(text(TEXT_SERIAL_UNBIND), default_font(), group);
        refresh->setObjectName(QStringLiteral("serial_refresh"));
        bind->setObjectName(QStringLiteral("serial_bind"));
        unbind->setObjectName(QStringLiteral("serial_unbind"));
        // Push buttons in a dialog are auto-default, so Enter could press one of these; switched
        // off, they react to the mouse or their own focus.
        for (QPushButton* button : {refresh, bind, unbind})
            button->setAutoDefault(false);
        actions->addWidget(refresh);
        actions->addWidget(bind);
        actions->addWidget(unbind);
        column->addLayout(actions);
        connect(refresh, &QPushButton::clicked, this, &BuzzerDialog::serialRefreshRequested);
        connect(unbind, &QPushButton::clicked, this, &BuzzerDialog::serialUnbindRequested);
        connect(bind, &QPushButton::clicked, this, [this] {
            // The choices are read at the moment of the click. The port is empty when the entry
            // for "no ports" is the current one, and then nothing is requested.
            const QString port = ports_->currentData().toString();
            if (port.isEmpty()) return;
            emit serialBindRequested(port, speeds_->currentData().toInt(),
                                     protocols_->currentText());
        });
        // Above the dialog's own buttons.
        layout_->insertWidget(layout_->count() - 1, group);
    }
    // Clearing the list loses the choice, so the port is remembered by name and looked up again
    // below. The name is each item's data, as the visible text may also hold a description. If the
    // port has gone, the first entry stays current.
    const QString chosen_port = ports_->currentData().toString();
    ports_->clear();
    for (const SerialPortEntry& port : ports)
        ports_->addItem(port.description.isEmpty()
                            ? port.name
                            : text(TEXT_SERIAL_PORT_ENTRY).arg(port.name, port.description),
                        port.name);
    if (ports.isEmpty()) ports_->addItem(text(TEXT_SERIAL_NO_PORTS), QString());
    if (const int at = ports_->findData(chosen_port); at >= 0) ports_->setCurrentIndex(at);
    // Filled once: a refresh of the ports leaves the operator's speed and protocol alone, and
    // different lists in later calls have no effect.
    if (speeds_->count() == 0) {
        for (const int speed : speeds)
            speeds_->addItem(QString::number(speed), speed);
        speeds_->setCurrentIndex(speeds_->count() - 1);
        protocols_->addItems(protocols);
    }
}

void BuzzerDialog::choose_serial(const QString& port, int speed, const QString& protocol)
{
    if (!ports_) return;
    // A value that is not in its list is skipped by itself, so an unplugged port still lets the
    // speed and protocol be set.
    if (const int at = ports_->findData(port); at >= 0) ports_->setCurrentIndex(at);
    if (const int at = speeds_->findData(speed); at >= 0) speeds_->setCurrentIndex(at);
    if (const int at = protocols_->findText(protocol); at >= 0) protocols_->setCurrentIndex(at);
}

void BuzzerDialog::show_serial_binding(const QString& shown)
{
    if (serial_binding_) serial_binding_->setText(shown);
}

void BuzzerDialog::next_team()
{
    // Past the last team current_ stays -1, so a late call neither counts on nor accepts a second
    // time.
    if (current_ < 0) return;
    ++current_;
    // With three teams the calls take current_ from 0 to 1 to 2, and the next gives 3, which
    // closes the dialog. It is set to -1 before accept(), so that whoever reacts to the closing
    // already sees that no team is asked for.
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
            // Changes a copy of the label's own font, so that only the weight differs between the
            // asked team and the others.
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
        // Not passed on to QDialog, where Escape would reject the whole dialog instead of skipping
        // one team.
        next_team();
        return;
    case Qt::Key_Backspace:
        // Emitted before next_team(), which changes current_; the other way round the next team's
        // buzzer would be removed.
        if (current_ >= 0) emit removeRequested(current_);
        next_team();
        return;
    default:
        // Digits and space must not slip through to anything that would buzz or reset.
        QDialog::keyPressEvent(event);
    }
}
