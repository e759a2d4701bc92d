// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>
#include <QList>

class BuzzerFocus;
class QLabel;
class QLineEdit;
class QPushButton;
class Quiz;

// "Jawaban Tim", the control panel's section of an answer round, shown while the question under
// the cursor has one (open, closed or scored) or while secret stakes are asked. One row per
// team: its name, its answer as sent (plain text), when it came (seconds after the opening, or
// "diketik"), a late answer below it, never counted, and its mark, a button that goes ✓, ✗, "?"
// with each click; a field to type the answer of a team without phones (Enter takes it). Under
// them "Tutup Jawaban", "Buka Lagi" and "Nilai Semua". While stakes are asked, which teams have
// staked, and a field (its digits hidden) to type a team's stake. No button takes the keyboard:
// after any click the next digit buzzes.
class AnswerTable final : public QGroupBox {
    Q_OBJECT

public:
    AnswerTable(Quiz& quiz, BuzzerFocus& focus, QWidget* parent);

    // No taller than its least: the panel asks its column for the height it prefers, and the
    // rows scroll inside; what a larger screen has to spare goes to them as stretch.
    QSize sizeHint() const override;

    struct Row {
        QLabel* name = nullptr;
        QLabel* answer = nullptr;
        QLabel* time = nullptr;
        QLabel* late = nullptr;
        QPushButton* mark = nullptr;
        QLineEdit* type = nullptr;
        QLabel* staked = nullptr;
        QLineEdit* stake = nullptr;
    };
    const Row& row(int team) const { return rows_.at(team); }
    QLabel* summary() const { return summary_; }
    QPushButton* close_button() const { return close_; }
    QPushButton* reopen_button() const { return reopen_; }
    QPushButton* score_button() const { return score_; }

signals:
    // It came or went: while it shows, the panel makes room for it.
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_round();
    void show_team(int team);
    void show_stakes();
    void next_mark(int team);
    void type_answer(int team);
    void type_stake(int team);

    Quiz& quiz_;
    BuzzerFocus& focus_;
    QList<Row> rows_;
    QLabel* summary_ = nullptr;
    QLabel* stakes_line_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* reopen_ = nullptr;
    QPushButton* score_ = nullptr;
};
