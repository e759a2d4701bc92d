// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

// Where the two windows stand on the monitors, each kept whole on one whatever the window
// manager and the monitors do. Each follows its window's own events; the windows only ask.

// The monitor that holds a window's middle. The toolkit's own idea of a window's screen may lag
// behind a move, and points nowhere useful once that monitor has gone.
QScreen* screen_of(const QWidget* window);

// The control panel: never larger than its monitor's free area less the window manager's frame,
// and all of it on that monitor. The frame is only known once the panel is shown, and some window
// managers tell it later still; the panel is fitted again whenever it changes.
class PanelPlace final : public QObject {
public:
    explicit PanelPlace(QWidget* window);

    // As much of wanted as the monitor has room for.
    QSize fitted(QSize wanted) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QSize room_on_screen() const;
    void keep_on_screen();
    void fit_to_frame();

    QWidget* window_;
    bool placed_ = false;
    QMargins fitted_frame_;
};

// The audience window on the projector. It opens on whichever monitor the operator's window
// (its parent) is not on, never larger than that monitor. It fills the monitor it is on, without
// a frame, or is its normal window; it moves from monitor to monitor, and when its monitor goes
// away it comes back onto one that is left, never lost off-screen. It refuses to be minimised:
// the program has no way to bring back a window that the hall cannot see.
class ProjectorPlace final : public QObject {
    Q_OBJECT

public:
    explicit ProjectorPlace(QWidget* window);

    bool full_screen() const;
    // Leaving full screen gives back the normal window's size and place from before it.
    void set_full_screen(bool on);
    // To the monitor after the one it is on, in the order the system lists them, keeping full
    // screen if it was. In full screen it passes over the operator's monitor, which it would
    // cover. Where there is no monitor to go to, nothing happens and onlyOneScreen(true) says so.
    void move_to_next_screen();
    // The monitor it is on: the one that holds its middle.
    QScreen* current_screen() const;

signals:
    void fullScreenChanged(bool on);
    // True when "Pindah Layar" found nowhere to go; false once it moved or a monitor came.
    void onlyOneScreen(bool only);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScreen* operator_screen() const;
    void place_on_audience_screen();
    void place_on(QScreen* screen, bool full);
    void take_screen(QScreen* screen);
    void screen_removed(QScreen* screen);
    void screen_added();
    void come_back();
    void announce_full_screen();
    void unminimise();
    bool is_normal() const;
    void remember_normal(const QScreen* on = nullptr);
    void learn_frame();
    QRect normal_on(const QScreen* screen) const;

    QWidget* window_;
    // While it changes monitors it leaves full screen for a moment; that is not announced.
    bool placing_ = false;
    bool announced_full_ = false;
    // The normal window's own size (without its frame) and its place on its monitor, as the
    // operator left it before full screen or a move; the window manager's memory of it is not
    // to be trusted. Where it was placed last: it is read again only when it was moved since.
    QSize normal_size_;
    QPoint normal_offset_;
    QRect placed_at_;
    // The frame, as last known while the window had one: in full screen the window system
    // reports none, and the title bar must never be placed above the monitor.
    QMargins frame_;
};
