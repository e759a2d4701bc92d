// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>

class BuzzerFocus;
class FitLabel;
class QLabel;
class QPlainTextEdit;
class Quiz;

// The question bank's section of the control panel: the navigation, what the hall sees, and a
// preview of the question under the cursor with its answer.
class QuestionGroup final : public QGroupBox {
    Q_OBJECT

public:
    QuestionGroup(Quiz& quiz, BuzzerFocus& focus, QWidget* parent);

    void update_question_ui();

private:
    Quiz& quiz_;
    QLabel* lbl_q_counter_ = nullptr;
    QPlainTextEdit* txt_q_operator_ = nullptr;
    FitLabel* lbl_a_operator_ = nullptr;
};
