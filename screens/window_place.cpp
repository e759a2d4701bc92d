// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/window_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QScreen* screen_of(const QWidget* window)
{
    if (QScreen* holding = QGuiApplication::screenAt(window->frameGeometry().center()))
        return holding;
    return window->screen();
}

PanelPlace::PanelPlace(QWidget* window)
    : QObject(window)
    , window_(window)
{
    window->installEventFilter(this);
}

// The largest the panel may be inside its frame: the monitor's free area, less the frame, which
// is only known once the panel is shown.
QSize PanelPlace::room_on_screen() const
{
    const QScreen* where = window_->screen();
    if (!where) return {};
    const QWindow* handle = window_->windowHandle();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    return where->availableGeometry().size().shrunkBy(frame);
}

QSize PanelPlace::fitted(QSize wanted) const
{
    const QSize room = room_on_screen();
    return room.isValid() ? wanted.boundedTo(room) : wanted;
}

void PanelPlace::keep_on_screen()
{
    const QScreen* where = window_->screen();
    if (!where) return;
    if (const QWindow* handle = window_->windowHandle()) fitted_frame_ = handle->frameMargins();
    const QRect room = where->availableGeometry();
    const QSize most = room_on_screen();
    if (window_->width() > most.width() || window_->height() > most.height())
        window_->resize(window_->size().boundedTo(most));
    const QRect outer = window_->frameGeometry();
    const int x =
        std::clamp(outer.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
    const int y =
        std::clamp(outer.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != outer.topLeft()) window_->move(x, y);
}

// A window manager tells the size of its frame (_NET_FRAME_EXTENTS) after the panel was sized and
// shown, and moves the panel as it puts the frame around it: the panel was sized for no frame,
// and its foot would be below the screen by the height of the title bar.
void PanelPlace::fit_to_frame()
{
    const QWindow* handle = window_->windowHandle();
    if (!placed_ || !handle) return;
    if (handle->frameMargins() == fitted_frame_) return;
    keep_on_screen();
}

bool PanelPlace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::Show:
        if (placed_) break;
        placed_ = true;
        keep_on_screen();
        // Some window managers tell the frame without moving the panel: a look once the events
        // of the show are handled.
        QTimer::singleShot(0, this, &PanelPlace::fit_to_frame);
        break;
    case QEvent::Move:
    case QEvent::Resize:
        fit_to_frame();
        break;
    default:
        break;
    }
    return false;
}

ProjectorPlace::ProjectorPlace(QWidget* window)
    : QObject(window)
    , window_(window)
    , normal_size_(window->size())
{
    place_on_audience_screen();
    window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &ProjectorPlace::screen_removed);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &ProjectorPlace::screen_added);
}

QScreen* ProjectorPlace::operator_screen() const
{
    const QWidget* panel = window_->parentWidget();
    return panel ? screen_of(panel) : nullptr;
}

// The projector is whichever screen the operator's window is not on. The window never opens
// larger than the screen it opens on.
void ProjectorPlace::place_on_audience_screen()
{
    const QScreen* target = window_->screen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() >= 2 && window_->parentWidget()) {
        const QScreen* panel_screen = operator_screen();
        for (QScreen* other : screens) {
            if (other == panel_screen) continue;
            window_->move(other->availableGeometry().topLeft());
            target = other;
            break;
        }
    }
    if (target) window_->resize(window_->size().boundedTo(target->availableGeometry().size()));
}

bool ProjectorPlace::full_screen() const
{
    return window_->isFullScreen();
}

QScreen* ProjectorPlace::current_screen() const
{
    return screen_of(window_);
}

// Full screen fills the monitor that the window system counts the window on.
void ProjectorPlace::take_screen(QScreen* screen)
{
    if (QWindow* handle = window_->windowHandle()) handle->setScreen(screen);
}

