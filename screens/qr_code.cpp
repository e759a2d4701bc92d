// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/qr_code.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace {

// Encodes a text as a QR code, one pixel per module, and paints it enlarged by a whole factor.
// qr_image adds the quiet zone as part of the image, so QrCode scales both together.
constexpr int QUIET_ZONE = 4;

} // namespace

QImage qr_image(const QString& text, const QColor& dark, const QColor& light)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the text. The unique_ptr
    // frees it on every return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) return {};
    const int modules = code->width;
    QImage image(modules + 2 * QUIET_ZONE, modules + 2 * QUIET_ZONE, QImage::Format_RGB32);
    image.fill(light);
    const QRgb ink = dark.rgb();
    // The lowest bit of each byte says whether the module is dark; the other bits describe its
    // role and are masked off.
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (code->data[y * modules + x] & 1)
                image.setPixel(x + QUIET_ZONE, y + QUIET_ZONE, ink);
    return image;
}

QrCode::QrCode(const QImage& image, QWidget* parent)
    : QWidget(parent)
    , image_(image)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSize QrCode::sizeHint() const
{
    return image_.size() * 6;
}

QSize QrCode::minimumSizeHint() const
{
    return image_.size() * 2;
}

void QrCode::paintEvent(QPaintEvent*)
{
    if (image_.isNull()) return;
    const int side = std::min(width(), height());
    // A 29-pixel image on a 300-pixel side gets a scale of 10: 290 pixels, with 5 left on either
    // side. Below 29 the scale stays 1 and the edges are cut off.
    const int scale = std::max(1, side / image_.width());
    const QSize drawn = image_.size() * scale;
    const QRect target(QPoint((width() - drawn.width()) / 2, (height() - drawn.height()) / 2),
                       drawn);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, image_);
}
