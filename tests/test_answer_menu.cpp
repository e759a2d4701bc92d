// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The answer rounds and the secret stakes in the running program: their entries in the menu
// "Soal", enabled as the round and the stakes allow, on their keys, each handing the keyboard
// back to the buzzers; the round run by the program's own countdown.

#include "quiz/quiz.h"
#include "screens/answer_table.h"
#include "screens/control_panel.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray BANK =
    "[{\"tanya\": \"Siapa penemu lampu pijar?\", \"jawab\": \"Edison\"},"
    " {\"tanya\": \"Ibu kota Indonesia?\", \"jawab\": \"Jakarta\", \"jenis\": \"tulis\","
    "  \"waktu\": 30}]";

QStringList menu_texts(QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return texts;
}

// Which of the five entries are enabled: "close reopen score ask reveal", each 1 or 0.
QString enabled(const Ui& ui)
{
    QString shown;
    for (const char* name : {"action_close_answers", "action_reopen_answers", "action_score_all",
                             "action_ask_stakes", "action_reveal_stakes"})
        shown += ui.action(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return shown;
}

} // namespace

class AnswerMenuTest : public QObject {
    Q_OBJECT

private slots:
    void a_round_is_run_from_the_menu_and_the_keys_come_back()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("soal.json"));
        QVERIFY(write_file(file, BANK));
        AppFixture f(team_names(3), nullptr, nullptr, file);
        activate(f.ui.root);
        QCOMPARE(menu_texts(f.app->control_panel()->menu(ControlPanel::Menu::Soal)),
                 (QStringList{"Putar Suara", "Hentikan Suara", "|", "Tutup Jawaban", "Buka Lagi",
                              "Nilai Semua", "|", "Taruhan Rahasia", "Buka Taruhan"}));
        QCOMPARE(enabled(f.ui), QStringLiteral("00000"));

        QTest::mouseClick(f.ui.button(QStringLiteral("Next >>")), Qt::LeftButton);
        QTest::mouseClick(f.ui.button(QStringLiteral("TAMPILKAN SOAL")), Qt::LeftButton);
        QVERIFY(f.quiz().round().is_open());
        QCOMPARE(enabled(f.ui), QStringLiteral("10000"));
        // The program's own countdown runs the question's time.
        QVERIFY(f.countdown().running());
        QCOMPARE(f.ui.lbl_timer_control->text(), QStringLiteral("29"));

        // A team's key while every team answers: no buzz, and the operator sees it refused.
        QVERIFY(wait_for_keys(f.ui.root));
        press(Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), -1);
        QVERIFY2(f.ui.lbl_late_control->text().contains(QStringLiteral("saat semua tim menjawab")),
                 qPrintable(f.ui.lbl_late_control->text()));

        f.quiz().round().submit(0, QStringLiteral("Jakarta"));
        f.quiz().round().submit(1, QStringLiteral("Jakrta"));
        press(Qt::Key_F12);
        QVERIFY(!f.quiz().round().is_open());
        QVERIFY(!f.countdown().running());
        // A "?" is left: "Nilai Semua" waits for the operator.
        QCOMPARE(enabled(f.ui), QStringLiteral("01000"));
        press(Qt::Key_F12, Qt::ShiftModifier);
        QVERIFY(f.quiz().round().is_open());
        QCOMPARE(enabled(f.ui), QStringLiteral("10000"));
        f.scheduler.advance(std::chrono::seconds{30});
        QVERIFY(!f.quiz().round().is_open());
        QCOMPARE(enabled(f.ui), QStringLiteral("00000"));
        f.quiz().round().set_mark(1, marking::Mark::Wrong);
        QCOMPARE(enabled(f.ui), QStringLiteral("00100"));
        press(Qt::Key_F12, Qt::ControlModifier);
        QCOMPARE(f.quiz().round().state(), RoundState::Scored);
        QCOMPARE(f.quiz().team(0).score, Score{100});
        QCOMPARE(f.ui.lbl_last_control->text(), QStringLiteral("Terakhir: nilai semua"));
        QCOMPARE(f.ui.action("act_undo")->text(), QStringLiteral("Urungkan: nilai semua"));
        QCOMPARE(enabled(f.ui), QStringLiteral("00000"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.quiz().team(0).score, Score{0});
        QCOMPARE(enabled(f.ui), QStringLiteral("00100"));

        // The stakes, in the wager mode.
        QTest::mouseClick(f.ui.btn_mode, Qt::LeftButton);
        QCOMPARE(enabled(f.ui), QStringLiteral("00110"));
        press(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(f.quiz().stakes().asking());
        QCOMPARE(enabled(f.ui), QStringLiteral("00100"));
        f.quiz().stakes().type_for(2, 60);
        QCOMPARE(enabled(f.ui), QStringLiteral("00101"));
        QCOMPARE(f.quiz().team(2).wager, Score{0});
        press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.quiz().team(2).wager, Score{60});
        QCOMPARE(enabled(f.ui), QStringLiteral("00110"));

        // After every entry the next digit buzzes, on a buzzer question.
        QTest::mouseClick(f.ui.button(QStringLiteral("<< Prev")), Qt::LeftButton);
        QVERIFY(wait_for_keys(f.ui.root));
        press(Qt::Key_3);
        QCOMPARE(f.quiz().buzzed_team(), 2);
    }

    // "Jawaban Tim" on the control panel: shown while the question has a round, each answer as
    // sent, its time, late ones apart, marks changed by a click, an answer typed for a team,
    // the table's own buttons, the stakes typed hidden; the keyboard back after each.
    void the_table_shows_the_answers_and_takes_the_operators_clicks()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("soal.json"));
        QVERIFY(write_file(file, BANK));
        AppFixture f(team_names(3), nullptr, nullptr, file);
        f.wall_time = 1'000'000;
        activate(f.ui.root);
        AnswerTable& table = f.app->control_panel()->answer_table();
        QVERIFY(!table.isVisible());
        QTest::mouseClick(f.ui.button(QStringLiteral("Next >>")), Qt::LeftButton);
        QTest::mouseClick(f.ui.button(QStringLiteral("TAMPILKAN SOAL")), Qt::LeftButton);
        QVERIFY(table.isVisible());
        QCOMPARE(table.title(), QStringLiteral("Jawaban Tim"));
        QCOMPARE(table.summary()->text(), QStringLiteral("Jawaban masuk: 0 / 3 · dibuka"));

        *f.wall_time += 12'400;
        const QString markup = QStringLiteral("<b>Jakarta</b> &amp; =1+1");
        QCOMPARE(f.quiz().round().submit(0, markup), AnswerRound::Outcome::Taken);
        QCOMPARE(f.quiz().round().submit(1, QStringLiteral("Jakrta")), AnswerRound::Outcome::Taken);
        const AnswerTable::Row& first = table.row(0);
        QCOMPARE(first.answer->text(), markup);
        QCOMPARE(first.answer->textFormat(), Qt::PlainText);
        QCOMPARE(first.time->text(), QLocale().toString(12.4, 'f', 1) + QStringLiteral(" dtk"));
        QCOMPARE(first.mark->text(), QStringLiteral("✗"));
        QCOMPARE(table.row(1).mark->text(), QStringLiteral("?"));
        QCOMPARE(table.row(2).answer->text(), QStringLiteral("—"));
        QCOMPARE(table.summary()->text(), QStringLiteral("Jawaban masuk: 2 / 3 · dibuka"));

        // A click goes ✗ → "?" → ✓, and the keyboard stays the buzzers'.
        QTest::mouseClick(first.mark, Qt::LeftButton);
        QCOMPARE(f.quiz().round().answer(0).mark, marking::Mark::Unsure);
        QTest::mouseClick(first.mark, Qt::LeftButton);
        QCOMPARE(f.quiz().round().answer(0).mark, marking::Mark::Right);
        QCOMPARE(first.mark->text(), QStringLiteral("✓"));
        QCOMPARE(first.mark->accessibleName(), QStringLiteral("Tanda Team 1: benar"));
        QVERIFY(!qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QCOMPARE(first.mark->focusPolicy(), Qt::NoFocus);

        // Typed for team 3: taken on Enter, which gives the keys back; an empty one is refused
        // and says why.
        const AnswerTable::Row& third = table.row(2);
        QTest::mouseClick(third.type, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), third.type);
        QTest::keyClick(third.type, Qt::Key_Return);
        QVERIFY(!f.quiz().round().answer(2).given);
        QVERIFY(!third.type->toolTip().isEmpty());
        QTest::mouseClick(third.type, Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), third.type);
        QTest::keyClicks(third.type, QStringLiteral("Bandung 2"));
        QTest::keyClick(third.type, Qt::Key_Return);
        QVERIFY(f.quiz().round().answer(2).typed);
        QCOMPARE(third.answer->text(), QStringLiteral("Bandung 2"));
        QCOMPARE(third.time->text(), QStringLiteral("diketik"));
        QVERIFY(third.type->text().isEmpty());
        QVERIFY(QApplication::focusWidget() != third.type);

        // Closed by the table's button; a later answer is shown as late and changes nothing.
        QVERIFY(!table.score_button()->isEnabled());
        QTest::mouseClick(table.close_button(), Qt::LeftButton);
        QVERIFY(!f.quiz().round().is_open());
        QCOMPARE(table.summary()->text(),
                 QStringLiteral("Jawaban masuk: 3 / 3 · ditutup, 1 belum pasti"));
        QCOMPARE(f.quiz().round().submit(1, QStringLiteral("Jakarta")), AnswerRound::Outcome::Late);
        QVERIFY(table.row(1).late->isVisible());
        QCOMPARE(table.row(1).late->text(), QStringLiteral("Terlambat, tidak dihitung: Jakarta"));
        QCOMPARE(table.row(1).answer->text(), QStringLiteral("Jakrta"));
        QVERIFY(!first.late->isVisible());
        QVERIFY(table.reopen_button()->isEnabled());

        // The near miss decided, "Nilai Semua" on the table; Ctrl+Z takes it back.
        QTest::mouseClick(table.row(1).mark, Qt::LeftButton);
        QCOMPARE(f.quiz().round().answer(1).mark, marking::Mark::Right);
        QVERIFY(table.score_button()->isEnabled());
        QTest::mouseClick(table.score_button(), Qt::LeftButton);
        QCOMPARE(f.quiz().round().state(), RoundState::Scored);
        QCOMPARE(f.quiz().team(0).score, Score{100});
        QCOMPARE(f.quiz().team(1).score, Score{100});
        QCOMPARE(f.quiz().team(2).score, Score{0});
        QCOMPARE(table.summary()->text(), QStringLiteral("Jawaban masuk: 3 / 3 · sudah dinilai"));
        QVERIFY(!first.mark->isEnabled() && !third.type->isEnabled());
        QVERIFY(wait_for_keys(f.ui.root));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(f.quiz().team(0).score, Score{0});
        QVERIFY(first.mark->isEnabled());

        // Every part is named for a screen reader.
        for (int team = 0; team < 3; ++team) {
            const AnswerTable::Row& row = table.row(team);
            for (QWidget* part :
                 QList<QWidget*>{row.answer, row.time, row.late, row.mark, row.type, row.stake})
                QVERIFY2(!part->accessibleName().isEmpty(), qPrintable(part->objectName()));
        }

        // The secret stakes: who has staked, the amount typed unseen.
        QTest::mouseClick(f.ui.btn_mode, Qt::LeftButton);
        QVERIFY(table.isVisible());
        press(Qt::Key_T, Qt::ControlModifier);
        QVERIFY(f.quiz().stakes().asking());
        const AnswerTable::Row& second = table.row(1);
        QVERIFY(second.stake->isVisible());
        QCOMPARE(second.stake->echoMode(), QLineEdit::Password);
        QTest::mouseClick(second.stake, Qt::LeftButton);
        QTest::keyClicks(second.stake, QStringLiteral("101"));
        QTest::keyClick(second.stake, Qt::Key_Return);
        QVERIFY(!f.quiz().stakes().has_staked(1));
        QTest::mouseClick(second.stake, Qt::LeftButton);
        QTest::keyClicks(second.stake, QStringLiteral("50"));
        QTest::keyClick(second.stake, Qt::Key_Return);
        QVERIFY(f.quiz().stakes().has_staked(1));
        QCOMPARE(second.staked->text(), QStringLiteral("taruhan masuk"));
        QCOMPARE(table.row(0).staked->text(), QStringLiteral("belum bertaruh"));
        QCOMPARE(f.quiz().team(1).wager, Score{0});
        press(Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(f.quiz().team(1).wager, Score{50});
        QVERIFY(!second.stake->isVisible());

        // On a buzzer question the table goes, and the next digit buzzes.
        QTest::mouseClick(f.ui.button(QStringLiteral("<< Prev")), Qt::LeftButton);
        QVERIFY(!table.isVisible());
        QVERIFY(wait_for_keys(f.ui.root));
        press(Qt::Key_2);
        QCOMPARE(f.quiz().buzzed_team(), 1);
    }
};

QTEST_MAIN(AnswerMenuTest)
#include "test_answer_menu.moc"
