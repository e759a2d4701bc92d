// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/screen_qr.h"

#include "screens/qr_code.h"
#include "screens/style.h"
#include "screens/widgets.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds a dialog that stacks a QR image, the link it encodes, the overlay's link and a close
// button. Only the first link becomes a code; the overlay's is text alone. Both are fixed at
// construction, so a changed link needs a new dialog.
QLabel* link_label(const QString& link, const char* name, QWidget* parent)
{
    QLabel* label = make_label(link, default_font(), parent);
    label->setObjectName(QString::fromLatin1(name));
    // Keyboard selection lets a label take the focus on a click, which the control panel's link
    // labels refuse.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

ScreenQr::ScreenQr(const QString& link, const QString& overlay_link, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("screen_qr_dialog"));
    setWindowTitle(style::text(style::TITLE_SCREEN_BROWSER));
    const QFont plain = default_font();
    auto* layout = new QVBoxLayout(this);
    auto* code = new QrCode(qr_image(link, style::BLACK, style::WHITE), this);
    code->setObjectName(QStringLiteral("screen_qr"));
    // The only item with a stretch, so extra height goes to the code.
    layout->addWidget(code, 1);
    layout->addWidget(make_label(style::text(style::TEXT_SCREEN_QR_HINT), plain, this), 0,
                      Qt::AlignHCenter);
    layout->addWidget(link_label(link, "screen_qr_link", this));
    layout->addWidget(make_label(style::text(style::TEXT_SCREEN_QR_OVERLAY), plain, this), 0,
                      Qt::AlignHCenter);
    layout->addWidget(link_label(overlay_link, "screen_qr_overlay_link", this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(style::text(style::TEXT_CLOSE_LIST));
    // Close has the reject role, so its click arrives as rejected() and ends the dialog as Esc
    // does.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
