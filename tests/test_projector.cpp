// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/fit_label.h"
#include "screens/style.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"

#include <QAbstractButton>
#include <QAction>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <qpa/qplatformnativeinterface.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace {

// The monitors of the tests. The headless platform's own first monitor has no name; it stays
// the operator's laptop, so that there is always one monitor left.
struct Monitor {
    const char* name;
    QRect geometry;
};
const Monitor LAPTOP{"", {0, 0, 1366, 768}};
const Monitor PROJECTOR{"projector", {1366, 0, 1920, 1080}};
const Monitor TV{"tv", {3286, 0, 1280, 720}};
bool operator==(const Monitor& a, const Monitor& b)
{
    return qstrcmp(a.name, b.name) == 0;
}

// Under a real window manager (tests/projector_wm.sh starts an X server and openbox), the
// monitors are RandR's, and the laptop is the one that holds the X screen's output.
bool on_x11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

QString name_of(const Monitor& m)
{
    return on_x11() && !*m.name ? QStringLiteral("laptop") : QString::fromLatin1(m.name);
}

bool monitors_are(const QList<Monitor>& monitors)
{
    QStringList wanted;
    for (const Monitor& m : monitors)
        wanted << name_of(m);
    QStringList there;
    for (const QScreen* screen : QGuiApplication::screens())
        there << screen->name();
    wanted.sort();
    there.sort();
    return wanted == there;
}

void run_xrandr(const QStringList& arguments)
{
    if (QProcess::execute(QStringLiteral("xrandr"), arguments) != 0)
        qFatal("xrandr %s failed", qPrintable(arguments.join(QLatin1Char(' '))));
}

QString rect_text(const QRect& r)
{
    return QStringLiteral("%1 x %2 at %3, %4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// The window manager's work area: the root window's _NET_WORKAREA, as xprop reads it ("0, 0,
// 3286, 1080, ..." for each desktop), or nothing.
QRect work_area()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")});
    if (!xprop.waitForFinished(5000)) return {};
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    const QStringList numbers = out.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (numbers.size() < 4) return {};
    return QRect(numbers[0].trimmed().toInt(), numbers[1].trimmed().toInt(),
                 numbers[2].trimmed().toInt(), numbers[3].trimmed().toInt());
}

// The X server's monitors as RandR sees them: each one not wanted is taken away, each one
// missing is set. The laptop, which holds the X screen's output, is always there.
void plug_x11(const QList<Monitor>& monitors)
{
    QStringList there;
    for (const QScreen* screen : QGuiApplication::screens())
        there << screen->name();
    for (const Monitor& m : {PROJECTOR, TV})
        if (!monitors.contains(m) && there.contains(name_of(m)))
            run_xrandr({QStringLiteral("--delmonitor"), name_of(m)});
    for (const Monitor& m : monitors) {
        if (there.contains(name_of(m))) continue;
        const QRect& g = m.geometry;
        // Millimetres at 96 dpi, so that Qt sees the same logical DPI on every monitor.
        const QString shape = QStringLiteral("%1/%2x%3/%4+%5+%6")
                                  .arg(g.width())
                                  .arg(g.width() * 254 / 960)
                                  .arg(g.height())
                                  .arg(g.height() * 254 / 960)
                                  .arg(g.x())
                                  .arg(g.y());
        run_xrandr({QStringLiteral("--setmonitor"), name_of(m), shape, QStringLiteral("none")});
    }
    if (!QTest::qWaitFor([&] { return monitors_are(monitors); }, 5000))
        qFatal("the X server's monitors did not change");
    // The window manager hears of them too: it sets its work area anew, to the rectangle that
    // holds every monitor, once it has taken them in.
    QRect spanned;
    for (const Monitor& m : monitors)
        spanned |= m.geometry;
    if (!QTest::qWaitFor([&] { return work_area() == spanned; }, 5000))
        qFatal("the window manager's work area is %s, not the monitors' %s",
               qPrintable(rect_text(work_area())), qPrintable(rect_text(spanned)));
}

// Qt's headless platform takes a new list of monitors at run time: those no longer named are
// unplugged, new names are plugged in.
void plug(const QList<Monitor>& monitors)
{
    if (on_x11()) {
        plug_x11(monitors);
        return;
    }
    QJsonArray screens;
    for (const Monitor& m : monitors)
        screens.append(QJsonObject{{"name", QString::fromLatin1(m.name)},
                                   {"x", m.geometry.x()},
                                   {"y", m.geometry.y()},
                                   {"width", m.geometry.width()},
                                   {"height", m.geometry.height()}});
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    using Configure = void (*)(const QJsonObject&, QPlatformNativeInterface*);
    auto configure =
        reinterpret_cast<Configure>(native->nativeResourceForIntegration("setConfiguration"));
    if (!configure) qFatal("the platform cannot change its monitors");
    configure(QJsonObject{{"screens", screens}}, native);
    QCoreApplication::processEvents();
}

QScreen* monitor(const Monitor& m)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name_of(m)) return screen;
    return nullptr;
}

