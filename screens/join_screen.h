// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class FitLabel;
class Quiz;
class QStackedWidget;

// The audience window's join screen for phone buzzers: one team's card at a time, as large as
// the window allows, so that a phone reads the code from the back of the hall. The card is in
// the team's colour: its name above the QR code of its link, and the link itself below for a
// phone whose camera cannot read the code. The operator steps from team to team.
//
// The team panels are hidden behind it, so a buzz shows here instead: while a team has the
// floor, its name stands in a yellow bar in place of the title.
class JoinScreen final : public QWidget {
public:
    struct Card {
        QString name;
        QColor colour;
        QString link;
    };

    JoinScreen(const Quiz& quiz, QWidget* parent);
    // The cards afresh, as after new links; the team shown stays when it still has one.
    void show_cards(const QList<Card>& cards);
    // The next or the previous team's card, round from the last to the first and back.
    void next_team();
    void previous_team();
    // The team whose card is shown (0 from the first).
    int team_shown() const { return shown_; }

private:
    void show_card();
    void show_buzz();

    const Quiz& quiz_;
    QList<Card> cards_;
    int shown_ = 0;
    QStackedWidget* head_ = nullptr;
    FitLabel* title_ = nullptr;
    FitLabel* buzz_ = nullptr;
    QWidget* card_ = nullptr;
};
