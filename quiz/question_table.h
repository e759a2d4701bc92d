// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/question_bank.h"
#include "quiz/types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// A question bank as a table: one question per row, its members in columns named by a header
// row. The spreadsheet readers (sheets/) give a table of cell texts; so will the bank's editor,
// and its writers put the same headers back.

// One row of a sheet that holds something: its number in the sheet (from 1, as the spreadsheet
// shows it) and its cells' texts from the first column on. Empty rows are not in a table.
struct TableRow {
    int number = 0;
    QStringList cells;
};

// The columns of a bank, in the order a writer puts them. A choice's options are the six
// columns "Pilihan A" to "Pilihan F"; "Jawaban Lain" holds the other answers, separated by ';'.
enum class BankColumn {
    Question,
    Answer,
    Points,
    Seconds,
    Picture,
    AnswerPicture,
    Clip,
    Kind,
    OptionA,
    OptionB,
    OptionC,
    OptionD,
    OptionE,
    OptionF,
    OtherAnswers,
};
inline constexpr std::array<BankColumn, 15> BANK_COLUMNS{
    BankColumn::Question, BankColumn::Answer,        BankColumn::Points,      BankColumn::Seconds,
    BankColumn::Picture,  BankColumn::AnswerPicture, BankColumn::Clip,        BankColumn::Kind,
    BankColumn::OptionA,  BankColumn::OptionB,       BankColumn::OptionC,     BankColumn::OptionD,
    BankColumn::OptionE,  BankColumn::OptionF,       BankColumn::OtherAnswers};
inline constexpr QChar OTHER_ANSWERS_SEPARATOR{u';'};

// The header a writer puts over the column: "Soal", "Jawaban", "Poin", "Waktu", "Gambar",
// "Gambar Jawaban", "Suara", "Jenis", "Pilihan A" … "Pilihan F", "Jawaban Lain". They are file
// contents, not captions: never translated.
QString bank_column_header(BankColumn column);
// The column a header names, in any case and with any spaces or underscores, in Indonesian or
// English (Soal, Pertanyaan, Tanya, Question; Jawaban, Jawab, Answer; Poin, Nilai, Points; Waktu,
// Detik, Time; Gambar, Picture; Gambar Jawaban; Suara, Audio; Jenis, Type; Pilihan A, Option A
// and on to F; Jawaban Lain, Other Answers); nullopt for any other text.
std::optional<BankColumn> bank_column_of(const QString& header);

// The questions of a table, checked as the JSON reader checks its members. The header is the
// first of the first HEADER_SEARCH_ROWS rows that names the question and the answer (the rows
// above it are titles, not questions); without one, the first two columns are taken as question
// and answer from the first row on and a warning says so. A row with a question and no answer (or
// the other way round) is left out with a warning naming its row ("Baris 7: jawaban kosong"); the
// rest loads. "Jenis", the options and "Jawaban Lain" are checked as the JSON members "jenis",
// "pilihan" and "jawab_lain" are (the options from A up to the last one filled). "Poin" and "Waktu"
// are whole numbers from 1 as in the JSON file (a fault of the question otherwise); the media paths
// are kept as written, for resolve_media. A table with no question, or with a text over
// QUESTION_TEXT_LIMIT, gives a notice. file_name names the file in notices.
inline constexpr qsizetype HEADER_SEARCH_ROWS = 10;
QuestionFile questions_from_table(const QList<TableRow>& rows, const QString& file_name);

// The table a writer puts in a file for the questions: the header row, then a row per question
// (its number from 2), every column of BANK_COLUMNS, empty where the question has nothing.
// Media paths are written relative to folder where they lie under it, as a bank file holds them.
QList<TableRow> table_from_questions(const QList<Question>& questions, const QString& folder);