QAction* action(const ControlPanel& panel, const QString& menu, const QString& text)
{
    for (QAction* title : panel.menuBar()->actions())
        if (title->text() == menu && title->menu())
            for (QAction* item : title->menu()->actions())
                if (item->text() == text) return item;
    return nullptr;
}

// The keyboard is still the buzzers': a digit buzzes, and the space resets.
void digit_buzzes(AppFixture& f, Qt::Key digit)
{
    QVERIFY(has_keys(f.ui.root));
    press(digit);
    QCOMPARE(f.quiz().buzzed_team(), digit - Qt::Key_1);
    press(Qt::Key_Space);
    QVERIFY(!f.quiz().buzzer_locked());
}

// Full screen on a monitor: all of it, nothing more, no frame.
void verify_full_screen_on(AudienceWindow* window, const Monitor& m)
{
    QTRY_COMPARE(window->geometry(), m.geometry);
    QVERIFY(window->full_screen());
    QCOMPARE(window->frameGeometry(), m.geometry);
    QCOMPARE(window->current_screen(), monitor(m));
    QCOMPARE(window->windowHandle()->screen(), monitor(m));
    QVERIFY(window->isVisible());
}

// The normal window, whole and framed, on a monitor.
void verify_window_on(AudienceWindow* window, const Monitor& m)
{
    QTRY_VERIFY(!window->full_screen() && window->size() == QSize(1000, 700) &&
                window->frameGeometry() != window->geometry());
    QVERIFY2(m.geometry.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("at %1, %2").arg(window->x()).arg(window->y())));
    QCOMPARE(window->current_screen(), monitor(m));
    QVERIFY(window->isVisible());
}

// Where the operator left the normal window: its frame this far from its monitor's corner.
constexpr QPoint LEFT_AT{150, 20};

QList<Monitor> monitors_of(int count)
{
    return QList<Monitor>{LAPTOP, PROJECTOR, TV}.mid(0, count);
}

// The normal window's area on a monitor with its frame left where LEFT_AT says, as far as the
// monitor has room for it: the size from before, the place from before, all of the frame inside.
QRect left_on(const Monitor& m, const QMargins& frame)
{
    const QRect room = monitor(m)->availableGeometry() - frame;
    QRect area(room.topLeft() + LEFT_AT, QSize(1000, 700).boundedTo(room.size()));
    area.moveLeft(std::min(area.left(), room.right() + 1 - area.width()));
    area.moveTop(std::min(area.top(), room.bottom() + 1 - area.height()));
    return area;
}

// The window manager's minimise (its title bar's button): the window system says the window is
// minimised.
void minimise(AudienceWindow* window)
{
    if (on_x11()) {
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("windowminimize"), QString::number(window->winId())});
        return;
    }
    QWindowSystemInterface::handleWindowStateChanged<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle(), Qt::WindowMinimized);
}

// Four schools whose names are longer than their panels.
const QStringList LONG_NAMES{QStringLiteral("SMA Negeri 1 Tanjung Balai Karimun Kepulauan Riau"),
                             QStringLiteral("SMA Negeri 2 Tanjung Balai Karimun Kepulauan Riau"),
                             QStringLiteral("SMA Katolik Santo Yoseph Tanjung Balai Karimun"),
                             QStringLiteral("Madrasah Aliyah Negeri Insan Cendekia Tanjung Balai")};

const QColor PURPLE{0x80, 0x00, 0x80};

// A picture as `convert -size 800x500 xc:purple` writes it: a PNG of a one-bit palette.
void write_one_bit_purple(const QString& path, QSize size)
{
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({PURPLE.rgb(), qRgb(255, 255, 255)});
    image.fill(0);
    if (!QImageWriter(path, "png").write(image)) qFatal("cannot write %s", qPrintable(path));
}

// What the window system shows of a widget: read back from the screen (the X server's
// framebuffer under X11), not from Qt's own painting of it.
QImage on_screen(const QWidget* widget)
{
    const QWidget* window = widget->window();
    QScreen* screen = window->screen();
    const QPoint at = widget->mapTo(window, QPoint());
    return screen->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The rectangle that holds every pixel of an image that passes the test.
template <typename Test> QRect extent(const QImage& image, Test test)
{
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y))) found |= QRect(x, y, 1, 1);
    return found;
}

