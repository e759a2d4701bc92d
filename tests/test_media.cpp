// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/media_menu.h"
#include "app/question_source.h"
#include "quiz/quiz.h"
#include "quiz/recovery.h"
#include "screens/audience_window.h"
#include "screens/picture.h"
#include "screens/picture_view.h"
#include "screens/question_group.h"
#include "screens/question_media.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <future>
#include <sys/stat.h>

namespace {

const QColor MAGENTA{0xff, 0x00, 0xff};
const QColor TEAL{0x00, 0x80, 0x80};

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

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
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
    const QByteArray body = kind + data;
    out.append(body);
    const quint32 crc = qToBigEndian(crc32(body));
    out.append(reinterpret_cast<const char*>(&crc), 4);
    return out;
}

// A PNG of a few hundred bytes whose header claims width x height: decoded, it would take
// gigabytes.
QByteArray claiming_png(quint32 width, quint32 height)
{
    QByteArray head;
    for (quint32 v : {width, height}) {
        const quint32 be = qToBigEndian(v);
        head.append(reinterpret_cast<const char*>(&be), 4);
    }
    head.append("\x08\x02\x00\x00\x00", 5);
    const QByteArray rows = qCompress(QByteArray(4096, '\0')).mid(4); // zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + png_chunk("IHDR", head) + png_chunk("IDAT", rows) +
           png_chunk("IEND", {});
}

const QString SVG = QStringLiteral(
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect width="200" height="100" fill="#ff00ff"/></svg>)");

enum class Case {
    Png,
    Jpeg,
    Gif,
    WebP,
    Svg,
    Missing,
    Garbage,
    Truncated,
    TooManyBytes,
    TruncatedJpeg,
    AtTheLimit,
    OnePixelTooMany,
    OverFortyMegapixels,
    ThirtyFiveMegapixels,
    Bomb,
    Fifo,
    Directory,
    Spaces,
    OneBitPalette,
    OneBitPaletteLarger
};

void put(const QString& path, const QByteArray& bytes)
{
    if (!write_file(path, bytes)) qFatal("cannot write %s", qPrintable(path));
}

struct Laid {
    QString path;
    PictureLimits limits;
};

