// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>
#include <QString>

class BuzzerFocus;
class Countdown;
class QLabel;
class QLineEdit;

// The countdown's section of the control panel: the seconds to set, "Set", "START", "STOP" and
// the count as it runs.
class TimerGroup final : public QGroupBox {
    Q_OBJECT

public:
    TimerGroup(Countdown& countdown, BuzzerFocus& focus, QWidget* parent);

    void set_timer();
    // What the entry offers "Set": the operator's own seconds, as last typed or as the contest's
    // rules last gave them, unless the question under the cursor has its own.
    void offer_seconds(int seconds);
    void offer_question_seconds(int own);

private:
    Countdown& countdown_;
    QLineEdit* entry_timer_ = nullptr;
    QString operator_seconds_;
    QLabel* lbl_timer_control_ = nullptr;
};
