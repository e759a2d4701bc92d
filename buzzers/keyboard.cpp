#include "buzzers/keyboard.h"

#include "quiz/press_order.h"
#include "quiz/quiz.h"

#include <QKeyEvent>
#include <QWidget>

KeyboardBuzzers::KeyboardBuzzers(Quiz& quiz, PressOrder& presses, QWidget* window)
    : QObject(window)
    , quiz_(quiz)
    , presses_(presses)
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
        if (!key->isAutoRepeat()) quiz_.reset_buzzer();
        return true;
    }
    if (key->key() < Qt::Key_0 || key->key() > Qt::Key_9) return false;
    // A held key repeats; only the first press is a buzz.
    if (!key->isAutoRepeat()) {
        const int team = team_for_key(key->key(), quiz_.team_count());
        if (team >= 0) presses_.press(team, PressTime::clock::now());
    }
    return true;
}
