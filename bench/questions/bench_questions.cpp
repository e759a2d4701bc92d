// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question_bank.h"
#include "quiz/question_table.h"
#include "sheets/bank_file.h"
#include "sheets/sheet_writer.h"
#include "support/bench.h"
#include "support/question_files.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

Row bench_load(int questions, int runs)
{
    Row row{QStringLiteral("load: %1 questions").arg(questions), QStringLiteral("ms"),
            QStringLiteral("within 300 ms"), Budget::at_most(300)};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soal.json"));
    if (!write_file(path, generated_bank(questions))) return row;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const QList<Question> loaded = read_questions(path);
        const auto end = Clock::now();
        if (loaded.size() == questions) row.values.push_back(ms_between(start, end));
    }
    return row;
}

// A question file one byte over the limit: refused from its size alone, nothing read.
Row bench_too_big(int runs)
{
    Row row{QStringLiteral("load: 64 MB file refused"), QStringLiteral("ms"),
            QStringLiteral("at once, within 1 ms"), Budget::at_most(1)};
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("soal.json")));
    if (!file.open(QIODevice::WriteOnly) || !file.resize(QUESTION_FILE_LIMIT + 1)) return row;
    file.close();
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const QuestionFile loaded = load_question_file(file.fileName());
        const auto end = Clock::now();
        if (loaded.notice == QLatin1String("File soal.json terlalu besar!"))
            row.values.push_back(ms_between(start, end));
    }
    return row;
}

// A bank as a teacher's spreadsheet holds it, written by the editor's own writer.
Row bench_sheet(const char* kind, int questions, int runs)
{
    Row row{
        QStringLiteral("load: %1-row %2").arg(questions).arg(QString::fromLatin1(kind).toUpper()),
        QStringLiteral("ms"), QStringLiteral("within 2 s"), Budget::at_most(2000)};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kuis.") + QString::fromLatin1(kind));
    const QList<TableRow> table =
        table_from_questions(parse_question_file(generated_bank(questions)).questions, dir.path());
    const std::optional<QByteArray> bytes =
        qstrcmp(kind, "xlsx") == 0 ? write_xlsx(table) : std::optional(write_csv(table));
    if (!bytes || !write_file(path, *bytes)) return row;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        const QuestionFile loaded = load_bank_file(path);
        const auto end = Clock::now();
        if (loaded.questions.size() == questions) row.values.push_back(ms_between(start, end));
    }
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    // The program reads its questions first thing in a fresh process, and so does this one.
    return bench_main(argc, argv, "velundra-bench-questions", [](const BenchOptions&) {
        std::vector<Row> rows{bench_load(100000, 10)};
        rows.push_back(bench_too_big(10));
        rows.push_back(bench_sheet("xlsx", 10000, 10));
        rows.push_back(bench_sheet("csv", 10000, 10));
        return rows;
    });
}