bool near(const QColor& a, const QColor& b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool dark(const QColor& c)
{
    return c.red() + c.green() + c.blue() < 3 * 80;
}

bool red(const QColor& c)
{
    return c.red() > 160 && c.green() < 80 && c.blue() < 80;
}

struct Hall {
    explicit Hall(const QStringList& names = team_names(3))
        : f(names)
    {
        audience = static_cast<AudienceWindow*>(f.ui.display_window);
        ControlPanel& panel = *f.app->control_panel();
        full = action(panel, QStringLiteral("Tampilan"), QStringLiteral("Layar Penuh"));
        next = action(panel, QStringLiteral("Tampilan"), QStringLiteral("Pindah Layar"));
        if (!full || !next) qFatal("no Tampilan menu");
        if (!wait_for_keys(f.ui.root)) qFatal("no keys");
    }
    AppFixture f;
    AudienceWindow* audience = nullptr;
    QAction* full = nullptr;
    QAction* next = nullptr;
};

} // namespace

class ProjectorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }
    // A laptop with a projector as its second monitor.
    void init() { plug({LAPTOP, PROJECTOR}); }

    void the_view_menu()
    {
        Hall hall;
        QStringList titles;
        for (QAction* title : hall.f.app->control_panel()->menuBar()->actions())
            titles << title->text();
        // The other menus come and go with what the program has; these two keep their order.
        QVERIFY(titles.contains(QStringLiteral("Berkas")));
        QVERIFY(titles.indexOf(QStringLiteral("Berkas")) <
                titles.indexOf(QStringLiteral("Tampilan")));
        QVERIFY(hall.full->isCheckable());
        QVERIFY(!hall.full->isChecked());
        QCOMPARE(hall.full->shortcut(), QKeySequence(Qt::Key_F11));
        QCOMPARE(hall.next->shortcut(), QKeySequence(Qt::Key_F10));
        // It opens on the projector, as before.
        verify_window_on(hall.audience, PROJECTOR);
    }

    // Whatever the operator does with F11 and F10, whatever the window manager or the monitors
    // do, the hall's window ends up visible on a monitor: full screen all of it, or the normal
    // window at its size and place from before, all of its frame (the title bar) on the monitor.
    // "min" is the window manager's minimise, "-projector" and "+tv" a monitor unplugged or
    // plugged in.
    void the_window_always_comes_back_whole_data()
    {
        QTest::addColumn<int>("monitors");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("on");
        // The normal window is where the operator left it, not only somewhere on that monitor.
        QTest::addColumn<bool>("as_left");
        QTest::addColumn<QString>("status");
        const QString only = QStringLiteral("Hanya satu layar");
        QTest::newRow("F11 F11") << 2 << "F11 F11" << false << "projector" << true << "";
        QTest::newRow("F11 F10 F11, the other monitor the panel's")
            << 2 << "F11 F10 F11" << false << "projector" << true << only;
        QTest::newRow("F11 F10 F10 F11, the other monitor the panel's")
            << 2 << "F11 F10 F10 F11" << false << "projector" << true << only;
        QTest::newRow("F11 F10 F11") << 3 << "F11 F10 F11" << false << "tv" << true << "";
        QTest::newRow("F11 F10 F10 F11: full screen passes over the panel's monitor")
            << 3 << "F11 F10 F10 F11" << false << "projector" << true << "";
        QTest::newRow("F11 F10 F10 F10: full screen round the hall's monitors")
            << 3 << "F11 F10 F10 F10" << true << "tv" << false << "";
        QTest::newRow("F10 F10: the normal window goes onto the panel's monitor too")
            << 3 << "F10 F10" << false << "laptop" << false << "";
        QTest::newRow("F10 F11 F11 F10 F10")
            << 3 << "F10 F11 F11 F10 F10" << false << "projector" << false << "";
        QTest::newRow("one monitor: F10") << 1 << "F10" << false << "laptop" << true << only;
        // The standings and back: the window keeps its size whatever it shows.
        QTest::newRow("one monitor: F6 F6") << 1 << "F6 F6" << false << "laptop" << true << "";
        QTest::newRow("F6 F6") << 2 << "F6 F6" << false << "projector" << true << "";
        QTest::newRow("one monitor: F6 F6 F6 F6")
            << 1 << "F6 F6 F6 F6" << false << "laptop" << true << "";
        QTest::newRow("F6 F11 F6 F11")
            << 2 << "F6 F11 F6 F11" << false << "projector" << true << "";
        QTest::newRow("one monitor: F11 F10 F11")
            << 1 << "F11 F10 F11" << false << "laptop" << true << only;
        QTest::newRow("a monitor plugged in clears the status")
            << 2 << "F11 F10 +tv" << true << "projector" << false << "";
        QTest::newRow("min") << 2 << "min" << false << "projector" << true << "";
        QTest::newRow("F11 min") << 2 << "F11 min" << true << "projector" << false << "";
        QTest::newRow("min F11") << 2 << "min F11" << true << "projector" << false << "";
        QTest::newRow("F11 min F11") << 2 << "F11 min F11" << false << "projector" << true << "";
        QTest::newRow("min F10") << 3 << "min F10" << false << "tv" << true << "";
        QTest::newRow("min +tv") << 2 << "min +tv" << false << "projector" << true << "";
        QTest::newRow("F11 -projector: only the panel's monitor left")
            << 2 << "F11 -projector" << false << "laptop" << true << "";
        QTest::newRow("F11 -projector F11 F11")
            << 2 << "F11 -projector F11 F11" << false << "laptop" << true << "";
        QTest::newRow("F11 -projector, another left")
            << 3 << "F11 -projector" << true << "tv" << false << "";
        QTest::newRow("F11 -projector F11, another left")
            << 3 << "F11 -projector F11" << false << "tv" << true << "";
        QTest::newRow("-projector") << 3 << "-projector" << false << "tv" << false << "";
        QTest::newRow("F11 min -projector")
            << 3 << "F11 min -projector" << true << "tv" << false << "";
    }
    void the_window_always_comes_back_whole()
    {
        QFETCH(int, monitors);
        QFETCH(QString, steps);
        QFETCH(bool, full);
        QFETCH(QString, on);
        QFETCH(bool, as_left);
        QFETCH(QString, status);
        QList<Monitor> plugged = monitors_of(monitors);
        plug(plugged);
        Hall hall(LONG_NAMES);
        AudienceWindow* window = hall.audience;
        const Monitor first = monitors == 1 ? LAPTOP : PROJECTOR;
        verify_window_on(window, first);
        QTRY_VERIFY(!window->windowHandle()->frameMargins().isNull());
        const QMargins frame = window->windowHandle()->frameMargins();
        // The operator moves the window a little.
        window->setGeometry(left_on(first, frame));
        QTRY_COMPARE(window->geometry(), left_on(first, frame));

        for (const QString& step : steps.split(QLatin1Char(' '))) {
            if (step == QLatin1String("F11")) {
                press(Qt::Key_F11);
            } else if (step == QLatin1String("F6")) {
                press(Qt::Key_F6);
            } else if (step == QLatin1String("F10")) {
                press(Qt::Key_F10);
            } else if (step == QLatin1String("min")) {
                minimise(window);
                // Under a window manager its answer to the minimise may come late.
                if (on_x11())
                    QTRY_VERIFY(!window->isMinimized() && window->windowHandle()->isExposed());
            } else if (step == QLatin1String("-projector")) {
                plugged.removeOne(PROJECTOR);
                plug(plugged);
            } else if (step == QLatin1String("+tv")) {
                plugged << TV;
                plug(plugged);
            }
            // A real window manager answers each step in its own time.
            if (on_x11()) QTest::qWait(150);
        }

        const Monitor& there = on == QLatin1String("projector") ? PROJECTOR
                               : on == QLatin1String("tv")      ? TV
                                                                : LAPTOP;
        const auto where = [window] {
            return QStringLiteral("%1 at %2, %3 (frame %4, %5) state %6")
                .arg(window->windowHandle()->screen()->name())
                .arg(window->x())
                .arg(window->y())
                .arg(window->geometry().x())
                .arg(window->geometry().y())
                .arg(window->windowState().toInt());
        };
        if (full) {
            verify_full_screen_on(window, there);
        } else {
            const QRect room = monitor(there)->availableGeometry();
            const QSize size = QSize(1000, 700).boundedTo((room - frame).size());
            QTRY_VERIFY2(!window->full_screen() && window->size() == size &&
                             room.contains(window->frameGeometry()) &&
                             window->current_screen() == monitor(there),
                         qPrintable(where()));
            if (as_left) QTRY_COMPARE(window->geometry(), left_on(there, frame));
            QCOMPARE(window->windowHandle()->frameMargins(), frame);
        }
        QCOMPARE(hall.full->isChecked(), full);
        QTRY_VERIFY(!window->isMinimized());
        QVERIFY(window->isVisible());
        QTRY_VERIFY(window->windowHandle()->isExposed());
        QCOMPARE(hall.f.ui.status(ControlPanel::Status::Projector), status);
        digit_buzzes(hall.f, Qt::Key_1);
    }

    void full_screen_fills_its_monitor_and_gives_the_window_back()
    {
        Hall hall;
        press(Qt::Key_F11);
        verify_full_screen_on(hall.audience, PROJECTOR);
        QVERIFY(hall.full->isChecked());
        digit_buzzes(hall.f, Qt::Key_1);

        press(Qt::Key_F11);
        verify_window_on(hall.audience, PROJECTOR);
        QVERIFY(!hall.full->isChecked());
        digit_buzzes(hall.f, Qt::Key_2);

        // The same from the menu.
        hall.full->trigger();
        verify_full_screen_on(hall.audience, PROJECTOR);
        digit_buzzes(hall.f, Qt::Key_3);
        hall.full->trigger();
        verify_window_on(hall.audience, PROJECTOR);
    }

    void the_next_monitor_in_turn_keeping_full_screen()
    {
        plug({LAPTOP, PROJECTOR, TV});
        Hall hall;
        verify_window_on(hall.audience, PROJECTOR);
        press(Qt::Key_F10);
        verify_window_on(hall.audience, TV);
        press(Qt::Key_F10);
        verify_window_on(hall.audience, LAPTOP);
        digit_buzzes(hall.f, Qt::Key_1);

        press(Qt::Key_F11);
        verify_full_screen_on(hall.audience, LAPTOP);
        press(Qt::Key_F10);
        verify_full_screen_on(hall.audience, PROJECTOR);
        QVERIFY(hall.full->isChecked());
        hall.next->trigger();
        verify_full_screen_on(hall.audience, TV);
        digit_buzzes(hall.f, Qt::Key_2);

        // Back to the window, on the monitor it is on now.
        press(Qt::Key_F11);
        verify_window_on(hall.audience, TV);
    }

    void a_monitor_plugged_in_later_is_reached()
    {
        plug({LAPTOP});
        Hall hall;
        const QRect before = hall.audience->frameGeometry();
        QVERIFY(LAPTOP.geometry.intersects(before));
        // With a single monitor there is nowhere to go.
        press(Qt::Key_F10);
        QCOMPARE(hall.audience->frameGeometry(), before);

        plug({LAPTOP, PROJECTOR});
        press(Qt::Key_F10);
        verify_window_on(hall.audience, PROJECTOR);
        press(Qt::Key_F11);
        verify_full_screen_on(hall.audience, PROJECTOR);
        digit_buzzes(hall.f, Qt::Key_1);
    }

    void when_its_monitor_goes_away_it_comes_back_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("tv");
        QTest::newRow("full screen, only the laptop left: a window beside the panel")
            << true << false;
        QTest::newRow("full screen, another monitor left: full screen there") << true << true;
        QTest::newRow("a window, only the laptop left") << false << false;
        QTest::newRow("a window, another monitor left") << false << true;
    }
    void when_its_monitor_goes_away_it_comes_back()
    {
        QFETCH(bool, full);
        QFETCH(bool, tv);
        plug({LAPTOP, PROJECTOR, TV});
        Hall hall;
        if (full) press(Qt::Key_F11);
        QTRY_COMPARE(hall.audience->full_screen(), full);

        plug(tv ? QList<Monitor>{LAPTOP, TV} : QList<Monitor>{LAPTOP});

        if (tv && full) {
            verify_full_screen_on(hall.audience, TV);
        } else {
            verify_window_on(hall.audience, tv ? TV : LAPTOP);
        }
        QCOMPARE(hall.full->isChecked(), tv && full);
        digit_buzzes(hall.f, Qt::Key_1);

        // The projector plugged in again is one F10 away.
        plug(tv ? QList<Monitor>{LAPTOP, TV, PROJECTOR} : QList<Monitor>{LAPTOP, PROJECTOR});
        press(Qt::Key_F10);
        if (tv && full)
            verify_full_screen_on(hall.audience, PROJECTOR);
        else
            verify_window_on(hall.audience, PROJECTOR);
    }

    void another_monitor_going_away_leaves_it_alone()
    {
        plug({LAPTOP, PROJECTOR, TV});
        Hall hall;
        press(Qt::Key_F11);
        verify_full_screen_on(hall.audience, PROJECTOR);
        plug({LAPTOP, PROJECTOR});
        // Whatever the monitor's going queued has run: the window stays where it was.
        flush_events();
        verify_full_screen_on(hall.audience, PROJECTOR);
    }

    // A question with a picture, on the normal window and in full screen on both monitors, read
    // from what the screen shows: the picture (a one-bit palette PNG of 800 x 500, purple) takes
    // at least half of the window's height with its shape kept, on the question and still with
    // its answer; the team panels are a strip below it whose score digits stand at least 5 % of
    // the height, lit yellow by a buzz; the countdown shows; the window keeps its size. The
    // control panel's thumbnail is purple too.
    void a_picture_takes_half_of_the_hall_screen_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("on");
        QTest::newRow("the window, 1000 x 700") << "" << false << "projector";
        QTest::newRow("full screen on the laptop, 1366 x 768") << "F10 F11" << true << "laptop";
        QTest::newRow("full screen on the projector, 1920 x 1080") << "F11" << true << "projector";
    }
    void a_picture_takes_half_of_the_hall_screen()
    {
        QFETCH(QString, steps);
        QFETCH(bool, full);
        QFETCH(QString, on);
        QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("ungu.png"));
        write_one_bit_purple(path, {800, 500});
        Question question{QStringLiteral("Warna apakah ini?"), QStringLiteral("Ungu")};
        question.gambar.path = path;
        WorkDir bank(QList<Question>{question});
        Hall hall(team_names(4));
        AudienceWindow* window = hall.audience;
        verify_window_on(window, PROJECTOR);

        auto* thumb =
            hall.f.ui.root->findChild<QAbstractButton*>(QStringLiteral("btn_thumb_question"));
        QVERIFY(thumb);
        QTRY_VERIFY(thumb->isEnabled() && thumb->isVisible());
        // Scaled into 160 x 90: 144 x 90 of purple.
        const auto thumb_purple = [thumb] {
            const QRect found =
                extent(on_screen(thumb), [](const QColor& c) { return near(c, PURPLE); });
            return found.width() >= 140 && found.height() >= 88;
        };
        QTRY_VERIFY2(thumb_purple(), "the thumbnail is not purple on the screen");

        const Monitor& there = on == QLatin1String("laptop") ? LAPTOP : PROJECTOR;
        // The hall's screen on the laptop: the control panel goes to the other monitor, where it
        // does not hide the hall's pixels on the X server.
        if (there == LAPTOP) {
            QMainWindow* panel = hall.f.ui.root;
            panel->move(PROJECTOR.geometry.topLeft() + QPoint(40, 40));
            QTRY_VERIFY(panel->screen() == monitor(PROJECTOR));
        }
        for (const QString& step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            press(step == QLatin1String("F11") ? Qt::Key_F11 : Qt::Key_F10);
        if (full)
            verify_full_screen_on(window, there);
        else
            verify_window_on(window, there);
        const QRect placed = window->geometry();
        const int tall = placed.height();

        Quiz& quiz = hall.f.quiz();
        for (int i = 0; i < 4; ++i)
            quiz.set_score(i, i == 0 ? 1500 : -50 * i);
        hall.f.countdown().set_timer(30);
        hall.f.ui.button(QStringLiteral("TAMPILKAN SOAL"))->click();
        QVERIFY(has_keys(hall.f.ui.root));
        QTRY_VERIFY(window->findChild<QWidget*>(QStringLiteral("picture_display"))->isVisible());
        settle_layout(window);

        const auto purple = [window] {
            return extent(on_screen(window), [](const QColor& c) { return near(c, PURPLE); });
        };
        const auto half_and_shaped = [&] {
            const QRect drawn = purple();
            return drawn.height() >= tall / 2 &&
                   std::abs(drawn.width() * 5 - drawn.height() * 8) <= 16;
        };
        QTRY_VERIFY2(half_and_shaped(),
                     qPrintable(QStringLiteral("the picture is %1 in %2")
                                    .arg(rect_text(purple()), rect_text(window->rect()))));

        const Ui& ui = hall.f.ui;
        // The digits' own pixels: dark on the team's colour, or on the buzz's yellow.
        const auto digits_tall = [&](int team) {
            return extent(on_screen(ui.display_labels_score[team]), dark).height();
        };
        const auto panels_readable = [&] {
            for (int i = 0; i < 4; ++i) {
                QLabel* name = ui.display_name(i);
                const QRect panel(ui.display_frames[i]->mapTo(window, QPoint()),
                                  ui.display_frames[i]->size());
                if (panel.top() < purple().bottom() || !window->rect().contains(panel) ||
                    digits_tall(i) * 100 < tall * 5 || name->font().pointSizeF() != 20 ||
                    extent(on_screen(name), dark).isEmpty())
                    return false;
            }
            return true;
        };
        QTRY_VERIFY2(
            panels_readable(),
            qPrintable(
                QStringLiteral("score digits %1 px tall of %2").arg(digits_tall(0)).arg(tall)));
        // The countdown, whole on the screen beside the strip.
        QLabel* timer = ui.lbl_timer_display;
        QVERIFY(QRect(QPoint(), window->size())
                    .contains(QRect(timer->mapTo(window, QPoint()), timer->size())));
        QCOMPARE(timer->text(), QStringLiteral("30"));
        QVERIFY(extent(on_screen(timer), red).height() * 100 >= tall * 5);

        // A buzz lights the strip's panel, and its score stays readable on the yellow.
        press(Qt::Key_2);
        QCOMPARE(quiz.buzzed_team(), 1);
        QTRY_VERIFY(near(on_screen(ui.display_frames[1]).pixelColor(3, 3), style::COLOR_ACTIVE, 8));
        QVERIFY2(digits_tall(1) * 100 >= tall * 5, qPrintable(QString::number(digits_tall(1))));
        press(Qt::Key_Space);

        // With the answer, the picture keeps its half.
        hall.f.ui.button(QStringLiteral("LIHAT JAWABAN"))->click();
        QVERIFY(ui.lbl_answer_display->isVisible());
        settle_layout(window);
        QTRY_VERIFY2(half_and_shaped(), qPrintable(rect_text(purple())));
        QTRY_VERIFY(panels_readable());
        QCOMPARE(window->geometry(), placed);
        QCOMPARE(window->full_screen(), full);
        digit_buzzes(hall.f, Qt::Key_3);
    }

    // Ten teams on a 1920 x 1080 projector: each panel gets a tenth of the width, and names,
    // three-digit scores, stakes, the caption, a question of five lines, its answer and the
    // countdown are shown whole at their full size.
    // On a projector of 768 lines the standings and the rows they take the place of (the
    // question, its answer and the team panels) need more than its height together. F6 shows
    // one and then hides the other, and for that moment the window grew past its monitor and
    // left full screen; coming back, the hall saw its foot cut off.
    void the_standings_come_and_go_within_a_small_projector()
    {
        const Monitor small{"small", {1366, 0, 1366, 768}};
        plug({LAPTOP, small});
        Hall hall;
        Quiz& quiz = hall.f.quiz();
        quiz.replace_questions({{QStringLiteral("Bangun datar apakah yang memiliki tiga sisi dan "
                                                "tiga sudut?"),
                                 QStringLiteral("Segitiga")}});
        quiz.show_question();
        quiz.show_answer();
        for (int i = 0; i < 2 && hall.audience->current_screen() != monitor(small); ++i)
            press(Qt::Key_F10);
        press(Qt::Key_F11);
        verify_full_screen_on(hall.audience, small);
        for (const bool shown : {true, false, true, false}) {
            press(Qt::Key_F6);
            QCOMPARE(hall.audience->standings_shown(), shown);
            QCoreApplication::processEvents();
            QCOMPARE(hall.audience->geometry(), small.geometry);
            QVERIFY(hall.audience->full_screen());
        }
        digit_buzzes(hall.f, Qt::Key_2);
    }

    void ten_teams_fill_the_projector_readably()
    {
        QStringList names;
        for (int n = 1; n <= 10; ++n)
            names << QStringLiteral("SMA %1").arg(n);
        Hall hall(names);
        Quiz& quiz = hall.f.quiz();
        quiz.toggle_mode();
        for (int i = 0; i < 10; ++i) {
            quiz.set_score(i, i % 2 ? 950 - 100 * i : -350);
            quiz.set_wager(i, 500);
        }
        quiz.replace_questions({{QStringLiteral("Ikrar para pemuda dari berbagai daerah pada "
                                                "tanggal 28 Oktober 1928, yang menyatakan satu "
                                                "tanah air, satu bangsa dan satu bahasa, dikenal "
                                                "dengan nama apa?"),
                                 QStringLiteral("Sumpah Pemuda")}});
        quiz.show_question();
        quiz.show_answer();
        hall.f.countdown().set_timer(30);
        // Onto the projector, wherever it opened beside a control panel this wide.
        for (int i = 0; i < 2 && hall.audience->current_screen() != monitor(PROJECTOR); ++i)
            press(Qt::Key_F10);
        press(Qt::Key_F11);
        verify_full_screen_on(hall.audience, PROJECTOR);
        // Painting fits every text to its place.
        QTRY_VERIFY(!hall.audience->grab().isNull());
        QCoreApplication::processEvents();
        hall.audience->grab();

        const Ui& ui = hall.f.ui;
        QCOMPARE(ui.lbl_question_display->height(),
                 ui.lbl_question_display->heightForWidth(ui.lbl_question_display->width()));
        const QFontMetrics lines = ui.lbl_question_display->fontMetrics();
        QCOMPARE((ui.lbl_question_display->height() + lines.leading()) / lines.lineSpacing(), 5);
        // The team area's margins, then each panel's own.
        const int share = (1920 - 2 * 10) / 10 - 2 * 5;
        int left = 0;
        for (int i = 0; i < 10; ++i) {
            QWidget* panel = ui.display_frames[i]->parentWidget();
            const QRect on_screen(panel->mapTo(hall.audience, QPoint()), panel->size());
            QVERIFY2(
                std::abs(panel->width() - share) <= 12,
                qPrintable(QStringLiteral("team %1 is %2 wide").arg(i + 1).arg(panel->width())));
            QVERIFY(on_screen.left() >= left && on_screen.right() < 1920);
            left = on_screen.right();
        }
        // Every label shown, at its full size, or (a team's answer, an option) smaller; none
        // taller or wider than its place.
        const auto fitted = [&](int expected) {
            QList<FitLabel*> labels{static_cast<FitLabel*>(ui.lbl_info_display),
                                    static_cast<FitLabel*>(ui.lbl_question_display),
                                    static_cast<FitLabel*>(ui.lbl_answer_display),
                                    static_cast<FitLabel*>(ui.lbl_timer_display)};
            for (QWidget* face : ui.display_frames)
                labels += face->findChildren<FitLabel*>();
            labels += hall.audience->findChild<QWidget*>(QStringLiteral("options_display"))
                          ->findChildren<FitLabel*>();
            if (auto* tally = hall.audience->findChild<FitLabel*>(QStringLiteral("lbl_tally_display")))
                labels << tally;
            labels.erase(std::remove_if(labels.begin(), labels.end(),
                                        [&](const FitLabel* label) {
                                            return !label->isVisibleTo(hall.audience) ||
                                                   label->full_text().isEmpty();
                                        }),
                         labels.end());
            QCOMPARE(labels.size(), expected);
            for (const FitLabel* label : labels) {
                const QString what = QStringLiteral("'%1' at %2 pt in %3 x %4")
                                         .arg(label->text())
                                         .arg(label->font().pointSizeF())
                                         .arg(label->width())
                                         .arg(label->height());
                // What the teams typed, and the options, may be long: shown smaller, then "…".
                const bool typed = label->objectName().startsWith(QLatin1String("lbl_option_")) ||
                                   label->objectName() == QLatin1String("display_answer");
                QVERIFY2(label->font().pointSizeF() == label->nominal_font().pointSizeF() ||
                             (typed && label->font().pointSizeF() >= FitLabel::SMALLEST_POINT_SIZE),
                         qPrintable(what));
                if (!label->wordWrap())
                    QVERIFY2(label->fontMetrics().size(0, label->text()).width() <= label->width(),
                             qPrintable(what));
                QVERIFY2(label->fontMetrics().height() <= label->height(), qPrintable(what));
                const QRect inside(label->mapTo(hall.audience, QPoint()), label->size());
                QVERIFY2(hall.audience->rect().contains(inside), qPrintable(what));
            }
        };
        fitted(4 + 10 * 3);
        if (QTest::currentTestFailed()) return;

        // A multiple-choice question of six long options, then ten answers of 200 characters
        // each, shown and scored: every label still fits its place.
        QStringList options;
        for (int i = 0; i < 6; ++i)
            options << QStringLiteral("Pilihan panjang %1 ").arg(i + 1).repeated(6).trimmed();
        Question choice{QStringLiteral("Manakah yang benar?"), QStringLiteral("B")};
        choice.kind = AnswerKind::Choice;
        choice.pilihan = options;
        choice.right_option = 1;
        Question written{QStringLiteral("Tuliskan nama lengkap peristiwa itu."),
                         QStringLiteral("Sumpah Pemuda")};
        written.kind = AnswerKind::Written;
        quiz.toggle_mode();
        quiz.replace_questions({choice, written});
        quiz.show_question();
        QCoreApplication::processEvents();
        hall.audience->grab();
        fitted(3 + 10 * 2 + 6 + 1);
        if (QTest::currentTestFailed()) return;
        quiz.next_question();
        quiz.show_question();
        for (int i = 0; i < 10; ++i)
            quiz.round().type_for(i, QStringLiteral("Jawaban%1 ").arg(i).repeated(20).left(200));
        quiz.round().close();
        for (int i = 0; i < 10; ++i)
            quiz.round().set_mark(i, i % 2 ? marking::Mark::Right : marking::Mark::Wrong);
        QVERIFY(quiz.score_round());
        quiz.show_answer();
        QCoreApplication::processEvents();
        hall.audience->grab();
        QCoreApplication::processEvents();
        hall.audience->grab();
        fitted(4 + 10 * 4);
    }
};

QTEST_MAIN(ProjectorTest)
#include "test_projector.moc"
