// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The answer rounds and the secret stakes in the running program: their entries in the menu
// "Soal", enabled as the round and the stakes allow, on their keys, each handing the keyboard
// back to the buzzers; the round run by the program's own countdown.

#include "quiz/quiz.h"
#include "screens/control_panel.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"

#include <QAction>
#include <QLabel>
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
};

QTEST_MAIN(AnswerMenuTest)
#include "test_answer_menu.moc"
