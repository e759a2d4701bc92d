// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the operator must be able to read on the control panel whatever the names, answers and
// faults: the answer preview, the team groups' titles, the late presses and the warning strip.
#include "screens/control_panel.h"
#include "screens/style.h"
#include "support/fakes.h"

#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QtTest>

namespace {

constexpr QChar ELLIPSIS(0x2026);

void settle(QWidget* window)
{
    window->show();
    for (int turn = 0; turn < 6; ++turn) {
        QCoreApplication::processEvents();
        if (window->layout()) window->layout()->activate();
    }
    window->grab();
}

// The text as it reads, without the invisible break points of a long word.
QString visible(const QLabel* label)
{
    return label->text().remove(QChar(0x200B));
}

} // namespace

class ControlPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    // Two lines at most, and "…" where the answer goes on: never one line for an answer of
    // many short ones.
    void the_answer_preview_shows_two_lines_then_an_ellipsis_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("shown");

        QTest::newRow("one short line is whole") << "Merkurius" << "Jawaban: Merkurius";
        QTest::newRow("two short lines are whole") << "Merkurius\nVenus"
                                                   << "Jawaban: Merkurius\nVenus";
        QTest::newRow("three short lines show two, then an ellipsis")
            << "Merkurius\nVenus\nBumi" << "Jawaban: Merkurius\nVenus…";
        QTest::newRow("ten short lines show two, then an ellipsis")
            << "a\nb\nc\nd\ne\nf\ng\nh\ni\nj" << "Jawaban: a\nb…";
        QTest::newRow("an empty second line shows the ellipsis alone on it")
            << "a\n\nc" << "Jawaban: a\n…";
        QTest::newRow("a break at the end of two lines leaves them whole but for the ellipsis")
            << "a\nb\n" << "Jawaban: a\nb…";
    }

    void the_answer_preview_shows_two_lines_then_an_ellipsis()
    {
        QFETCH(QString, answer);
        QFETCH(QString, shown);
        AppFixture f(team_names(3));
        f.quiz().set_questions({{QStringLiteral("Sebutkan tiga planet."), answer}});
        settle(f.ui.root);
        QLabel* preview = f.ui.lbl_a_operator;
        QCOMPARE(visible(preview), shown);
        const QFontMetrics metrics(preview->font());
        QVERIFY(preview->contentsRect().height() >=
                metrics.size(0, visible(preview)).height());
        if (shown.endsWith(ELLIPSIS))
            QVERIFY(preview->toolTip().contains(answer.left(3).toHtmlEscaped()));
        else
            QCOMPARE(preview->toolTip(), QString());
    }
};

QTEST_MAIN(ControlPanelTest)
#include "test_control_panel.moc"
