// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the hall sees, read from the X server's own pixels after each step of a scripted contest
// and compared with the reference pictures in tests/frames/<size>/. Qt's grab() paints a widget
// again in the process and shows what Qt holds, not what the server shows: after a reset the
// panels once stood empty on the projector while every widget still held its name and score.
//
// frames.sh starts the X server with the operator's monitor and the projector side by side, at
// the size it is given (VELUNDRA_FRAMES_SIZE). With VELUNDRA_FRAMES_WRITE set, the frames are
// written as the new references instead (scripts/update-frames).
#include "quiz/countdown.h"
#if VELUNDRA_PHONES
#include "buzzers/phone_buzzers.h"
#endif
#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/question_media.h"
#include "support/fakes.h"
#include "support/keys.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// The references are kept at half the size in each direction, each pixel the mean of four: half
// the bytes, and a glyph's edge drawn a shade off is averaged with its neighbours.
constexpr int SHRINK = 2;
// A pixel (of the shrunk frame) differs when one of its channels is off by more than this: an
// edge drawn a shade lighter passes, a stroke that is on one side and not on the other does not.
constexpr int SHADE = 48;
// How many of them may differ. On the audience window a team's name gone from its panel differs
// in some 230, its score's one digit changed in some 180; one digit of a score on the control
// panel in 28. Two runs on one machine differ in none.
constexpr int MOST_DIFFERING = 16;

// The phones' links name loopback, this port and these tokens, so that the codes are the same
// every run. Below the ephemeral ports, where no other test's server lands.
constexpr quint16 PHONE_PORT = 28760;
const QStringList PHONE_TOKENS{QStringLiteral("frame-test-token-team1"),
                               QStringLiteral("frame-test-token-team2"),
                               QStringLiteral("frame-test-token-team3")};

QSize size_under_test()
{
    const QStringList parts = qEnvironmentVariable("VELUNDRA_FRAMES_SIZE").split(u'x');
    if (parts.size() != 2) return {};
    return {parts[0].toInt(), parts[1].toInt()};
}

QString size_text(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

bool writing()
{
    return qEnvironmentVariableIsSet("VELUNDRA_FRAMES_WRITE");
}

// What the X server shows in a rectangle of the root window, in its own pixels: what the hall
// sees, whoever drew it. Null when the server cannot give it.
QImage on_server(const QRect& area)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(area.x()),
        static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
        static_cast<uint16_t>(area.height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    // Xvfb's 24-bit screen holds each pixel in 32 bits, B G R and a pad byte: RGB32's own order.
    if (!reply || reply->depth != 24 ||
        xcb_get_image_data_length(reply.get()) != 4 * area.width() * area.height())
        return {};
    QImage image(area.size(), QImage::Format_RGB32);
    const uint8_t* data = xcb_get_image_data(reply.get());
    for (int y = 0; y < area.height(); ++y)
        std::memcpy(image.scanLine(y), data + 4 * area.width() * y, 4 * area.width());
    return image;
}

// Each pixel the mean of a square of SHRINK × SHRINK.
QImage shrunk(const QImage& frame)
{
    QImage small(frame.width() / SHRINK, frame.height() / SHRINK, QImage::Format_RGB32);
    for (int y = 0; y < small.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(small.scanLine(y));
        for (int x = 0; x < small.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int dy = 0; dy < SHRINK; ++dy) {
                const auto* in =
                    reinterpret_cast<const QRgb*>(frame.constScanLine(y * SHRINK + dy));
                for (int dx = 0; dx < SHRINK; ++dx) {
                    const QRgb p = in[x * SHRINK + dx];
                    r += qRed(p);
                    g += qGreen(p);
                    b += qBlue(p);
                }
            }
            constexpr int n = SHRINK * SHRINK;
            out[x] = qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n);
        }
    }
    return small;
}

struct Difference {
    int pixels = 0;
    QImage picture; // the frame greyed, every differing pixel red
};

