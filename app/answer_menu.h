// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class ControlPanel;
class QAction;
class Quiz;

// The answer rounds and the secret stakes in the menu "Soal": "Tutup Jawaban" (F12), "Buka Lagi"
// (Shift+F12), "Nilai Semua" (Ctrl+F12), "Taruhan Rahasia" (Ctrl+T) and "Buka Taruhan"
// (Ctrl+Shift+T), each enabled only while the round or the stakes allow it. The table "Jawaban
// Tim" that shows the answers is the control panel's; these are its actions.
class AnswerMenu final : public QObject {
    Q_OBJECT

public:
    AnswerMenu(Quiz& quiz, ControlPanel& panel);

private:
    void show_state();

    Quiz& quiz_;
    ControlPanel& panel_;
    QAction* close_ = nullptr;
    QAction* reopen_ = nullptr;
    QAction* score_ = nullptr;
    QAction* ask_stakes_ = nullptr;
    QAction* reveal_stakes_ = nullptr;
};
