// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/picture_view.h"

#include <QMovie>
#include <QPainter>

// Shows one decoded picture or animation on a black ground, scaled to its room. show_picture takes
// the Picture's image and natural size and, for an animation, starts a QMovie over a private copy
// of the file's bytes. Each new frame then replaces image_, which sizeHint, picture_rect and
// paintEvent read. A picture is recognised by its image's cache key, so showing the same one again
// does not restart its animation.
PictureView::PictureView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picture_display"));
    // It asks for the height it would fill at its width; the window's layout gives it less when
    // the teams need their third.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Qt no longer erases the background, so paintEvent has to fill the whole widget itself, the
    // bars beside the picture included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void PictureView::stop_animation()
{
    // The movie reads from the buffer, so it goes first. The buffer must then be closed, as
    // QBuffer ignores setData while open.
    if (!movie_) return;
    delete movie_;
    movie_ = nullptr;
    animation_source_.close();
    animation_.clear();
}

void PictureView::show_picture(const Picture* picture)
{
    const qint64 key = picture && picture->ok() ? picture->image.cacheKey() : 0;
    if (key == shown_key_) return;
    shown_key_ = key;
    stop_animation();
    if (!key) {
        image_ = QImage();
        natural_ = QSize();
        hide();
        return;
    }
    image_ = picture->image;
    natural_ = picture->natural;
    // The row is no taller than the picture can be drawn, so the teams keep the rest.
    const QMargins margins = contentsMargins();
    // With a file height of 100 and a drawing decoded at 200, the smaller is doubled: 200 pixels
    // plus the margins.
    setMaximumHeight(std::max(1, std::min(natural_.height(), image_.height()) * 2) + margins.top() +
                     margins.bottom());
    if (!picture->animation.isEmpty()) {
        animation_ = picture->animation;
        animation_source_.setData(animation_);
        animation_source_.open(QIODevice::ReadOnly);
        movie_ = new QMovie(&animation_source_, QByteArray(), this);
        // Frames come at the size of the still already decoded, so replacing image_ does not move
        // the picture.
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

QSize PictureView::sizeHint() const
{
    if (image_.isNull()) return {0, 0};
    const QMargins margins = contentsMargins();
    // The parent's width is used where there is one, since this view's own may not be laid out
    // yet. A 1600x900 picture across 800 pixels asks for a height of 450.
    const int across =
        (parentWidget() ? parentWidget()->width() : width()) - margins.left() - margins.right();
    const QSize most = (natural_.isValid() ? natural_ : image_.size()) * 2;
    const QSize fits =
        image_.size().scaled(QSize(std::max(across, 1), most.height()), Qt::KeepAspectRatio);
    return {fits.width(),
            std::min(fits.height(), most.height()) + margins.top() + margins.bottom()};
}

QRect PictureView::picture_rect() const
{
    if (image_.isNull()) return {};
    const QSize most = (natural_.isValid() ? natural_ : image_.size()) * 2;
    const QRect room = contentsRect();
    // The room is first cut to twice the natural size: a 100x100 picture in a 1920x500 room is
    // drawn at 200x200, centred.
    const QSize size = image_.size().scaled(room.size().boundedTo(most), Qt::KeepAspectRatio);
    QRect placed(QPoint(), size);
    placed.moveCenter(room.center());
    return placed;
}

void PictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (image_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture_rect(), image_);
}
