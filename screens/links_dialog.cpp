// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/links_dialog.h"

#include "screens/style.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>

LinksDialog::LinksDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("links_dialog"));
    setWindowTitle(style::text(style::TITLE_LINKS));
    auto* layout = new QVBoxLayout(this);
    sections_ = new QVBoxLayout;
    layout->addLayout(sections_);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* close = buttons->button(QDialogButtonBox::Close);
    close->setText(style::text(style::TEXT_CLOSE_LIST));
    // Like every button of the panel's: Escape closes it, and no key press clicks it.
    close->setFocusPolicy(Qt::NoFocus);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void LinksDialog::add_section(QWidget* section)
{
    section->setParent(this);
    sections_->addWidget(section);
    section->installEventFilter(this);
    follow_sections();
}

bool LinksDialog::has_links() const
{
    for (int i = 0; i < sections_->count(); ++i)
        if (const QWidget* section = sections_->itemAt(i)->widget();
            section && !section->isHidden())
            return true;
    return false;
}

bool LinksDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        follow_sections();
    return QDialog::eventFilter(watched, event);
}

// A section shown or hidden by its owner; open with none left, the dialog closes.
void LinksDialog::follow_sections()
{
    const bool now = has_links();
    if (now != had_links_) {
        had_links_ = now;
        emit linksChanged(now);
    }
    if (!now && isVisible()) reject();
}
