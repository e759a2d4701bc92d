#include "screens/row_layout.h"
#include "support/fakes.h"

#include <QAccessible>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

void settle(QWidget* window)
{
    window->show();
    QCoreApplication::processEvents();
    if (window->layout()) window->layout()->activate();
    QCoreApplication::processEvents();
}

QList<QWidget*> direct_children(const QWidget* parent)
{
    return parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

QString text_of(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
    return {};
}

void compare_font(const QFont& font, const QString& family, int size, bool bold)
{
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), size);
    QCOMPARE(font.bold(), bold);
}

// The colour painted at a widget's point, read from a grab of its whole window.
QColor painted(const QPixmap& grab, const QWidget* window, const QWidget* widget, QPoint at)
{
    const QPoint p = widget->mapTo(window, at) * grab.devicePixelRatio();
    return grab.toImage().pixelColor(p);
}

bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool same_hue(const QColor& a, const QColor& b)
{
    return std::abs(a.hslHue() - b.hslHue()) <= 8 && a.hslSaturation() > 64;
}

bool contains_colour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), colour, 8)) return true;
    return false;
}

} // namespace

class ScreensTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { VelundraApp::prepare_toolkit(); }

    void audience_window_at_start()
    {
        AppFixture f(team_names(3));
        const VelundraApp& app = *f.app;
        QCOMPARE(app.lbl_info_display->text(), QStringLiteral("BABAK PENYISIHAN"));
        compare_font(app.lbl_info_display->font(), "Arial", 30, true);
        QCOMPARE(app.lbl_info_display->palette().color(QPalette::WindowText), QColor("#00ff00"));
        QCOMPARE(app.lbl_question_display->text(), QString());
        QVERIFY(app.lbl_question_display->wordWrap());
        compare_font(app.lbl_question_display->font(), "Arial", 35, true);
        QCOMPARE(app.lbl_question_display->palette().color(QPalette::WindowText),
                 QColor("#ffffff"));
        QCOMPARE(app.lbl_answer_display->text(), QString());
        QVERIFY(!app.lbl_answer_display->wordWrap());
        compare_font(app.lbl_answer_display->font(), "Arial", 30, true);
        QCOMPARE(app.lbl_answer_display->palette().color(QPalette::WindowText), QColor("#7cfc00"));
        QCOMPARE(app.lbl_timer_display->text(), QStringLiteral("00"));
        QCOMPARE(app.lbl_timer_display->font().family(), QStringLiteral("Impact"));
        QCOMPARE(app.lbl_timer_display->font().pointSize(), 80);
        QCOMPARE(app.lbl_timer_display->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(app.display_window->palette().color(QPalette::Window), QColor(Qt::black));

        for (int i = 0; i < 3; ++i) {
            QFrame* panel = app.display_frames[i];
            QCOMPARE(panel->frameWidth(), 5);
            const QList<QWidget*> children = direct_children(panel);
            QCOMPARE(children.size(), 3);
            QCOMPARE(text_of(children[0]), app.teams[i].name);
            compare_font(children[0]->font(), "Arial", 20, true);
            QCOMPARE(children[1], app.display_labels_score[i]);
            QCOMPARE(app.display_labels_score[i]->text(), QStringLiteral("0"));
            compare_font(children[1]->font(), "Arial", 60, true);
            QCOMPARE(children[2], app.display_labels_wager[i]);
            QCOMPARE(app.display_labels_wager[i]->text(), QString());
            compare_font(children[2]->font(), "Arial", 20, true);
            QCOMPARE(children[2]->palette().color(QPalette::WindowText), QColor("#800000"));
            for (QWidget* w : children)
                QCOMPARE(w->palette().color(QPalette::Window), QColor(app.teams[i].orig_color));
        }
    }

    void audience_rows_stack_in_order_and_only_the_team_area_grows()
    {
        AppFixture f(team_names(3));
        VelundraApp& app = *f.app;
        QWidget* window = app.display_window;
        settle(window);
        const QList<QWidget*> rows{app.lbl_info_display, app.lbl_question_display,
                                   app.lbl_answer_display, app.display_frames[0],
                                   app.lbl_timer_display};
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY2(rows[i - 1]->mapTo(window, QPoint()).y() <
                         rows[i]->mapTo(window, QPoint()).y(),
                     qPrintable(QString::number(i)));
        const QList<int> heights{app.lbl_info_display->height(), app.lbl_question_display->height(),
                                 app.lbl_answer_display->height(), app.lbl_timer_display->height()};
        const int panel_height = app.display_frames[0]->height();
        window->resize(1200, 900);
        settle(window);
        QCOMPARE((QList<int>{app.lbl_info_display->height(), app.lbl_question_display->height(),
                             app.lbl_answer_display->height(), app.lbl_timer_display->height()}),
                 heights);
        QCOMPARE(app.display_frames[0]->height(), panel_height + 200);
        QCOMPARE(app.lbl_timer_display->mapTo(window, QPoint()).y() +
                     app.lbl_timer_display->height() + 10,
                 900);
    }

    void control_panel_at_start()
    {
        AppFixture f(team_names(3));
        VelundraApp& app = *f.app;
        QCOMPARE(app.btn_mode->text(), QStringLiteral("Mode: BIASA"));
        compare_font(app.btn_mode->font(), "Arial", 10, true);
        QCOMPARE(app.btn_mode->palette().color(QPalette::Button), QColor("#d3d3d3"));
        QCOMPARE(app.txt_q_operator->font().family(), QStringLiteral("Arial"));
        QCOMPARE(app.txt_q_operator->font().pointSize(), 10);
        QVERIFY(!app.txt_q_operator->isReadOnly());
        QCOMPARE(app.lbl_a_operator->palette().color(QPalette::WindowText), QColor("#008000"));
        compare_font(app.lbl_a_operator->font(), "Arial", 11, true);
        QCOMPARE(app.entry_timer->text(), QStringLiteral("10"));
        compare_font(app.entry_timer->font(), "Arial", 12, false);
        QCOMPARE(app.lbl_timer_control->text(), QStringLiteral("00"));
        compare_font(app.lbl_timer_control->font(), "Arial", 16, true);
        QCOMPARE(app.lbl_timer_control->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(app.entry_info->text(), QStringLiteral("PENYISIHAN"));

        for (int i = 0; i < 3; ++i) {
            QGroupBox* group = app.team_frames_control[i];
            QCOMPARE(group->title(), QStringLiteral("Team %1 (Key: %1)").arg(i + 1));
            compare_font(group->font(), "Arial", 10, true);
            const QList<QWidget*> children = direct_children(group);
            QStringList texts;
            for (QWidget* w : children)
                texts << text_of(w);
            QCOMPARE(texts, (QStringList{"0", "TARUHAN", "Benar", "Salah", "Edit"}));
            QCOMPARE(children[0], app.score_labels_control[i]);
            QCOMPARE(children[1], app.btn_wagers[i]);
            compare_font(children[0]->font(), "Arial", 20, true);
            compare_font(children[1]->font(), "Arial", 8, false);
            compare_font(children[2]->font(), "Arial", 9, false);
            compare_font(children[3]->font(), "Arial", 9, false);
            compare_font(children[4]->font(), "Arial", 8, false);
            QVERIFY(!app.btn_wagers[i]->isEnabled());
            QCOMPARE(children[1]->palette().color(QPalette::Button), QColor(Qt::cyan));
            QCOMPARE(children[2]->palette().color(QPalette::Button), QColor("#90ee90"));
            QCOMPARE(children[3]->palette().color(QPalette::Button), QColor("#ffcccb"));
        }
        // Buttons never hold the keyboard, so no key press can click one.
        for (QPushButton* button : f.window->findChildren<QPushButton*>())
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }

    void control_panel_sections_and_rows_read_in_order()
    {
        AppFixture f(team_names(3));
        VelundraApp& app = *f.app;
        settle(f.window.get());
        QWidget* root = f.window.get();
        auto y_of = [&](const QWidget* w) { return w->mapTo(root, QPoint()).y(); };
        auto x_of = [&](const QWidget* w) { return w->mapTo(root, QPoint()).x(); };
        QGroupBox* question_group = qobject_cast<QGroupBox*>(app.lbl_q_counter->parentWidget());
        QGroupBox* timer_group = qobject_cast<QGroupBox*>(app.entry_timer->parentWidget());
        QGroupBox* system_group = qobject_cast<QGroupBox*>(app.entry_info->parentWidget());
        QVERIFY(question_group && timer_group && system_group);
        QCOMPARE(question_group->title(), QStringLiteral("Database Soal"));
        QCOMPARE(timer_group->title(), QStringLiteral("Timer"));
        QCOMPARE(system_group->title(), QStringLiteral("Sistem"));
        const QList<int> ys{y_of(app.btn_mode), y_of(question_group), y_of(timer_group),
                            y_of(app.score_frame), y_of(system_group)};
        QVERIFY(std::is_sorted(ys.begin(), ys.end()));
        QCOMPARE(y_of(system_group) + system_group->height() + 5, root->height());

        QList<QWidget*> nav{
            button_named(root, "<< Prev"),        app.lbl_q_counter,
            button_named(root, "Next >>"),        button_named(root, "SEMBUNYIKAN"),
            button_named(root, "TAMPILKAN SOAL"), button_named(root, "LIHAT JAWABAN")};
        for (int i = 1; i < nav.size(); ++i)
            QVERIFY(x_of(nav[i - 1]) < x_of(nav[i]));
        // The three reveal buttons sit at the right edge of the group.
        QWidget* last = nav.last();
        QCOMPARE(x_of(last) + last->width() + 2,
                 x_of(question_group) + question_group->width() -
                     question_group->contentsMargins().right() -
                     question_group->layout()->contentsMargins().right());

        QList<QWidget*> timer_row{app.entry_timer, button_named(root, "Set"),
                                  button_named(root, "START"), button_named(root, "STOP")};
        for (int i = 1; i < timer_row.size(); ++i)
            QVERIFY(x_of(timer_row[i - 1]) < x_of(timer_row[i]));
        QVERIFY(y_of(app.lbl_timer_control) > y_of(app.entry_timer));
        QCOMPARE(button_named(root, "START")->palette().color(QPalette::Button), QColor("#90ee90"));
        QCOMPARE(button_named(root, "STOP")->palette().color(QPalette::Button), QColor("#ffcccb"));
        QCOMPARE(button_named(root, "RESET BEL (Spasi)")->palette().color(QPalette::Button),
                 QColor("#ffa500"));
        QVERIFY(x_of(button_named(root, "Update Teks")) > x_of(app.entry_info));
        for (int i = 1; i < 3; ++i)
            QVERIFY(x_of(app.team_frames_control[i - 1]) < x_of(app.team_frames_control[i]));
    }

    void widths_share_what_is_left_equally_data()
    {
        QTest::addColumn<QList<int>>("natural");
        QTest::addColumn<int>("available");
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("equal items split the room equally")
            << QList<int>{100, 100} << 300 << QList<int>{150, 150};
        QTest::newRow("a wider item stays wider by the same pixels")
            << QList<int>{100, 200, 100} << 700 << QList<int>{200, 300, 200};
        QTest::newRow("leftover pixels go from the left")
            << QList<int>{10, 10, 10} << 32 << QList<int>{11, 11, 10};
        QTest::newRow("items that do not fit shrink in proportion")
            << QList<int>{200, 600} << 400 << QList<int>{100, 300};
        QTest::newRow("no room at all leaves zero widths")
            << QList<int>{50, 50} << -10 << QList<int>{0, 0};
    }

    void widths_share_what_is_left_equally()
    {
        QFETCH(QList<int>, natural);
        QFETCH(int, available);
        QFETCH(QList<int>, widths);
        QCOMPARE(RowLayout::share_widths(natural, available), widths);
    }

    void panels_follow_what_their_labels_need()
    {
        AppFixture f({"A", "A much longer team name", "B"});
        VelundraApp& app = *f.app;
        QWidget* window = app.display_window;
        settle(window);
        auto widths = [&] {
            QList<int> w;
            for (QFrame* panel : app.display_frames)
                w << panel->width();
            return w;
        };
        auto hints = [&] {
            QList<int> h;
            for (QFrame* panel : app.display_frames)
                h << panel->sizeHint().width();
            return h;
        };
        QList<int> w = widths();
        QList<int> h = hints();
        QVERIFY(w[1] > w[0]);
        QVERIFY(std::abs((w[1] - w[0]) - (h[1] - h[0])) <= 1);
        QVERIFY(std::abs(w[0] - w[2]) <= 1);
        // The panels and their margins fill the team area exactly.
        int total = 0;
        for (int width : w)
            total += width + 10;
        QCOMPARE(total, window->width() - 20);

        app.display_labels_score[0]->setText(QStringLiteral("123456"));
        settle(window);
        QVERIFY(widths()[0] > w[0]);
        QVERIFY(widths()[2] < w[2]);

        // The control panel's groups follow the same rule.
        QWidget* root = f.window.get();
        settle(root);
        QVERIFY(app.team_frames_control[1]->width() > app.team_frames_control[0]->width());
    }

    void ten_teams_with_large_scores_still_show_every_digit()
    {
        QStringList names;
        for (int i = 1; i <= 10; ++i)
            names << QStringLiteral("SMA Negeri %1").arg(i);
        AppFixture f(names);
        VelundraApp& app = *f.app;
        for (int i = 0; i < 10; ++i) {
            f.dialogs.answer_integer(i % 3 == 0 ? 100000 : 100 * (i + 1));
            app.manual_edit(i);
        }
        settle(app.display_window);
        for (int i = 0; i < 10; ++i) {
            for (auto* label : app.display_frames[i]->findChildren<QLabel*>()) {
                const int needed = label->fontMetrics().size(0, label->text()).width();
                QVERIFY2(needed <= label->width() && label->x() >= 0 &&
                             label->geometry().right() < app.display_frames[i]->width(),
                         qPrintable(QStringLiteral("team %1: '%2' needs %3 of %4 pixels")
                                        .arg(i + 1)
                                        .arg(label->text())
                                        .arg(needed)
                                        .arg(label->width())));
            }
            QVERIFY(app.display_labels_score[i]->font().pointSizeF() < 60);
        }
        // Back to room enough, back to the full size.
        app.display_window->resize(6000, 700);
        settle(app.display_window);
        for (QLabel* score : app.display_labels_score)
            QCOMPARE(score->font().pointSize(), 60);
    }

    void long_texts_are_shown_smaller_not_cut_off_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("text");
        const QString sentence =
            QStringLiteral("Sebutkan nama ibu kota provinsi yang paling timur ");
        QTest::newRow("a question of many lines") << "question" << sentence.repeated(8);
        QTest::newRow("an answer wider than the window") << "answer" << sentence.repeated(3);
        QTest::newRow("a caption wider than the window") << "caption" << sentence.repeated(3);
        QTest::newRow("a countdown of nineteen digits") << "countdown"
                                                        << "-9223372036854775807";
    }

    void long_texts_are_shown_smaller_not_cut_off()
    {
        QFETCH(QString, row);
        QFETCH(QString, text);
        AppFixture f(team_names(3));
        VelundraApp& app = *f.app;
        QLabel* label = row == "question"  ? app.lbl_question_display
                        : row == "answer"  ? app.lbl_answer_display
                        : row == "caption" ? app.lbl_info_display
                                           : app.lbl_timer_display;
        const int nominal = label->font().pointSize();
        label->setText(text);
        settle(app.display_window);
        app.display_window->grab();
        QVERIFY(label->font().pointSizeF() < nominal);
        const QRect room = label->contentsRect();
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, room.width(), 100000),
            (label->wordWrap() ? Qt::TextWordWrap : 0) | label->alignment(), text);
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QStringLiteral("needs %1x%2 in %3x%4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
        // The window keeps its size and the teams keep their panels.
        QCOMPARE(app.display_window->size(), QSize(1000, 700));
        QVERIFY(app.display_frames[0]->height() > 150);

        label->setText(QStringLiteral("12"));
        app.display_window->grab();
        QCOMPARE(label->font().pointSize(), nominal);
    }

    void painted_colours_match_on_both_windows()
    {
        AppFixture f(team_names(3));
        VelundraApp& app = *f.app;
        QWidget* audience = app.display_window;
        settle(audience);
        const QPixmap shot = audience->grab();
        QCOMPARE(painted(shot, audience, audience, QPoint(2, 2)), QColor(Qt::black));
        for (int i = 0; i < 3; ++i) {
            QFrame* panel = app.display_frames[i];
            QCOMPARE(painted(shot, audience, panel, QPoint(8, panel->height() / 2)),
                     QColor(app.teams[i].orig_color));
        }
        QVERIFY(contains_colour(app.lbl_info_display->grab().toImage(), QColor("#00ff00")));
        QVERIFY(contains_colour(app.lbl_timer_display->grab().toImage(), QColor(Qt::red)));
        QVERIFY(contains_colour(app.display_labels_score[0]->grab().toImage(), QColor(Qt::black)));

        QWidget* root = f.window.get();
        settle(root);
        const QPixmap panel = root->grab();
        auto* question_group = app.lbl_q_counter->parentWidget();
        QCOMPARE(painted(panel, root, question_group,
                         QPoint(question_group->width() - 20,
                                app.lbl_a_operator->y() + app.lbl_a_operator->height() / 2)),
                 QColor("#e0ffff"));
        // Fusion shades a button's face, and lightens a disabled one, but keeps its hue.
        QVERIFY(same_hue(
            painted(panel, root, app.btn_wagers[0], QPoint(4, app.btn_wagers[0]->height() / 2)),
            QColor(Qt::cyan)));
        QPushButton* right = button_named(app.team_frames_control[0], "Benar");
        QVERIFY(same_hue(painted(panel, root, right, QPoint(4, right->height() / 2)),
                         QColor("#90ee90")));
        QPushButton* reset = button_named(root, "RESET BEL (Spasi)");
        QVERIFY(same_hue(painted(panel, root, reset, QPoint(4, reset->height() / 2)),
                         QColor("#ffa500")));
        QCOMPARE(painted(panel, root, app.score_frame, QPoint(1, 1)), QColor("#f0f0f0"));
        // The question group's title is painted blue.
        QVERIFY(contains_colour(
            question_group->grab(QRect(0, 0, question_group->width(), 20)).toImage(),
            QColor(Qt::blue)));
    }

    void every_text_reaches_the_accessibility_interface()
    {
        AppFixture f({"SMA & Co", "B"});
        VelundraApp& app = *f.app;
        auto name = [](QWidget* w) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            return iface ? iface->text(QAccessible::Name) : QString();
        };
        QCOMPARE(name(app.lbl_info_display), QStringLiteral("BABAK PENYISIHAN"));
        QCOMPARE(name(app.display_labels_score[0]), QStringLiteral("0"));
        QCOMPARE(name(app.lbl_timer_display), QStringLiteral("00"));
        QCOMPARE(name(app.btn_mode), QStringLiteral("Mode: BIASA"));
        QCOMPARE(name(app.team_frames_control[0]), QStringLiteral("SMA & Co (Key: 1)"));
    }
};

QTEST_MAIN(ScreensTest)
#include "test_screens.moc"
