// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/phone_links.h"

#include "screens/widgets.h"

#include <QGridLayout>
#include <QLabel>

// Lists the phone links in a three-column grid inside a titled box. The constructor only prepares
// the grid; show_rows then clears it and builds fresh labels from the list it is given, so a
// caller passes the full list each time, and an empty one leaves the box empty.
PhoneLinks::PhoneLinks(QWidget* parent)
    : QGroupBox(literal_title(style::text(style::TITLE_PHONE_LINKS)), parent)
{
    setObjectName(QStringLiteral("phone_links"));
    setFont(default_font());
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(10, 5, 10, 5);
    grid_->setHorizontalSpacing(10);
    grid_->setVerticalSpacing(2);
    // The link's column takes the spare width, so the name and the count stay close together.
    grid_->setColumnStretch(2, 1);
}

void PhoneLinks::show_rows(const QList<Row>& rows)
{
    // takeAt gives up the layout item but not the widget it holds, so both are deleted.
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont plain = default_font();
    for (int i = 0; i < rows.size(); ++i) {
        auto* name = make_label(rows[i].name, plain, this);
        name->setObjectName(QStringLiteral("phone_team"));
        auto* count =
            make_label(style::text(style::TEXT_LINK_PHONES).arg(rows[i].phones), plain, this);
        count->setObjectName(QStringLiteral("phone_count"));
        auto* link = make_label(rows[i].link, plain, this);
        link->setObjectName(QStringLiteral("phone_link"));
        link->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Selecting the link must not take the keyboard from the buzzers.
        link->setFocusPolicy(Qt::NoFocus);
        for (QLabel* label : {name, count, link})
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid_->addWidget(name, i, 0);
        grid_->addWidget(count, i, 1);
        grid_->addWidget(link, i, 2);
    }
}
