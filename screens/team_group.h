// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QGroupBox>

class FitLabel;
class QPushButton;

// One team's group on the control panel: its score, its stake button and "Benar", "Salah" and
// "Edit". It asks for nothing itself; the control panel decides what a click does.
//
// Its title never makes it wider than its score and buttons need: a long name asks for a little
// more room than a short one, up to a bound, and what does not fit ends in "…" with the whole
// title in the tooltip. The key is always shown.
class TeamGroup final : public QGroupBox {
    Q_OBJECT

public:
    TeamGroup(const Team& team, int index, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void show_score(Score score);
    void show_stake(const Team& team);
    // Once the mode has been switched, the whole group wears the mode's colour.
    void show_mode(bool wagering, bool switched);
    // The team that buzzed in has its title on yellow until the reset.
    void show_buzzed(bool buzzed);
    // How many of the team's phones are joined, in the title's tooltip; negative: phones off.
    void show_phones(int phones);

signals:
    void stakeClicked();
    void judged(bool is_correct);
    void editClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect marked_area() const;
    // The room the style takes around a title of the given width.
    int title_room(int title_width) const;
    void show_title();

    bool buzzed_ = false;
    int phones_ = -1;
    QString name_;
    QString key_;
    FitLabel* score_ = nullptr;
    QPushButton* stake_ = nullptr;
    QPushButton* right_ = nullptr;
    QPushButton* wrong_ = nullptr;
    QPushButton* edit_ = nullptr;
};
