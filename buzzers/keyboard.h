#pragma once

#include <QObject>

class PressOrder;
class Quiz;
class QWidget;

// The operator's keyboard as the buzzers: digit n buzzes team n in (0 the tenth team, the number
// pad's digits too), the space bar resets. It watches the one window that the keys belong to;
// keys typed into a text field stay in the field and never reach it. A digit is a press made
// when it reached the program.
class KeyboardBuzzers final : public QObject {
public:
    KeyboardBuzzers(Quiz& quiz, PressOrder& presses, QWidget* window);

    // The team whose key this is, or -1.
    static int team_for_key(int qt_key, int team_count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Quiz& quiz_;
    PressOrder& presses_;
};
