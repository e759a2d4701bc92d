/*
 * Reads the questions from soal.json in the working directory and steps the operator's and the
 * display labels through them by one shared index. Loading resets the index but redraws nothing,
 * so update_question_ui() has to follow. Each step refreshes the operator's labels and clears the
 * display until the question is shown again.
 */
#include "app/question_file.h"
#include "app/velundra_app.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>

void VelundraApp::load_questions()
{
    questions = read_questions(QDir::current().filePath(QStringLiteral("soal.json")));
    current_q_index = 0;
}

void VelundraApp::update_question_ui()
{
    if (questions.isEmpty()) return;
    const Question& question = questions.at(current_q_index);
    txt_q_operator->setPlainText(question.tanya);
    lbl_a_operator->setText(QStringLiteral("Jawaban: ") + question.jawab);
    lbl_q_counter->setText(
        QStringLiteral("Soal %1 / %2").arg(current_q_index + 1).arg(questions.size()));
}

void VelundraApp::next_question()
{
    // Also covers an empty list: the size is signed, so the limit is -1 and index 0 returns here.
    if (current_q_index >= questions.size() - 1) return;
    ++current_q_index;
    update_question_ui();
    hide_all_question();
}

void VelundraApp::prev_question()
{
    if (current_q_index <= 0) return;
    --current_q_index;
    update_question_ui();
    hide_all_question();
}

void VelundraApp::show_question()
{
    if (questions.isEmpty()) return;
    lbl_question_display->setText(questions.at(current_q_index).tanya);
    lbl_answer_display->clear();
    play_sound(QStringLiteral("switch.wav"));
}

void VelundraApp::show_answer()
{
    if (questions.isEmpty()) return;
    lbl_answer_display->setText(QStringLiteral("Jawab: ") + questions.at(current_q_index).jawab);
    play_sound(QStringLiteral("switch.wav"));
}

void VelundraApp::hide_all_question()
{
    lbl_question_display->clear();
    lbl_answer_display->clear();
}
