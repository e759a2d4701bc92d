// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/paint_watch.h"

#include "screens/style.h"
#include "support/fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QTest>
#include <QWidget>
#include <SDL_mixer.h>

// Times a simulated key press until the audience panel repaints. A PaintWatch is an event filter
// on one widget that counts its paint events and stamps the latest; a run notes the count, sends
// the press, and turns the event loop until the count moves. The panel's colour is then grabbed to
// tell the awaited repaint from any other. The watched widget must outlive its PaintWatch, whose
// destructor takes the filter off again.
PaintWatch::PaintWatch(QWidget* watched)
    : watched_(watched)
{
    watched_->installEventFilter(this);
}

PaintWatch::~PaintWatch()
{
    watched_->removeEventFilter(this);
}

bool PaintWatch::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        ++paints;
        painted_at = Clock::now();
    }
    return false;
}

bool PaintWatch::painted_since(int paints_before, int ms) const
{
    QElapsedTimer waited;
    waited.start();
    // A paint that came while the press was being sent has already moved the count, so the loop is
    // then skipped and the result is true.
    while (paints == paints_before && waited.elapsed() < ms)
        QCoreApplication::processEvents();
    return paints != paints_before;
}

QColor panel_colour(QWidget* panel)
{
    // Inside the ridge, left of the centred name: only the panel's own background is there.
    return panel->grab().toImage().pixelColor(7, 7);
}

QWidget* score_of(QWidget* panel)
{
    return panel->findChild<QWidget*>(QStringLiteral("display_labels_score"));
}

std::optional<double> key_buzz(QMainWindow* control, QWidget* panel, PaintWatch& watch,
                               bool key_right_after_reset)
{
    // sendEvent delivers at once without turning the event loop, so whatever Space left posted is
    // still pending when the clock starts and falls into the measured time. The other branch works
    // that off first.
    if (key_right_after_reset) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(control, &space);
    } else {
        QTest::keyClick(control->windowHandle(), Qt::Key_Space);
        QCoreApplication::processEvents();
        Mix_HaltChannel(-1);
    }
    const int paints_before = watch.paints;
    const auto start = Clock::now();
    if (key_right_after_reset) {
        QKeyEvent one(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
        QCoreApplication::sendEvent(control, &one);
    } else {
        QTest::keyClick(control->windowHandle(), Qt::Key_1);
    }
    const bool painted = watch.painted_since(paints_before);
    // Before the colour is looked at: grabbing the panel paints it again.
    const auto end = watch.painted_at;
    // No paint in time, or a panel in another colour, gives no figure instead of a misleading one.
    if (!painted || panel_colour(panel) != style::COLOR_ACTIVE) return std::nullopt;
    return ms_between(start, end);
}

bool exposed(AppFixture& running)
{
    running.ui.root->activateWindow();
    return QTest::qWaitForWindowExposed(running.ui.root) &&
           QTest::qWaitForWindowExposed(running.ui.display_window);
}
