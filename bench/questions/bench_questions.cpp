// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/editor_menu.h"
#include "quiz/question_bank.h"
#include "quiz/question_table.h"
#include "screens/editor/bank_editor.h"
#include "screens/editor/question_form.h"
#include "sheets/bank_file.h"
#include "sheets/sheet_writer.h"
#include "support/bench.h"
#include "support/fakes.h"
#include "support/paint_watch.h"
#include "support/question_files.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTableView>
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

// "Sunting Soal…" on a bank of questions in the running program: from the action until the
// table has been painted with its rows, the bank read from its file and the window made anew
// each time (the editor goes when it is closed).
Row bench_editor_open(int questions, int runs)
{
    Row row{QStringLiteral("editor: %1 questions opened").arg(questions), QStringLiteral("ms"),
            QStringLiteral("within 300 ms"), Budget::at_most(300)};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soal.json"));
    if (!write_file(path, generated_bank(questions))) return row;
    AppFixture running(team_names(3), nullptr, nullptr, path);
    if (!running.started) return row;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        running.ui.action("action_edit_bank")->trigger();
        BankEditor* editor = running.editor_menu()->editor();
        if (!editor) return row;
        {
            PaintWatch watch(editor->table()->viewport());
            const bool painted = watch.painted_since(0, 5000);
            const auto end = watch.painted_at;
            if (painted && editor->model().size() == questions)
                row.values.push_back(ms_between(start, end));
        }
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return row;
}

// "Simpan" of a bank with one question changed: the JSON written whole through the careful
// writer and synced, the table told of the copies.
Row bench_editor_save(int questions, int runs)
{
    Row row{QStringLiteral("editor: %1 questions saved").arg(questions), QStringLiteral("ms"),
            QStringLiteral("within 200 ms"), Budget::at_most(200)};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soal.json"));
    if (!write_file(path, generated_bank(questions))) return row;
    AppFixture running(team_names(3), nullptr, nullptr, path);
    if (!running.started) return row;
    running.ui.action("action_edit_bank")->trigger();
    BankEditor* editor = running.editor_menu()->editor();
    if (!editor) return row;
    QAction* save = editor->action(QStringLiteral("editor_save"));
    for (int i = 0; i < runs; ++i) {
        editor->select_rows({i});
        editor->form()->question_field()->setPlainText(
            QStringLiteral("Soal yang diubah %1?").arg(i));
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        save->trigger();
        const auto end = Clock::now();
        if (!editor->modified() && running.dialogs.warnings().isEmpty())
            row.values.push_back(ms_between(start, end));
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
        rows.push_back(bench_editor_open(5000, 10));
        rows.push_back(bench_editor_save(5000, 10));
        return rows;
    });
}