// How far a frame (as kept: shrunk) is from its reference. A reference of another size differs
// everywhere.
Difference compare(const QImage& frame, const QImage& reference)
{
    Difference d;
    d.picture = QImage(frame.size(), QImage::Format_RGB32);
    const bool same_size = frame.size() == reference.size();
    for (int y = 0; y < frame.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        const auto* b =
            same_size ? reinterpret_cast<const QRgb*>(reference.constScanLine(y)) : nullptr;
        auto* out = reinterpret_cast<QRgb*>(d.picture.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const bool differs = !b || std::abs(qRed(a[x]) - qRed(b[x])) > SHADE ||
                                 std::abs(qGreen(a[x]) - qGreen(b[x])) > SHADE ||
                                 std::abs(qBlue(a[x]) - qBlue(b[x])) > SHADE;
            const int grey = 128 + qGray(a[x]) / 4;
            out[x] = differs ? qRgb(255, 0, 0) : qRgb(grey, grey, grey);
            d.pixels += differs;
        }
    }
    return d;
}

bool save_png(const QImage& image, const QString& path)
{
    QImageWriter writer(path, "png");
    // Flat colours and text: the strongest compression costs little here and halves the files.
    writer.setQuality(0);
    return writer.write(image);
}

void wait(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The fixture's questions: one without a picture and one with a picture for the question and
// another for its answer.
QString bank_path()
{
    return QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/frames/soal.json");
}

// Where the window is on the X server's root, in its pixels (the tests run unscaled).
QRect on_root(const QWidget* window)
{
    return {window->mapToGlobal(QPoint(0, 0)), window->size()};
}

} // namespace

class TestFrames : public QObject {
    Q_OBJECT

    QSize size_;
    QRect projector_;
    QStringList failures_;
    QStringList written_;

    QString name_of(const QString& step) const { return step + u'-' + size_text(size_); }

    QString reference_of(const QString& step) const
    {
        return QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/frames/%1/%2.png")
            .arg(size_text(size_), step);
    }

    // How many pixels of what the server shows now differ from the reference of that step.
    int differing(const QString& step, const QRect& area) const
    {
        return compare(shrunk(on_server(area)),
                       QImage(reference_of(step)).convertToFormat(QImage::Format_RGB32))
            .pixels;
    }

    // Compares what the server shows in area with the reference of that step. A frame may still
    // be on its way (a picture decoding, the window manager late under load), so it is read
    // again until it matches or a few seconds have passed; a wrong frame stays wrong. When
    // writing, the frame is taken once it has held still for half a second.
    void frame(const QString& step, const QRect& area)
    {
        const QString reference_path = reference_of(step);
        QCoreApplication::processEvents();
        if (writing()) {
            QImage last;
            int still = 0;
            for (int tries = 0; tries < 200 && still < 5; ++tries) {
                wait(100);
                const QImage now = on_server(area);
                still = now == last ? still + 1 : 0;
                last = now;
            }
            QVERIFY2(!last.isNull(),
                     qPrintable(step + QStringLiteral(": the server gave no pixels")));
            QVERIFY2(still >= 5, qPrintable(step + QStringLiteral(" never held still")));
            QDir().mkpath(QFileInfo(reference_path).path());
            QVERIFY(save_png(shrunk(last), reference_path));
            written_ << reference_path;
            return;
        }
        const QImage reference = QImage(reference_path).convertToFormat(QImage::Format_RGB32);
        if (reference.isNull())
            qWarning("%s: no reference at %s (scripts/update-frames writes it)", qPrintable(step),
                     qPrintable(reference_path));
        QImage shown;
        Difference d;
        QElapsedTimer timer;
        timer.start();
        do {
            shown = on_server(area);
            QVERIFY2(!shown.isNull(), qPrintable(step));
            d = compare(shrunk(shown), reference);
            if (d.pixels <= MOST_DIFFERING) return;
            wait(50);
        } while (timer.elapsed() < 5000);

        const QString out =
            QDir(QStringLiteral(VELUNDRA_BUILD_DIR "/tests")).filePath(name_of(step));
        save_png(shown, out + QStringLiteral(".png"));
        save_png(d.picture.scaled(shown.size()), out + QStringLiteral("-diff.png"));
        failures_ << QStringLiteral("%1: %2 pixels differ from %3 (at most %4); the frame is in "
                                    "%5.png, the difference in %5-diff.png")
                         .arg(step)
                         .arg(d.pixels)
                         .arg(reference_path)
                         .arg(MOST_DIFFERING)
                         .arg(out);
        qWarning("%s", qPrintable(failures_.last()));
    }

