// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/fit_label.h"
#include "support/fakes.h"
#include "support/keys.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>
#include <QtTest>
#include <qpa/qplatformnativeinterface.h>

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

// Qt's headless platform takes a new list of monitors at run time: those no longer named are
// unplugged, new names are plugged in.
void plug(const QList<Monitor>& monitors)
{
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
        if (screen->name() == QLatin1String(m.name)) return screen;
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
        QTest::qWait(20);
        verify_full_screen_on(hall.audience, PROJECTOR);
    }

    // Ten teams on a 1920 x 1080 projector: each panel gets a tenth of the width, and names,
    // three-digit scores, stakes, the caption, a question of five lines, its answer and the
    // countdown are shown whole at their full size.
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
        QList<FitLabel*> labels{static_cast<FitLabel*>(ui.lbl_info_display),
                                static_cast<FitLabel*>(ui.lbl_question_display),
                                static_cast<FitLabel*>(ui.lbl_answer_display),
                                static_cast<FitLabel*>(ui.lbl_timer_display)};
        for (QWidget* face : ui.display_frames)
            labels += face->findChildren<FitLabel*>();
        QCOMPARE(labels.size(), 4 + 10 * 3);
        for (const FitLabel* label : labels) {
            const QString what = QStringLiteral("'%1' at %2 pt in %3 x %4")
                                     .arg(label->text())
                                     .arg(label->font().pointSizeF())
                                     .arg(label->width())
                                     .arg(label->height());
            QVERIFY2(label->font().pointSizeF() == label->nominal_font().pointSizeF(),
                     qPrintable(what));
            if (!label->wordWrap())
                QVERIFY2(label->fontMetrics().size(0, label->text()).width() <= label->width(),
                         qPrintable(what));
            QVERIFY2(label->fontMetrics().height() <= label->height(), qPrintable(what));
        }
    }
};

QTEST_MAIN(ProjectorTest)
#include "test_projector.moc"
