// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/picture_view.h"

#include <QMovie>
#include <QPainter>

// Paints one picture, or the latest frame of an animation, centred on black. show_picture replaces
// image_ and, for an animation, starts a movie that reads from an in-memory buffer and overwrites
// image_ frame by frame. The size hints, picture_rect and paintEvent all work from image_, so a
// null image hides the view and asks for no room.
PictureView::PictureView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picture_display"));
    // It asks for its least height alone; the window's layout gives it the rest.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void PictureView::stop_animation()
{
    if (!movie_) return;
    // The movie goes before its buffer is closed, because it reads its frames from there.
    delete movie_;
    movie_ = nullptr;
    animation_source_.close();
    animation_.clear();
}

void PictureView::show_picture(const Picture* picture)
{
    // A missing or failed picture counts as key 0. The same key again returns early, so a running
    // animation isn't restarted.
    const qint64 key = picture && picture->ok() ? picture->image.cacheKey() : 0;
    if (key == shown_key_) return;
    shown_key_ = key;
    stop_animation();
    if (!key) {
        image_ = QImage();
        hide();
        return;
    }
    image_ = picture->image;
    if (!picture->animation.isEmpty()) {
        animation_ = picture->animation;
        animation_source_.setData(animation_);
        animation_source_.open(QIODevice::ReadOnly);
        movie_ = new QMovie(&animation_source_, QByteArray(), this);
        movie_->setScaledSize(image_.size());
        movie_->setCacheMode(QMovie::CacheNone);
        connect(movie_, &QMovie::frameChanged, this, [this] {
            const QImage frame = movie_->currentImage();
            if (!frame.isNull()) image_ = frame;
            update();
        });
        movie_->start();
    }
    show();
    updateGeometry();
    update();
}

void PictureView::set_least_height(int height)
{
    if (height == least_height_) return;
    least_height_ = height;
    updateGeometry();
}

QSize PictureView::sizeHint() const
{
    return minimumSizeHint();
}

QSize PictureView::minimumSizeHint() const
{
    if (image_.isNull()) return {0, 0};
    const QMargins margins = contentsMargins();
    // With a least height of 120 and margins of 8 above and below, this asks for 136.
    return {0, least_height_ + margins.top() + margins.bottom()};
}

QRect PictureView::picture_rect() const
{
    if (image_.isNull()) return {};
    const QRect room = contentsRect();
    // A 400x300 image in a 1000x600 room becomes 800x600, with 100 free on the left and right.
    QRect placed(QPoint(), image_.size().scaled(room.size(), Qt::KeepAspectRatio));
    placed.moveCenter(room.center());
    return placed;
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget is marked opaque, so Qt clears nothing beforehand and the whole area must be
    // filled here.
    painter.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture_rect(), image_);
}
