// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/hall_view.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QWidget>

class BuzzerCheckPanel;
class FitLabel;
class PictureView;
class ProjectorPlace;
class QBoxLayout;
class QHBoxLayout;
class QScreen;
class StandingsView;
class TeamPanel;

// The screen the hall sees: what the hall view holds (the caption, the question and its answer
// once shown, its picture, one panel per team, the countdown, the standings, the phones' codes,
// the buzzer check), drawn. It never takes the keyboard, and its close button does nothing (a
// stray click must not take the hall's screen away); it closes with the control panel. Its
// place on the monitors is window_place.h's.
class AudienceWindow final : public QWidget {
    Q_OBJECT

public:
    AudienceWindow(HallView& hall, QWidget* parent);

    HallView& hall() const { return hall_; }

    bool full_screen() const;
    void set_full_screen(bool on);
    void move_to_next_screen();
    QScreen* current_screen() const;
    // Shows a screen of its own (the phones' join screen) in the place of the team panels and
    // the question's rows, or them again when null. The window does not own it. It takes the
    // place of the question's picture too: of the two, the one asked for last shows.
    void cover_teams(QWidget* cover);
    bool standings_shown() const { return hall_.standings_shown(); }
    StandingsView* standings() const { return standings_; }
    QWidget* cover() const { return cover_; }

signals:
    void fullScreenChanged(bool on);
    void onlyOneScreen(bool only);
    // A picture shown took the cover's place: the panels are back.
    void coverDropped(QWidget* cover);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_hall(HallView::Parts parts);
    void show_check();
    void show_round();
    void drop_cover();
    void lay_out_rows();
    void show_strip(bool on);
    void keep_half_for_picture();

    HallView& hall_;
    ProjectorPlace* place_ = nullptr;
    FitLabel* lbl_info_display_ = nullptr;
    FitLabel* lbl_question_display_ = nullptr;
    FitLabel* lbl_answer_display_ = nullptr;
    // A multiple-choice question's options under it, two to a row, and the round's tally.
    QWidget* options_ = nullptr;
    QList<FitLabel*> option_labels_;
    FitLabel* lbl_tally_display_ = nullptr;
    FitLabel* lbl_timer_display_ = nullptr;
    QList<TeamPanel*> display_frames_;
    QBoxLayout* rows_ = nullptr;
    QHBoxLayout* question_row_ = nullptr;
    QHBoxLayout* answer_row_ = nullptr;
    QHBoxLayout* team_row_ = nullptr;
    QHBoxLayout* timer_row_ = nullptr;
    QWidget* team_area_ = nullptr;
    // The team panels are a strip, the countdown beside it: a picture shows.
    bool strip_ = false;
    QWidget* cover_ = nullptr;
    StandingsView* standings_ = nullptr;
    PictureView* picture_display_ = nullptr;
    QPointer<BuzzerCheckPanel> check_;
};
