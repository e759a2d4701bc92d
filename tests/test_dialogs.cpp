// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's dialogs (screens/dialogs.h's QtDialogs, the rules' dialog) as the operator meets
// them: what they ask, what they give back, and that they speak Indonesian. The walk through
// every dialog of a whole run is test_startup's.
#include "screens/buzzer_dialog.h"
#include "screens/dialogs.h"
#include "screens/players_dialog.h"
#include "screens/rules_dialog.h"
#include "screens/style.h"
#include "screens/widgets.h"
#include "support/english.h"
#include "support/windows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

namespace {

// Steps run one after another against whatever modal window is up at that moment.
class DialogDriver final : public QObject {
public:
    // Construct the driver just before the call that blocks. The zero timer cannot fire until an
    // event loop runs, which is the one the dialog's own exec starts, so the first step meets the
    // open dialog. The driver must stay in scope until that call returns, since its destruction
    // also cancels the pending timer.
    explicit DialogDriver(QList<std::function<void(QWidget*)>> steps)
        : steps_(std::move(steps))
    {
        QTimer::singleShot(0, this, &DialogDriver::next);
    }
    QStringList seen; // window titles met, in order

private:
    // Takes one step per modal window found and re-queues itself through the event loop, so a
    // nested dialog's loop keeps the chain going while the outer step is still on the stack.
    void next()
    {
        // The chain ends here: with no steps left nothing more is queued, and a window still open
        // then stays open.
        if (steps_.isEmpty()) return;
        QWidget* modal = QApplication::activeModalWidget();
        // No window is up yet, or one has closed and the next has not opened: the step is kept and
        // tried again 5 ms later.
        if (!modal) {
            QTimer::singleShot(5, this, &DialogDriver::next);
            return;
        }
        // Noted before the step runs, because the step may close the window. The list therefore
        // gets one title per step, and a dialog met twice is listed twice.
        seen << modal->windowTitle();
        // A step may open a nested dialog and not return until it closes: queue the next first.
        QTimer::singleShot(5, this, &DialogDriver::next);
        // The step is taken off the list before it is called, so a next() run from a nested
        // dialog's loop starts at the following step instead of repeating this one.
        steps_.takeFirst()(modal);
    }
    QList<std::function<void(QWidget*)>> steps_;
};

// Gives a step that replaces the text of the dialog's first line edit and presses Return in it.
// The text is captured by value because the step runs long after this function has returned.
// QVERIFY leaves by a plain return, so a step that uses it must return void.
std::function<void(QWidget*)> enter(const QString& text)
{
    return [text](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>();
        QVERIFY(field);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

// Gives a step that checks what the field holds before anything is typed, then cancels, so the
// blocked call returns without a value.
std::function<void(QWidget*)> expect_field(const QString& text)
{
    return [text](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>();
        QVERIFY(field);
        QCOMPARE(field->text(), text);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
}

// Finds the button by its standard role and not by its caption, so it works whatever language the
// dialog speaks.
std::function<void(QWidget*)> cancel()
{
    return [](QWidget* dialog) {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
}

// A starting point for the rules dialog's test, which changes some of these afterwards: the answer
// time, 0 here, becomes 15 there. Members not set here keep the struct's defaults.
ContestRules some_rules()
{
    ContestRules rules;
    rules.name = QStringLiteral("Cerdas Cermat 2026");
    rules.points_right = 10;
    rules.points_wrong = 5;
    rules.countdown_seconds = 20;
    rules.answer_seconds = 0;
    return rules;
}

} // namespace

// The tests of QtDialogs make blocking calls, each with a DialogDriver declared just before it.
// Those of PlayersDialog and RulesDialog never run the dialog: they call its methods and click its
// buttons directly, so they need no driver.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { prepare_toolkit(); }

    // The dialogs that the start does not show: a warning, and a number refused.
    void warnings_and_refusals_speak_indonesian()
    {
        QtDialogs dialogs;
        // Both lists gather over all the windows of this test and are checked once at the end,
        // when the dialogs are gone.
        QStringList english;
        QStringList captions;
        // Reads a window while it is still up. The title goes before each caption, so the expected
        // list also tells which window a button was in.
        auto walk = [&](QWidget* modal) {
            english += english_in(modal);
            for (const QPushButton* button : modal->findChildren<QPushButton*>())
                captions << modal->windowTitle() + QStringLiteral(": ") + button->text();
        };
        {
            DialogDriver driver({[&](QWidget* box) {
                walk(box);
                static_cast<QDialog*>(box)->accept();
            }});
            dialogs.warn(nullptr, QStringLiteral("Peringatan"),
                         QStringLiteral("Input taruhan dulu!"));
        }
        {
            // Three steps for two windows: "abc" is refused in a message box, the box is accepted,
            // and the number dialog, still open behind it, is cancelled. The dialog is walked
            // before the text is entered, since Return opens the box and the captions would
            // otherwise come in another order.
            DialogDriver driver({[&](QWidget* dialog) {
                                     walk(dialog);
                                     enter("abc")(dialog);
                                 },
                                 [&](QWidget* box) {
                                     walk(box);
                                     static_cast<QDialog*>(box)->accept();
                                 },
                                 cancel()});
            dialogs.ask_integer(nullptr, "Skor", "Skor baru:", {}, {}, {});
        }
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
        QCOMPARE(captions,
                 (QStringList{"Peringatan: OK", "Skor: OK", "Skor: Batal", "Input Salah: OK"}));
    }

    // The chooser's labels, buttons, columns and tools, in Indonesian.
    void the_file_chooser_speaks_indonesian()
    {
        QTemporaryDir dir;
        for (const char* name : {"babak.json", "babak.xlsx", "babak.ods", "babak.csv"}) {
            QFile file(dir.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // A folder among the files, so that the type column has a "Folder" entry to show.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gambar")));
        QtDialogs dialogs;
        QStringList texts;
        QStringList english;
        DialogDriver driver({[&](QWidget* chooser) {
            // The folder is read on another thread: its file is listed once it has been.
            QTRY_VERIFY(shown_texts(chooser).contains(QStringLiteral("babak.json")));
            // Copied out and checked after the chooser has closed, because a failed check inside
            // this step would leave the step and not the test.
            texts = shown_texts(chooser);
            english = english_in(chooser);
            static_cast<QDialog*>(chooser)->reject();
        }});
        dialogs.choose_file(nullptr, "Pilih File Soal", dir.path(),
                            style::text(style::FILTER_QUESTION_FILES));
        // Compared as whole strings, so an entry with "&" must carry its mnemonic at that very
        // place.
        for (const char* shown : {"Lihat di:",
                                  "Nama berkas:",
                                  "Jenis berkas:",
                                  "Buka",
                                  "Batal",
                                  "Nama",
                                  "Ukuran",
                                  "Jenis",
                                  "Tanggal Diubah",
                                  "Kembali",
                                  "Maju",
                                  "Folder Induk",
                                  "Buat Folder Baru",
                                  "Tampilan Daftar",
                                  "Tampilan Rinci",
                                  "&Ganti Nama",
                                  "&Hapus",
                                  "Tampilkan berkas &tersembunyi",
                                  "Folder &Baru",
                                  "babak.json",
                                  "babak.xlsx",
                                  "babak.ods",
                                  "babak.csv",
                                  "Berkas soal (*.json *.xlsx *.ods *.csv)",
                                  "Lembar kerja (*.xlsx *.ods *.csv)",
                                  "Berkas JSON",
                                  "Lembar kerja Excel",
                                  "Lembar kerja OpenDocument",
                                  "Berkas CSV",
                                  "Folder"})
            QVERIFY2(texts.contains(QString::fromUtf8(shown)), shown);
        // The other half of the check: the list above proves that the expected texts are there,
        // this one that no English was found beside them.
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    }

    void number_dialog_asks_again_until_a_whole_number_within_bounds()
    {
        QtDialogs dialogs;
        QStringList warnings;
        // The cast makes the test fail if the window met is not a message box, as when a value
        // that should be refused was taken.
        auto warning = [&warnings](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            QVERIFY(message);
            warnings << box->windowTitle() + QStringLiteral(": ") + message->text();
            message->accept();
        };
        // With bounds 2 to 10: "abc" and "2.5" are not whole numbers, 1 is too low and 11 too
        // high. Each refusal shows a box and then the number dialog again. " 4 " is taken in spite
        // of its spaces.
        DialogDriver driver({enter("abc"), warning, enter("1"), warning, enter("11"), warning,
                             enter("2.5"), warning, enter(" 4 ")});
        const auto value = dialogs.ask_integer(nullptr, "Setup Awal", "Berapa?", 3, 2, 10);
        QCOMPARE(value, std::optional<std::int64_t>(4));
        QCOMPARE(driver.seen.first(), QStringLiteral("Setup Awal"));
        // Five entries and four warnings: 5 + 4 = 9 windows, so nothing was asked once 4 was
        // accepted.
        QCOMPARE(driver.seen.size(), 9);
        QCOMPARE(warnings,
                 (QStringList{"Input Salah: Masukkan bilangan bulat!",
                              "Input Salah: Nilai minimal 2!", "Input Salah: Nilai maksimal 10!",
                              "Input Salah: Masukkan bilangan bulat!"}));
    }

    void number_dialog_field_starts_as_asked()
    {
        QtDialogs dialogs;
        {
            DialogDriver driver({expect_field("3")});
            // Cancelling gives no value at all, not the initial 3 that stood in the field.
            QCOMPARE(dialogs.ask_integer(nullptr, "Setup Awal", "?", 3, 2, 10), std::nullopt);
        }
        {
            // No initial value: an empty field, not a 0 that the operator must delete first.
            DialogDriver driver({expect_field("")});
            QCOMPARE(dialogs.ask_integer(nullptr, "Input", "?", {}, {}, {}), std::nullopt);
        }
    }

    // Zero is an answer like any other and must stay distinct from the empty optional of a
    // cancelled dialog; without a lower bound a negative number passes too.
    void number_dialog_takes_zero_and_negatives_without_bounds()
    {
        QtDialogs dialogs;
        {
            DialogDriver driver({enter("0")});
            QCOMPARE(dialogs.ask_integer(nullptr, "Input", "?", {}, {}, {}),
                     std::optional<std::int64_t>(0));
        }
        {
            DialogDriver driver({enter("-30")});
            QCOMPARE(dialogs.ask_integer(nullptr, "Input", "?", {}, {}, {}),
                     std::optional<std::int64_t>(-30));
        }
    }

    void prompts_show_team_names_as_typed()
    {
        QtDialogs dialogs;
        const QString prompt = QStringLiteral("Skor baru <b>A&B</b>:");
        QString shown;
        DialogDriver driver({[&](QWidget* dialog) {
            // The format is compared as well as the text: text() gives back the source string even
            // where the label would draw it as bold markup, so the text alone would prove nothing.
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text() == prompt && label->textFormat() == Qt::PlainText)
                    shown = label->text();
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        }});
        dialogs.ask_integer(nullptr, "Input", prompt, {}, {}, {});
        // If no label matched, the string is still empty and this fails.
        QCOMPARE(shown, prompt);
    }

    void text_dialog_returns_what_was_typed_or_nothing_when_cancelled()
    {
        QtDialogs dialogs;
        {
            // Text made of spaces comes back untrimmed; judging it is left to the caller. A
            // cancelled dialog differs from it by giving no string.
            DialogDriver driver({enter("   ")});
            QCOMPARE(dialogs.ask_text(nullptr, "Nama Tim", "?"), std::optional<QString>("   "));
        }
        {
            DialogDriver driver({cancel()});
            QCOMPARE(dialogs.ask_text(nullptr, "Nama Tim", "?"), std::nullopt);
        }
    }

    void a_choice_returns_the_button_chosen_or_the_escape_button()
    {
        QtDialogs dialogs;
        // The result of ask_choice is an index into this list: 0 for "Akhiri", 1 for "Batal".
        const QStringList buttons{QStringLiteral("Akhiri"), QStringLiteral("Batal")};
        {
            QStringList captions;
            QString text;
            // Both the text and the detail show markup as typed (a team named "<i>Skor</i>").
            QStringList plain;
            DialogDriver driver({[&](QWidget* box) {
                for (QPushButton* b : box->findChildren<QPushButton*>())
                    captions << b->text();
                text = static_cast<QMessageBox*>(box)->text();
                // Collects the labels that are set to plain text. The detail is looked for here
                // too, as it must be on the screen and not just stored.
                for (QLabel* label : box->findChildren<QLabel*>())
                    if (label->textFormat() == Qt::PlainText) plain << label->text();
                button_named(box, QStringLiteral("Akhiri"))->click();
            }});
            // Both trailing indices are 1, so the 0 returned can come from nothing but the click
            // on "Akhiri".
            QCOMPARE(dialogs.ask_choice(nullptr, "Akhiri kuis?", "<b>Akhiri</b> kuis?",
                                        "<i>Skor</i>", buttons, 1, 1),
                     0);
            QCOMPARE(text, QStringLiteral("<b>Akhiri</b> kuis?"));
            QVERIFY2(plain.contains(QStringLiteral("<b>Akhiri</b> kuis?")),
                     qPrintable(plain.join('|')));
            QVERIFY2(plain.contains(QStringLiteral("<i>Skor</i>")), qPrintable(plain.join('|')));
            QVERIFY(captions.contains(QStringLiteral("Akhiri")));
            QVERIFY(captions.contains(QStringLiteral("Batal")));
        }
        {
            // With the trailing arguments 0 and 1, Escape gives 1 and Return, in the next block,
            // gives 0: the first of them is the default button, the second the one Escape stands
            // for.
            DialogDriver driver({[](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); }});
            QCOMPARE(dialogs.ask_choice(nullptr, "?", "?", {}, buttons, 0, 1), 1);
        }
        {
            DialogDriver driver({[](QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }});
            QCOMPARE(dialogs.ask_choice(nullptr, "?", "?", {}, buttons, 0, 1), 0);
        }
    }

    void a_file_chooser_returns_the_file_or_nothing_when_cancelled()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("babak 1.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QtDialogs dialogs;
        {
            QString title;
            DialogDriver driver({[&](QWidget* chooser) {
                title = chooser->windowTitle();
                auto* name = chooser->findChild<QLineEdit*>();
                QVERIFY(name);
                name->setText(QStringLiteral("babak 1.json"));
                QTest::keyClick(name, Qt::Key_Return);
            }});
            // The bare name typed comes back as the full path within the folder the chooser was
            // opened on, space included.
            QCOMPARE(
                dialogs.choose_file(nullptr, "Pilih File Soal", dir.path(), "Berkas JSON (*.json)"),
                std::optional<QString>(path));
            QCOMPARE(title, QStringLiteral("Pilih File Soal"));
        }
        {
            DialogDriver driver(
                {[](QWidget* chooser) { static_cast<QDialog*>(chooser)->reject(); }});
            // A rejected chooser gives no value, which differs from an empty path.
            QCOMPARE(
                dialogs.choose_file(nullptr, "Pilih File Soal", dir.path(), "Berkas JSON (*.json)"),
                std::nullopt);
        }
    }

    // "Atur Pemain": add, remove, reorder, paste and import, each team beside its colour; what
    // the quiz would refuse is said in the dialog, which stays open.
    void the_players_dialog_edits_every_roster()
    {
        Quiz quiz;
        QList<Team> teams{make_team(1, QStringLiteral("SMA & 1")), make_team(2, QStringLiteral("SMA 2"))};
        teams[0].orig_color = QStringLiteral("#ffcccc");
        quiz.set_teams(teams);
        // The id -1 stands for a player who has none yet; the quiz gives one when it takes the
        // roster.
        QCOMPARE(quiz.set_roster(0, {{-1, QStringLiteral("Rina")}, {-1, QStringLiteral("Budi")}}),
                 players::Fault::None);
        const int rina = quiz.player_id(0, 0);
        std::optional<players::TableRosters> table;
        // The import function reads the variable by reference, so the test can fill the table
        // later, after the dialog has been built with it.
        PlayersDialog dialog(quiz, [&table](QWidget*) { return table; }, nullptr);
        const auto names = [&](int team) {
            QStringList listed;
            // A copy: the loop would outlive the temporary that at() points into.
            const QList<Quiz::RosterEntry> roster = dialog.rosters().at(team);
            for (const Quiz::RosterEntry& e : roster)
                listed << e.name;
            return listed;
        };
        // Buttons are named by action and team index, as in "players_down_0".
        const auto click = [&](const char* name, int team) {
            auto* b = dialog.findChild<QPushButton*>(QStringLiteral("%1_%2").arg(name).arg(team));
            QVERIFY2(b, name);
            b->click();
        };
        // A single "&" in a group box title would be taken as a mnemonic and not shown, so the
        // dialog doubles it.
        QCOMPARE(dialog.findChild<QGroupBox*>("players_team_0")->title(), QStringLiteral("SMA && 1"));
        QCOMPARE(names(0), (QStringList{"Rina", "Budi"}));
        QVERIFY(names(1).isEmpty());

        auto* list = dialog.findChild<QListWidget*>("players_list_0");
        // The selection must travel with the player. Rina goes from row 0 to row 1, and the second
        // "down" finds her last and changes nothing; had the selection stayed on row 0, it would
        // have swapped the two again. The two "up" clicks show the same at the top.
        list->setCurrentRow(0);
        click("players_down", 0);
        QCOMPARE(names(0), (QStringList{"Budi", "Rina"}));
        click("players_down", 0);
        QCOMPARE(names(0), (QStringList{"Budi", "Rina"}));
        click("players_up", 0);
        click("players_up", 0);
        QCOMPARE(names(0), (QStringList{"Rina", "Budi"}));
        // Rina keeps her id, so her record follows her.
        QCOMPARE(dialog.rosters().at(0).at(0).id, rina);
        list->setCurrentRow(1);
        click("players_remove", 0);
        QCOMPARE(names(0), QStringList{"Rina"});
        click("players_add", 1);
        QCOMPARE(names(1), QStringList{"Pemain 1"});
        // Added in the dialog and not yet known to the quiz, hence no id of the player's own.
        QCOMPARE(dialog.rosters().at(1).at(0).id, -1);
        // One name per line: the empty line is skipped, the spaces round "Tono" and the carriage
        // return are dropped, and markup is kept as typed. The three names go after "Pemain 1",
        // which makes four.
        dialog.paste(1, QStringLiteral("Sari\n\n  Tono  \r\n<b>Ani</b>\n"));
        QCOMPARE(names(1), (QStringList{"Pemain 1", "Sari", "Tono", "<b>Ani</b>"}));

        // Imported: the teams the table names take its rosters, and its problems are shown.
        table = players::TableRosters{{{"RINA", "Dewi"}, {}}, {"Baris 4: tim \"SMA 9\" tidak ada."}};
        dialog.findChild<QPushButton*>("players_import")->click();
        QCOMPARE(names(0), (QStringList{"RINA", "Dewi"}));
        // "RINA" is matched to Rina whatever the case: the imported spelling is shown, but the id
        // stays, while Budi's place was already free for Dewi.
        QCOMPARE(dialog.rosters().at(0).at(0).id, rina);
        // The table's list for this team is empty, which leaves the team's four players alone
        // instead of clearing them.
        QCOMPARE(names(1).size(), 4);
        QCOMPARE(dialog.problem(), QStringLiteral("Baris 4: tim \"SMA 9\" tidak ada."));

        // Refused: a name twice, then one too long; accepted once it is fixed.
        dialog.paste(1, QStringLiteral("sari"));
        dialog.accept();
        // accept() returned without closing the dialog, so the result is still the one a new
        // QDialog starts with.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(dialog.problem(),
                 QStringLiteral("SMA 2: Nama pemain \"sari\" dipakai dua kali dalam satu tim."));
        // Row 4 is the pasted "sari", fifth in the list. At 61 characters the name is one over the
        // limit of 60, and the duplicate is gone, so the other fault is the one told.
        dialog.findChild<QListWidget*>("players_list_1")->item(4)->setText(QString(61, 'x'));
        dialog.accept();
        QCOMPARE(dialog.problem(), QStringLiteral("SMA 2: Nama pemain lebih dari 60 karakter."));
        dialog.findChild<QListWidget*>("players_list_1")->item(4)->setText(QStringLiteral("Wati"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    // The contest's rules as the dialog gives them back, each of them changed.
    void the_rules_dialog_gives_every_rule_back()
    {
        ContestRules rules = some_rules();
        rules.buzz_only_while_running = true;
        rules.false_start_seconds = 2;
        rules.rebound = Rebound::LockWrong;
        rules.answer_seconds = 15;
        rules.written_wrong_deducted = true;
        RulesDialog dialog(rules, nullptr);
        // First the plain round trip: rules put into the fields and read back untouched must be
        // equal.
        QCOMPARE(dialog.rules(), rules);
        auto* deducted = dialog.findChild<QCheckBox*>("rules_written_wrong_deducted");
        QCOMPARE(deducted->text(), QStringLiteral("Jawaban tulis salah dikurangi"));
        // Turned off and on by itself, so both states are read from the box and neither is just
        // the value passed in.
        deducted->setChecked(false);
        rules.written_wrong_deducted = false;
        QCOMPARE(dialog.rules(), rules);
        deducted->setChecked(true);
        rules.written_wrong_deducted = true;
        QVERIFY(dialog.findChild<QSpinBox*>("rules_false_start")->isEnabled());
        dialog.findChild<QLineEdit*>("rules_name")->setText(QStringLiteral("<b>Final</b> & co"));
        dialog.findChild<QSpinBox*>("rules_points_wrong")->setValue(0);
        // Picked by position: the third entry must be PassOn, so the order of the list counts.
        dialog.findChild<QComboBox*>("rules_rebound")->setCurrentIndex(2);
        dialog.findChild<QCheckBox*>("rules_only_running")->setChecked(false);
        // The false start time applies while buzzing is tied to the running countdown, so its
        // field is disabled with that box unchecked. Its value is kept all the same: the rules
        // compared below still hold 2 seconds.
        QVERIFY(!dialog.findChild<QSpinBox*>("rules_false_start")->isEnabled());
        rules.name = QStringLiteral("<b>Final</b> & co");
        rules.points_wrong = 0;
        rules.rebound = Rebound::PassOn;
        rules.buzz_only_while_running = false;
        QCOMPARE(dialog.rules(), rules);
        // The defaults are the program's behaviour without rules.
        QCOMPARE(RulesDialog(ContestRules{}, nullptr).rules(), ContestRules{});
        QCOMPARE(dialog.findChild<QComboBox*>("rules_rebound")->itemText(0),
                 QStringLiteral("Bel dibuka lagi"));
    }
};

// Makes the QApplication and runs the private slots in the order declared, initTestCase first. The
// class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
