// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>

class BuzzerFocus;
class Dialogs;
class FitLabel;
class QLabel;
class QPlainTextEdit;
class QuestionMedia;
class Quiz;
struct Question;
class Thumbnail;

// The question bank's section of the control panel: the navigation, what the hall sees, and a
// preview of the question under the cursor with its answer.
class QuestionGroup final : public QGroupBox {
    Q_OBJECT

public:
    QuestionGroup(Quiz& quiz, BuzzerFocus& focus, QWidget* parent);

    void update_question_ui();

    // The thumbnails of the question's and the answer's pictures beside the question, and on a
    // line under it what is wrong with its media and its clip; a click on a thumbnail shows the
    // picture larger. They show only for a bank that names some media, and keep their room on
    // every question of it.
    void show_media_from(QuestionMedia& media, Dialogs& dialogs);
    // A bank was checked (QuestionMedia::load_bank): its media have their room from now on, not
    // only once a picture of it is decoded.
    void update_media();
    // The clip's line ("▶ lagu.mp3 0:12 / 0:30"); empty: none.
    void show_clip(const QString& line);

private:
    void open_picture(int which);

    Quiz& quiz_;
    BuzzerFocus& focus_;
    QuestionMedia* media_ = nullptr;
    Dialogs* dialogs_ = nullptr;
    QWidget* media_thumbs_ = nullptr;
    QWidget* media_line_ = nullptr;
    Thumbnail* thumbs_[2] = {nullptr, nullptr};
    FitLabel* lbl_media_control_ = nullptr;
    QLabel* lbl_clip_control_ = nullptr;
    QLabel* lbl_q_counter_ = nullptr;
    QPlainTextEdit* txt_q_operator_ = nullptr;
    FitLabel* lbl_a_operator_ = nullptr;
    // Whether the bank names question pictures and answer pictures, for the bank as the quiz
    // held it when looked through.
    bool named_[2] = {false, false};
    const Question* named_in_ = nullptr;
    qsizetype named_count_ = -1;
};
