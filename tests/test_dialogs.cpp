// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/buzzer_dialog.h"
#include "screens/dialogs.h"
#include "screens/style.h"
#include "support/fakes.h"
#include "support/keys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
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
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

namespace {

// Steps run one after another against whatever modal window is up at that moment.
class DialogDriver final : public QObject {
public:
    explicit DialogDriver(QList<std::function<void(QWidget*)>> steps)
        : steps_(std::move(steps))
    {
        QTimer::singleShot(0, this, &DialogDriver::next);
    }
    QStringList seen; // window titles met, in order

private:
    void next()
    {
        if (steps_.isEmpty()) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            QTimer::singleShot(5, this, &DialogDriver::next);
            return;
        }
        seen << modal->windowTitle();
        // A step may open a nested dialog and not return until it closes: queue the next first.
        QTimer::singleShot(5, this, &DialogDriver::next);
        steps_.takeFirst()(modal);
    }
    QList<std::function<void(QWidget*)>> steps_;
};

std::function<void(QWidget*)> enter(const QString& text)
{
    return [text](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>();
        QVERIFY(field);
        field->setText(text);
        QTest::keyClick(field, Qt::Key_Return);
    };
}

std::function<void(QWidget*)> expect_field(const QString& text)
{
    return [text](QWidget* dialog) {
        auto* field = dialog->findChild<QLineEdit*>();
        QVERIFY(field);
        QCOMPARE(field->text(), text);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
}

std::function<void(QWidget*)> cancel()
{
    return [](QWidget* dialog) {
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
}

// What a dialog shows in words: its title, every visible label, button, group title, field
// placeholder, combo box item and tooltip, its actions (the context menus'), and the headers and
// rows of its lists.
QStringList shown_texts(QWidget* dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            for (int column = 0; column < model->columnCount(); ++column)
                texts << model->headerData(column, Qt::Horizontal).toString();
            for (int row = 0; row < std::min(model->rowCount(view->rootIndex()), 50); ++row)
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column)
                    texts << model->index(row, column, view->rootIndex()).data().toString();
        }
        if (!widget->isVisibleTo(dialog)) continue;
        texts << widget->toolTip();
        if (auto* label = qobject_cast<QLabel*>(widget)) texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) texts << button->text();
        if (auto* group = qobject_cast<QGroupBox*>(widget)) texts << group->title();
        if (auto* field = qobject_cast<QLineEdit*>(widget)) texts << field->placeholderText();
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
    }
    for (const QAction* action : dialog->findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    texts.removeAll(QString());
    return texts;
}

QString plain(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

// Qt's own English texts: each one that the program's translation says in other words, and
// those that the testers found.
QSet<QString> qt_english()
{
    QSet<QString> english{QStringLiteral("Look in"),       QStringLiteral("File name"),
                          QStringLiteral("Files of type"), QStringLiteral("Open"),
                          QStringLiteral("Cancel"),        QStringLiteral("Date Modified")};
    QFile file(QStringLiteral(VELUNDRA_SOURCE_DIR "/translations/velundra_id.ts"));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no translation source");
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == QLatin1String("source")) source = xml.readElementText();
        if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText();
            if (plain(translation) != plain(source)) english << plain(source);
        }
    }
    return english;
}

// Words that no Indonesian text here holds, for the texts that the translation does not list
// ("file" is Indonesian too: "Pilih File Soal"), with the English months that Indonesian
// abbreviates otherwise.
const QSet<QString> ENGLISH_WORDS{
    "cancel",   "open",    "look",      "files",   "name",   "type",      "size",        "date",
    "modified", "kind",    "back",      "forward", "parent", "directory", "directories", "new",
    "view",     "list",    "computer",  "recent",  "places", "delete",    "rename",      "show",
    "hidden",   "save",    "choose",    "yes",     "no",     "close",     "undo",        "redo",
    "copy",     "paste",   "select",    "all",     "scroll", "remove",    "create",      "go",
    "details",  "sidebar", "bookmarks", "apply",   "reset",  "help",      "discard",     "bytes",
    "may",      "aug",     "oct",       "dec"};

