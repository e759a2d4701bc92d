// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/phone_list.h"

#include "screens/style.h"
#include "screens/widgets.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// In milliseconds. A round trip of exactly this much is not yet slow.
constexpr double SLOW_MS = 40.0;

} // namespace

// The rows get a widget and grid of their own, so that show_rows can empty the grid without
// touching the Close button below it.
PhoneList::PhoneList(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("phone_list"));
    setWindowTitle(style::text(style::TITLE_CONNECTED_PHONES));
    auto* layout = new QVBoxLayout(this);
    auto* rows = new QWidget(this);
    grid_ = new QGridLayout(rows);
    grid_->setHorizontalSpacing(12);
    layout->addWidget(rows);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(style::text(style::TEXT_CLOSE_LIST));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Replaces the whole list. The new widgets are made with the dialog as parent, and adding them to
// the grid moves them into the widget that holds the rows.
void PhoneList::show_rows(const QList<Row>& rows)
{
    // The item and its widget are separate objects, and taking the item frees neither.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont plain = default_font();
    if (rows.isEmpty()) {
        auto* none = make_label(style::text(style::TEXT_NO_PHONES), plain, this);
        none->setObjectName(QStringLiteral("phone_none"));
        grid_->addWidget(none, 0, 0);
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        auto* team = make_label(row.team, plain, this);
        team->setObjectName(QStringLiteral("phone_row_team"));
        auto* address = make_label(row.address, plain, this);
        address->setObjectName(QStringLiteral("phone_row_address"));
        // A negative time means not known. The limit is tested before rounding: 40.3 is shown as
        // 40 yet counts as slow, while 12.6 is shown as 13 with the ordinary text.
        const QString trip =
            row.round_trip_ms < 0 ? style::text(style::TEXT_ROUND_TRIP_UNKNOWN)
            : row.round_trip_ms > SLOW_MS
                ? style::text(style::TEXT_ROUND_TRIP_SLOW).arg(std::lround(row.round_trip_ms))
                : style::text(style::TEXT_ROUND_TRIP).arg(std::lround(row.round_trip_ms));
        auto* round_trip = make_label(trip, plain, this);
        round_trip->setObjectName(QStringLiteral("phone_row_trip"));
        // The same test as for the text, so that wording and colour agree; an unknown time keeps
        // the usual colour.
        if (row.round_trip_ms > SLOW_MS) set_text_color(round_trip, style::COLOR_SLOW_PHONE);
        for (QLabel* label : {team, address, round_trip})
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* away = new QPushButton(style::text(style::TEXT_SEND_AWAY), this);
        away->setObjectName(QStringLiteral("phone_row_send_away"));
        // Buttons in a dialog are auto-default unless told otherwise, and Enter could then send a
        // phone away.
        away->setAutoDefault(false);
        // The id is copied into the handler, since the row belongs to the caller's list, which may
        // be gone by the time of the click.
        connect(away, &QPushButton::clicked, this, [this, id = row.id] { emit sendAway(id); });
        grid_->addWidget(team, i, 0);
        grid_->addWidget(address, i, 1);
        grid_->addWidget(round_trip, i, 2);
        grid_->addWidget(away, i, 3);
    }
}
