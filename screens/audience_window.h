#pragma once

#include <QList>
#include <QWidget>

class Countdown;
class FitLabel;
class Quiz;
class TeamPanel;

// The screen the hall sees: the caption, the question and its answer once shown, one panel per
// team and the countdown. It reacts to nothing but the quiz and the countdown, never takes the
// keyboard, and its close button does nothing (a stray click must not take the hall's screen
// away); it closes with the control panel.
class AudienceWindow final : public QWidget {
public:
    AudienceWindow(const Quiz& quiz, const Countdown& countdown, QWidget* parent);

    // Shows a screen of its own (the phones' join screen) in the team panels' place, or the
    // panels again when null. The window does not own it.
    void cover_teams(QWidget* cover);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void show_question_rows();
    void place_on_audience_screen();

    const Quiz& quiz_;
    FitLabel* lbl_info_display_ = nullptr;
    FitLabel* lbl_question_display_ = nullptr;
    FitLabel* lbl_answer_display_ = nullptr;
    FitLabel* lbl_timer_display_ = nullptr;
    QList<TeamPanel*> display_frames_;
    QWidget* team_area_ = nullptr;
    QWidget* cover_ = nullptr;
};