// Lays out the case's file in dir.
Laid lay_out(const QTemporaryDir& dir, Case kind)
{
    Laid laid{dir.filePath(QStringLiteral("gambar.png")), {}};
    const QImage picture = filled({320, 200}, MAGENTA);
    switch (kind) {
    case Case::Png:
        write_image(laid.path, picture, "png");
        break;
    case Case::Jpeg:
        laid.path = dir.filePath(QStringLiteral("foto.jpg"));
        write_image(laid.path, picture, "jpeg");
        break;
    case Case::Gif:
        laid.path = dir.filePath(QStringLiteral("kedip.gif"));
        QFile::copy(QStringLiteral(VELUNDRA_SOURCE_DIR "/examples/media/kedip.gif"), laid.path);
        break;
    case Case::WebP:
        laid.path = dir.filePath(QStringLiteral("gambar.webp"));
        write_image(laid.path, picture, "webp");
        break;
    case Case::Svg:
        laid.path = dir.filePath(QStringLiteral("bentuk.svg"));
        put(laid.path, SVG.toUtf8());
        break;
    case Case::Missing:
        break;
    case Case::Garbage:
        put(laid.path, QByteArray("bukan gambar sama sekali").repeated(40));
        break;
    case Case::Truncated: {
        QImage noisy(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
        write_image(laid.path, noisy, "png");
        QFile file(laid.path);
        file.open(QIODevice::ReadWrite);
        file.resize(file.size() / 3);
        break;
    }
    case Case::TruncatedJpeg: {
        // Qt's JPEG decoder fills the missing half with grey and reports no error.
        laid.path = dir.filePath(QStringLiteral("foto.jpg"));
        QImage noisy(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
        write_image(laid.path, noisy, "jpeg");
        QFile file(laid.path);
        file.open(QIODevice::ReadWrite);
        file.resize(file.size() / 2);
        break;
    }
    case Case::TooManyBytes:
        // The limit stands in for 50 MB: the same check, without a 50 MB file.
        write_image(laid.path, picture, "png");
        laid.limits.bytes = QFileInfo(laid.path).size() - 1;
        break;
    case Case::AtTheLimit:
        write_image(laid.path, picture, "png");
        laid.limits.bytes = QFileInfo(laid.path).size();
        laid.limits.pixels = 320 * 200;
        break;
    case Case::OnePixelTooMany:
        write_image(laid.path, picture, "png");
        laid.limits.pixels = 320 * 200 - 1;
        break;
    case Case::OverFortyMegapixels:
        put(laid.path, claiming_png(8000, 5001));
        break;
    case Case::ThirtyFiveMegapixels:
        // Above the 128 MB that Qt allows a picture by default, below the limit taken.
        write_image(laid.path, filled({7000, 5000}, MAGENTA), "png");
        break;
    case Case::Bomb:
        put(laid.path, claiming_png(50'000, 50'000));
        break;
    case Case::Fifo:
        ::mkfifo(QFile::encodeName(laid.path).constData(), 0600);
        break;
    case Case::Directory:
        QDir(dir.path()).mkdir(QStringLiteral("gambar.png"));
        break;
    case Case::OneBitPalette:
    case Case::OneBitPaletteLarger: {
        // As `convert -size 600x400 xc:magenta` writes it: one bit a pixel, its colours in a
        // palette.
        QImage mono(kind == Case::OneBitPalette ? QSize(600, 400) : QSize(3000, 2000),
                    QImage::Format_Mono);
        mono.setColorTable({MAGENTA.rgb(), qRgb(255, 255, 255)});
        mono.fill(0);
        write_image(laid.path, mono, "png");
        break;
    }
    case Case::Spaces:
        QDir(dir.path()).mkdir(QStringLiteral("peta lama"));
        laid.path = dir.filePath(QStringLiteral("peta lama/pulau jawa.png"));
        write_image(laid.path, picture, "png");
        break;
    }
    return laid;
}

// A bank of questions with pictures in a working directory of its own.
struct PictureBank {
    WorkDir dir;
    explicit PictureBank(const QList<Question>& questions)
        : dir(questions)
    {
    }
    QString at(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

Question picture_question(const QString& tanya, const QString& gambar,
                          const QString& gambar_jawaban = {}, const QString& suara = {})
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
    for (int y = 0; y < shot.height(); y += 3)
        for (int x = 0; x < shot.width(); x += 3)
            if (shot.pixelColor(x, y) == colour) return true;
    return false;
}

PictureView* picture_display(const Ui& ui)
{
    return ui.display_window->findChild<PictureView*>(QStringLiteral("picture_display"));
}

void click(QPushButton* button)
{
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

QLabel* panel_label(const Ui& ui, const char* name)
{
    return ui.root->findChild<QLabel*>(QString::fromLatin1(name));
}

// Half a second of a 440 Hz tone: 16-bit mono PCM.
QByteArray tone_wav()
{
    constexpr int rate = 22050;
    constexpr int frames = rate / 2;
    QByteArray data;
    auto put = [&data](quint32 v, int bytes) {
        const quint32 le = qToLittleEndian(v);
        data.append(reinterpret_cast<const char*>(&le), bytes);
    };
    data.append("RIFF");
    put(36 + frames * 2, 4);
    data.append("WAVEfmt ");
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(rate, 4);
    put(rate * 2, 4);
    put(2, 2);
    put(16, 2);
    data.append("data");
    put(frames * 2, 4);
    for (int i = 0; i < frames; ++i)
        put(static_cast<quint16>(static_cast<qint16>(8000 * std::sin(i * 2 * M_PI * 440 / rate))),
            2);
    return data;
}

// The mixer on SDL's disk driver, which writes every mixed sample into a file.
class DiskOutput {
public:
    DiskOutput()
    {
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_.filePath(QStringLiteral("out.raw"))));
        cues_ = std::make_unique<CuePlayer>(dir_.path());
        opened_ = cues_->open_output();
    }
    ~DiskOutput() { qputenv("SDL_AUDIODRIVER", "dummy"); }
    bool opened() const { return opened_; }
    // Samples other than silence that reached the output so far.
    qsizetype audible() const
    {
        QFile file(dir_.filePath(QStringLiteral("out.raw")));
        if (!file.open(QIODevice::ReadOnly)) return 0;
        const QByteArray bytes = file.readAll();
        const auto* samples = reinterpret_cast<const qint16*>(bytes.constData());
        return std::count_if(samples, samples + bytes.size() / 2, [](qint16 v) { return v != 0; });
    }
    void close() { cues_.reset(); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<CuePlayer> cues_;
    bool opened_ = false;
};

enum class ClipCase { Wav, Ogg, Mp3, Flac, Garbage, FalseOgg, Missing, Fifo, TooLarge };

} // namespace

Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(ClipCase)
Q_DECLARE_METATYPE(PictureFault)

class MediaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void pictures_data()
    {
        QTest::addColumn<Case>("kind");
        QTest::addColumn<PictureFault>("checked");
        QTest::addColumn<PictureFault>("decoded");
        QTest::addColumn<bool>("animated");

        using F = PictureFault;
        QTest::newRow("PNG") << Case::Png << F::None << F::None << false;
        QTest::newRow("JPEG") << Case::Jpeg << F::None << F::None << false;
        QTest::newRow("animated GIF") << Case::Gif << F::None << F::None << true;
        QTest::newRow("WebP") << Case::WebP << F::None << F::None << false;
        QTest::newRow("SVG") << Case::Svg << F::None << F::None << false;
        QTest::newRow("path with spaces") << Case::Spaces << F::None << F::None << false;
        QTest::newRow("one-bit palette PNG") << Case::OneBitPalette << F::None << F::None << false;
        QTest::newRow("one-bit palette PNG larger than the window")
            << Case::OneBitPaletteLarger << F::None << F::None << false;
        QTest::newRow("missing") << Case::Missing << F::Missing << F::Missing << false;
        QTest::newRow("not a picture") << Case::Garbage << F::Broken << F::Broken << false;
        // Its header is sound; only decoding finds the data cut short.
        QTest::newRow("cut short") << Case::Truncated << F::None << F::Broken << false;
        QTest::newRow("JPEG cut short") << Case::TruncatedJpeg << F::None << F::Broken << false;
        QTest::newRow("too many bytes")
            << Case::TooManyBytes << F::TooLarge << F::TooLarge << false;
        QTest::newRow("at both limits") << Case::AtTheLimit << F::None << F::None << false;
        QTest::newRow("one pixel too many")
            << Case::OnePixelTooMany << F::TooLarge << F::TooLarge << false;
        QTest::newRow("8000 x 5001")
            << Case::OverFortyMegapixels << F::TooLarge << F::TooLarge << false;
        QTest::newRow("35 megapixels") << Case::ThirtyFiveMegapixels << F::None << F::None << false;
        QTest::newRow("50 000 x 50 000 in a small PNG")
            << Case::Bomb << F::TooLarge << F::TooLarge << false;
        QTest::newRow("a pipe") << Case::Fifo << F::Broken << F::Broken << false;
        QTest::newRow("a directory") << Case::Directory << F::Broken << F::Broken << false;
    }

    void pictures()
    {
        QFETCH(Case, kind);
        QFETCH(PictureFault, checked);
        QFETCH(PictureFault, decoded);
        QFETCH(bool, animated);

        const QTemporaryDir dir;
        const Laid laid = lay_out(dir, kind);
        QElapsedTimer took;
        took.start();
        QCOMPARE(check_picture(laid.path, laid.limits), checked);
        const Picture picture = decode_picture(laid.path, {1000, 700}, laid.limits);
        // A pipe with no writer would have blocked either for ever.
        QVERIFY(took.elapsed() < 5000);
        QCOMPARE(picture.fault, decoded);
        QCOMPARE(picture.ok(), decoded == PictureFault::None);
        if (!picture.ok()) {
            QVERIFY(picture.image.isNull());
            return;
        }
        QCOMPARE(!picture.animation.isEmpty(), animated);
        QVERIFY(picture.thumbnail.width() <= THUMBNAIL_SIZE.width() &&
                picture.thumbnail.height() <= THUMBNAIL_SIZE.height());
        QVERIFY(!picture.thumbnail.isNull());
        if (!animated) {
            // The picture and its thumbnail in the file's colour throughout, whatever scaled them.
            const auto magenta = [](const QImage& image) {
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        if (qAbs(c.red() - 255) >= 8 || c.green() >= 8 || qAbs(c.blue() - 255) >= 8)
                            return c.name() + QStringLiteral(" at %1, %2").arg(x).arg(y);
                    }
                return QString();
            };
            QCOMPARE(magenta(picture.image), QString());
            QCOMPARE(magenta(picture.thumbnail), QString());
            QVERIFY(picture.image.width() <= 1000 && picture.image.height() <= 700);
        }
    }

    void the_messages_name_the_file_alone_data()
    {
        QTest::addColumn<PictureFault>("fault");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << PictureFault::Missing
                                 << QStringLiteral("Gambar tidak ditemukan: peta.png");
        QTest::newRow("broken") << PictureFault::Broken << QStringLiteral("Gambar rusak: peta.png");
        QTest::newRow("too large")
            << PictureFault::TooLarge << QStringLiteral("Gambar terlalu besar: peta.png");
        QTest::newRow("none") << PictureFault::None << QString();
    }

    void the_messages_name_the_file_alone()
    {
        QFETCH(PictureFault, fault);
        QFETCH(QString, text);
        QCOMPARE(picture_fault_text(fault, QStringLiteral("/srv/kuis/media/peta.png")), text);
    }

    void clips_play_on_the_music_stream_data()
    {
        QTest::addColumn<ClipCase>("kind");
        QTest::addColumn<bool>("plays");
        QTest::newRow("WAV") << ClipCase::Wav << true;
        QTest::newRow("OGG") << ClipCase::Ogg << true;
        QTest::newRow("MP3") << ClipCase::Mp3 << true;
        QTest::newRow("FLAC") << ClipCase::Flac << true;
        QTest::newRow("not a sound") << ClipCase::Garbage << false;
        QTest::newRow("an OGG's first bytes, then none") << ClipCase::FalseOgg << false;
        QTest::newRow("missing") << ClipCase::Missing << false;
        QTest::newRow("a pipe") << ClipCase::Fifo << false;
        QTest::newRow("too large") << ClipCase::TooLarge << false;
    }

    // Started, heard, stopped, and started again from its beginning.
    void clips_play_on_the_music_stream()
    {
        QFETCH(ClipCase, kind);
        QFETCH(bool, plays);
        const QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("lagu.wav"));
        const auto fixture = [](const char* name) {
            return QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/media/") + QLatin1String(name);
        };
        switch (kind) {
        case ClipCase::Wav:
            put(path, tone_wav());
            break;
        case ClipCase::Ogg:
            path = fixture("tone.ogg");
            break;
        case ClipCase::Mp3:
            path = fixture("tone.mp3");
            break;
        case ClipCase::Flac:
            path = fixture("tone.flac");
            break;
        case ClipCase::Garbage:
            put(path, QByteArray("RIFF tapi bukan suara").repeated(50));
            break;
        case ClipCase::FalseOgg:
            put(path, QByteArray("OggS") + QByteArray("bukan suara").repeated(50));
            break;
        case ClipCase::Missing:
            break;
        case ClipCase::Fifo:
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
            break;
        case ClipCase::TooLarge: {
            // Sparse: one byte past the limit costs no disk.
            put(path, tone_wav());
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(CLIP_FILE_LIMIT + 1));
            break;
        }
        }
        // Only the mixer finds that a clip which begins as one is none.
        const bool looks = plays || kind == ClipCase::FalseOgg;
        QCOMPARE(ClipPlayer::looks_playable(path), looks);
        // The bank's check opens it off the GUI thread; without an output it can only look.
        const auto checked = [&path] {
            return std::async(std::launch::async, [&path] { return ClipPlayer::open_fault(path); })
                .get();
        };
        QCOMPARE(checked().isEmpty(), looks);

        ClipPlayer silent;
        QCOMPARE(silent.play(path), ClipPlayer::Outcome::NoOutput);
        QVERIFY(!silent.playing());

        DiskOutput output;
        QVERIFY(output.opened());
        QCOMPARE(checked().isEmpty(), plays);
        ClipPlayer clips;
        const ClipPlayer::Outcome outcome = clips.play(path);
        QCOMPARE(outcome, plays ? ClipPlayer::Outcome::Playing : ClipPlayer::Outcome::CannotPlay);
        if (!plays) {
            QVERIFY(!clips.playing());
            QTest::qWait(100);
            QCOMPARE(output.audible(), 0);
            return;
        }
        QVERIFY(clips.playing());
        QVERIFY2(qAbs(clips.duration() - 0.5) < 0.1, qPrintable(QString::number(clips.duration())));
        QTRY_VERIFY(clips.position() > 0.2);
        QTRY_VERIFY(output.audible() > 1000);
        clips.stop();
        QVERIFY(!clips.playing());
        QCOMPARE(clips.play(path), ClipPlayer::Outcome::Playing);
        QVERIFY(clips.position() < 0.2);
        // It plays out by itself, and says so.
        QTRY_VERIFY(!clips.playing());
    }

    // A cue plays beside the clip, never in its place.
    void a_cue_sounds_while_a_clip_plays()
    {
        DiskOutput output;
        QVERIFY(output.opened());
        ClipPlayer clips;
        QCOMPARE(clips.play(QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/media/tone.ogg")),
                 ClipPlayer::Outcome::Playing);
        CuePlayer cues(QStringLiteral(VELUNDRA_BUILD_DIR "/assets/sounds"));
        QVERIFY(cues.open_output());
        cues.play(Cue::Buzzer);
        QCOMPARE(cues.cues_held(), 1);
        QVERIFY(clips.playing());
    }

    // Never larger than the window asks, never larger than its file, aspect kept; a drawing
    // is drawn at twice its size where there is room, so that it stays sharp.
    void pictures_are_decoded_to_fit_the_window()
    {
        const QTemporaryDir dir;
        const QString large = dir.filePath(QStringLiteral("besar.jpg"));
        QVERIFY(write_image(large, filled({4000, 3000}, TEAL), "jpeg"));
        const Picture big = decode_picture(large, {1000, 700});
        QVERIFY(big.ok());
        QCOMPARE(big.natural, QSize(4000, 3000));
        QCOMPARE(big.image.size(), QSize(933, 700));

        const QString small = dir.filePath(QStringLiteral("kecil.png"));
        QVERIFY(write_image(small, filled({120, 80}, TEAL), "png"));
        QCOMPARE(decode_picture(small, {1000, 700}).image.size(), QSize(120, 80));

        const QString drawing = dir.filePath(QStringLiteral("bentuk.svg"));
        QVERIFY(write_file(drawing, SVG.toUtf8()));
        const Picture drawn = decode_picture(drawing, {1000, 700});
        QCOMPARE(drawn.natural, QSize(200, 100));
        QCOMPARE(drawn.image.size(), QSize(400, 200));
        QCOMPARE(decode_picture(drawing, {300, 300}).image.size(), QSize(300, 150));

        // Whole, 35 megapixels take more than the 128 MB Qt allows a picture by default.
        const QString huge = dir.filePath(QStringLiteral("besar.png"));
        QVERIFY(write_image(huge, filled({7000, 5000}, TEAL), "png"));
        QCOMPARE(decode_picture(huge, {7000, 5000}).image.size(), QSize(7000, 5000));
    }

    // The next and the previous question's pictures are decoded ahead, off the GUI thread; the
    // rest are let go.
    void pictures_near_the_cursor_are_decoded_ahead()
    {
        const QTemporaryDir dir;
        QList<Question> bank;
        for (int i = 0; i < 8; ++i) {
            const QString path = dir.filePath(QStringLiteral("g%1.png").arg(i));
            QVERIFY(write_image(path, filled({64, 48}, QColor(i * 30, 0, 0)), "png"));
            bank.append(picture_question(QString::number(i), path));
        }
        Quiz quiz;
        quiz.set_questions(bank);
        QuestionMedia media(quiz);
        media.load_bank();
        QVERIFY(media.faulty_questions().isEmpty());
        QTRY_COMPARE(media.decodes_pending(), 0);
        using W = QuestionMedia::Which;
        QVERIFY(media.picture(0, W::Question) && media.picture(1, W::Question));
        QVERIFY(!media.picture(2, W::Question));

        quiz.next_question();
        quiz.next_question();
        quiz.next_question();
        QTRY_COMPARE(media.decodes_pending(), 0);
        for (int i = 0; i < 8; ++i)
            QCOMPARE(media.picture(i, W::Question) != nullptr, i >= 2 && i <= 4);
        QCOMPARE(media.picture(3, W::Question)->image.pixelColor(10, 10), QColor(90, 0, 0));
    }

    void a_picture_that_fails_to_decode_becomes_a_fault()
    {
        const QTemporaryDir dir;
        const Laid cut = lay_out(dir, Case::Truncated);
        Quiz quiz;
        quiz.set_questions({picture_question(QStringLiteral("a"), cut.path)});
        QuestionMedia media(quiz);
        QSignalSpy faults(&media, &QuestionMedia::faultsChanged);
        media.load_bank();
        QVERIFY(media.may_show(0, QuestionMedia::Which::Question));
        QTRY_COMPARE(faults.size(), 1);
        QCOMPARE(media.faults(0), QStringList{QStringLiteral("Gambar rusak: gambar.png")});
        QVERIFY(!media.may_show(0, QuestionMedia::Which::Question));
        QVERIFY(!media.picture(0, QuestionMedia::Which::Question));
    }

    // Nothing of a picture before "TAMPILKAN SOAL"; the answer's with "LIHAT JAWABAN"; gone with
    // the next question. The picture takes at least half of the height.
    void the_audience_sees_a_picture_only_once_shown()
    {
        const QTemporaryDir media;
        const QString question_picture = media.filePath(QStringLiteral("soal.png"));
        const QString answer_picture = media.filePath(QStringLiteral("jawab.png"));
        QVERIFY(write_image(question_picture, filled({400, 300}, MAGENTA), "png"));
        QVERIFY(write_image(answer_picture, filled({400, 300}, TEAL), "png"));
        PictureBank bank(
            {picture_question(QStringLiteral("Apa ini?"), question_picture, answer_picture),
             {QStringLiteral("Tanpa gambar"), QStringLiteral("-")}});
        AppFixture f(team_names(3));
        QVERIFY(wait_for_keys(f.ui.root));
        QWidget* window = f.ui.display_window;
        QTRY_COMPARE(f.app->media()->decodes_pending(), 0);
        PictureView* view = picture_display(f.ui);
        QVERIFY(view);
        QVERIFY(!view->isVisible() && !view->has_picture());
        QVERIFY(!shows_colour(window, MAGENTA));
        QVERIFY(f.dialogs.warnings().isEmpty());

        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QVERIFY(view->isVisible());
        QTRY_VERIFY(shows_colour(window, MAGENTA));
        QVERIFY(!shows_colour(window, TEAL));
        QTRY_VERIFY(view->picture_rect().height() >= window->height() / 2);
        const QRect drawn = view->picture_rect();
        QVERIFY(qAbs(drawn.width() * 3 - drawn.height() * 4) <= 4);

        click(f.ui.button(QStringLiteral("LIHAT JAWABAN")));
        QTRY_VERIFY(shows_colour(window, TEAL));
        QVERIFY(!shows_colour(window, MAGENTA));

        click(f.ui.button(QStringLiteral("Next >>")));
        QVERIFY(!view->isVisible());
        QVERIFY(!shows_colour(window, TEAL));
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QVERIFY(!view->isVisible());
        click(f.ui.button(QStringLiteral("<< Prev")));
        QVERIFY(!view->isVisible());
    }

    // An animated GIF plays on the audience window: its frames follow each other.
    void an_animated_picture_plays()
    {
        const QString gif = QStringLiteral(VELUNDRA_SOURCE_DIR "/examples/media/kedip.gif");
        PictureBank bank({picture_question(QStringLiteral("Kedip"), gif)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QTRY_COMPARE(f.app->media()->decodes_pending(), 0);
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        PictureView* view = picture_display(f.ui);
        QVERIFY(view->isVisible() && view->animating());
        auto middle = [view] {
            const QImage shot = view->grab().toImage();
            return shot.pixelColor(view->picture_rect().center());
        };
        // The star is yellow in the second frame only; the flag's lower half is white in both.
        QTRY_VERIFY_WITH_TIMEOUT(middle() == QColor(255, 200, 0), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(middle() != QColor(255, 200, 0), 3000);
    }

    // A question shown before its picture is decoded gets the picture once it is; the GUI
    // thread never waits.
    void a_picture_still_decoding_shows_when_ready()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("besar.jpg"));
        QVERIFY(write_image(path, filled({4000, 3000}, MAGENTA), "jpeg"));
        PictureBank bank({picture_question(QStringLiteral("Besar"), path)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QTRY_VERIFY(picture_display(f.ui)->has_picture());
        QVERIFY(picture_display(f.ui)->isVisible());
    }

    void bad_media_is_told_once_at_load_and_beside_the_question()
    {
        const QTemporaryDir media;
        const QString good = media.filePath(QStringLiteral("baik.png"));
        QVERIFY(write_image(good, filled({40, 30}, MAGENTA), "png"));
        const QString bomb = media.filePath(QStringLiteral("bom.png"));
        QVERIFY(write_file(bomb, claiming_png(50'000, 50'000)));
        const QString noise = media.filePath(QStringLiteral("lagu.mp3"));
        QVERIFY(write_file(noise, QByteArray("bukan suara").repeated(20)));
        PictureBank bank({picture_question(QStringLiteral("Satu"), good),
                          picture_question(QStringLiteral("Dua"), media.filePath("peta.png"), bomb),
                          picture_question(QStringLiteral("Tiga"), {}, {}, noise)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QVERIFY(f.started);
        const QList<ScriptedDialogs::Asked> warned = f.dialogs.warnings();
        QCOMPARE(warned.size(), 1);
        QCOMPARE(warned[0].title, QStringLiteral("Gambar dan Suara"));
        QCOMPARE(warned[0].prompt,
                 QStringLiteral("Soal berikut tetap dapat dipakai, tanpa gambar atau suaranya:\n"
                                "Soal 2: Gambar tidak ditemukan: peta.png; Gambar terlalu besar: "
                                "bom.png\n"
                                "Soal 3: Suara tidak dapat diputar: lagu.mp3"));
        QLabel* faults = panel_label(f.ui, "lbl_media_control");
        QVERIFY(faults && faults->isVisible());
        QCOMPARE(faults->textFormat(), Qt::PlainText);
        QCOMPARE(faults->text(), QString());
        click(f.ui.button(QStringLiteral("Next >>")));
        QCOMPARE(faults->text(), QStringLiteral("Gambar tidak ditemukan: peta.png; "
                                                "Gambar terlalu besar: bom.png"));
        // The question works without them.
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QCOMPARE(whole_text(f.ui.lbl_question_display), QStringLiteral("Dua"));
        QVERIFY(!picture_display(f.ui)->isVisible());
        press(Qt::Key_1);
        QTRY_COMPARE(f.quiz().buzzed_team(), 0);
    }

    // A "poin" or "waktu" that is not a whole number from 1 leaves its question with the
    // contest's, said as a bad picture is; the rest of the file loads.
    void a_bad_point_or_time_is_told_as_bad_media_is()
    {
        WorkDir dir(QByteArray(R"([{"tanya": "Satu", "jawab": "1", "poin": 200},)"
                               R"( {"tanya": "Dua", "jawab": "2", "poin": "100", "waktu": 1.5},)"
                               R"( {"tanya": "Tiga", "jawab": "3", "waktu": 7200}])"));
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QCOMPARE(f.quiz().questions().size(), 3);
        const QList<ScriptedDialogs::Asked> warned = f.dialogs.warnings();
        QCOMPARE(warned.size(), 1);
        QCOMPARE(warned[0].title, QStringLiteral("Isi Soal"));
        QCOMPARE(warned[0].prompt,
                 QStringLiteral("Soal berikut tetap dapat dipakai; yang salah diabaikan:\n"
                                "Soal 2: poin bukan bilangan bulat positif; waktu bukan bilangan "
                                "bulat positif\n"
                                "Soal 3: waktu lebih dari 3600"));
        // Beside the question, although the bank names no media.
        QLabel* faults = panel_label(f.ui, "lbl_media_control");
        click(f.ui.button(QStringLiteral("Next >>")));
        QVERIFY(faults->isVisible());
        QCOMPARE(faults->text(), QStringLiteral("poin bukan bilangan bulat positif; "
                                                "waktu bukan bilangan bulat positif"));
        QCOMPARE(f.ui.entry_timer->text(), QStringLiteral("10"));
        QVERIFY(f.quiz().process_answer(0, true));
        QCOMPARE(f.quiz().team(0).score, Score{100});
        press(Qt::Key_2);
        QTRY_COMPARE(f.quiz().buzzed_team(), 1);
    }

    // A bank without media shows nothing of them on the control panel; read again with pictures,
    // it has their places beside the question, the same on a question without one.
    void a_bank_without_media_has_no_media_row()
    {
        PictureBank bank(THREE);
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QWidget* thumbs = f.ui.root->findChild<QWidget*>(QStringLiteral("media_thumbs"));
        QVERIFY(thumbs && !thumbs->isVisible());
        QVERIFY(!panel_label(f.ui, "lbl_media_control")->isVisible());
        QVERIFY(f.dialogs.warnings().isEmpty());

        const QString path = bank.at(QStringLiteral("jawab.png"));
        QVERIFY(write_image(path, filled({200, 150}, TEAL), "png"));
        QVERIFY(bank.dir.write(bank_of({picture_question(QStringLiteral("Satu"), {}, path),
                                        {QStringLiteral("Dua"), QStringLiteral("2")}})));
        press(Qt::Key_F5);
        QCOMPARE(f.quiz().questions().size(), 2);
        QVERIFY(thumbs->isVisible());
        auto* answer = f.ui.root->findChild<QAbstractButton*>(QStringLiteral("btn_thumb_answer"));
        QVERIFY(answer->isVisible());
        const QRect preview = f.ui.txt_q_operator->geometry();
        click(f.ui.button(QStringLiteral("Next >>")));
        QVERIFY(!answer->isVisible());
        QCOMPARE(f.ui.txt_q_operator->geometry(), preview);
    }

    void thumbnails_show_the_picture_larger_and_give_the_keys_back()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("soal.png"));
        QVERIFY(write_image(path, filled({640, 480}, MAGENTA), "png"));
        PictureBank bank({picture_question(QStringLiteral("Apa ini?"), path)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        auto* thumb = f.ui.root->findChild<QAbstractButton*>(QStringLiteral("btn_thumb_question"));
        auto* answer = f.ui.root->findChild<QAbstractButton*>(QStringLiteral("btn_thumb_answer"));
        QVERIFY(thumb && answer);
        QVERIFY(!answer->isVisible());
        QTRY_VERIFY(thumb->isEnabled());
        QVERIFY(thumb->isVisible());
        QVERIFY(shows_colour(thumb, MAGENTA));
        // The picture, scaled into 160 x 90 with its shape kept: 120 x 90.
        const QImage drawn = thumb->grab().toImage();
        int wide = 0;
        for (int x = 0; x < drawn.width(); ++x)
            wide += drawn.pixelColor(x, drawn.height() / 2) == MAGENTA;
        QVERIFY2(qAbs(wide - 120) <= 2, qPrintable(QString::number(wide)));
        QTest::mouseClick(thumb, Qt::LeftButton);
        QCOMPARE(f.dialogs.asked.last().kind, QStringLiteral("picture"));
        QCOMPARE(f.dialogs.asked.last().title, QStringLiteral("Gambar Soal"));
        QCOMPARE(f.dialogs.asked.last().prompt, QStringLiteral("640x480"));
        // Seen by the operator, not by the hall.
        QVERIFY(!picture_display(f.ui)->isVisible());
        press(Qt::Key_2);
        QTRY_COMPARE(f.quiz().buzzed_team(), 1);
    }

    // F5 reads the media again: a picture changed on disk shows as it is now.
    void reloading_reads_the_media_again()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("soal.png"));
        QVERIFY(write_image(path, filled({200, 150}, MAGENTA), "png"));
        PictureBank bank({picture_question(QStringLiteral("Apa ini?"), path)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QTRY_COMPARE(f.app->media()->decodes_pending(), 0);
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QVERIFY(shows_colour(f.ui.display_window, MAGENTA));
        // Large, so that its decode is still running when the windows are looked at.
        QVERIFY(write_image(path, filled({6000, 4500}, TEAL), "png"));
        // The old picture goes at once; the new one shows once decoded.
        press(Qt::Key_F5);
        QVERIFY(!shows_colour(f.ui.display_window, MAGENTA));
        QTRY_VERIFY(shows_colour(f.ui.display_window, TEAL));
        QVERIFY(!shows_colour(f.ui.display_window, MAGENTA));

        QVERIFY(QFile::remove(path));
        press(Qt::Key_F5);
        QTRY_VERIFY(!picture_display(f.ui)->isVisible());
        QCOMPARE(f.dialogs.warnings().size(), 1);
        QVERIFY(f.dialogs.warnings()[0].prompt.contains(
            QStringLiteral("Soal 1: Gambar tidak ditemukan: soal.png")));
    }

    // Going on after a stop keeps the question under the cursor; its media come from the file.
    void recovery_keeps_the_question_and_its_picture_follows_from_the_file()
    {
        const QTemporaryDir media;
        QList<Question> questions;
        for (const QColor& colour : {TEAL, MAGENTA}) {
            const QString path = media.filePath(colour.name().mid(1) + QStringLiteral(".png"));
            QVERIFY(write_image(path, filled({300, 200}, colour), "png"));
            questions.append(picture_question(colour.name(), path));
        }
        PictureBank bank(questions);
        QTemporaryDir state;
        {
            AppFixture first(AppFixture::Restart{state.path(), 0, nullptr, {}}, team_names(2));
            QVERIFY(first.started);
            first.quiz().next_question();
            const QString kept = QDir(state.path()).filePath(QStringLiteral("recovery.json"));
            QTRY_VERIFY(recovery::from_json(read_file(kept)).record &&
                        recovery::from_json(read_file(kept)).record->quiz ==
                            first.quiz().snapshot());
        }
        AppFixture again(AppFixture::Restart{state.path(), 0, nullptr, {}});
        QVERIFY(again.started);
        QCOMPARE(again.quiz().current_q_index(), 1);
        QVERIFY(!picture_display(again.ui)->isVisible());
        click(again.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QTRY_VERIFY(shows_colour(again.ui.display_window, MAGENTA));
    }

    // The picture and a cover (the phones' codes, the standings) share a place: the last asked
    // for shows.
    void the_last_asked_for_takes_the_shared_place()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("soal.png"));
        QVERIFY(write_image(path, filled({400, 300}, MAGENTA), "png"));
        PictureBank bank({picture_question(QStringLiteral("Apa ini?"), path)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        AudienceWindow* audience = f.app->audience_window();
        QTRY_COMPARE(f.app->media()->decodes_pending(), 0);
        auto* cover = new QWidget;
        cover->setObjectName(QStringLiteral("cover"));
        QSignalSpy dropped(audience, &AudienceWindow::coverDropped);

        audience->cover_teams(cover);
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QVERIFY(picture_display(f.ui)->isVisible());
        QVERIFY(!cover->isVisible());
        QCOMPARE(dropped.size(), 1);
        QVERIFY(f.ui.display_frames[0]->isVisible());

        audience->cover_teams(cover);
        QVERIFY(cover->isVisible());
        QVERIFY(!picture_display(f.ui)->isVisible());
        QVERIFY(!f.ui.lbl_question_display->isVisible());

        // With the cover gone the picture is back, under its question.
        audience->cover_teams(nullptr);
        QVERIFY(picture_display(f.ui)->isVisible());
        QVERIFY(f.ui.lbl_question_display->isVisible());
        QVERIFY(f.ui.display_frames[0]->isVisible());
        QCOMPARE(dropped.size(), 1);
    }

    // Asked for while it is still being decoded (the window grew), the picture takes the place
    // once it is ready, as it would have at once: the cover goes, the panels are a strip under
    // it. The hall never sees the picture and the codes side by side.
    void a_picture_decoded_late_takes_the_place_it_was_asked_for()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("soal.png"));
        QVERIFY(write_image(path, filled({400, 300}, MAGENTA), "png"));
        PictureBank bank({picture_question(QStringLiteral("Apa ini?"), path)});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        AudienceWindow* audience = f.app->audience_window();
        QTRY_COMPARE(f.app->media()->decodes_pending(), 0);
        auto* cover = new QWidget;
        QSignalSpy dropped(audience, &AudienceWindow::coverDropped);
        audience->cover_teams(cover);
        f.app->media()->fit_pictures_to(audience->size() * 3);

        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QVERIFY(cover->isVisible());
        QVERIFY(!picture_display(f.ui)->isVisible());
        QTRY_VERIFY(picture_display(f.ui)->isVisible());
        QVERIFY(!cover->isVisible());
        QCOMPARE(dropped.size(), 1);
        QVERIFY(f.ui.display_frames[0]->isVisible());
        QVERIFY(f.ui.lbl_question_display->isVisible());
    }

    // "TAMPILKAN SOAL" starts the clip, F7 plays it again, Shift+F7 stops it, and so do a new
    // question and a buzz; the panel shows its name and state.
    void the_clip_follows_the_question()
    {
        const QTemporaryDir media;
        const QString clip = media.filePath(QStringLiteral("lagu.ogg"));
        QVERIFY(QFile::copy(QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/media/tone.ogg"), clip));
        PictureBank bank({picture_question(QStringLiteral("Dengar"), {}, {}, clip),
                          {QStringLiteral("Sunyi"), QStringLiteral("-")}});
        AppFixture f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        RecordingClips& clips = f.clips;
        QLabel* line = panel_label(f.ui, "lbl_clip_control");
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("■ lagu.ogg"));
        QVERIFY(clips.played.isEmpty());

        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QCOMPARE(clips.played, QStringList{clip});
        QCOMPARE(line->text(), QStringLiteral("▶ lagu.ogg 0:12 / 0:30"));
        press(Qt::Key_F7);
        QCOMPARE(clips.played, (QStringList{clip, clip}));
        const int stops = clips.stops;
        press(Qt::Key_F7, Qt::ShiftModifier);
        QCOMPARE(clips.stops, stops + 1);
        QVERIFY(!clips.playing());
        QCOMPARE(line->text(), QStringLiteral("■ lagu.ogg 0:30"));

        press(Qt::Key_F7);
        QVERIFY(clips.playing());
        press(Qt::Key_1);
        QTRY_COMPARE(f.quiz().buzzed_team(), 0);
        QVERIFY(!clips.playing());
        f.desk().reset();

        press(Qt::Key_F7);
        QVERIFY(clips.playing());
        click(f.ui.button(QStringLiteral("Next >>")));
        QVERIFY(!clips.playing());
        QVERIFY(line->text().isEmpty());
        // A question without a clip has none to play.
        press(Qt::Key_F7);
        QCOMPARE(clips.played.size(), 4);
        QVERIFY(!clips.playing());
        QCOMPARE(f.app->control_panel()->findChild<QAction*>("action_play_clip")->shortcut(),
                 QKeySequence(Qt::Key_F7));
    }
};

QTEST_MAIN(MediaTest)
#include "test_media.moc"
