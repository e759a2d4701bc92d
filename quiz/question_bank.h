#pragma once

#include "quiz/types.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Both always return at least one question: a bank that cannot be used becomes a single
// question that says why, with the answer "-", so the operator sees the problem on the panel.

// The bytes of a question file: a JSON array of objects with the members "tanya" and "jawab".
QList<Question> parse_questions(const QByteArray& bytes);

// The question file at path, including the cases where it is missing or cannot be read.
QList<Question> read_questions(const QString& path);