    // The audience window full screen on the projector, the control panel on the operator's
    // monitor, each whole on its own: the server keeps no pixels of what another window covers.
    void place(AppFixture& f)
    {
        const QList<QScreen*> screens = QGuiApplication::screens();
        QCOMPARE(screens.size(), 2);
        QScreen* projector = screens.at(1)->geometry().x() > 0 ? screens.at(1) : screens.at(0);
        QCOMPARE(projector->geometry().size(), size_);
        QWidget* hall = f.ui.display_window;
        QMainWindow* panel = f.ui.root;
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QVERIFY(QTest::qWaitForWindowExposed(hall));
        activate(panel);
        if (f.app->audience_window()->current_screen() != projector)
            f.app->audience_window()->move_to_next_screen();
        f.app->audience_window()->set_full_screen(true);
        QTRY_COMPARE_WITH_TIMEOUT(on_root(hall), projector->geometry(), 10000);
        projector_ = projector->geometry();
        const QRect operator_screen = screens.at(screens.at(0) == projector ? 1 : 0)->geometry();
        QTRY_VERIFY_WITH_TIMEOUT(operator_screen.contains(panel->frameGeometry()), 10000);
        // Off both monitors, over no window and no button.
        QCursor::setPos(QPoint(2 * size_.width() - 1, size_.height() + 8));
        QVERIFY(wait_for_keys(panel));
    }

