// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/editor_menu.h"
#include "app/load_check.h"
#include "app/question_source.h"
#include "quiz/bank_writer.h"
#include "quiz/question_bank.h"
#include "quiz/quiz.h"
#include "screens/audience_window.h"
#include "screens/editor/bank_editor.h"
#include "screens/editor/bank_model.h"
#include "screens/editor/bank_steps.h"
#include "screens/editor/fault_list.h"
#include "screens/editor/find_bar.h"
#include "screens/editor/question_form.h"
#include "screens/editor/question_preview.h"
#include "screens/question_media.h"
#include "sheets/bank_file.h"
#include "support/fakes.h"
#include "support/keys.h"
#include "support/question_files.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <QUndoStack>
#include <QtTest>

#if VELUNDRA_TEST_XCB
#include <xcb/xcb.h>
#endif

#include <atomic>
#include <memory>

namespace {

const QStringList NAMES{QStringLiteral("Alfa"), QStringLiteral("Beta"), QStringLiteral("Gamma")};

// Every member the editor saves, one line per question.
QStringList described(const QList<Question>& questions)
{
    QStringList lines;
    for (const Question& q : questions)
        lines << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7")
                         .arg(q.tanya, q.jawab, QString::number(q.points),
                              QString::number(q.seconds), QFileInfo(q.gambar.path).fileName(),
                              QFileInfo(q.gambar_jawaban.path).fileName(),
                              QFileInfo(q.suara.path).fileName()) +
                     QStringLiteral(" | %1 %2 | %3 | %4")
                         .arg(static_cast<int>(q.kind))
                         .arg(q.right_option)
                         .arg(q.pilihan.join(QLatin1Char('|')),
                              q.jawab_lain.join(QLatin1Char('|')));
    return lines;
}

QStringList texts(const BankEditor& editor)
{
    QStringList shown;
    for (const Question& q : editor.model().questions())
        shown << q.tanya;
    return shown;
}

QImage noisy(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 7) & 255, (y * 13) & 255, (x * y) & 255));
    return image;
}

void write_picture(const QString& path, const QImage& image, const char* format)
{
    QImageWriter writer(path, format);
    QVERIFY2(writer.write(image), qPrintable(path));
}

// Cut to a share of its bytes: the header stays sound, the data ends early.
void cut_short(const QString& path, double share)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(static_cast<qint64>(double(file.size()) * share)));
}

// A bank in a folder of its own, and the program started on it.
struct Running {
    explicit Running(const QList<Question>& questions, const QStringList& names = NAMES)
        : dir(questions)
        , f(names, nullptr, nullptr, dir.bank_path())
    {
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // "Sunting Soal…" from the panel's menu; the editor open on the bank in use.
    BankEditor* edit()
    {
        f.ui.action("action_edit_bank")->trigger();
        BankEditor* editor = f.editor_menu()->editor();
        if (editor && !QTest::qWaitForWindowExposed(editor)) return nullptr;
        return editor;
    }

    WorkDir dir;
    AppFixture f;
};

void trigger(BankEditor* editor, const char* name)
{
    QAction* action = editor->action(QString::fromLatin1(name));
    QVERIFY2(action, name);
    action->trigger();
}

QString read_all(const char* path)
{
    QFile file(QString::fromUtf8(path));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

#if VELUNDRA_TEST_XCB
// A widget's pixels as the X server shows them, read from its top-level window.
QImage on_server(QWidget* widget)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const QPoint at = widget->mapTo(widget->window(), QPoint());
    const auto cookie = xcb_get_image(
        connection, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_window_t>(widget->window()->winId()),
        static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()),
        static_cast<uint16_t>(widget->width()), static_cast<uint16_t>(widget->height()), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection, cookie, nullptr), &std::free);
    if (!reply) return {};
    const uint8_t* data = xcb_get_image_data(reply.get());
    QImage image(widget->size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = data + 4 * (y * image.width() + x);
            image.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    return image;
}
#endif

// How far apart two pictures of one size are where they differ most: the mean difference of
// their channels (0 to 255) in the worst of 16 x 9 tiles, so that a line of text missing from
// one of them shows however small it is beside the whole.
double distance(const QImage& a, const QImage& b)
{
    if (a.size() != b.size() || a.isNull()) return 255;
    constexpr int COLUMNS = 16;
    constexpr int ROWS = 9;
    double worst = 0;
    for (int ty = 0; ty < ROWS; ++ty)
        for (int tx = 0; tx < COLUMNS; ++tx) {
            const QRect tile(tx * a.width() / COLUMNS, ty * a.height() / ROWS, a.width() / COLUMNS,
                             a.height() / ROWS);
            double sum = 0;
            for (int y = tile.top(); y <= tile.bottom(); ++y)
                for (int x = tile.left(); x <= tile.right(); ++x) {
                    const QRgb p = a.pixel(x, y);
                    const QRgb q = b.pixel(x, y);
                    sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                           std::abs(qBlue(p) - qBlue(q));
                }
            worst = std::max(worst, sum / (3.0 * tile.width() * tile.height()));
        }
    return worst;
}

} // namespace

class EditorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    // "Sunting Soal…" opens the bank in use; saving it writes the writer's bytes, and a bank read
    // back from them is saved to the same bytes again.
    void the_editor_saves_what_it_opened_and_reopens_the_same_bytes()
    {
        Running r(THREE);
        QVERIFY(r.f.started);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        QCOMPARE(editor->path(), r.dir.bank_path());
        QCOMPARE(editor->model().size(), 3);
        QCOMPARE(editor->table()->model()->index(1, BankModel::QuestionText).data().toString(),
                 THREE[1].tanya);
        QCOMPARE(editor->windowTitle(), QStringLiteral("soal.json[*] — Sunting Soal"));
        QVERIFY(!editor->modified());
        // The form shows the first question.
        QCOMPARE(editor->form()->question_field()->toPlainText(), THREE[0].tanya);

        trigger(editor, "editor_save");
        const QByteArray saved = read_file(r.dir.bank_path());
        QCOMPARE(saved, question_file_bytes(THREE, r.dir.path()));
        QVERIFY(r.f.dialogs.warnings().isEmpty());

        QVERIFY(editor->close());
        QTRY_VERIFY(!r.f.editor_menu()->editor());
        editor = r.edit();
        QVERIFY(editor);
        QCOMPARE(described(editor->model().questions()), described(THREE));
        trigger(editor, "editor_save");
        QCOMPARE(read_file(r.dir.bank_path()), saved);
    }

    // Add, type, number, duplicate, delete, move: each one step, undone and done again in turn;
    // a run of typing in one field is one step.
    void every_edit_is_a_step_undone_and_done_again()
    {
        Running r(THREE);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        activate(editor);
        QUndoStack& steps = editor->undo_stack();
        QList<QStringList> states{described(editor->model().questions())};
        const auto took = [&](int count) {
            QCOMPARE(steps.count(), count);
            states << described(editor->model().questions());
        };

        editor->select_rows({0});
        trigger(editor, "editor_add");
        QCOMPARE(editor->model().size(), 4);
        QCOMPARE(editor->current_row(), 1);
        took(1);
        // The new question's field has the keyboard: the keys are typed, digits too.
        QTRY_COMPARE(QApplication::focusWidget(), editor->form()->question_field());
        QTest::keyClicks(editor->form()->question_field(), QStringLiteral("Ibu kota 1 Italia?"));
        QCOMPARE(editor->model().question(1).tanya, QStringLiteral("Ibu kota 1 Italia?"));
        took(2);
        QTest::keyClicks(editor->form()->answer_field(), QStringLiteral("Roma"));
        took(3);
        editor->form()->points_field()->setValue(300);
        took(4);
        QCOMPARE(editor->model().question(1).points, Score{300});

        editor->select_rows({1, 3});
        trigger(editor, "editor_duplicate");
        QCOMPARE(texts(*editor),
                 (QStringList{THREE[0].tanya, "Ibu kota 1 Italia?", "Ibu kota 1 Italia?",
                              THREE[1].tanya, THREE[2].tanya, THREE[2].tanya}));
        took(5);
        editor->select_rows({0, 3});
        trigger(editor, "editor_down");
        QCOMPARE(texts(*editor),
                 (QStringList{"Ibu kota 1 Italia?", THREE[0].tanya, "Ibu kota 1 Italia?",
                              THREE[2].tanya, THREE[1].tanya, THREE[2].tanya}));
        // The moved questions stay selected.
        QCOMPARE(editor->selected_rows(), (QList<int>{1, 4}));
        took(6);
        trigger(editor, "editor_up");
        trigger(editor, "editor_up");
        // The first one cannot go higher; the other one still can.
        QCOMPARE(texts(*editor),
                 (QStringList{THREE[0].tanya, "Ibu kota 1 Italia?", THREE[1].tanya,
                              "Ibu kota 1 Italia?", THREE[2].tanya, THREE[2].tanya}));
        QCOMPARE(steps.count(), 8);
        states << QStringList() << described(editor->model().questions());
        editor->select_rows({1, 2, 3});
        trigger(editor, "editor_delete");
        QCOMPARE(texts(*editor), (QStringList{THREE[0].tanya, THREE[2].tanya, THREE[2].tanya}));
        took(9);
        QVERIFY(editor->modified());

        // Back through every step, then forward again, through the window's keys.
        for (int at = steps.count(); at > 0; --at) {
            press(Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(steps.index(), at - 1);
            if (!states.value(at - 1).isEmpty())
                QCOMPARE(described(editor->model().questions()), states.value(at - 1));
        }
        QVERIFY(!editor->modified());
        QCOMPARE(described(editor->model().questions()), described(THREE));
        for (int at = 1; at <= steps.count(); ++at) {
            press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            if (!states.value(at).isEmpty())
                QCOMPARE(described(editor->model().questions()), states.value(at));
        }
        QCOMPARE(texts(*editor), (QStringList{THREE[0].tanya, THREE[2].tanya, THREE[2].tanya}));
        // Ctrl+Z inside a field is the bank's undo too: the typing goes as one step.
        editor->select_rows({0});
        QTest::mouseClick(editor->form()->answer_field()->viewport(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), editor->form()->answer_field());
        press(Qt::Key_0);
        press(Qt::Key_0);
        QCOMPARE(editor->model().question(0).jawab, THREE[0].jawab + QStringLiteral("00"));
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->model().question(0).jawab, THREE[0].jawab);
        QCOMPARE(editor->form()->answer_field()->toPlainText(), THREE[0].jawab);
        QCOMPARE(editor->action(QStringLiteral("editor_redo"))->text(),
                 QStringLiteral("Ulangi: ubah jawaban soal 1"));
    }

    // The kind, the options and the other answers are fields of the form: each change one step,
    // saved as the bank's members and read back the same; the options follow the kind.
    void a_question_every_team_answers_is_edited_and_read_back()
    {
        Running r(THREE);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        activate(editor);
        QuestionForm* form = editor->form();
        editor->select_rows({1});
        QVERIFY(!form->options_field()->isEnabled());
        form->kind_field()->setCurrentIndex(static_cast<int>(AnswerKind::Choice));
        QVERIFY(form->options_field()->isEnabled());
        QCOMPARE(editor->model().question(1).kind, AnswerKind::Choice);
        form->options_field()->setPlainText(QStringLiteral("Jakarta\n") + THREE[1].jawab +
                                            QStringLiteral("\nMedan\n\n"));
        QCOMPARE(editor->model().question(1).pilihan,
                 (QStringList{"Jakarta", THREE[1].jawab, "Medan"}));
        QCOMPARE(editor->model().question(1).right_option, 1);
        // The right option follows the answer typed.
        form->answer_field()->setPlainText(QStringLiteral("c"));
        QCOMPARE(editor->model().question(1).right_option, 2);
        form->answer_field()->setPlainText(THREE[1].jawab);
        QCOMPARE(editor->model().question(1).right_option, 1);
        editor->select_rows({2});
        form->kind_field()->setCurrentIndex(static_cast<int>(AnswerKind::Written));
        QTest::keyClicks(form->other_answers_field(), QStringLiteral("satu"));
        QTest::keyClick(form->other_answers_field(), Qt::Key_Return);
        QTest::keyClicks(form->other_answers_field(), QStringLiteral("dua"));
        QCOMPARE(editor->model().question(2).jawab_lain, (QStringList{"satu", "dua"}));
        QCOMPARE(editor->undo_stack().count(), 5);
        QCOMPARE(editor->action(QStringLiteral("editor_undo"))->text(),
                 QStringLiteral("Urungkan: ubah jawaban lain soal 3"));

        trigger(editor, "editor_save");
        const QuestionFile back = load_question_file(r.dir.bank_path());
        QVERIFY2(back.ok(), qPrintable(back.notice));
        QCOMPARE(back.questions.at(1).kind, AnswerKind::Choice);
        QCOMPARE(back.questions.at(1).pilihan, (QStringList{"Jakarta", THREE[1].jawab, "Medan"}));
        QCOMPARE(back.questions.at(1).right_option, 1);
        QCOMPARE(back.questions.at(2).kind, AnswerKind::Written);
        QCOMPARE(back.questions.at(2).jawab_lain, (QStringList{"satu", "dua"}));
        QVERIFY(back.questions.at(1).faults.isEmpty() && back.questions.at(2).faults.isEmpty());

        // Shown again from the model when selected; undone back to a buzzer question.
        editor->select_rows({1});
        QCOMPARE(form->kind_field()->currentIndex(), static_cast<int>(AnswerKind::Choice));
        QCOMPARE(form->options_field()->toPlainText(),
                 QStringLiteral("Jakarta\n") + THREE[1].jawab + QStringLiteral("\nMedan"));
        for (int i = 0; i < 5; ++i)
            editor->undo_stack().undo();
        QCOMPARE(described(editor->model().questions()), described(THREE));
        QCOMPARE(editor->model().question(1).kind, AnswerKind::Buzzer);
    }

    // Moving several questions: each one row, in their order; one held at the end holds those
    // right behind it; a drop puts them all, in their order, before the row dropped on.
    void moves_keep_the_chosen_questions_in_their_order_data()
    {
        QTest::addColumn<QList<quint64>>("moving");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<quint64>>("after");
        using L = QList<quint64>;
        QTest::newRow("one up") << L{3} << "up" << L{1, 3, 2, 4, 5, 6};
        QTest::newRow("two apart, down") << L{2, 5} << "down" << L{1, 3, 2, 4, 6, 5};
        QTest::newRow("two together, up") << L{3, 4} << "up" << L{1, 3, 4, 2, 5, 6};
        QTest::newRow("held at the top with the one behind")
            << L{1, 2, 4} << "up" << L{1, 2, 4, 3, 5, 6};
        QTest::newRow("held at the bottom with the one before")
            << L{3, 5, 6} << "down" << L{1, 2, 4, 3, 5, 6};
        QTest::newRow("dropped before a row above") << L{4, 6} << "before 1" << L{1, 4, 6, 2, 3, 5};
        QTest::newRow("dropped at the end") << L{1, 3} << "before 6" << L{2, 4, 5, 6, 1, 3};
        QTest::newRow("dropped among themselves") << L{2, 3} << "before 2" << L{1, 2, 3, 4, 5, 6};
    }

    void moves_keep_the_chosen_questions_in_their_order()
    {
        QFETCH(QList<quint64>, moving);
        QFETCH(QString, how);
        QFETCH(QList<quint64>, after);
        const QList<quint64> order{1, 2, 3, 4, 5, 6};
        if (how.startsWith(QLatin1String("before ")))
            QCOMPARE(moved_before(order, moving, how.mid(7).toInt()), after);
        else
            QCOMPARE(moved_by_one(order, moving, how == QLatin1String("up")), after);
    }

    // Rows dragged within the table move in one step, before the row they are dropped on, or
    // after it below its middle; a drag from another bank's table moves nothing.
    void dragged_rows_move_where_they_are_dropped()
    {
        QList<Question> five;
        for (int n = 1; n <= 5; ++n)
            five << Question{QStringLiteral("Soal %1").arg(n), QString::number(n)};
        Running r(five);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        QTableView* table = editor->table();
        editor->select_rows({0, 2});
        const auto drop_at = [&](const QMimeData* data, int row, bool lower_half) {
            const QRect cell = table->visualRect(table->model()->index(row, 1));
            const QPoint at(cell.center().x(), lower_half ? cell.bottom() - 1 : cell.top() + 1);
            QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(table->viewport(), &enter);
            QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(table->viewport(), &drop);
            return drop.isAccepted();
        };
        std::unique_ptr<QMimeData> dragged(
            editor->model().mimeData(table->selectionModel()->selectedRows()));
        QVERIFY(drop_at(dragged.get(), 3, true));
        QCOMPARE(texts(*editor), (QStringList{"Soal 2", "Soal 4", "Soal 1", "Soal 3", "Soal 5"}));
        QCOMPARE(editor->undo_stack().count(), 1);
        QCOMPARE(editor->selected_rows(), (QList<int>{2, 3}));

        dragged.reset(editor->model().mimeData({table->model()->index(4, 0)}));
        QVERIFY(drop_at(dragged.get(), 0, false));
        QCOMPARE(texts(*editor), (QStringList{"Soal 5", "Soal 2", "Soal 4", "Soal 1", "Soal 3"}));
        editor->undo_stack().undo();
        editor->undo_stack().undo();
        QCOMPARE(texts(*editor), (QStringList{"Soal 1", "Soal 2", "Soal 3", "Soal 4", "Soal 5"}));

        BankModel other;
        other.reset(five);
        dragged.reset(other.mimeData({other.index(0, 0)}));
        QVERIFY(!drop_at(dragged.get(), 3, true));
        QCOMPARE(editor->undo_stack().index(), 0);
    }

    // "Cari" looks in questions and answers in any case, from the selected row on, round the end.
    void find_selects_the_next_question_holding_the_text()
    {
        Running r(THREE);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        activate(editor);
        press(Qt::Key_F, Qt::ControlModifier);
        FindBar* bar = editor->find_bar();
        QVERIFY(bar->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), bar->field());
        const auto count = [bar] {
            return bar->findChild<QLabel*>(QStringLiteral("editor_find_count"))->text();
        };
        // Typed, it finds the first from the selection on: an answer's text counts.
        QTest::keyClicks(bar->field(), QStringLiteral("HIRATA"));
        QCOMPARE(editor->current_row(), 2);
        QCOMPARE(count(), QStringLiteral("1 dari 1"));
        bar->field()->clear();
        // As it is typed, the selected question counts too: it holds the text still.
        QTest::keyClicks(bar->field(), QStringLiteral("a"));
        QTest::keyClicks(bar->field(), QStringLiteral("n"));
        const int first = editor->current_row();
        QCOMPARE(first, 2);
        QCOMPARE(count(), QStringLiteral("2 dari 2"));
        press(Qt::Key_Return);
        QCOMPARE(editor->current_row(), 0);
        QCOMPARE(count(), QStringLiteral("1 dari 2"));
        press(Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(editor->current_row(), first);
        bar->field()->clear();
        QTest::keyClicks(bar->field(), QStringLiteral("Qatar"));
        QCOMPARE(count(), QStringLiteral("Tidak ditemukan"));
        QCOMPARE(editor->current_row(), first);
        press(Qt::Key_Escape);
        QVERIFY(!bar->isVisible());
    }

    // "Periksa" on what the hall would meet: each case is one question of a bank among good
    // ones, and the fault the check names for it.
    void the_check_finds_what_the_hall_would_meet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fault");
        QTest::newRow("a PNG cut short") << "png cut"
                                         << "Gambar rusak: potong.png";
        QTest::newRow("a JPEG cut short") << "jpeg cut"
                                          << "Gambar rusak: foto.jpg";
        QTest::newRow("an answer's picture missing") << "answer missing"
                                                     << "Gambar tidak ditemukan: hilang.png";
        QTest::newRow("a clip that is no sound") << "no clip"
                                                 << "Suara tidak dapat diputar: lagu.ogg";
        QTest::newRow("the same question, in another case and spacing") << "duplicate"
                                                                        << "Sama dengan soal 1";
        QTest::newRow("an empty answer") << "empty answer"
                                         << "Jawaban kosong";
        QTest::newRow("a question over the limit") << "too long"
                                                   << "Soal lebih dari 10000 karakter";
        QTest::newRow("a choice whose answer names no option") << "choice"
                                                               << "jawab bukan salah satu pilihan";
        QTest::newRow("a choice with an empty option") << "empty option"
                                                       << "pilihan ke-2 kosong";
    }

    void the_check_finds_what_the_hall_would_meet()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fault);
        QTemporaryDir dir;
        const QString whole = dir.filePath(QStringLiteral("utuh.png"));
        write_picture(whole, noisy({64, 48}), "png");
        QList<Question> bank{{QStringLiteral("Apa ibu kota Jepang?"), QStringLiteral("Tokyo")},
                             {QStringLiteral("Gambar apa?"), QStringLiteral("Utuh")},
                             {QStringLiteral("Soal tiga?"), QStringLiteral("Tiga")}};
        bank[1].gambar.path = whole;
        Question& q = bank[2];
        if (kind == QLatin1String("png cut")) {
            q.gambar.path = dir.filePath(QStringLiteral("potong.png"));
            write_picture(q.gambar.path, noisy({640, 480}), "png");
            cut_short(q.gambar.path, 1.0 / 3);
        } else if (kind == QLatin1String("jpeg cut")) {
            q.gambar.path = dir.filePath(QStringLiteral("foto.jpg"));
            write_picture(q.gambar.path, noisy({640, 480}), "jpeg");
            cut_short(q.gambar.path, 0.5);
        } else if (kind == QLatin1String("answer missing")) {
            q.gambar_jawaban.path = dir.filePath(QStringLiteral("hilang.png"));
        } else if (kind == QLatin1String("no clip")) {
            q.suara.path = dir.filePath(QStringLiteral("lagu.ogg"));
            QVERIFY(write_file(q.suara.path, QByteArray("bukan suara").repeated(50)));
        } else if (kind == QLatin1String("duplicate")) {
            q.tanya = QStringLiteral("  apa IBU kota\tjepang? ");
        } else if (kind == QLatin1String("empty answer")) {
            q.jawab = QStringLiteral(" \n");
        } else if (kind == QLatin1String("too long")) {
            q.tanya = QString(QUESTION_TEXT_LIMIT + 1, QLatin1Char('x'));
        } else if (kind == QLatin1String("choice") || kind == QLatin1String("empty option")) {
            q.kind = AnswerKind::Choice;
            q.jawab = QStringLiteral("E");
            q.pilihan = QStringList{"Satu", "Dua", "Tiga", "Empat"};
            if (kind == QLatin1String("empty option")) {
                q.jawab = QStringLiteral("A");
                q.pilihan[1] = QStringLiteral(" ");
            }
        }
        const QList<BankFault> found = check_bank(
            bank, {11, 12, 13}, [](const QString& path) { return ClipPlayer::open_fault(path); },
            QSize(1000, 700));
        QCOMPARE(found, (QList<BankFault>{{2, 13, fault}}));
    }

    // The check's work is done on a thread of its own: the action returns while a clip is still
    // being opened. A check started again drops the one before it, whose faults are never told.
    void the_check_works_off_the_gui_thread_and_a_new_one_drops_the_old()
    {
        QSemaphore go;
        std::atomic<int> entered{0};
        std::atomic<bool> timed_out{false};
        std::atomic<QThread*> on{nullptr};
        BankCheck check([&](const QString&) {
            on = QThread::currentThread();
            ++entered;
            // A check on the GUI thread would wait here until the timeout, and say so.
            if (!go.tryAcquire(1, 5000)) timed_out = true;
            return QStringLiteral("rusak");
        });
        QSignalSpy done(&check, &BankCheck::finished);
        Question first{QStringLiteral("Satu?"), QStringLiteral("1")};
        first.suara.path = QStringLiteral("/tidak/ada/satu.ogg");
        Question second{QStringLiteral("Dua?"), QStringLiteral("2")};
        second.suara.path = QStringLiteral("/tidak/ada/dua.ogg");
        check.start({first});
        QTRY_COMPARE(entered.load(), 1);
        QVERIFY(!timed_out);
        QVERIFY(on.load() != QThread::currentThread());
        QVERIFY(check.running());
        check.start({second, second});
        go.release(3);
        QTRY_COMPARE(done.count(), 1);
        QVERIFY(!timed_out);
        QCOMPARE(done.at(0).at(0).value<QList<BankFault>>(),
                 (QList<BankFault>{{0, 0, QStringLiteral("Suara tidak dapat diputar: dua.ogg")},
                                   {1, 0, QStringLiteral("Suara tidak dapat diputar: dua.ogg")},
                                   {1, 0, QStringLiteral("Sama dengan soal 1")}}));
        QTest::qWait(50);
        QCOMPARE(done.count(), 1);
        QVERIFY(!check.running());
    }

    // The check runs on its own thread while the editor goes on; its list selects a question on
    // a click, wherever the question has moved since.
    void the_check_runs_in_the_background_and_its_list_selects_the_question()
    {
        QList<Question> bank = THREE;
        bank << Question{QStringLiteral("apa ibu kota jepang?"), QStringLiteral("Tokyo")};
        Running r(bank);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        FaultList* faults = editor->faults();
        QSignalSpy done(&editor->check(), &BankCheck::finished);
        trigger(editor, "editor_check");
        QVERIFY(faults->isVisible());
        // Nothing is found within the action itself: the answer comes through the event loop.
        QVERIFY(editor->check().running());
        QCOMPARE(done.count(), 0);
        // The editor takes steps while the check runs.
        editor->select_rows({0});
        trigger(editor, "editor_add");
        QTRY_COMPARE(done.count(), 1);
        QListWidget* list = faults->list();
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Soal 4: Sama dengan soal 1"));
        QVERIFY(faults->status()->text().startsWith(QStringLiteral("Diperiksa: 1 masalah.")));
        // The new question moved the duplicate to row 5; the list still finds it.
        editor->select_rows({0});
        const QRect line = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        QCOMPARE(editor->current_row(), 4);
        QCOMPARE(editor->form()->question_field()->toPlainText(), bank[3].tanya);
    }

    // A picture or clip chosen from elsewhere is copied into media/ beside the bank, never over
    // another file: a name taken by other bytes gets a number, one taken by the same bytes is the
    // copy already. The bank names it relative, with '/'.
    void media_from_elsewhere_are_copied_beside_the_bank_data()
    {
        QTest::addColumn<QString>("there");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("a new name") << ""
                                    << "media/peta.png" << QStringList{"peta.png"};
        QTest::newRow("the name taken by other bytes")
            << "other"
            << "media/peta-2.png" << QStringList{"peta-2.png", "peta.png"};
        QTest::newRow("the name and the next taken by other bytes")
            << "other,other-2"
            << "media/peta-3.png" << QStringList{"peta-2.png", "peta-3.png", "peta.png"};
        QTest::newRow("the same bytes there already")
            << "same"
            << "media/peta.png" << QStringList{"peta.png"};
    }

    void media_from_elsewhere_are_copied_beside_the_bank()
    {
        QFETCH(QString, there);
        QFETCH(QString, written);
        QFETCH(QStringList, files);
        QTemporaryDir elsewhere;
        const QString picture = elsewhere.filePath(QStringLiteral("peta.png"));
        write_picture(picture, noisy({32, 24}), "png");
        const QByteArray bytes = read_file(picture);
        QList<Question> bank = THREE;
        Running r(bank);
        const QDir media(r.path(QStringLiteral("media")));
        QVERIFY(QDir().mkpath(media.path()));
        QByteArray others = "lain";
        if (there.contains(QLatin1String("other")))
            QVERIFY(write_file(media.filePath(QStringLiteral("peta.png")), others));
        if (there.contains(QLatin1String("other-2")))
            QVERIFY(write_file(media.filePath(QStringLiteral("peta-2.png")), others + "2"));
        if (there == QLatin1String("same"))
            QVERIFY(write_file(media.filePath(QStringLiteral("peta.png")), bytes));

        BankEditor* editor = r.edit();
        QVERIFY(editor);
        // Two questions take the same picture, through "Pilih…": one copy serves both.
        for (int row : {0, 2}) {
            editor->select_rows({row});
            r.f.dialogs.answer_text(picture);
            editor->form()
                ->findChild<QPushButton*>(QStringLiteral("editor_choose_picture"))
                ->click();
            QCOMPARE(editor->model().question(row).gambar.path, picture);
        }
        trigger(editor, "editor_save");
        QVERIFY(r.f.dialogs.warnings().isEmpty());
        QCOMPARE(media.entryList(QDir::Files, QDir::Name), files);
        QCOMPARE(read_file(media.filePath(QFileInfo(written).fileName())), bytes);
        if (there.contains(QLatin1String("other")))
            QCOMPARE(read_file(media.filePath(QStringLiteral("peta.png"))), others);
        const QByteArray saved = read_file(r.dir.bank_path());
        QCOMPARE(saved.count(QByteArray("\"gambar\": \"") + written.toUtf8() + '"'), 2);
        // The editor names the copy from now on; the original stays where it was.
        QCOMPARE(editor->model().question(0).gambar.path, QDir(r.dir.path()).filePath(written));
        QCOMPARE(read_file(picture), bytes);
        // Read back, the bank finds its picture beside it.
        const QuestionFile again = load_question_file(r.dir.bank_path());
        QCOMPARE(again.questions.at(2).gambar.path, QDir(r.dir.path()).filePath(written));
        QVERIFY(!editor->modified());
    }

    // Closing with changes asks "Simpan perubahan?": "Simpan" saves and closes, "Buang" closes
    // without saving, "Batal" stays. Closed, the panel's next digit buzzes.
    void closing_with_changes_asks_first_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Simpan") << 0 << false << true;
        QTest::newRow("Buang") << 1 << false << false;
        QTest::newRow("Batal") << 2 << true << false;
    }

    void closing_with_changes_asks_first()
    {
        QFETCH(int, choice);
        QFETCH(bool, stays);
        QFETCH(bool, saved);
        Running r(THREE);
        const QByteArray before = read_file(r.dir.bank_path());
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        // Nothing changed: nothing asked.
        const qsizetype asked_before = r.f.dialogs.asked.size();
        QVERIFY(close_from_window_manager(editor));
        QTRY_VERIFY(!r.f.editor_menu()->editor());
        QCOMPARE(r.f.dialogs.asked.size(), asked_before);

        editor = r.edit();
        QVERIFY(editor);
        editor->select_rows({1});
        editor->form()->answer_field()->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor->form()->answer_field(), QStringLiteral("!"));
        r.f.dialogs.answer_integer(choice);
        QCOMPARE(close_from_window_manager(editor), !stays);
        const ScriptedDialogs::Asked asked = r.f.dialogs.asked.last();
        QCOMPARE(asked.kind, QStringLiteral("choice"));
        QCOMPARE(asked.prompt, QStringLiteral("Simpan perubahan?"));
        QCOMPARE(asked.detail, QStringLiteral("Perubahan pada soal.json belum disimpan."));
        QCOMPARE(asked.buttons, (QStringList{"Simpan", "Buang", "Batal"}));
        QCOMPARE(asked.initial, std::int64_t{0});
        if (stays) {
            QVERIFY(editor->isVisible() && editor->modified());
        } else {
            QTRY_VERIFY(!r.f.editor_menu()->editor());
            QVERIFY(wait_for_keys(r.f.ui.root));
            press(Qt::Key_2);
            QCOMPARE(r.f.quiz().buzzed_team(), 1);
        }
        const QuestionFile on_disk = load_question_file(r.dir.bank_path());
        QCOMPARE(on_disk.questions.at(1).jawab, THREE[1].jawab + (saved ? "!" : ""));
        if (!saved) QCOMPARE(read_file(r.dir.bank_path()), before);
    }

    // The control panel closed while the editor holds changes asks about them first; "Batal"
    // keeps both windows.
    void the_panel_closing_asks_for_the_editors_changes()
    {
        Running r(THREE);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        trigger(editor, "editor_add");
        r.f.dialogs.answer_integer(2);
        QVERIFY(!close_from_window_manager(r.f.ui.root));
        QCOMPARE(r.f.dialogs.asked.last().prompt, QStringLiteral("Simpan perubahan?"));
        QVERIFY(r.f.ui.root->isVisible() && editor->isVisible());
        // "Buang": the panel goes on to its own close, which ends the quiz with nothing at stake.
        r.f.dialogs.answer_integer(1);
        QVERIFY(close_from_window_manager(r.f.ui.root));
        QTRY_VERIFY(!r.f.editor_menu() || !r.f.editor_menu()->editor() ||
                    !r.f.editor_menu()->editor()->isVisible());
        QCOMPARE(read_file(r.dir.bank_path()), bank_of(THREE));
    }

    // A digit typed into the editor is typed; the control panel's digits still buzz, and after
    // the editor the next one does too.
    void digits_type_in_the_editor_and_buzz_on_the_panel()
    {
        Running r(THREE);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        activate(editor);
        QTest::mouseClick(editor->form()->question_field()->viewport(), Qt::LeftButton);
        QTRY_COMPARE(QApplication::focusWidget(), editor->form()->question_field());
        editor->form()->question_field()->moveCursor(QTextCursor::End);
        press(QStringLiteral("12 3"));
        QCOMPARE(editor->model().question(0).tanya, THREE[0].tanya + QStringLiteral("12 3"));
        QCOMPARE(r.f.quiz().buzzed_team(), -1);
        // Nor does the table take them: a digit there selects nothing and buzzes nothing.
        editor->table()->setFocus();
        press(Qt::Key_2);
        QCOMPARE(r.f.quiz().buzzed_team(), -1);
        // The editor's keys are its own where the panel has the same: Ctrl+Z takes back the typing,
        // not a score, and Ctrl+S saves the bank, not the results.
        r.f.quiz().set_score(0, 300);
        press(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor->model().question(0).tanya, THREE[0].tanya);
        QCOMPARE(r.f.quiz().team(0).score, Score{300});
        const qsizetype asked = r.f.dialogs.asked.size();
        press(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(r.f.dialogs.asked.size(), asked);
        QVERIFY(!editor->modified());
        QCOMPARE(read_file(r.dir.bank_path()), question_file_bytes(THREE, r.dir.path()));

        activate(r.f.ui.root);
        r.f.app->control_panel()->give_keys_back();
        press(Qt::Key_3);
        QCOMPARE(r.f.quiz().buzzed_team(), 2);
        r.f.desk().reset();

        activate(editor);
        r.f.dialogs.answer_integer(1);
        QVERIFY(close_from_window_manager(editor));
        QTRY_VERIFY(!r.f.editor_menu()->editor());
        QVERIFY(wait_for_keys(r.f.ui.root));
        press(Qt::Key_1);
        QCOMPARE(r.f.quiz().buzzed_team(), 0);
    }

    // "Pakai di Kuis" saves and hands the bank to the running quiz as "Muat Ulang Soal" does: the
    // cursor keeps its place, what is shown shows the new text. A bank that cannot be saved
    // never replaces the one in use.
    void the_bank_is_used_in_the_running_quiz_as_a_reload()
    {
        Running r(THREE);
        Quiz& quiz = r.f.quiz();
        quiz.next_question();
        quiz.show_question();
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        editor->select_rows({1});
        editor->form()->question_field()->setPlainText(QStringLiteral("Berapa 6 × 9?"));
        // Editing alone leaves the quiz as it was.
        QCOMPARE(quiz.questions().at(1).tanya, THREE[1].tanya);
        trigger(editor, "editor_apply");
        QCOMPARE(quiz.questions().at(1).tanya, QStringLiteral("Berapa 6 × 9?"));
        QCOMPARE(quiz.current_q_index(), 1);
        QVERIFY(quiz.question_shown());
        QCOMPARE(whole_text(r.f.ui.lbl_question_display), QStringLiteral("Berapa 6 × 9?"));
        QVERIFY(!editor->modified());
        QCOMPARE(load_question_file(r.dir.bank_path()).questions.at(1).tanya,
                 QStringLiteral("Berapa 6 × 9?"));

        editor->form()->question_field()->setPlainText(QString(QUESTION_TEXT_LIMIT + 1, 'x'));
        const qsizetype warned = r.f.dialogs.warnings().size();
        trigger(editor, "editor_apply");
        QCOMPARE(r.f.dialogs.warnings().size(), warned + 1);
        QVERIFY(r.f.dialogs.warnings().last().prompt.startsWith(
            QStringLiteral("Soal 2 lebih dari 10000 karakter")));
        QCOMPARE(quiz.questions().at(1).tanya, QStringLiteral("Berapa 6 × 9?"));
        QVERIFY(editor->modified());

        // A new bank saved elsewhere becomes the file the quiz reads again.
        editor->undo_stack().undo();
        QVERIFY(!editor->modified());
        trigger(editor, "editor_new");
        QCOMPARE(editor->model().size(), 0);
        trigger(editor, "editor_add");
        editor->form()->question_field()->setPlainText(QStringLiteral("Soal baru?"));
        editor->form()->answer_field()->setPlainText(QStringLiteral("Ya"));
        const QString fresh = r.path(QStringLiteral("babak2"));
        r.f.dialogs.answer_text(fresh);
        trigger(editor, "editor_apply");
        QCOMPARE(r.f.app->questions().question_file(), fresh + QStringLiteral(".json"));
        QCOMPARE(lines_of(quiz.questions()), QStringList{"Soal baru? => Ya"});
        QCOMPARE(quiz.current_q_index(), 0);
    }

    // "Bank Soal Baru" is empty and is not saved so; "Impor Soal…" reads a spreadsheet into the
    // editor, unsaved, to be saved as JSON beside it.
    void a_new_bank_and_an_imported_one()
    {
        Running r(THREE);
        r.f.ui.action("action_new_bank")->trigger();
        BankEditor* editor = r.f.editor_menu()->editor();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->model().size(), 0);
        QVERIFY(!editor->modified());
        QVERIFY(!editor->action(QStringLiteral("editor_delete"))->isEnabled());
        trigger(editor, "editor_save");
        r.f.dialogs.answer_text(r.path(QStringLiteral("kosong.json")));
        QCOMPARE(r.f.dialogs.warnings().size(), 0);
        trigger(editor, "editor_save_as");
        QCOMPARE(r.f.dialogs.warnings().last().prompt,
                 QStringLiteral("Bank belum berisi soal: tambahkan soal dulu."));
        QVERIFY(!QFileInfo::exists(r.path(QStringLiteral("kosong.json"))));
        QVERIFY(close_from_window_manager(editor));
        QTRY_VERIFY(!r.f.editor_menu()->editor());

        const QString sheet = r.path(QStringLiteral("kuis.csv"));
        QVERIFY(write_file(sheet, "Soal;Jawaban;Poin\r\nSatu?;1;100\r\nDua?;;\r\nTiga?;3;x\r\n"));
        r.f.dialogs.answer_text(sheet);
        r.f.ui.action("action_import_bank")->trigger();
        editor = r.f.editor_menu()->editor();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(texts(*editor), (QStringList{"Satu?", "Tiga?"}));
        QCOMPARE(editor->model().question(0).points, Score{100});
        QVERIFY(editor->modified());
        QVERIFY(editor->path().isEmpty());
        // What the reader left out is told.
        QListWidget* notes = editor->faults()->list();
        QVERIFY(editor->faults()->isVisible());
        QCOMPARE(notes->count(), 2);
        QCOMPARE(notes->item(0)->text(), QStringLiteral("Berkas: Baris 3: jawaban kosong"));
        QCOMPARE(
            notes->item(1)->text(),
            QStringLiteral("Berkas: soal 2: poin bukan bilangan bulat positif (tidak disimpan)"));
        r.f.dialogs.answer_text(r.path(QStringLiteral("kuis.json")));
        trigger(editor, "editor_save");
        QCOMPARE(r.f.dialogs.asked.last().kind, QStringLiteral("save"));
        QCOMPARE(r.f.dialogs.asked.last().prompt, r.path(QStringLiteral("kuis.json")));
        QCOMPARE(editor->path(), r.path(QStringLiteral("kuis.json")));
        QVERIFY(!editor->modified());
        QCOMPARE(lines_of(load_question_file(editor->path()).questions),
                 (QStringList{"Satu? => 1", "Tiga? => 3"}));
    }

    // A spreadsheet in use opens in the editor as its questions and is never written over: the
    // first save asks where, suggesting the JSON beside it.
    void a_spreadsheet_in_use_is_saved_as_json_beside_it()
    {
        const WorkDir dir;
        const QString sheet = QDir(dir.path()).filePath(QStringLiteral("kuis.csv"));
        QVERIFY(write_file(sheet, "Soal;Jawaban\r\nSatu?;1\r\nDua?;2\r\n"));
        AppFixture f(NAMES, nullptr, nullptr, sheet);
        QVERIFY(f.started);
        f.ui.action("action_edit_bank")->trigger();
        BankEditor* editor = f.editor_menu()->editor();
        QVERIFY(editor);
        QCOMPARE(texts(*editor), (QStringList{"Satu?", "Dua?"}));
        QVERIFY(editor->path().isEmpty());
        QVERIFY(!editor->modified());
        const QByteArray before = read_file(sheet);
        const QString json = QDir(dir.path()).filePath(QStringLiteral("kuis.json"));
        f.dialogs.answer_text(json);
        trigger(editor, "editor_save");
        QCOMPARE(f.dialogs.asked.last().kind, QStringLiteral("save"));
        QCOMPARE(f.dialogs.asked.last().prompt, json);
        QCOMPARE(read_file(sheet), before);
        QCOMPARE(lines_of(load_question_file(json).questions),
                 (QStringList{"Satu? => 1", "Dua? => 2"}));
    }

    // "Ekspor CSV…" and "Simpan Templat…" close the round trip through a spreadsheet: the CSV
    // reads back to the bank, the template to its two examples.
    void the_csv_and_the_template_read_back()
    {
        QTemporaryDir media;
        QList<Question> bank = THREE;
        bank[0].points = 250;
        bank[1].seconds = 40;
        bank[2].jawab = QStringLiteral("Andrea Hirata;\n\"Ikal\"");
        Running r(bank);
        const QString picture = r.path(QStringLiteral("gambar.png"));
        write_picture(picture, noisy({8, 8}), "png");
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        editor->select_rows({1});
        r.f.dialogs.answer_text(picture);
        editor->form()->findChild<QPushButton*>(QStringLiteral("editor_choose_picture"))->click();

        r.f.dialogs.answer_text(r.path(QStringLiteral("ekspor")));
        trigger(editor, "editor_export_csv");
        const QuestionFile csv = load_bank_file(r.path(QStringLiteral("ekspor.csv")));
        QVERIFY2(csv.ok(), qPrintable(csv.notice));
        QCOMPARE(described(csv.questions), described(editor->model().questions()));
        QCOMPARE(csv.questions.at(1).gambar.path, picture);

        r.f.dialogs.answer_text(r.path(QStringLiteral("templat.xlsx")));
        trigger(editor, "editor_template");
        const QuestionFile xlsx = load_bank_file(r.path(QStringLiteral("templat.xlsx")));
        QVERIFY2(xlsx.ok(), qPrintable(xlsx.notice));
        QVERIFY(xlsx.warnings.isEmpty());
        QCOMPARE(xlsx.questions.size(), 4);
        QCOMPARE(xlsx.questions[0].points, Score{100});
        QCOMPARE(xlsx.questions[0].seconds, 30);
        QVERIFY(xlsx.questions[1].tanya.contains('\n'));
        QCOMPARE(xlsx.questions[2].kind, AnswerKind::Written);
        QCOMPARE(xlsx.questions[2].jawab_lain, (QStringList{"DKI Jakarta", "Batavia"}));
        QCOMPARE(xlsx.questions[3].kind, AnswerKind::Choice);
        QCOMPARE(xlsx.questions[3].right_option, 1);
        for (const Question& q : xlsx.questions)
            QCOMPARE(q.faults, QStringList());
        QVERIFY(r.f.dialogs.warnings().isEmpty());
    }

    // Every action is in the editor's menu bar; its keys are its own, collide with none of its
    // others and are in the manual and the operator's guide; the control panel's Ctrl+E too. Its parts
    // are named for a screen reader.
    void every_action_is_in_the_menus_and_every_part_named()
    {
        Running r(THREE);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        QSet<QAction*> in_menus;
        for (QAction* top : editor->menuBar()->actions())
            for (QAction* item : top->menu()->actions())
                in_menus.insert(item);
        const QString manual = read_all(VELUNDRA_SOURCE_DIR "/docs/velundra.1");
        const QString guide = read_all(VELUNDRA_SOURCE_DIR "/docs/operator-guide.md");
        QHash<QKeySequence, QString> taken;
        const QList<QAction*> own = editor->findChildren<QAction*>(
            QRegularExpression(QStringLiteral("^editor_")), Qt::FindDirectChildrenOnly);
        QVERIFY(own.size() >= 19);
        for (QAction* action : own) {
            QVERIFY2(in_menus.contains(action), qPrintable(action->objectName()));
            for (const QKeySequence& keys : action->shortcuts()) {
                const QString name = keys.toString(QKeySequence::PortableText);
                QVERIFY2(!taken.contains(keys), qPrintable(name + " twice"));
                taken.insert(keys, action->text());
                QVERIFY2(manual.contains(name), qPrintable(name + " is not in the manual"));
                QVERIFY2(guide.contains(name), qPrintable(name + " is not in the guide"));
            }
        }
        for (const char* name : {"Ctrl+S", "Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+F"})
            QVERIFY2(taken.contains(QKeySequence(QString::fromLatin1(name))), name);

        int with_e = 0;
        for (QAction* action : r.f.ui.root->findChildren<QAction*>())
            if (action->parent() != editor && action->shortcuts().contains(QKeySequence("Ctrl+E")))
                ++with_e;
        QCOMPARE(with_e, 1);
        QVERIFY(manual.contains("Ctrl+E") && guide.contains("Ctrl+E"));

        trigger(editor, "editor_preview");
        trigger(editor, "editor_check");
        for (QWidget* part : QList<QWidget*>{
                 editor->table(), editor->form()->question_field(), editor->form()->answer_field(),
                 editor->form()->points_field(), editor->form()->seconds_field(),
                 editor->form()->kind_field(), editor->form()->options_field(),
                 editor->form()->other_answers_field(), editor->find_bar()->field(),
                 editor->faults()->list(), editor->preview()->view()})
            QVERIFY2(!part->accessibleName().isEmpty(), qPrintable(part->objectName()));
        for (QPushButton* button : editor->findChildren<QPushButton*>())
            QVERIFY2(!button->accessibleName().isEmpty() || !button->text().isEmpty(),
                     qPrintable(button->objectName()));
    }

    // The load of the quiz itself runs the whole check after it: what the quick look at the
    // files missed is added to the question's faults and named on the warning strip, which
    // takes no keys; a clean bank says nothing.
    void the_load_check_adds_what_the_quick_look_missed()
    {
        QTemporaryDir media;
        QList<Question> bank;
        for (int n = 1; n <= 8; ++n)
            bank << Question{QStringLiteral("Soal %1?").arg(n), QString::number(n)};
        bank[6].tanya = QStringLiteral("soal  1?");
        {
            Running clean(bank.mid(0, 6));
            QSignalSpy checked(clean.f.load_check(), &LoadCheck::checked);
            QTRY_COMPARE(checked.count(), 1);
            QCOMPARE(checked.at(0).at(0).toInt(), 0);
            QCOMPARE(clean.f.ui.warning(ControlPanel::Warning::Bank), QString());
        }
        bank[5].gambar.path = media.filePath(QStringLiteral("potong.png"));
        write_picture(bank[5].gambar.path, noisy({640, 480}), "png");
        cut_short(bank[5].gambar.path, 1.0 / 3);
        Running r(bank);
        QSignalSpy checked(r.f.load_check(), &LoadCheck::checked);
        QTRY_COMPARE(checked.count(), 1);
        QCOMPARE(checked.at(0).at(0).toInt(), 2);
        QCOMPARE(r.f.ui.warning(ControlPanel::Warning::Bank),
                 QStringLiteral("Periksa soal: 2 masalah baru — soal 6: Gambar rusak: potong.png; "
                                "soal 7: Sama dengan soal 1"));
        QVERIFY(r.f.media()->faults(5).contains(QStringLiteral("Gambar rusak: potong.png")));
        QVERIFY(r.f.media()->faults(6).contains(QStringLiteral("Sama dengan soal 1")));
        // A reload with the duplicate gone says so at once.
        bank[6].tanya = QStringLiteral("Soal 7?");
        bank[5].gambar = {};
        QVERIFY(r.dir.write(bank_of(bank)));
        r.f.app->questions().reload_question_file();
        QTRY_COMPARE(checked.count(), 2);
        QCOMPARE(r.f.ui.warning(ControlPanel::Warning::Bank), QString());
        QVERIFY(wait_for_keys(r.f.ui.root));
        press(Qt::Key_1);
        QCOMPARE(r.f.quiz().buzzed_team(), 0);
    }

    // "Pratinjau" is the hall's screen: the audience window's own drawing of the selected
    // question, small, with and without its answer. Read from the X server's pixels, it matches
    // the audience window showing the same question, scaled.
    void the_preview_shows_what_the_hall_sees()
    {
#if VELUNDRA_TEST_XCB
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("the pixels are read from an X server");
        QTemporaryDir media;
        QList<Question> bank = THREE;
        bank[1].gambar.path = media.filePath(QStringLiteral("peta.png"));
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(QColor(0, 160, 255));
        write_picture(bank[1].gambar.path, picture, "png");
        Running r(bank);
        Quiz& quiz = r.f.quiz();
        quiz.next_question();
        quiz.show_question();
        // The preview shows the countdown at the question's time, as the hall sees it once set.
        r.f.countdown().set_timer(r.f.quiz().rules().countdown_seconds);
        QWidget* hall = r.f.ui.display_window;
        hall->resize(960, 540);
        hall->move(0, 0);
        r.f.ui.root->move(0, 600);
        BankEditor* editor = r.edit();
        QVERIFY(editor);
        editor->move(1000, 0);
        editor->select_rows({1});
        trigger(editor, "editor_preview");
        QuestionPreview* preview = editor->preview();
        QSignalSpy drawn(preview, &QuestionPreview::drawn);
        for (const bool answer : {false, true}) {
            if (answer) {
                quiz.show_answer();
                preview->set_with_answer(true);
            }
            // The hall's picture is decoded in the background on both sides.
            QTest::qWait(600);
            QVERIFY(drawn.count() > 0);
            QVERIFY(QTest::qWaitForWindowExposed(hall));
            const QImage shown = on_server(preview->view());
            const QImage seen = on_server(hall).scaled(preview->view()->size(), Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation);
            QVERIFY(!shown.isNull() && !seen.isNull());
            QImage placed(preview->view()->size(), QImage::Format_RGB32);
            placed.fill(shown.pixel(0, 0));
            {
                QPainter painter(&placed);
                painter.drawImage((placed.width() - seen.width()) / 2,
                                  (placed.height() - seen.height()) / 2, seen);
            }
            const double apart = distance(shown, placed);
            QVERIFY2(apart < 10, qPrintable(QStringLiteral("%1 apart").arg(apart)));
            // The picture's blue is there: the preview is no empty box.
            int blue = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    blue += QColor(shown.pixel(x, y)).blue() > 200 &&
                            QColor(shown.pixel(x, y)).red() < 60;
            QVERIFY2(blue > shown.width() * shown.height() / 20, qPrintable(QString::number(blue)));
        }
#else
        QSKIP("built without xcb");
#endif
    }
};

QTEST_MAIN(EditorTest)
#include "test_editor.moc"
