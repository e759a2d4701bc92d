#pragma once

#include "quiz/types.h"

#include <QGroupBox>

class QLabel;
class QPushButton;

// One team's group on the control panel: its score, its stake button and "Benar", "Salah" and
// "Edit". It asks for nothing itself; the control panel decides what a click does.
class TeamGroup final : public QGroupBox {
    Q_OBJECT

public:
    TeamGroup(const Team& team, int index, QWidget* parent);

    void show_score(Score score);
    void show_stake(const Team& team);
    // Once the mode has been switched, the whole group wears the mode's colour.
    void show_mode(bool wagering, bool switched);
    // The team that buzzed in has its title on yellow until the reset.
    void show_buzzed(bool buzzed);

signals:
    void stakeClicked();
    void judged(bool is_correct);
    void editClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect marked_area() const;

    bool buzzed_ = false;
    QLabel* score_ = nullptr;
    QPushButton* stake_ = nullptr;
    QPushButton* right_ = nullptr;
    QPushButton* wrong_ = nullptr;
    QPushButton* edit_ = nullptr;
};