    // The whole projector, whatever window shows there: a window that left full screen or
    // moved shows on the frame as what it did.
    QRect hall() const { return projector_; }
    // The control panel without the window manager's frame, which is openbox's to draw.
    QRect panel(AppFixture& f) const { return on_root(f.ui.root); }

private slots:
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (see frames.sh)");
        size_ = size_under_test();
        QVERIFY2(size_.isValid(), "VELUNDRA_FRAMES_SIZE names no size");
        // A caret that blinks would be in one frame and not in the next.
        QApplication::setCursorFlashTime(0);
        // The window manager may still be starting: a window shown before it runs gets no frame
        // and is placed by nobody.
        for (int tries = 0;; ++tries) {
            QWidget probe;
            probe.resize(200, 100);
            probe.show();
            if (QTest::qWaitFor([&probe] { return probe.windowHandle()->frameMargins().top() > 0; },
                                1000))
                break;
            if (tries == 15) QSKIP("no window manager frames the windows");
        }
    }

    void init() { failures_.clear(); }

    // A short contest of three teams, from the start to the countdown, with every screen the
    // audience window has.
    void a_contest_of_three_teams()
    {
        // The phones' links are kept in the state folder: there they are given before the start.
        QTemporaryDir state;
        QJsonArray tokens;
        for (const QString& token : PHONE_TOKENS)
            tokens.append(token);
        QFile links(QDir(state.path()).filePath(QStringLiteral("phones.json")));
        QVERIFY(links.open(QIODevice::WriteOnly));
        links.write(QJsonDocument(QJsonObject{{"version", 1}, {"tokens", tokens}}).toJson());
        links.close();
        AppFixture::Restart restart;
        restart.state_dir = state.path();
        restart.question_file = bank_path();
        AppFixture f(restart, {QStringLiteral("SMA 1"), QStringLiteral("SMA Harapan"),
                               QStringLiteral("SMK 3")});
        QVERIFY(f.started);
        QCOMPARE(f.quiz().questions().size(), 2);
        place(f);
        if (QTest::currentTestFailed()) return;
        const auto key = [&f](Qt::Key key, const char* text) {
            qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyPress, key, Qt::NoModifier,
                              QString::fromLatin1(text));
            qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyRelease, key, Qt::NoModifier,
                              QString::fromLatin1(text));
        };
        const auto click = [](QPushButton* button) {
            QVERIFY(button);
            QTest::mouseClick(button, Qt::LeftButton);
        };

        frame(QStringLiteral("start"), hall());
        // The bound sees a name that is not there: team 1's painted in its panel's colour.
        if (!writing()) {
            QLabel* name = f.ui.display_name(0);
            const QPalette ink = name->palette();
            QPalette hidden = ink;
            hidden.setColor(QPalette::WindowText, QColor::fromString(f.quiz().team(0).orig_color));
            name->setPalette(hidden);
            QTRY_VERIFY2(differing(QStringLiteral("start"), hall()) > MOST_DIFFERING,
                         "a name painted out is not seen");
            name->setPalette(ink);
            QTRY_VERIFY2(differing(QStringLiteral("start"), hall()) <= MOST_DIFFERING,
                         "the name painted again is not seen");
        }
        key(Qt::Key_Space, " ");
        frame(QStringLiteral("space-unlocked"), hall());
        key(Qt::Key_2, "2");
        frame(QStringLiteral("buzz"), hall());
        key(Qt::Key_Space, " ");
        frame(QStringLiteral("buzz-reset"), hall());

        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        key(Qt::Key_1, "1");
        click(f.ui.team_button(0, QStringLiteral("Benar")));
        frame(QStringLiteral("right"), hall());
        key(Qt::Key_Space, " ");
        key(Qt::Key_3, "3");
        click(f.ui.team_button(2, QStringLiteral("Salah")));
        frame(QStringLiteral("wrong"), hall());
        key(Qt::Key_Space, " ");
        f.dialogs.answer_integer(250);
        click(f.ui.team_button(1, QStringLiteral("Edit")));
        frame(QStringLiteral("edit"), hall());

        click(f.ui.btn_mode);
        f.dialogs.answer_integer(200);
        click(f.ui.btn_wagers.at(2));
        QCOMPARE(f.quiz().team(2).wager, 200);
        frame(QStringLiteral("wager"), hall());
        click(f.ui.btn_mode);

        click(f.ui.button(QStringLiteral("Next >>")));
        click(f.ui.button(QStringLiteral("TAMPILKAN SOAL")));
        QTRY_COMPARE(f.media()->decodes_pending(), 0);
        frame(QStringLiteral("picture"), hall());
        click(f.ui.button(QStringLiteral("LIHAT JAWABAN")));
        QTRY_COMPARE(f.media()->decodes_pending(), 0);
        frame(QStringLiteral("answer-picture"), hall());

        f.ui.action("act_standings")->trigger();
        QVERIFY(f.app->audience_window()->standings_shown());
        frame(QStringLiteral("standings"), hall());
        f.ui.action("act_standings")->trigger();
        QVERIFY(!f.app->audience_window()->standings_shown());

#if VELUNDRA_PHONES
        PhoneBuzzers& phones = *f.phones();
        // Another run of this test (another build on the machine) holds the port for a moment
        // at most.
        PhoneBuzzers::Outcome started = PhoneBuzzers::Outcome::PortInUse;
        QElapsedTimer waited;
        waited.start();
        while ((started = phones.start(PHONE_PORT)) == PhoneBuzzers::Outcome::PortInUse &&
               waited.elapsed() < 30000)
            wait(100);
        QVERIFY2(started == PhoneBuzzers::Outcome::Started,
                 qPrintable(QStringLiteral("port %1 stays taken").arg(PHONE_PORT)));
        QCOMPARE(phones.token(0), PHONE_TOKENS.at(0));
        f.ui.action("action_show_qr")->trigger();
        frame(QStringLiteral("codes"), hall());
        f.ui.action("action_show_qr")->trigger();
        phones.stop();
