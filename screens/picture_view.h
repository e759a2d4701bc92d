// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/picture.h"

#include <QBuffer>
#include <QWidget>

class QMovie;

// A picture on the audience window: centred, as large as its room allows with its aspect kept,
// larger than its own size too, smoothly. An animation plays from its first frame.
class PictureView final : public QWidget {
    Q_OBJECT

public:
    explicit PictureView(QWidget* parent);

    // Null: nothing.
    void show_picture(const Picture* picture);
    bool has_picture() const { return !image_.isNull(); }
    // Where the picture is drawn, inside the view.
    QRect picture_rect() const;
    bool animating() const { return movie_ != nullptr; }
    // The least height the picture itself is given (its margins come on top); the window
    // gives it whatever else is left over.
    void set_least_height(int height);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void stop_animation();

    QImage image_;
    // The picture given, whose frames image_ may hold by now.
    qint64 shown_key_ = 0;
    int least_height_ = 0;
    QByteArray animation_;
    QBuffer animation_source_;
    QMovie* movie_ = nullptr;
};