// The texts of a dialog that are English: Qt's own, or holding an English word.
QStringList english_in(QWidget* dialog)
{
    static const QSet<QString> english = qt_english();
    static const QRegularExpression non_letters(QStringLiteral("[^A-Za-z]+"));
    QStringList found;
    for (const QString& text : shown_texts(dialog)) {
        bool is_english = english.contains(plain(text));
        for (const QString& word : plain(text).split(non_letters, Qt::SkipEmptyParts))
            is_english = is_english || ENGLISH_WORDS.contains(word.toLower());
        if (is_english) found << text;
    }
    return found;
}

// Every modal dialog that opens, walked for English and then answered as an operator would:
// a file chooser cancelled, the team count 2 and the names typed, "Mulai Baru" at "Pemulihan",
// "Batal" at "Akhiri kuis?", OK at a warning.
class DialogWalker final : public QObject {
public:
    DialogWalker()
    {
        poll_.setInterval(10);
        connect(&poll_, &QTimer::timeout, this, &DialogWalker::look);
        poll_.start();
    }
    QStringList titles;
    QStringList english;

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last_ || !modal->isVisible()) return;
        last_ = modal;
        titles << modal->windowTitle();
        for (const QString& text : english_in(modal))
            english << modal->windowTitle() + QStringLiteral(": ") + text;
        QTimer::singleShot(0, modal, [modal] { answer(modal); });
    }
    static void answer(QWidget* modal)
    {
        if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
            chooser->reject();
            return;
        }
        if (auto* field = modal->findChild<QLineEdit*>()) {
            const bool count = modal->windowTitle() == QLatin1String("Setup Awal");
            field->setText(count ? QStringLiteral("2") : QStringLiteral("Alfa"));
            QTest::keyClick(field, Qt::Key_Return);
            return;
        }
        for (const char* choice : {style::TEXT_RESUME_NO, style::TEXT_END_NO}) {
            if (QPushButton* button = button_named(modal, style::text(choice))) {
                button->click();
                return;
            }
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) box->accept();
    }
    QTimer poll_;
    QPointer<QWidget> last_;
};

} // namespace

