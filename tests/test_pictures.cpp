// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bank's pictures: each kind of file checked and decoded within its limits, those near the
// cursor decoded ahead, and what the audience window shows of them, on both windows of a quiz of
// their own. What the running program says of bad media, and its clip menu, is test_media's.
#include "quiz/quiz.h"
#include "screens/audience_window.h"
#include "screens/picture.h"
#include "screens/picture_view.h"
#include "screens/question_media.h"
#include "screens/widgets.h"
#include "support/keys.h"
#include "support/pictures.h"
#include "support/question_files.h"
#include "support/windows.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <sys/stat.h>

namespace {

// One magenta rectangle covers the whole 200 x 100 drawing, so a decoded pixel of another colour
// is an error, and its 2:1 shape gives the sizes expected in
// pictures_are_decoded_to_fit_the_window.
const QString SVG = QStringLiteral(
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect width="200" height="100" fill="#ff00ff"/></svg>)");

// One value for each file that lay_out can write. What the check and the decoder should say of it
// stands apart, in the rows of pictures_data, so a new value needs a branch there and a row here
// to be tested.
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

// Ends the whole run on failure: a helper outside the test class cannot fail a row, and a file
// that was never written would be reported as a wrong picture fault instead.
void put(const QString& path, const QByteArray& bytes)
{
    if (!write_file(path, bytes)) qFatal("cannot write %s", qPrintable(path));
}

// A file and the limits it is to be judged by. The limits keep their defaults unless a case
// tightens them, so that small files can test the boundaries.
struct Laid {
    QString path;
    PictureLimits limits;
};

// Lays out the case's file in dir.
Laid lay_out(const QTemporaryDir& dir, Case kind)
{
    // The path that most cases keep. Those that change it do so before writing, since laid.path is
    // both where the file goes and what the test opens.
    Laid laid{dir.filePath(QStringLiteral("gambar.png")), {}};
    // 320 x 200 is 64,000 pixels, the figure that the pixel limits below are set against.
    const QImage picture = filled({320, 200}, MAGENTA);
    switch (kind) {
    case Case::Png:
        write_image(laid.path, picture, "png");
        break;
    case Case::Jpeg:
        laid.path = dir.filePath(QStringLiteral("foto.jpg"));
        write_image(laid.path, picture, "jpeg");
        break;
    // Qt reads GIF but has no writer for it, so the sample with its frames is copied from the
    // source tree.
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
    // Nothing is written: the path points into a fresh directory, where no such file exists.
    case Case::Missing:
        break;
    case Case::Garbage:
        // 960 bytes of plain text under a .png name, so the file is neither empty nor very short,
        // and only its content can show that it is no picture.
        put(laid.path, QByteArray("bukan gambar sama sekali").repeated(40));
        break;
    case Case::Truncated: {
        // A varied pattern, because one flat colour would compress to very little and leave hardly
        // any picture data to cut. The & 255 wraps each channel into 0 to 255: at x = 40, 40 * 7 =
        // 280 becomes 24.
        QImage noisy(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x)
                noisy.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
        write_image(laid.path, noisy, "png");
        QFile file(laid.path);
        // ReadWrite keeps the bytes already there; opening with WriteOnly alone would empty the
        // file before its size is read.
        file.open(QIODevice::ReadWrite);
        // A PNG's header comes first and survives the cut, so the size of the picture can still be
        // read while two thirds of the file are gone.
        file.resize(file.size() / 3);
        break;
    }
    case Case::TruncatedJpeg: {
        // Qt's JPEG decoder fills the missing half with grey and reports no error.
        laid.path = dir.filePath(QStringLiteral("foto.jpg"));
        // Varied for the same reason as the cut PNG: half of the file must hold real picture data,
        // not mostly headers.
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
        // Taken from the file just written, not a fixed number, so the case holds however well the
        // encoder compresses. One byte too few is the smallest excess there is.
        laid.limits.bytes = QFileInfo(laid.path).size() - 1;
        break;
    case Case::AtTheLimit:
        write_image(laid.path, picture, "png");
        // Both limits are inclusive: a file of exactly this many bytes and exactly 64,000 pixels
        // has to pass. With TooManyBytes and OnePixelTooMany this pins each limit from both sides.
        laid.limits.bytes = QFileInfo(laid.path).size();
        laid.limits.pixels = 320 * 200;
        break;
    case Case::OnePixelTooMany:
        write_image(laid.path, picture, "png");
        // 63,999 allowed against 64,000 in the picture, with the byte limit left at its default,
        // so only the pixel count can refuse it.
        laid.limits.pixels = 320 * 200 - 1;
        break;
    case Case::OverFortyMegapixels:
        // 8000 x 5001 is 40,008,000 pixels, a single row of 8000 beyond forty million. The default
        // limits apply here and must refuse it.
        put(laid.path, claiming_png(8000, 5001));
        break;
    // At four bytes a pixel, 7000 x 5000 comes to 140,000,000 bytes, against 134,217,728 in 128
    // MB.
    case Case::ThirtyFiveMegapixels:
        // Above the 128 MB that Qt allows a picture by default, below the limit taken.
        write_image(laid.path, filled({7000, 5000}, MAGENTA), "png");
        break;
    case Case::Bomb:
        // 2,500,000,000 pixels, more than a signed 32-bit integer holds (2,147,483,647), so a
        // pixel count worked out in int would overflow before it met the limit.
        put(laid.path, claiming_png(50'000, 50'000));
        break;
    // Mode 0600 lets the test's own user open the pipe, so it has to be refused for what it is and
    // not for want of permission.
    case Case::Fifo:
        ::mkfifo(QFile::encodeName(laid.path).constData(), 0600);
        break;
    // A directory bearing the picture's name: the path exists, so the fault expected is Broken,
    // not Missing.
    case Case::Directory:
        QDir(dir.path()).mkdir(QStringLiteral("gambar.png"));
        break;
    // The first size fits the 1000 x 700 that pictures() asks for and needs no scaling; the second
    // has to be scaled down. Both must keep the palette's colour.
    case Case::OneBitPalette:
    case Case::OneBitPaletteLarger: {
        // As `convert -size 600x400 xc:magenta` writes it: one bit a pixel, its colours in a
        // palette.
        QImage mono(kind == Case::OneBitPalette ? QSize(600, 400) : QSize(3000, 2000),
                    QImage::Format_Mono);
        // Index 0 is magenta, so fill(0) paints every pixel with it. White, at index 1, is used by
        // no pixel and would show only if the palette were misread.
        mono.setColorTable({MAGENTA.rgb(), qRgb(255, 255, 255)});
        mono.fill(0);
        write_image(laid.path, mono, "png");
        break;
    }
    // Spaces in both the directory's name and the file's, so that a path split at blanks or
    // escaped on its way to the decoder would not be found.
    case Case::Spaces:
        QDir(dir.path()).mkdir(QStringLiteral("peta lama"));
        laid.path = dir.filePath(QStringLiteral("peta lama/pulau jawa.png"));
        write_image(laid.path, picture, "png");
        break;
    }
    return laid;
}

} // namespace

// Lets QtTest carry the enum in its data columns. The macro has to stand outside the unnamed
// namespace, after the type is complete.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(PictureFault)

class PicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepare_toolkit(); }

    // Each row has two expected faults because checking and decoding are separate steps. They
    // differ only for the two files cut short, which pass the check and fail in the decoder.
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

    // Runs one laid-out file through the check and then the decoder under the same limits, then
    // looks at the result: no image on a fault, otherwise the animation, the thumbnail, the
    // colours and the size.
    void pictures()
    {
        QFETCH(Case, kind);
        QFETCH(PictureFault, checked);
        QFETCH(PictureFault, decoded);
        QFETCH(bool, animated);

        const QTemporaryDir dir;
        const Laid laid = lay_out(dir, kind);
        // Started after the file is laid out, so that writing the 35 megapixel PNG does not count
        // towards the time allowed.
        QElapsedTimer took;
        took.start();
        QCOMPARE(check_picture(laid.path, laid.limits), checked);
        const Picture picture = decode_picture(laid.path, {1000, 700}, laid.limits);
        // A pipe with no writer would have blocked either for ever.
        QVERIFY(took.elapsed() < 5000);
        QCOMPARE(picture.fault, decoded);
        QCOMPARE(picture.ok(), decoded == PictureFault::None);
        if (!picture.ok()) {
            // After a fault there must be no partial image that a caller could show by mistake.
            // The remaining checks only make sense for a good picture, hence the return.
            QVERIFY(picture.image.isNull());
            return;
        }
        QCOMPARE(!picture.animation.isEmpty(), animated);
        QVERIFY(picture.thumbnail.width() <= THUMBNAIL_SIZE.width() &&
                picture.thumbnail.height() <= THUMBNAIL_SIZE.height());
        // Needed besides the size check above, which a null thumbnail of 0 x 0 would pass.
        QVERIFY(!picture.thumbnail.isNull());
        // The animated sample has several colours, so only still pictures are held to a single
        // one.
        if (!animated) {
            // The picture and its thumbnail in the file's colour throughout, whatever scaled them.
            const auto magenta = [](const QImage& image) {
                // Returns an empty string when all pixels fit, or else the first stray colour and
                // its place, which the failing QCOMPARE then prints.
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        // Allows each channel to be up to 7 off, since JPEG and WebP may be lossy
                        // and scaling rounds: red and blue from 248 to 255, green from 0 to 7.
                        if (qAbs(c.red() - 255) >= 8 || c.green() >= 8 || qAbs(c.blue() - 255) >= 8)
                            return c.name() + QStringLiteral(" at %1, %2").arg(x).arg(y);
                    }
                return QString();
            };
            QCOMPARE(magenta(picture.image), QString());
            QCOMPARE(magenta(picture.thumbnail), QString());
            // The 3000 x 2000 palette picture is the one scaled by its width here: a third of its
            // size, about 1000 x 667.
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
        // No fault gives an empty text, not a message with only a file name in it.
        QTest::newRow("none") << PictureFault::None << QString();
    }

    void the_messages_name_the_file_alone()
    {
        QFETCH(PictureFault, fault);
        QFETCH(QString, text);
        // A full path goes in and only its last part may come out: the message must not show where
        // the media are kept.
        QCOMPARE(picture_fault_text(fault, QStringLiteral("/srv/kuis/media/peta.png")), text);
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
        // The natural size stays that of the file, however small the decoded image is.
        QCOMPARE(big.natural, QSize(4000, 3000));
        // The height decides: 700 / 3000 is smaller than 1000 / 4000, and 4000 * 700 / 3000 =
        // 933.3, which gives 933.
        QCOMPARE(big.image.size(), QSize(933, 700));

        const QString small = dir.filePath(QStringLiteral("kecil.png"));
        QVERIFY(write_image(small, filled({120, 80}, TEAL), "png"));
        // There is room for much more than 120 x 80, but a picture made of pixels is not enlarged.
        QCOMPARE(decode_picture(small, {1000, 700}).image.size(), QSize(120, 80));

        const QString drawing = dir.filePath(QStringLiteral("bentuk.svg"));
        QVERIFY(write_file(drawing, SVG.toUtf8()));
        const Picture drawn = decode_picture(drawing, {1000, 700});
        QCOMPARE(drawn.natural, QSize(200, 100));
        QCOMPARE(drawn.image.size(), QSize(400, 200));
        // Doubled, the drawing would be 400 wide and no longer fit, so the width of 300 decides
        // and the height follows at 150. That is still above its natural 200 x 100.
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
        // Each picture gets its own shade of red, i * 30 from 0 to 210, so that a decoded picture
        // can be traced back to its question.
        for (int i = 0; i < 8; ++i) {
            const QString path = dir.filePath(QStringLiteral("g%1.png").arg(i));
            QVERIFY(write_image(path, filled({64, 48}, QColor(i * 30, 0, 0)), "png"));
            bank.append(picture_question(QString::number(i), path));
        }
        // Declared before the media that refer to it, and so destroyed after them.
        Quiz quiz;
        quiz.set_questions(bank);
        QuestionMedia media(quiz);
        media.load_bank();
        QVERIFY(media.faulty_questions().isEmpty());
        // QTRY_COMPARE runs the event loop while it waits, so that results from the decoding
        // threads can arrive.
        QTRY_COMPARE(media.decodes_pending(), 0);
        using W = QuestionMedia::Which;
        // At the first question there is no previous one, so only places 0 and 1 are held.
        QVERIFY(media.picture(0, W::Question) && media.picture(1, W::Question));
        QVERIFY(!media.picture(2, W::Question));

        quiz.next_question();
        quiz.next_question();
        quiz.next_question();
        QTRY_COMPARE(media.decodes_pending(), 0);
        // The cursor is now at 3, which leaves 2, 3 and 4. Places 0 and 1 were decoded earlier, so
        // this also shows that pictures left behind are released.
        for (int i = 0; i < 8; ++i)
            QCOMPARE(media.picture(i, W::Question) != nullptr, i >= 2 && i <= 4);
        QCOMPARE(media.picture(3, W::Question)->image.pixelColor(10, 10), QColor(90, 0, 0));
    }

    void a_picture_that_fails_to_decode_becomes_a_fault()
    {
        const QTemporaryDir dir;
        // The PNG whose header is sound: it passes the check in load_bank, so the fault can only
        // come from the decoding that follows.
        const Laid cut = lay_out(dir, Case::Truncated);
        Quiz quiz;
        quiz.set_questions({picture_question(QStringLiteral("a"), cut.path)});
        QuestionMedia media(quiz);
        // Set up before load_bank, so that no signal is missed.
        QSignalSpy faults(&media, &QuestionMedia::faultsChanged);
        media.load_bank();
        // Until the decoder has found the damage the question counts as showable; the same call
        // has to turn false once the fault is in.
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
        // The second question has no picture. It is there to show that the first one's does not
        // linger.
        PictureBank bank(
            {picture_question(QStringLiteral("Apa ini?"), question_picture, answer_picture),
             {QStringLiteral("Tanpa gambar"), QStringLiteral("-")}});
        Windows f(team_names(3));
        QVERIFY(wait_for_keys(f.ui.root));
        QWidget* window = f.ui.display_window;
        // Waits until the picture is ready, so that its absence below is due to its not being
        // shown yet and not to a decode still running.
        QTRY_COMPARE(f.media().decodes_pending(), 0);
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
        // 400 x 300 is 4:3, so width * 3 should equal height * 4. One pixel of rounding shifts the
        // difference by 3 or 4, which the tolerance covers: 533 x 400 gives 1599 against 1600.
        QVERIFY(qAbs(drawn.width() * 3 - drawn.height() * 4) <= 4);

        click(f.ui.button(QStringLiteral("LIHAT JAWABAN")));
        QTRY_VERIFY(shows_colour(window, TEAL));
        QVERIFY(!shows_colour(window, MAGENTA));

        click(f.ui.button(QStringLiteral("Next >>")));
        QVERIFY(!view->isVisible());
        QVERIFY(!shows_colour(window, TEAL));
        // Showing a question without a picture must leave the view hidden, not bring back the last
        // picture.
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QVERIFY(!view->isVisible());
        // Coming back to the first question does not count as showing it again: its picture stays
        // hidden until it is asked for.
        click(f.ui.button(QStringLiteral("<< Prev")));
        QVERIFY(!view->isVisible());
    }

    // An animated GIF plays on the audience window: its frames follow each other.
    void an_animated_picture_plays()
    {
        const QString gif = QStringLiteral(VELUNDRA_SOURCE_DIR "/examples/media/kedip.gif");
        PictureBank bank({picture_question(QStringLiteral("Kedip"), gif)});
        Windows f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        QTRY_COMPARE(f.media().decodes_pending(), 0);
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        PictureView* view = picture_display(f.ui);
        QVERIFY(view->isVisible() && view->animating());
        // Grabs what the view has really painted and reads the pixel at the middle of the picture,
        // where the star is.
        auto middle = [view] {
            const QImage shot = view->grab().toImage();
            return shot.pixelColor(view->picture_rect().center());
        };
        // The star is yellow in the second frame only; the flag's lower half is white in both.
        QTRY_VERIFY_WITH_TIMEOUT(middle() == QColor(255, 200, 0), 3000);
        // Yellow must come and then go again. A picture stuck on either frame fails one of the two
        // waits.
        QTRY_VERIFY_WITH_TIMEOUT(middle() != QColor(255, 200, 0), 3000);
    }

    // A question shown before its picture is decoded gets the picture once it is; the GUI
    // thread never waits.
    void a_picture_still_decoding_shows_when_ready()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("besar.jpg"));
        // Twelve million pixels, to give the decoder enough work that the click below can come
        // before it is done.
        QVERIFY(write_image(path, filled({4000, 3000}, MAGENTA), "jpeg"));
        PictureBank bank({picture_question(QStringLiteral("Besar"), path)});
        Windows f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        // Unlike the other window tests, this one does not wait for decodes_pending to reach 0
        // before the click.
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QTRY_VERIFY(picture_display(f.ui)->has_picture());
        QVERIFY(picture_display(f.ui)->isVisible());
    }

    // The picture and a cover (the phones' codes, the standings) share a place: the last asked
    // for shows.
    void the_last_asked_for_takes_the_shared_place()
    {
        const QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("soal.png"));
        QVERIFY(write_image(path, filled({400, 300}, MAGENTA), "png"));
        PictureBank bank({picture_question(QStringLiteral("Apa ini?"), path)});
        Windows f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        AudienceWindow* audience = &f.audience();
        QTRY_COMPARE(f.media().decodes_pending(), 0);
        auto* cover = new QWidget;
        cover->setObjectName(QStringLiteral("cover"));
        // Counts how often the window itself gives up a cover, as opposed to being told to remove
        // it.
        QSignalSpy dropped(audience, &AudienceWindow::coverDropped);

        audience->cover_teams(cover);
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QVERIFY(picture_display(f.ui)->isVisible());
        QVERIFY(!cover->isVisible());
        QCOMPARE(dropped.size(), 1);
        // The team panels, hidden by neither the picture nor the lost cover, are on view again.
        QVERIFY(f.ui.display_frames[0]->isVisible());

        audience->cover_teams(cover);
        QVERIFY(cover->isVisible());
        QVERIFY(!picture_display(f.ui)->isVisible());
        // The cover takes the question's text away together with the picture.
        QVERIFY(!f.ui.lbl_question_display->isVisible());

        // With the cover gone the picture is back, under its question.
        audience->cover_teams(nullptr);
        QVERIFY(picture_display(f.ui)->isVisible());
        QVERIFY(f.ui.lbl_question_display->isVisible());
        QVERIFY(f.ui.display_frames[0]->isVisible());
        // Still one: taking the cover away with nullptr, as the caller just did, is not reported
        // as a drop.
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
        Windows f(team_names(2));
        QVERIFY(wait_for_keys(f.ui.root));
        AudienceWindow* audience = &f.audience();
        QTRY_COMPARE(f.media().decodes_pending(), 0);
        auto* cover = new QWidget;
        QSignalSpy dropped(audience, &AudienceWindow::coverDropped);
        audience->cover_teams(cover);
        // Asking for three times the window's size makes the picture decoded above too small, so a
        // new decode is pending when the button is clicked.
        f.media().fit_pictures_to(audience->size() * 3);

        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        // Checked straight after the click: while the decode runs, the cover stays and the
        // picture's place is not yet taken.
        QVERIFY(cover->isVisible());
        QVERIFY(!picture_display(f.ui)->isVisible());
        QTRY_VERIFY(picture_display(f.ui)->isVisible());
        QVERIFY(!cover->isVisible());
        // The cover is dropped once, when the picture arrives, and not a second time for the click
        // that asked for it.
        QCOMPARE(dropped.size(), 1);
        QVERIFY(f.ui.display_frames[0]->isVisible());
        QVERIFY(f.ui.lbl_question_display->isVisible());
    }
};

// Supplies main() with the application object that widgets need. The .moc file has to be included
// after the class, because its Q_OBJECT stands in a source file and not in a header.
QTEST_MAIN(PicturesTest)
#include "test_pictures.moc"
