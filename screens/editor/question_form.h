// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"
#include "screens/editor/bank_steps.h"

#include <QThreadPool>
#include <QWidget>

#include <array>
#include <functional>

class Dialogs;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// Keys of the editor's undo and redo, for its menu and its fields alike: inside a field they
// still undo the bank's steps, since every key typed is one of them.
QList<QKeySequence> editor_undo_keys();
QList<QKeySequence> editor_redo_keys();

// The selected question's fields, below the table: the question and the answer over several
// lines, its points and seconds as whole numbers within the reader's bounds (0: the contest's
// own), its kind ("Jenis": buzzer, written or choice) with a choice's options and the other
// answers that count, one a line, its pictures and its clip, each with "Pilih…", a thumbnail or
// a play button. Every
// change is told as the whole question after it, for the editor to make it a step.
class QuestionForm final : public QWidget {
    Q_OBJECT

public:
    struct Sound {
        // Plays the clip, or says why it cannot.
        std::function<QString(const QString& path)> play;
        std::function<void()> stop;
    };

    QuestionForm(Dialogs& dialogs, Sound sound, QWidget* parent = nullptr);
    ~QuestionForm() override;

    // The question the fields show; null: none is selected, and they are off. Fields that
    // already hold what it holds are left alone, so that typing goes on undisturbed.
    void show_question(const Question* question, int number);
    // Where "Pilih…" starts looking.
    void set_folder(const QString& folder) { folder_ = folder; }

    QPlainTextEdit* question_field() const { return question_; }
    QPlainTextEdit* answer_field() const { return answer_; }
    QSpinBox* points_field() const { return points_; }
    QSpinBox* seconds_field() const { return seconds_; }
    QComboBox* kind_field() const { return kind_; }
    QPlainTextEdit* options_field() const { return options_; }
    QPlainTextEdit* other_answers_field() const { return others_; }

signals:
    void edited(EditedField field, const Question& after);

private:
    struct MediaRow {
        QLabel* thumbnail = nullptr;
        QLabel* name = nullptr;
        QPushButton* choose = nullptr;
        QPushButton* clear = nullptr;
    };
    QWidget* media_row(EditedField field, const QString& label, MediaRow* row);
    MediaRef& media_of(Question& question, EditedField field) const;
    void choose(EditedField field);
    void clear(EditedField field);
    void show_media(EditedField field);
    void thumbnail_ready(const QString& path, const QImage& image, const QString& fault);
    void change(EditedField field, const std::function<void(Question&)>& how);

    Dialogs& dialogs_;
    Sound sound_;
    QString folder_;
    Question shown_;
    bool has_question_ = false;
    bool showing_ = false;
    QPlainTextEdit* question_ = nullptr;
    QPlainTextEdit* answer_ = nullptr;
    QSpinBox* points_ = nullptr;
    QSpinBox* seconds_ = nullptr;
    QComboBox* kind_ = nullptr;
    QPlainTextEdit* options_ = nullptr;
    QPlainTextEdit* others_ = nullptr;
    QLabel* title_ = nullptr;
    std::array<MediaRow, 3> media_{};
    QPushButton* play_ = nullptr;
    QPushButton* stop_ = nullptr;
    QLabel* sound_line_ = nullptr;
    // The thumbnails, decoded off the GUI thread; the path each row waits for.
    QThreadPool pool_;
    std::array<QString, 3> waiting_for_{};
};
