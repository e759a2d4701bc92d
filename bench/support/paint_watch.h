// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "support/table.h"

#include <QColor>
#include <QObject>

#include <optional>

class QMainWindow;
class QWidget;
struct AppFixture;

// Notes each time the watched widget is painted, and when. Watching the score label of a team's
// audience panel notes the moment the panel has been filled yellow: the panel's background and
// its name are painted before it, and what the event loop does next (the control panel showing
// the buzz, the cue) is not part of the figure.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* watched);
    ~PaintWatch() override;
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    bool eventFilter(QObject*, QEvent* event) override;
    // Turns the event loop without pausing, so that no sleep is in the figure, until the widget
    // has been painted again since paints_before; false after ms without.
    bool painted_since(int paints_before, int ms = 1000) const;

    int paints = 0;
    Clock::time_point painted_at{};

private:
    QWidget* watched_;
};

// The colour of a team's audience panel, inside the ridge.
QColor panel_colour(QWidget* panel);
// The score label of a team's audience panel, which is painted after the panel's own background.
QWidget* score_of(QWidget* panel);
// Both windows of the running application on the screen, the control panel active.
bool exposed(AppFixture& running);

// One buzz on key 1, timed from the key sent to the control panel's window until team 1's
// audience panel has been repainted yellow; the colour is checked afterwards, outside the timed
// span. While phones press, the key must follow the reset at once: a phone's press handled in
// between would open the race before the key, so both are handed straight to the window
// instead of through the platform's queue.
std::optional<double> key_buzz(QMainWindow* control, QWidget* panel, PaintWatch& watch,
                               bool key_right_after_reset);