bool ProjectorPlace::is_normal() const
{
    return !(window_->windowState() &
             (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
}

void ProjectorPlace::learn_frame()
{
    const QWindow* handle = window_->windowHandle();
    if (!is_normal() || !handle) return;
    const QMargins frame = handle->frameMargins();
    if (!frame.isNull()) frame_ = frame;
}

// Where the operator has put the normal window, read from the window itself while it is one.
// A place that the window was given and that it kept is not read again: a monitor too small
// for it moved it, not the operator.
void ProjectorPlace::remember_normal(const QScreen* on)
{
    if (!is_normal() || !window_->isVisible()) return;
    learn_frame();
    const QRect geometry = window_->geometry();
    if (geometry == placed_at_) return;
    if (!on) on = current_screen();
    if (!on) return;
    normal_size_ = geometry.size();
    normal_offset_ = geometry.topLeft() - (on->availableGeometry() - frame_).topLeft();
    placed_at_ = geometry;
}

// The normal window on a monitor: its size, as much of it as the monitor has room for, and its
// place, as far from the monitor's corner as it was from its own, its frame inside the monitor.
QRect ProjectorPlace::normal_on(const QScreen* screen) const
{
    const QRect room = screen->availableGeometry() - frame_;
    const QSize size = normal_size_.boundedTo(room.size());
    const QPoint at = room.topLeft() + normal_offset_;
    return {{std::clamp(at.x(), room.left(), room.right() + 1 - size.width()),
             std::clamp(at.y(), room.top(), room.bottom() + 1 - size.height())},
            size};
}

void ProjectorPlace::unminimise()
{
    const Qt::WindowStates state = window_->windowState();
    if (state & Qt::WindowMinimized) window_->setWindowState(state & ~Qt::WindowMinimized);
}

// Not showFullScreen(): that would also try to activate the window, which never takes the
// keyboard from the control panel.
void ProjectorPlace::set_full_screen(bool on)
{
    unminimise();
    if (on == window_->isFullScreen()) return;
    if (on) {
        remember_normal();
        take_screen(current_screen());
        window_->setWindowState(window_->windowState() | Qt::WindowFullScreen);
    } else {
        place_on(current_screen(), false);
    }
}

void ProjectorPlace::move_to_next_screen()
{
    unminimise();
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* panel_screen = operator_screen();
    const qsizetype at = screens.indexOf(current_screen());
    const bool full = window_->isFullScreen();
    for (qsizetype step = 1; step < screens.size(); ++step) {
        QScreen* next = screens.at((at + step) % screens.size());
        if (full && next == panel_screen) continue;
        place_on(next, full);
        emit onlyOneScreen(false);
        return;
    }
    emit onlyOneScreen(true);
}

// Window managers fill the monitor a window is on, so a full-screen window first becomes its
// normal window again, takes its normal size and place on the new monitor and fills that one.
// The normal window's area is set whole, frame included in the sum: the window manager's own
// memory of it may be the full screen's, and the frame it reports in full screen is none.
void ProjectorPlace::place_on(QScreen* screen, bool full)
{
    placing_ = true;
    remember_normal();
    const bool maximized = window_->windowState() & Qt::WindowMaximized;
    window_->setWindowState(window_->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
    const QRect area = normal_on(screen);
    window_->setGeometry(area);
    placed_at_ = area;
    take_screen(screen);
    Qt::WindowStates again = window_->windowState();
    if (maximized) again |= Qt::WindowMaximized;
    if (full) again |= Qt::WindowFullScreen;
    window_->setWindowState(again);
    placing_ = false;
    announce_full_screen();
}

// When the window's monitor goes away, the toolkit hands the window to the primary monitor but
// leaves it where it was, off every monitor that is left. Once that is done, it is placed anew.
void ProjectorPlace::screen_removed(QScreen* screen)
{
    const QWindow* handle = window_->windowHandle();
    const QPoint middle = window_->frameGeometry().center();
    const bool was_on_it =
        (handle && handle->screen() == screen) || !QGuiApplication::screenAt(middle);
    // Its place is read on the monitor it was on, while that one is still known, unless the
    // window manager has already moved it off.
    if (was_on_it && screen->geometry().contains(middle)) remember_normal(screen);
    unminimise();
    if (was_on_it) QTimer::singleShot(0, this, &ProjectorPlace::come_back);
}

void ProjectorPlace::screen_added()
{
    unminimise();
    emit onlyOneScreen(false);
}

// Onto another monitor than the operator's if one is left, full screen if it was; else onto the
// operator's as its normal window, which does not hide all of the operator's panel.
void ProjectorPlace::come_back()
{
    const QScreen* panel_screen = operator_screen();
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == panel_screen) continue;
        place_on(screen, window_->isFullScreen());
        return;
    }
    if (QScreen* only = QGuiApplication::primaryScreen()) place_on(only, false);
}

void ProjectorPlace::announce_full_screen()
{
    if (window_->isFullScreen() == announced_full_) return;
    announced_full_ = window_->isFullScreen();
    emit fullScreenChanged(announced_full_);
}

bool ProjectorPlace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_) return false;
    switch (event->type()) {
    case QEvent::WindowStateChange:
        // A minimised window is given back at once: the hall must never lose its screen to a
        // stray click on the title bar.
        if (window_->windowState() & Qt::WindowMinimized)
            QTimer::singleShot(0, this, &ProjectorPlace::unminimise);
        if (!placing_) announce_full_screen();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        learn_frame();
        break;
    default:
        break;
    }
    return false;
}
