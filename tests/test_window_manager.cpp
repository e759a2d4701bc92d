// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The control panel under a real window manager on a laptop's screen: openbox on a virtual X
// server of 1366 x 768 (test_window_manager.sh starts both). Only a real window manager tells the
// size of its frame after the window was sized and shown.
#if VELUNDRA_PHONES
#include "buzzers/phone_buzzers.h"
#endif
#include "screens/question_media.h"
#include "support/fakes.h"
#include "support/question_files.h"

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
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

    // The busiest hall on a laptop, under the window manager's frame: the phones and the browser
    // screen served, rules of its own, no phone joined yet, and a bank with pictures. Every
    // control is in view without scrolling, and the screen itself shows the same panel below
    // the questions on a question with pictures and on one without.
    void everything_on_is_in_view_and_stays_put_data()
    {
        QTest::addColumn<int>("teams");
        QTest::newRow("4 teams") << 4;
        QTest::newRow("10 teams") << 10;
    }

    void everything_on_is_in_view_and_stays_put()
    {
#if !VELUNDRA_PHONES
        QSKIP("built without the phone buzzers");
#else
        QFETCH(int, teams);
        const QTemporaryDir media;
        const QString picture = media.filePath(QStringLiteral("peta.png"));
        QImage map(640, 480, QImage::Format_RGB32);
        map.fill(Qt::darkGreen);
        QVERIFY(map.save(picture));
        QList<Question> bank{
            {QStringLiteral("Pulau apa ini?"), QStringLiteral("Sulawesi")},
            {QStringLiteral("Planet apa yang terdekat?"), QStringLiteral("Merkurius")}};
        bank[0].gambar.path = picture;
        bank[0].gambar_jawaban.path = picture;
        const WorkDir dir(bank);
        QStringList names = team_names(teams);
        names[0] = QStringLiteral("SMA Negeri 1 Yogyakarta");
        AppFixture f(names);
        QVERIFY(f.started);
        QCOMPARE(f.phones()->start(0), PhoneBuzzers::Outcome::Started);
        f.ui.action("action_screen_browser")->trigger();
        ContestRules rules;
        rules.points_right = 10;
        rules.points_wrong = 5;
        rules.rebound = Rebound::LockWrong;
        rules.buzz_only_while_running = true;
        f.quiz().set_rules(rules);
        QMainWindow* root = f.ui.root;
        const QRect screen = root->screen()->availableGeometry();
        QVERIFY(QTest::qWaitFor([root] { return root->windowHandle()->frameMargins().top() > 0; },
                                5000));
        QVERIFY2(QTest::qWaitFor([&] { return screen.contains(root->frameGeometry()); }, 5000),
                 qPrintable(rect_text(root->frameGeometry())));
        QTRY_COMPARE(f.media()->decodes_pending(), 0);
        root->raise();
        root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root));
        QTest::qWait(300);
        QCOMPARE(out_of_view(root).join(QStringLiteral("; ")), QString());

        // What the screen shows of the panel from the timer down: the countdown, the teams'
        // buttons, the caption entry with "Update Teks" and the status line.
        QWidget* timer = root->findChild<QWidget*>(QStringLiteral("timer_group"));
        const QPoint top = timer->mapToGlobal(QPoint(0, 0));
        const QRect below(QPoint(root->mapToGlobal(QPoint(0, 0)).x(), top.y()),
                          root->mapToGlobal(QPoint(root->width() - 1, root->height() - 1)));
        QVERIFY2(screen.contains(below), qPrintable(rect_text(below)));
        const auto shot = [&] {
            QTest::qWait(300);
            return root->screen()
                ->grabWindow(0, below.x(), below.y(), below.width(), below.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        const QImage with_pictures = shot();
        QVERIFY(root->findChild<QWidget*>(QStringLiteral("btn_thumb_question"))->isVisible());
        // Benar of the first team and the caption entry, painted where the panel put them.
        QPushButton* right = f.ui.team_button(0, QStringLiteral("Benar"));
        const QPoint right_at =
            right->mapToGlobal(QPoint(6, right->height() / 2)) - below.topLeft();
        const QColor painted = with_pictures.pixelColor(right_at);
        // The style shades the button's light green: green it stays.
        QVERIFY2(painted.green() - painted.red() > 40 && painted.green() - painted.blue() > 40,
                 qPrintable(painted.name()));
        QLineEdit* caption = f.ui.entry_info;
        const QPoint caption_at =
            caption->mapToGlobal(QPoint(caption->width() - 6, caption->height() / 2)) -
            below.topLeft();
        QCOMPARE(with_pictures.pixelColor(caption_at), caption->palette().color(QPalette::Base));

        f.quiz().next_question();
        QVERIFY(!root->findChild<QWidget*>(QStringLiteral("btn_thumb_question"))->isVisible());
        const QImage without = shot();
        QCOMPARE(out_of_view(root).join(QStringLiteral("; ")), QString());
        QVERIFY2(without == with_pictures, "the panel below the questions moved");
#endif
    }
};

QTEST_MAIN(WindowManagerTest)
#include "test_window_manager.moc"