class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    // The whole program with its real dialogs, from the file chooser at start to the question at
    // the end: none of them says a word of English.
    void every_dialog_of_the_program_speaks_indonesian()
    {
        QTemporaryDir state;
        {
            // A quiz left over, with points in play, so that "Pemulihan" is asked.
            AppFixture::Restart restart;
            restart.state_dir = state.path();
            AppFixture first(restart, team_names(2));
            first.quiz().process_answer(0, true);
            const QString left = QDir(state.path()).filePath(QStringLiteral("recovery.json"));
            QTRY_VERIFY(QFile::exists(left));
            QTest::qWait(200);
        }
        QTemporaryDir no_questions;
        const QString before = QDir::currentPath();
        QDir::setCurrent(no_questions.path());
        DialogWalker walker;
        {
            FakeScheduler clock;
            RecordingCues cues;
            // Results saved at the end go to the state folder, never the user's documents.
            VelundraApp app(AppServices{nullptr, &clock, &cues, virtual_controllers(), state.path(),
                                        state.path()});
            QVERIFY(app.start());
            // "Atur Bel" (F2) is a window of its own, beside the panel.
            activate(app.control_panel());
            QTest::keyClick(app.control_panel()->windowHandle(), Qt::Key_F2);
            auto* setup = app.control_panel()->findChild<BuzzerDialog*>();
            QVERIFY(setup);
            QTRY_VERIFY(setup->isVisible());
            walker.titles << setup->windowTitle();
            for (const QString& text : english_in(setup))
                walker.english << setup->windowTitle() + QStringLiteral(": ") + text;
            setup->reject();
            app.quiz().process_answer(1, true);
            close_from_window_manager(app.control_panel());
            QTRY_VERIFY(walker.titles.contains(QStringLiteral("Velundra")));
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        QDir::setCurrent(before);
        for (const char* title :
             {"Pilih File Soal", "Pemulihan", "Setup Awal", "Nama Tim", "Atur Bel", "Velundra"})
            QVERIFY2(walker.titles.contains(QString::fromUtf8(title)),
                     qPrintable(walker.titles.join(QStringLiteral(", "))));
        QVERIFY2(walker.english.isEmpty(), qPrintable(walker.english.join(QStringLiteral(" | "))));
    }

    // The dialogs that the start does not show: a warning, and a number refused.
    void warnings_and_refusals_speak_indonesian()
    {
        QtDialogs dialogs;
        QStringList english;
        QStringList captions;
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
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("gambar")));
        QtDialogs dialogs;
        QStringList texts;
        QStringList english;
        DialogDriver driver({[&](QWidget* chooser) {
            // The folder is read on another thread.
            QTest::qWait(300);
            texts = shown_texts(chooser);
            english = english_in(chooser);
            static_cast<QDialog*>(chooser)->reject();
        }});
        dialogs.choose_file(nullptr, "Pilih File Soal", dir.path(),
                            style::text(style::FILTER_QUESTION_FILES));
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
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    }

    void number_dialog_asks_again_until_a_whole_number_within_bounds()
    {
        QtDialogs dialogs;
        QStringList warnings;
        auto warning = [&warnings](QWidget* box) {
            auto* message = qobject_cast<QMessageBox*>(box);
            QVERIFY(message);
            warnings << box->windowTitle() + QStringLiteral(": ") + message->text();
            message->accept();
        };
        DialogDriver driver({enter("abc"), warning, enter("1"), warning, enter("11"), warning,
                             enter("2.5"), warning, enter(" 4 ")});
        const auto value = dialogs.ask_integer(nullptr, "Setup Awal", "Berapa?", 3, 2, 10);
        QCOMPARE(value, std::optional<std::int64_t>(4));
        QCOMPARE(driver.seen.first(), QStringLiteral("Setup Awal"));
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
            QCOMPARE(dialogs.ask_integer(nullptr, "Setup Awal", "?", 3, 2, 10), std::nullopt);
        }
        {
            // No initial value: an empty field, not a 0 that the operator must delete first.
            DialogDriver driver({expect_field("")});
            QCOMPARE(dialogs.ask_integer(nullptr, "Input", "?", {}, {}, {}), std::nullopt);
        }
    }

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
            for (QLabel* label : dialog->findChildren<QLabel*>())
                if (label->text() == prompt && label->textFormat() == Qt::PlainText)
                    shown = label->text();
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
        }});
        dialogs.ask_integer(nullptr, "Input", prompt, {}, {}, {});
        QCOMPARE(shown, prompt);
    }

    void text_dialog_returns_what_was_typed_or_nothing_when_cancelled()
    {
        QtDialogs dialogs;
        {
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
                for (QLabel* label : box->findChildren<QLabel*>())
                    if (label->textFormat() == Qt::PlainText) plain << label->text();
                button_named(box, QStringLiteral("Akhiri"))->click();
            }});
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
            QCOMPARE(
                dialogs.choose_file(nullptr, "Pilih File Soal", dir.path(), "Berkas JSON (*.json)"),
                std::optional<QString>(path));
            QCOMPARE(title, QStringLiteral("Pilih File Soal"));
        }
        {
            DialogDriver driver(
                {[](QWidget* chooser) { static_cast<QDialog*>(chooser)->reject(); }});
            QCOMPARE(
                dialogs.choose_file(nullptr, "Pilih File Soal", dir.path(), "Berkas JSON (*.json)"),
                std::nullopt);
        }
    }
};

QTEST_MAIN(DialogsTest)
#include "test_dialogs.moc"
