// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;

// "Atur Bel": walks the teams in order, asking for each team's buzzer ("Tekan bel untuk ...")
// and showing every team's current one. The button pressed reaches it from outside, through
// whoever reads the controllers; Escape keeps the team's buzzer and goes on, Backspace asks for
// it to be removed. It closes itself after the last team.
class BuzzerDialog final : public QDialog {
    Q_OBJECT

public:
    // One caption per team, as its group on the control panel shows it.
    BuzzerDialog(const QStringList& team_captions, const QStringList& team_names, QWidget* parent);

    // The team asked for, or -1 once past the last.
    int current_team() const { return current_; }
    void show_buzzer(int team, const QString& text);
    // On to the next team; closes after the last.
    void next_team();

signals:
    void removeRequested(int team);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void show_current();

    QStringList names_;
    QLabel* prompt_ = nullptr;
    QList<QLabel*> markers_;
    QList<QLabel*> captions_;
    QList<QLabel*> buzzers_;
    int current_ = 0;
};
