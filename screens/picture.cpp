// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/picture.h"

#include "screens/style.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Some decoders (JPEG's) fill what a file cut short lacks with grey and report no error; they
// only warn through Qt's log. A warning while this thread decodes marks the picture broken.
thread_local bool decoding = false;
thread_local bool decoder_warned = false;
QtMessageHandler next_handler = nullptr;

void note_decoder_warning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (decoding && type == QtWarningMsg && context.category &&
        std::strncmp(context.category, "qt.gui.imageio", 14) == 0) {
        decoder_warned = true;
        return;
    }
    if (next_handler) next_handler(type, context, text);
}

// Once per process. Qt refuses, by default, to allocate more than 128 MB for one picture,
// about 30 megapixels; the limit is the whole process's. It is raised to hold the largest
// picture taken, whose pixel count is checked before any decoding.
void prepare_decoding()
{
    static const bool prepared = [] {
        constexpr qint64 bytes_per_pixel = 4;
        const qint64 megabytes = PICTURE_PIXEL_LIMIT * bytes_per_pixel / (1024 * 1024) + 16;
        QImageReader::setAllocationLimit(static_cast<int>(megabytes));
        next_handler = qInstallMessageHandler(note_decoder_warning);
        return true;
    }();
    (void)prepared;
}

// The picture, or a null one when the decoder failed or complained.
QImage read_whole(QImageReader& reader)
{
    decoding = true;
    decoder_warned = false;
    QImage image = reader.read();
    decoding = false;
    return decoder_warned ? QImage() : image;
}

// A file opened only when it is a regular one within the limit, without blocking on a pipe.
class RegularFile {
public:
    RegularFile(const QString& path, qint64 limit)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) {
            fault_ =
                errno == ENOENT || errno == ENOTDIR ? PictureFault::Missing : PictureFault::Broken;
            return;
        }
        struct stat info {};
        if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
            fault_ = PictureFault::Broken;
        else if (info.st_size > limit)
            fault_ = PictureFault::TooLarge;
    }
    ~RegularFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    PictureFault fault() const { return fault_; }

    // The file for Qt's readers; the descriptor stays this object's.
    bool open(QFile* device) const
    {
        return device->open(fd_, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
    }

private:
    int fd_ = -1;
    PictureFault fault_ = PictureFault::None;
};

bool is_drawing(QImageReader& reader)
{
    const QByteArray format = reader.format();
    return format == "svg" || format == "svgz";
}

// The header's verdict: the picture's size, or why it has none.
PictureFault read_header(QImageReader& reader, const PictureLimits& limits, QSize* size)
{
    if (!reader.canRead()) return PictureFault::Broken;
    *size = reader.size();
    if (!size->isValid() || size->isEmpty()) return PictureFault::Broken;
    if (qint64(size->width()) * size->height() > limits.pixels) return PictureFault::TooLarge;
    return PictureFault::None;
}

bool is_palette(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB ||
           format == QImage::Format_Indexed8;
}

QSize fitted(QSize size, QSize bound)
{
    return size.width() <= bound.width() && size.height() <= bound.height()
               ? size
               : size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

} // namespace

PictureFault check_picture(const QString& path, const PictureLimits& limits)
{
    prepare_decoding();
    RegularFile file(path, limits.bytes);
    if (file.fault() != PictureFault::None) return file.fault();
    QFile device;
    if (!file.open(&device)) return PictureFault::Broken;
    QImageReader reader(&device);
    QSize size;
    return read_header(reader, limits, &size);
}

Picture decode_picture(const QString& path, QSize bound, const PictureLimits& limits)
{
    prepare_decoding();
    Picture picture;
    RegularFile file(path, limits.bytes);
    if ((picture.fault = file.fault()) != PictureFault::None) return picture;
    QFile device;
    if (!file.open(&device)) {
        picture.fault = PictureFault::Broken;
        return picture;
    }
    QImageReader reader(&device);
    if ((picture.fault = read_header(reader, limits, &picture.natural)) != PictureFault::None)
        return picture;
    const bool drawing = is_drawing(reader);
    const QSize wanted = fitted(drawing ? picture.natural * 2 : picture.natural, bound);
    // A picture of a palette is scaled only once its colours are whole pixels: Qt scales it
    // within its palette, which a one-bit one turns into a black-and-white checkerboard.
    const bool palette = is_palette(reader.imageFormat());
    if ((drawing || wanted != picture.natural) && !palette) reader.setScaledSize(wanted);
    const bool animated = reader.supportsAnimation() && reader.imageCount() != 1;
    QImage image = read_whole(reader);
    if (image.isNull()) {
        picture.fault = PictureFault::Broken;
        return picture;
    }
    if (is_palette(image.format()))
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                              : QImage::Format_RGB32);
    if (palette && image.size() != wanted)
        image = image.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The file's own frames, for the window to play; the first one stands still until then.
    if (animated && reader.canRead()) {
        if (device.seek(0)) picture.animation = device.read(limits.bytes + 1);
        if (picture.animation.size() > limits.bytes) picture.animation.clear();
    }
    picture.thumbnail = image.scaled(THUMBNAIL_SIZE.boundedTo(image.size()), Qt::KeepAspectRatio,
                                     Qt::SmoothTransformation);
    picture.image = std::move(image);
    return picture;
}

QString picture_fault_text(PictureFault fault, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    switch (fault) {
    case PictureFault::Missing:
        return style::text(style::TEXT_PICTURE_MISSING).arg(name);
    case PictureFault::Broken:
        return style::text(style::TEXT_PICTURE_BROKEN).arg(name);
    case PictureFault::TooLarge:
        return style::text(style::TEXT_PICTURE_TOO_LARGE).arg(name);
    case PictureFault::None:
        break;
    }
    return {};
}
