// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/panel_text.h"

#include <QGroupBox>

class BuzzerFocus;
class FitLabel;
class QLineEdit;
class Quiz;

// The control panel's system row: the buzzers' reset, the audience caption and the last change
// made, undone or redone, with the score it left.
class SystemGroup final : public QGroupBox {
    Q_OBJECT

public:
    SystemGroup(Quiz& quiz, BuzzerFocus& focus, QWidget* parent);

    void update_info_text();

signals:
    // "RESET BEL (Spasi)" was clicked: the buzzer desk resets.
    void resetAsked();

private:
    void show_last(const Change& change, panel_text::Step step);

    Quiz& quiz_;
    QLineEdit* entry_info_ = nullptr;
    FitLabel* lbl_last_control_ = nullptr;
};
