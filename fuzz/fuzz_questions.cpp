#include "quiz/question_bank.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Whatever the bytes, the reader returns at least one question: a bank that cannot be used is a
// notice, never an empty list that the panel would index into.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<Question> questions = parse_questions(bytes);
    if (questions.isEmpty()) __builtin_trap();
    return 0;
}
