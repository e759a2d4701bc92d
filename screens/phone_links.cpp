// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/phone_links.h"

#include "screens/widgets.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

namespace {

// A team's name takes at most this many average characters.
constexpr int NAME_CHARS = 32;

} // namespace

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
    while (QLayoutItem* item = grid_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont plain = default_font();
    for (int i = 0; i < rows.size(); ++i) {
        // A long name is cut in its middle, where schools' names differ least, and is whole in
        // the tooltip: it never widens the dialog past the screen.
        auto* name = make_label(QString(), plain, this);
        name->setObjectName(QStringLiteral("phone_team"));
        const QFontMetrics metrics(plain);
        const QString flat = QString(rows[i].name).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString shown =
            metrics.elidedText(flat.size() > 400 ? flat.left(200) + flat.right(200) : flat,
                               Qt::ElideMiddle, metrics.averageCharWidth() * NAME_CHARS);
        name->setText(shown);
        if (shown != rows[i].name) name->setToolTip(rows[i].name);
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