#endif

        f.ui.action("action_buzzer_check")->trigger();
        key(Qt::Key_2, "2");
        frame(QStringLiteral("check"), hall());
        frame(QStringLiteral("check-panel"), panel(f));
        f.ui.action("action_buzzer_check")->trigger();

        f.ui.entry_timer->setText(QStringLiteral("30"));
        click(f.ui.button(QStringLiteral("Set")));
        click(f.ui.button(QStringLiteral("START")));
        QVERIFY(f.countdown().running());
        f.scheduler.advance(std::chrono::seconds(3));
        frame(QStringLiteral("countdown"), hall());

        f.app->control_panel()->show_warning(ControlPanel::Warning::Serial,
                                             QStringLiteral("Kotak bel terlepas: /dev/ttyACM0"));
        frame(QStringLiteral("warning-panel"), panel(f));

        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(u'\n')));
    }

    // Ten teams share the width of the projector.
    void ten_teams()
    {
        AppFixture f(team_names(10), nullptr, nullptr, bank_path());
        QVERIFY(f.started);
        place(f);
        if (QTest::currentTestFailed()) return;
        frame(QStringLiteral("ten-teams"), hall());
        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(u'\n')));
    }

    // Ten teams in answer rounds: a written question taking answers (which teams' are in, never
    // what), its answers shown and scored (one of 200 characters, one as markup), a
    // multiple-choice question with its options, and the secret stakes asked.
    void answer_rounds()
    {
        AppFixture f(team_names(10), nullptr, nullptr,
                     QStringLiteral(VELUNDRA_SOURCE_DIR "/tests/frames/ronde.json"));
        QVERIFY(f.started);
        QCOMPARE(f.quiz().questions().size(), 3);
        place(f);
        if (QTest::currentTestFailed()) return;
        Quiz& quiz = f.quiz();
        AnswerRound& round = quiz.round();
        round.set_wall_clock([] { return std::int64_t{1'760'000'000'000}; });

        quiz.show_question();
        const QStringList answers{
            QStringLiteral("Soekarno"),
            QStringLiteral("Ir. Soekarno"),
            QString(),
            QStringLiteral("Mohammad Hatta"),
            QStringLiteral("<b>Bung</b> Karno &amp;"),
            QStringLiteral("Soekarno dan Hatta, ").repeated(10).left(200),
            QString(),
            QStringLiteral("Sukarno"),
            QStringLiteral("Soeharto"),
            QString(),
        };
        for (int i = 0; i < answers.size(); ++i)
            if (!answers.at(i).isEmpty())
                QCOMPARE(round.submit(i, answers.at(i)), AnswerRound::Outcome::Taken);
        frame(QStringLiteral("round-open"), hall());

        QVERIFY(round.close());
        for (int i = 0; i < answers.size(); ++i)
            if (round.answer(i).mark == marking::Mark::Unsure)
                QVERIFY(round.set_mark(i, marking::Mark::Right));
        QVERIFY(quiz.score_round());
        quiz.show_answer();
        frame(QStringLiteral("round-scored"), hall());

        quiz.next_question();
        quiz.show_question();
        QCOMPARE(round.submit_option(0, 0), AnswerRound::Outcome::Taken);
        QCOMPARE(round.submit_option(3, 2), AnswerRound::Outcome::Taken);
        frame(QStringLiteral("choice"), hall());

        quiz.next_question();
        quiz.toggle_mode();
        QVERIFY(quiz.ask_stakes());
        QCOMPARE(quiz.stakes().submit(0, 50), SecretStakes::Outcome::Taken);
        QCOMPARE(quiz.stakes().submit(4, 100), SecretStakes::Outcome::Taken);
        quiz.show_question();
        frame(QStringLiteral("stakes-asked"), hall());
        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(u'\n')));
    }

    void cleanupTestCase()
    {
        if (!written_.isEmpty())
            std::fprintf(stderr, "frames written:\n  %s\n", qPrintable(written_.join("\n  ")));
    }
};

QTEST_MAIN(TestFrames)
#include "test_frames.moc"
