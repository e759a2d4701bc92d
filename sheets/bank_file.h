// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/question_bank.h"

#include <QString>

// The bank at path, whichever form it has: a spreadsheet when its name ends in .xlsx, .ods or
// .csv (its first sheet, one question per row, see questions_from_table), otherwise the JSON
// question file. Media paths are resolved against the file's folder. A file that cannot be used
// gives a notice and no question, so the caller keeps the bank it has.
QuestionFile load_bank_file(const QString& path);
