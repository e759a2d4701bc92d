// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question_bank.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Whatever the bytes, the reader returns at least one question: a bank that cannot be used is a
// notice, never an empty list that the panel would index into. A bank it accepts has questions
// and no text beyond the length limit.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QuestionFile file = parse_question_file(bytes);
    if (file.bank().isEmpty()) __builtin_trap();
    if (file.ok() == file.questions.isEmpty()) __builtin_trap();
    for (const Question& question : file.questions)
        if (longer_than_limit(question.tanya) || longer_than_limit(question.jawab))
            __builtin_trap();
    return 0;
}
