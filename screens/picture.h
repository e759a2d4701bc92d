// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// A picture file larger than this is not read, and one larger than this many pixels is not
// decoded: a projector shows at most 8 megapixels, and a crafted picture must not take the
// memory.
inline constexpr qint64 PICTURE_FILE_LIMIT = 50 * 1024 * 1024;
inline constexpr qint64 PICTURE_PIXEL_LIMIT = 40'000'000;
// The control panel's thumbnails fit this.
inline constexpr QSize THUMBNAIL_SIZE{160, 90};

enum class PictureFault { None, Missing, Broken, TooLarge };

struct PictureLimits {
    qint64 bytes = PICTURE_FILE_LIMIT;
    qint64 pixels = PICTURE_PIXEL_LIMIT;
};

// A picture decoded for the audience window: at most the size it was asked to fit, the thumbnail
// for the control panel, and for an animation (GIF, WebP) its file's bytes, which a QMovie plays.
struct Picture {
    PictureFault fault = PictureFault::None;
    QImage image;
    QImage thumbnail;
    // The size the file gives it, in pixels.
    QSize natural;
    QByteArray animation;

    bool ok() const { return fault == PictureFault::None && !image.isNull(); }
};

// What can be told of a picture without decoding it: the file and its header. Reads only a
// regular file, and never blocks on a pipe.
PictureFault check_picture(const QString& path, const PictureLimits& limits = {});

// Decodes the picture to fit within bound (never larger than the file's own size, except a
// drawing, SVG, which is drawn at up to twice its size). Safe on any thread.
Picture decode_picture(const QString& path, QSize bound, const PictureLimits& limits = {});

// "Gambar tidak ditemukan: peta.png" and its kin; empty for no fault.
QString picture_fault_text(PictureFault fault, const QString& path);
