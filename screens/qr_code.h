// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

// The QR code of a text as an image of one pixel per module, with the quiet zone of four
// modules around it: dark modules in `dark`, the rest in `light`. A null image when the text
// cannot be encoded.
QImage qr_image(const QString& text, const QColor& dark, const QColor& light);

// A QR code, drawn as large as its place allows in whole pixels per module, so that every
// module stays sharp for a phone's camera. It holds no text of its own: the name and the link
// beside it are labels.
class QrCode final : public QWidget {
public:
    QrCode(const QImage& image, QWidget* parent);

    const QImage& image() const { return image_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};
