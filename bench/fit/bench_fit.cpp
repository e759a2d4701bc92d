// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/bench.h"
#include "support/fakes.h"
#include "support/paint_watch.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include <memory>

namespace {

// A question of a megabyte, which the reader would refuse, given to the quiz directly: from
// "TAMPILKAN SOAL" until the audience's question row has been painted with it fitted.
Row bench_huge_question(int runs)
{
    Row row{QStringLiteral("fit: 1 MB question shown"), QStringLiteral("ms"),
            QStringLiteral("within 100 ms"), Budget::at_most(100)};
    auto running = std::make_unique<AppFixture>(team_names(3));
    QWidget* audience = running->ui.display_window;
    QLabel* question = running->ui.lbl_question_display;
    if (!QTest::qWaitForWindowExposed(audience)) return row;
    const QString huge =
        QStringLiteral("Sebutkan nama ibu kota provinsi paling timur ").repeated(1024 * 1024 / 45);
    running->quiz().set_questions({{huge, QStringLiteral("-")}});
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    PaintWatch watch(question);
    for (int i = 0; i < runs; ++i) {
        running->quiz().hide_all_question();
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        const int paints_before = watch.paints;
        const auto start = Clock::now();
        running->quiz().show_question();
        const bool painted = watch.painted_since(paints_before);
        const auto end = Clock::now();
        if (painted && question->text().endsWith(QChar(0x2026)))
            row.values.push_back(ms_between(start, end));
    }
    return row;
}

// Ten teams with long names on the benchmark's Full HD screen: a score at the limit given to the
// first, until both windows have been laid out and painted again. A panel that does not fit
// its screen, or a score that is not shown whole, spoils the run.
Row bench_ten_teams(int runs)
{
    Row row{QStringLiteral("fit: 10 teams, a score laid out"), QStringLiteral("ms"),
            QStringLiteral("within 50 ms"), Budget::at_most(50)};
    QStringList names;
    for (int i = 1; i <= 10; ++i)
        names << QStringLiteral("SMA Negeri %1 Harapan Bangsa Nusantara").arg(i);
    auto running = std::make_unique<AppFixture>(names);
    QMainWindow* control = running->ui.root;
    if (!exposed(*running)) return row;
    for (int turn = 0; turn < 10; ++turn)
        QCoreApplication::processEvents();
    if (!control->screen()->availableGeometry().contains(control->frameGeometry())) {
        row.target += QStringLiteral(" (the panel does not fit its screen)");
        return row;
    }
    QLabel* control_score = running->ui.score_labels_control[0];
    QLabel* audience_score = running->ui.display_labels_score[0];
    PaintWatch control_paints(control_score);
    PaintWatch audience_paints(audience_score);
    for (int i = 0; i < runs; ++i) {
        const Score score = i % 2 ? 0 : SCORE_LIMIT;
        const int control_before = control_paints.paints;
        const int audience_before = audience_paints.paints;
        const auto start = Clock::now();
        running->quiz().set_score(0, score);
        (void)control_paints.painted_since(control_before);
        (void)audience_paints.painted_since(audience_before);
        // The layout may take a few more turns to settle the new widths.
        for (int turn = 0; turn < 6; ++turn)
            QCoreApplication::processEvents();
        const auto end = Clock::now();
        const QString shown = QString::number(score);
        if (control_score->text() == shown && audience_score->text() == shown &&
            audience_score->fontMetrics().horizontalAdvance(shown) <=
                audience_score->contentsRect().width())
            row.values.push_back(ms_between(start, end));
    }
    return row;
}

} // namespace

int main(int argc, char* argv[])
{
    return bench_main(argc, argv, "velundra-bench-fit", [](const BenchOptions&) {
        std::vector<Row> rows{bench_huge_question(10)};
        rows.push_back(bench_ten_teams(20));
        return rows;
    });
}
