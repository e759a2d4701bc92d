// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/pictures.h"

#include "screens/picture_view.h"
#include "support/windows.h"

#include <QImageWriter>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QtEndian>
#include <QtTest>

namespace {

// Makes the pictures and questions that the picture tests show, and finds and reads the windows
// they appear in. The PNG with a false size is put together by hand, chunk by chunk, since an
// image writer would need the pixels it claims.
quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        // Taking the low bit from zero gives all ones for 1 and zero for 0, so the polynomial is
        // mixed in only when a one is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray png_chunk(const QByteArray& kind, const QByteArray& data)
{
    QByteArray out;
    const quint32 length = qToBigEndian(static_cast<quint32>(data.size()));
    out.append(reinterpret_cast<const char*>(&length), 4);
    // The checksum covers the kind and the data, while the length before them counts the data
    // alone.
    const QByteArray body = kind + data;
    out.append(body);
    const quint32 crc = qToBigEndian(crc32(body));
    out.append(reinterpret_cast<const char*>(&crc), 4);
    return out;
}

} // namespace

QImage filled(QSize size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

bool write_image(const QString& path, const QImage& image, const char* format)
{
    QImageWriter writer(path, format);
    return writer.write(image);
}

QByteArray claiming_png(quint32 width, quint32 height)
{
    QByteArray head;
    for (quint32 v : {width, height}) {
        const quint32 be = qToBigEndian(v);
        head.append(reinterpret_cast<const char*>(&be), 4);
    }
    head.append("\x08\x02\x00\x00\x00", 5);
    // qCompress puts a four-byte length before the stream, which PNG does not expect, so it is cut
    // off.
    const QByteArray rows = qCompress(QByteArray(4096, '\0')).mid(4); // zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", head) + png_chunk("IDAT", rows) +
           png_chunk("IEND", {});
}

Question picture_question(const QString& tanya, const QString& gambar,
                          const QString& gambar_jawaban, const QString& suara)
{
    Question q{tanya, QStringLiteral("jawab ") + tanya};
    q.gambar.path = gambar;
    q.gambar_jawaban.path = gambar_jawaban;
    q.suara.path = suara;
    return q;
}

bool shows_colour(QWidget* window, const QColor& colour)
{
    const QImage shot = window->grab().toImage();
    // A patch at least three pixels wide and high is sure to be met; a thinner line can fall
    // between the samples. The match is exact, so a blended edge does not count.
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            if (shot.pixelColor(x, y) == colour) return true;
    return false;
}

PictureView* picture_display(const Ui& ui)
{
    return ui.display_window->findChild<PictureView*>(QStringLiteral("picture_display"));
}

QLabel* panel_label(const Ui& ui, const char* name)
{
    return ui.root->findChild<QLabel*>(QString::fromLatin1(name));
}

void click(QPushButton* button)
{
    // Fails the test and returns before a null button reaches mouseClick.
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}
