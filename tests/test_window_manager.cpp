// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The control panel under a real window manager on a laptop's screen: openbox on a virtual X
// server of 1366 x 768 (test_window_manager.sh starts both). Only a real window manager tells the
// size of its frame after the window was sized and shown.
#include "support/fakes.h"

#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>
#include <QtTest>

namespace {

QString rect_text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class WindowManagerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VelundraApp::prepare_toolkit();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager (see test_window_manager.sh)");
        // The window manager may still be starting: a window shown once it runs gets a frame. A
        // window shown before may keep the margins it was first told, so each try is a new one.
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

    void the_foot_of_the_panel_stays_on_the_screen_once_the_frame_is_known_data()
    {
        QTest::addColumn<int>("teams");
        QTest::newRow("3 teams") << 3;
        QTest::newRow("10 teams") << 10;
    }

    void the_foot_of_the_panel_stays_on_the_screen_once_the_frame_is_known()
    {
        QFETCH(int, teams);
        AppFixture f(team_names(teams));
        QVERIFY(f.started);
        QMainWindow* root = f.ui.root;
        const QRect screen = root->screen()->availableGeometry();
        QCOMPARE(screen.size(), QSize(1366, 768));
        QVERIFY(QTest::qWaitFor([root] { return root->windowHandle()->frameMargins().top() > 0; },
                                5000));
        const auto inside = [&] { return screen.contains(root->frameGeometry()); };
        QVERIFY2(QTest::qWaitFor(inside, 5000), qPrintable(rect_text(root->frameGeometry())));
        // Whatever the window manager does after, the fit holds.
        QTest::qWait(500);
        QVERIFY2(inside(), qPrintable(rect_text(root->frameGeometry())));

        // The status line, at the foot, is on the screen whole.
        QStatusBar* foot = root->statusBar();
        QVERIFY(foot->isVisible());
        const QRect shown(foot->mapToGlobal(QPoint(0, 0)), foot->size());
        QVERIFY2(screen.contains(shown), qPrintable(rect_text(shown)));
        // As wide and as tall as the screen lets the panel be, for ten teams.
        const QMargins frame = root->windowHandle()->frameMargins();
        const QSize most = screen.size().shrunkBy(frame);
        QCOMPARE(root->size(), QSize(300 * teams, 800).boundedTo(most));
    }
};

QTEST_MAIN(WindowManagerTest)
#include "test_window_manager.moc"
