// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/screen_links.h"

#include "screens/style.h"
#include "screens/widgets.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// Builds a titled group box whose grid pairs two captions with two link texts and puts the viewer
// count beneath them. The constructor leaves the links empty, and callers fill them through
// show_links() and show_viewers(). Those two only replace label text, so the labels themselves
// hold the current values.
QLabel* link_label(const char* name, QWidget* parent)
{
    QLabel* link = make_label(QString(), default_font(), parent);
    link->setObjectName(QString::fromLatin1(name));
    // This call can change the focus policy on its own, so the policy is set after it.
    link->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Selecting the link must not take the keyboard from the buzzers.
    link->setFocusPolicy(Qt::NoFocus);
    return link;
}

} // namespace

ScreenLinks::ScreenLinks(QWidget* parent)
    : QGroupBox(literal_title(style::text(style::TITLE_SCREEN_BROWSER)), parent)
{
    setObjectName(QStringLiteral("screen_links"));
    setFont(default_font());
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 5, 10, 5);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(2);
    // Spare width goes to the links, and the captions stay narrow.
    grid->setColumnStretch(1, 1);
    const QFont plain = default_font();
    link_ = link_label("screen_link", this);
    overlay_link_ = link_label("screen_overlay_link", this);
    viewers_ = make_label(QString(), plain, this);
    viewers_->setObjectName(QStringLiteral("screen_viewers"));
    grid->addWidget(make_label(style::text(style::TEXT_SCREEN_LINK), plain, this), 0, 0);
    grid->addWidget(link_, 0, 1);
    grid->addWidget(make_label(style::text(style::TEXT_SCREEN_OVERLAY_LINK), plain, this), 1, 0);
    grid->addWidget(overlay_link_, 1, 1);
    // A line of its own: beside the links it would widen the panel past a laptop's screen.
    grid->addWidget(viewers_, 2, 0, 1, 2);
    // Runs after the last label is made, since a label added later would be missed.
    for (QLabel* label : findChildren<QLabel*>())
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    show_viewers(0);
}

void ScreenLinks::show_links(const QString& link, const QString& overlay_link)
{
    link_->setText(link);
    overlay_link_->setText(overlay_link);
}

void ScreenLinks::show_viewers(int viewers)
{
    // A count of 3 reads "3 penonton tersambung".
    viewers_->setText(style::text(style::TEXT_SCREEN_VIEWERS).arg(viewers));
}
