// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QObject>

#include <optional>

class BuzzerDesk;
class PressRouter;
class Quiz;
class QKeyEvent;
class QWidget;

// The operator's keyboard as the buzzers: digit n buzzes team n in (0 the tenth team, the number
// pad's digits too), the space bar resets. It watches the one window that the keys belong to;
// keys typed into a text field stay in the field and never reach it. A digit is a press made
// at its event's time; it comes after every Space and click handled before it, whatever that
// time says.
class KeyboardBuzzers final : public QObject {
public:
    // A digit goes through presses in its key event: on the desk (or to "Uji Bel") before the
    // event returns.
    KeyboardBuzzers(Quiz& quiz, PressRouter& presses, QWidget* window);

    // The team whose key this is, or -1.
    static int team_for_key(int qt_key, int team_count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PressTime press_time(const QKeyEvent& key);

    Quiz& quiz_;
    // The steady clock less the window system's clock, on which key events carry their time:
    // estimated as the shortest delay from a press to its event's arrival seen so far.
    std::optional<PressTime::duration> clock_offset_;
    PressRouter& presses_;
    BuzzerDesk& desk_;
};
