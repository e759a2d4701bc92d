// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>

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

private:
    Countdown& countdown_;
    QLineEdit* entry_timer_ = nullptr;
    QLabel* lbl_timer_control_ = nullptr;
};
