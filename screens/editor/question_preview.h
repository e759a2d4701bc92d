// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "quiz/scheduler.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class AudienceWindow;
class HallView;
class QCheckBox;
class QLabel;
class QTimer;
class QuestionMedia;

// "Pratinjau": the selected question as the hall would see it, with or without its answer. It is
// the audience window's own drawing, of a hall view of its own that follows a quiz of one
// question (the editor's, not the running quiz's), made at the hall's size off the screen and
// shown small.
class QuestionPreview final : public QWidget {
    Q_OBJECT

public:
    // The hall as the running quiz has it: its teams, its caption, its rules, and the size of
    // its window (called at each drawing).
    struct Hall {
        QList<Team> teams;
        QString caption;
        ContestRules rules;
        std::function<QSize()> size;
    };

    explicit QuestionPreview(Hall hall, QWidget* parent = nullptr);
    ~QuestionPreview() override;

    void show_question(const Question& question);
    // No question selected: the hall's screen without one.
    void show_none();
    void set_with_answer(bool on);
    bool with_answer() const;

    // What the preview shows now, at its own size.
    const QImage& image() const { return image_; }
    QLabel* view() const { return view_; }
    // The hall's screen at the hall's size, as drawn last.
    const QImage& hall_image() const { return full_; }

signals:
    void drawn();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reveal();
    void draw_soon();
    void draw();

    QtScheduler clock_;
    Quiz quiz_;
    Countdown countdown_;
    ContestRules rules_;
    std::function<QSize()> hall_size_;
    QuestionMedia* media_ = nullptr;
    std::unique_ptr<HallView> hall_;
    std::unique_ptr<AudienceWindow> window_;
    QLabel* view_ = nullptr;
    QCheckBox* answer_ = nullptr;
    QTimer* redraw_ = nullptr;
    bool has_question_ = false;
    QImage full_;
    QImage image_;
};
