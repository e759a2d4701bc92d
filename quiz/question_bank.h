// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A question file larger than this is refused before it is read: a quiz's bank is a few
// megabytes at most, and a huge file would hold the start-up for many seconds.
inline constexpr qint64 QUESTION_FILE_LIMIT = 64 * 1024 * 1024;
// The longest question or answer, in characters (code points: an emoji is one, though it takes
// two UTF-16 units); longer ones are refused at load, since no window could show them readably
// and fitting them would freeze the windows.
inline constexpr qsizetype QUESTION_TEXT_LIMIT = 10'000;
// At most this many UTF-16 units hold a text within the limit.
inline constexpr qsizetype QUESTION_TEXT_UNITS = 2 * QUESTION_TEXT_LIMIT;
bool longer_than_limit(const QString& text);
// The most other answers ("jawab_lain") one question may list.
inline constexpr qsizetype MAX_OTHER_ANSWERS = 50;

// What reading a question file gave: the questions, or a notice that says why there are none.
struct QuestionFile {
    QList<Question> questions; // empty exactly when there is a notice
    QString notice;
    // Where the JSON reader stopped in a file that is not valid JSON (1-based), else 0.
    int line = 0;
    int column = 0;
    // What the reader left out or assumed while the rest loaded (a spreadsheet's row without an
    // answer, a sheet without a header): told to the operator once the bank is in use.
    QStringList warnings;

    bool ok() const { return notice.isEmpty(); }
    // The bank the quiz runs on: the questions, or the notice as the one question (answer "-"),
    // so that the operator sees the problem on the panel.
    QList<Question> bank() const;
};

// The bytes of a question file: a JSON array of objects with the members "tanya" and "jawab",
// each a text or a number; a number is taken exactly as the file writes it. The optional
// members "gambar", "gambar_jawaban" and "suara" name a picture or a clip; their paths are kept
// as written. "poin" (a right answer's points, up to ContestRules::MAX_POINTS) and "waktu" (the
// countdown's seconds, up to ContestRules::MAX_SECONDS) are whole numbers from 1; any other value
// is left out, named in the question's faults. "jenis" makes it a question that every team
// answers at once: "tulis" (written) or "pilihan" (multiple choice, with "pilihan": 2 to 6 texts
// and "jawab" the right one's text or letter); "jawab_lain" lists other written answers that
// count. Any of these that cannot be used is named in the faults and the question stays a buzzer
// question. The notices name the file by file_name.
QuestionFile parse_question_file(const QByteArray& bytes,
                                 const QString& file_name = QStringLiteral("soal.json"));

// Makes every relative media path one under folder, the question file's own; absolute ones stay.
void resolve_media(QList<Question>* questions, const QString& folder);

// Reads the whole file at path into bytes; nullopt when it did, else the notice that says why
// not (missing, not a file, unreadable, over QUESTION_FILE_LIMIT), naming the file.
std::optional<QuestionFile> read_bank_bytes(const QString& path, QByteArray* bytes);

// The question file at path, including the cases where it is missing or cannot be read; its
// media paths are resolved against the file's folder.
QuestionFile load_question_file(const QString& path);

// Both always return at least one question.
QList<Question> parse_questions(const QByteArray& bytes);
QList<Question> read_questions(const QString& path);
