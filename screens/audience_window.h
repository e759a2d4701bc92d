// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QWidget>

class Countdown;
class FitLabel;
class PictureView;
class QBoxLayout;
class QHBoxLayout;
class QLayoutItem;
class QScreen;
class QuestionMedia;
class Quiz;
class StandingsView;
class TeamPanel;

// The screen the hall sees: the caption, the question and its answer once shown, one panel per
// team and the countdown. It reacts to nothing but the quiz and the countdown, never takes the
// keyboard, and its close button does nothing (a stray click must not take the hall's screen
// away); it closes with the control panel.
//
// On the projector it fills the monitor it is on, without a frame, or is its normal window; it
// moves from monitor to monitor, and when its monitor goes away it comes back onto one that is
// left, never lost off-screen. It refuses to be minimised, as it refuses to close: the program
// has no way to bring back a window that the hall cannot see.
class AudienceWindow final : public QWidget {
    Q_OBJECT

public:
    AudienceWindow(const Quiz& quiz, const Countdown& countdown, QWidget* parent);

    bool full_screen() const { return isFullScreen(); }
    // Leaving full screen gives back the normal window's size and place from before it.
    void set_full_screen(bool on);
    // To the monitor after the one it is on, in the order the system lists them, keeping full
    // screen if it was. In full screen it passes over the control panel's monitor, which it would
    // cover. Where there is no monitor to go to, nothing happens and onlyOneScreen(true) says so.
    void move_to_next_screen();
    // The monitor it is on: the one that holds its middle.
    QScreen* current_screen() const;
    // Shows a screen of its own (the phones' join screen, the standings) in the place of the team
    // panels and the question's rows, or them again when null. The window does not own it. It
    // takes the place of the question's picture too: of the two, the one asked for last shows.
    void cover_teams(QWidget* cover);
    // "Klasemen": the standings in place of the question, its answer and the team panels, whose
    // part the standings' rows take, buzz included.
    void show_standings(bool on);
    bool standings_shown() const { return standings_shown_; }
    StandingsView* standings() const { return standings_; }
    QWidget* cover() const { return cover_; }

    // The question's and the answer's pictures, shown under the question once revealed.
    void show_pictures_from(QuestionMedia& media);

signals:
    void fullScreenChanged(bool on);
    // The standings came or went, by F6 or for a picture asked for after them.
    void standingsShown(bool on);
    // True when "Pindah Layar" found nowhere to go; false once it moved or a monitor came.
    void onlyOneScreen(bool only);
    // A picture shown took the cover's place: the panels are back.
    void coverDropped(QWidget* cover);
    // The picture under the question changed, to this one (an animation's still) or to none
    // (a null image).
    void pictureShown(const QImage& image);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void show_question_rows();
    void show_picture();
    void lay_out_rows();
    void show_strip(bool on);
    void keep_half_for_picture();
    void drop_cover();
    void place_on_audience_screen();
    void place_on(QScreen* screen, bool full);
    void take_screen(QScreen* screen);
    void screen_removed(QScreen* screen);
    void screen_added();
    void come_back();
    void announce_full_screen();
    void unminimise();
    bool is_normal() const;
    void remember_normal(const QScreen* on = nullptr);
    void learn_frame();
    QRect normal_on(const QScreen* screen) const;

    const Quiz& quiz_;
    FitLabel* lbl_info_display_ = nullptr;
    FitLabel* lbl_question_display_ = nullptr;
    FitLabel* lbl_answer_display_ = nullptr;
    FitLabel* lbl_timer_display_ = nullptr;
    QList<TeamPanel*> display_frames_;
    // While it changes monitors it leaves full screen for a moment; that is not announced.
    bool placing_ = false;
    bool announced_full_ = false;
    // The normal window's own size (without its frame) and its place on its monitor, as the
    // operator left it before full screen or a move; the window manager's memory of it is not
    // to be trusted. Where it was placed last: it is read again only when it was moved since.
    QSize normal_size_;
    QPoint normal_offset_;
    QRect placed_at_;
    // The frame, as last known while the window had one: in full screen the window system
    // reports none, and the title bar must never be placed above the monitor.
    QMargins frame_;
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
    bool standings_shown_ = false;
    QuestionMedia* media_ = nullptr;
    PictureView* picture_display_ = nullptr;
    // The cover was asked for after the picture: the picture waits for the next reveal.
    bool picture_covered_ = false;
    // The picture last told by pictureShown, by its image's cache key (0: none).
    qint64 picture_told_ = 0;
};
