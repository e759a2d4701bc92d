// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/keyboard.h"

#include "buzzers/press_router.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"

#include <QKeyEvent>
#include <QWidget>

#include <chrono>

namespace {

// Further apart than any delay of delivery: the window system's clock was reset or wrapped.
constexpr std::chrono::seconds CLOCK_JUMP{10};

} // namespace

KeyboardBuzzers::KeyboardBuzzers(Quiz& quiz, PressRouter& presses, QWidget* window)
    : QObject(window)
    , quiz_(quiz)
    , presses_(presses)
    , desk_(presses.desk())
{
    window->installEventFilter(this);
}

int KeyboardBuzzers::team_for_key(int qt_key, int team_count)
{
    int team = -1;
    if (qt_key >= Qt::Key_1 && qt_key <= Qt::Key_9)
        team = qt_key - Qt::Key_1;
    else if (qt_key == Qt::Key_0)
        team = 9;
    return team < team_count ? team : -1;
}

bool KeyboardBuzzers::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift is allowed: some layouts (AZERTY) need it for the digits of the top row.
    if ((key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_Space) {
        if (!key->isAutoRepeat()) desk_.reset();
        return true;
    }
    if (key->key() < Qt::Key_0 || key->key() > Qt::Key_9) return false;
    // A held key repeats; only the first press is a buzz.
    if (!key->isAutoRepeat()) {
        const int team = team_for_key(key->key(), quiz_.team_count());
        if (team >= 0) presses_.press(team, press_time(*key), PressSource::keyboard(team));
    }
    return true;
}

// A key event's timestamp is in milliseconds on the window system's clock (0 when the event was
// made without one). Every press is put on the steady clock with the same offset, so that the
// delay between two key presses is exactly the difference of their timestamps; the offset only
// ever shrinks between buzzes, never while a late press may still be measured against the first.
PressTime KeyboardBuzzers::press_time(const QKeyEvent& key)
{
    const PressTime now = PressTime::clock::now();
    if (key.timestamp() == 0) return now;
    const auto stamp =
        std::chrono::duration_cast<PressTime::duration>(std::chrono::milliseconds(key.timestamp()));
    const auto lag = now.time_since_epoch() - stamp;
    if (!clock_offset_ || lag - *clock_offset_ > CLOCK_JUMP || *clock_offset_ - lag > CLOCK_JUMP ||
        (lag < *clock_offset_ && !desk_.is_locked() && !desk_.deciding()))
        clock_offset_ = lag;
    return PressTime(stamp + *clock_offset_);
}
