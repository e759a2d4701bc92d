// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

// "Tampilkan QR Layar": the browser screen's link as a QR code for a tablet or a phone to scan,
// with the link and the overlay's link beneath it as text to select and copy.
class ScreenQr final : public QDialog {
    Q_OBJECT

public:
    ScreenQr(const QString& link, const QString& overlay_link, QWidget* parent);
};
