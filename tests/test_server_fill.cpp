// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/style.h"
#include "support/fakes.h"
#include "support/keys.h"

#include <QGuiApplication>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// What the X server itself shows at a point of a widget's window: the projector's own pixel,
// whatever Qt holds in its backing store.
QColor on_server(QWidget* widget, QPoint at)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(widget->winId()),
        static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()), 1, 1, ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    const uint8_t* pixel = xcb_get_image_data(reply.get());
    return QColor(pixel[2], pixel[1], pixel[0]);
}

// The audience window beside the control panel, wholly on the screen: the server keeps no
// pixels of a window that another covers.
void uncover(AppFixture& f)
{
    f.ui.display_window->move(f.ui.root->frameGeometry().right() + 20, 0);
    QVERIFY(QTest::qWaitForWindowExposed(f.ui.display_window));
    QTest::qWait(100);
}

} // namespace

// Runs on a real X server (Xvfb), where Qt repaints a region it flushed before only after a
// round trip to the server.
class TestServerFill : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
    }

    // With Qt's own painting of the panel held back, only the server's fill can make it yellow.
    void a_buzz_and_a_reset_reach_the_server_before_qt_paints()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        uncover(f);
        QWidget* face = f.ui.display_frames[1];
        const QColor team = QColor::fromString(f.quiz().team(1).orig_color);
        const QPoint corner(2, 2);
        QTRY_COMPARE(on_server(face, corner), team);

        face->setUpdatesEnabled(false);
        qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyPress, Qt::Key_2, Qt::NoModifier,
                          QStringLiteral("2"));
        QCOMPARE(f.quiz().buzzed_team(), 1);
        QCOMPARE(on_server(face, corner), QColor(style::COLOR_ACTIVE));
        QCOMPARE(on_server(f.ui.display_frames[0], corner),
                 QColor::fromString(f.quiz().team(0).orig_color));

        qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyPress, Qt::Key_Space,
                          Qt::NoModifier, QStringLiteral(" "));
        QCOMPARE(on_server(face, corner), team);
    }

    // The fill is only ahead of Qt: the texts are painted on the new colour as before.
    void the_texts_are_painted_on_the_filled_colour()
    {
        AppFixture f(team_names(3));
        activate(f.ui.root);
        uncover(f);
        QWidget* face = f.ui.display_frames[1];
        qt_handleKeyEvent(f.ui.root->windowHandle(), QEvent::KeyPress, Qt::Key_2, Qt::NoModifier,
                          QStringLiteral("2"));
        const QImage shown = face->grab().toImage();
        int dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                dark += qGray(shown.pixel(x, y)) < 64;
        QVERIFY2(dark > 100, "the name and the score are drawn on the yellow face");
        QCOMPARE(on_server(face, QPoint(2, 2)), QColor(style::COLOR_ACTIVE));
    }
};

QTEST_MAIN(TestServerFill)
#include "test_server_fill.moc"
