// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheets/bank_file.h"

#include "quiz/question_table.h"
#include "sheets/sheet.h"

#include <QFileInfo>

QuestionFile load_bank_file(const QString& path)
{
    const std::optional<SheetKind> kind = sheet_kind_of(path);
    if (!kind) return load_question_file(path);
    QByteArray bytes;
    // A value here is the failure itself, handed on unchanged; only an empty optional lets the
    // bytes go on to the sheet reader.
    if (std::optional<QuestionFile> failed = read_bank_bytes(path, &bytes)) return *failed;
    const QFileInfo info(path);
    const Sheet sheet = read_sheet(bytes, *kind, info.fileName());
    if (!sheet.ok()) {
        QuestionFile refused;
        refused.notice = sheet.notice;
        return refused;
    }
    QuestionFile file = questions_from_table(sheet.rows, info.fileName());
    // absolutePath() is the folder without the file name, absolute even when path was given
    // relative to the working directory.
    resolve_media(&file.questions, info.absolutePath());
    return file;
}
