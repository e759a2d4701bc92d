// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/audience_window.h"
#include "screens/control_panel.h"
#include "screens/fit_label.h"
#include "screens/panel_text.h"
#include "screens/picture_view.h"
#include "screens/question_media.h"
#include "screens/row_layout.h"
#include "screens/style.h"
#include "screens/system_group.h"
#include "screens/team_groups.h"
#include "screens/timer_group.h"
#include "screens/widgets.h"
#include "support/question_files.h"
#include "support/windows.h"

#include <QAccessible>
#include <QFrame>
#include <QGroupBox>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// LAVENDER and PLAIN_GREY are taken from the style constants, so the colour tables below follow a
// change made there. CYAN and YELLOW are written out, so the tables hold the stake button to
// exactly these two values.
const QColor LAVENDER = style::COLOR_WAGER_MODE;
const QColor PLAIN_GREY = style::COLOR_DEFAULT_BG;
const QColor CYAN(Qt::cyan);
const QColor YELLOW(Qt::yellow);

// A label's new size reaches the window through one layout level per turn of the event loop.
void settle(QWidget* window)
{
    // The window has to be shown first, because Qt puts off the layout of a hidden window and
    // sizes read from it would be out of date.
    window->show();
    // The count is fixed, not a wait for a condition, so a window whose layouts nest deeper than
    // four levels would need more turns before its sizes can be trusted.
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::processEvents();
        // activate() carries out a pending relayout at once instead of leaving it to a posted
        // event, which gives the next turn a fresh layout to start from. A window without a layout
        // of its own just gets the four event turns.
        if (window->layout()) window->layout()->activate();
    }
}

// The list has the order of QObject::children(), which is the order of creation unless a widget is
// raised or lowered. The tests index into it (0 is the name on a panel, 1 the score), so a new
// widget created between the others shifts those indexes.
QList<QWidget*> direct_children(const QWidget* parent)
{
    return parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// A widget that is neither a label nor a button gives a null string, which compares equal to an
// empty one. In a list of texts such a widget still takes up a place, so a stray child makes the
// comparison fail.
QString text_of(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QPushButton*>(widget)) return button->text();
    return {};
}

// family() returns the family that was asked for, not the one the platform found for it, so these
// checks hold on a machine without Arial or Impact as well.
void compare_font(const QFont& font, const QString& family, int size, bool bold)
{
    QCOMPARE(font.family(), family);
    // pointSize() is -1 for a font whose size was set in pixels, so a font sized that way fails
    // here even if it looks the same.
    QCOMPARE(font.pointSize(), size);
    QCOMPARE(font.bold(), bold);
}

// The colour painted at a widget's point, read from a grab of its whole window.
QColor painted(const QPixmap& grab, const QWidget* window, const QWidget* widget, QPoint at)
{
    // mapTo() counts in logical pixels and the grabbed image in device pixels. On a screen with a
    // ratio of 2 the point (8, 50) of the window is pixel (16, 100) of the image.
    const QPoint p = widget->mapTo(window, at) * grab.devicePixelRatio();
    return grab.toImage().pixelColor(p);
}

// Each channel is compared by itself and the limit is included: with a tolerance of 8, (8, 247, 8)
// is near (0, 255, 0) and (9, 255, 0) is not. Alpha is not looked at.
bool near(const QColor& a, const QColor& b, int tolerance = 24)
{
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool same_hue(const QColor& a, const QColor& b)
{
    // Hues are in degrees, and lightness is left out because the style changes it. A grey has hue
    // -1 and saturation 0, so without the saturation limit it could pass for a hue of 0 to 7.
    return std::abs(a.hslHue() - b.hslHue()) <= 8 && a.hslSaturation() > 64;
}

// One pixel within 8 of the colour is enough. The edges of letters are blended with the
// background, so the full colour of a text is found only inside its strokes.
bool contains_colour(const QImage& image, const QColor& colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), colour, 8)) return true;
    return false;
}

// A button's face as the style paints it in the given colour: Fusion shades buttons, so the face
// is compared with a stand-in button of the same size and state.
bool painted_as(QPushButton* button, const QColor& color)
{
    // The reference gets whatever else changes the painted face: caption, font, state and size. A
    // gradient is stretched over the height, so a reference of another height would have other
    // shades in the same rows.
    QPushButton reference(button->text());
    reference.setFont(button->font());
    reference.setEnabled(button->isEnabled());
    reference.resize(button->size());
    set_background(&reference, color);
    // grab() renders a widget that was never shown, so neither the button nor the reference needs
    // a visible window.
    const QImage shown = button->grab().toImage();
    const QImage expected = reference.grab().toImage();
    // Images of different sizes count as a mismatch here, which also keeps the loop below from
    // reading pixels outside the smaller one.
    if (shown.size() != expected.size()) return false;
    const int x = 6; // left of the caption
    // The whole column has to match without any tolerance, because both buttons were drawn by the
    // same style in the same state. A face that agrees just in the middle of its gradient still
    // fails.
    for (int y = 0; y < shown.height(); ++y)
        if (shown.pixelColor(x, y) != expected.pixelColor(x, y)) return false;
    return true;
}

// The middle of a button's face, clear of its outline (which Fusion takes from the window colour
// around it) and of its caption.
QColor face_of(QPushButton* button)
{
    const QImage image = button->grab().toImage();
    return image.pixelColor(6, image.height() / 2);
}

// The face of a button that nobody gave a colour.
QColor default_face_like(QPushButton* button)
{
    // Unlike in painted_as, the enabled state is not copied. The reference is an enabled button,
    // so the button given has to be enabled too for the faces to be comparable.
    QPushButton reference(button->text());
    reference.setFont(button->font());
    reference.resize(button->size());
    return face_of(&reference);
}

// Labels and groups fill their background flat; a corner pixel clear of text and frame shows it.
QColor flat_background(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() - 2, 1);
}

// The label's text, laid out as the label lays it out but with the given alignment, fits inside
// its frame; the audience window keeps its size and the teams keep their panels.
void verify_room_made(const Ui& ui, const QLabel* label, Qt::Alignment alignment,
                      const QString& text)
{
    // contentsRect() leaves out the frame and the margins, so text that would run under the frame
    // counts as not fitting.
    const QRect room = label->contentsRect();
    // The height of 100000 puts no limit on the lines, so the rectangle that comes back tells the
    // height the text really needs at this width. A word too long to wrap makes it wider than the
    // room, which the width check below catches.
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(0, 0, room.width(), 100000), (label->wordWrap() ? Qt::TextWordWrap : 0) | alignment,
        text);
    QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
             qPrintable(QStringLiteral("needs %1x%2 in %3x%4")
                            .arg(needed.width())
                            .arg(needed.height())
                            .arg(room.width())
                            .arg(room.height())));
    // A label that asked for more room as its text grew would push the window past 1000 x 700 and
    // then fit easily, so the fit above counts only together with this size. The caller must not
    // have resized the window.
    QCOMPARE(ui.display_window->size(), QSize(1000, 700));
    QVERIFY(ui.display_frames[0]->height() > 150);
}

// This names a widget in failure messages. The "label " prefix tells a label from a button with
// the same text, and other widgets are named by their class.
QString describe(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return QStringLiteral("label ") + label->text();
    return QString::fromLatin1(widget->metaObject()->className());
}

// Runs operations on one team: "switch", "right", "wrong", "stake N", "edit N" go to the quiz;
// "stake cancel" is the stake dialog of the control panel, cancelled.
void run(Windows& f, const QStringList& actions, int team)
{
    for (const QString& action : actions) {
        // "stake -30" becomes the verb "stake" and the number -30; "switch" has no second word.
        const QStringList words = action.split(QLatin1Char(' '));
        const QString& verb = words[0];
        // value(1) gives an empty string where there is no second word, and toLongLong() turns
        // that, or a word like "cancel", into 0. The branches that take no number ignore it.
        const Score number = words.value(1).toLongLong();
        if (verb == QLatin1String("switch")) {
            f.quiz().toggle_mode();
        } else if (verb == QLatin1String("right") || verb == QLatin1String("wrong")) {
            f.quiz().process_answer(team, verb == QLatin1String("right"));
        } else if (action == QLatin1String("stake cancel")) {
            // This case has to be tested before the plain "stake": there "cancel" would be read as
            // 0 and set a stake of 0. The answer is queued before the dialog is asked for, and
            // stake_shown checks afterwards that none is left over.
            f.dialogs.cancel();
            f.panel().team_groups().set_wager_amount(team);
        } else if (verb == QLatin1String("stake")) {
            f.quiz().set_wager(team, number);
        } else if (verb == QLatin1String("edit")) {
            f.quiz().set_score(team, number);
        } else {
            // A misspelt action fails the test instead of being passed over. QFAIL returns from
            // run() alone, so the remaining actions are not carried out, but the calling test goes
            // on.
            QFAIL(qPrintable(QStringLiteral("unknown action ") + action));
        }
    }
}

} // namespace

// QTest keeps table cells by their meta type, so addColumn and QFETCH need these types declared.
// The declarations specialise a Qt template and therefore have to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(panel_text::Step)
Q_DECLARE_METATYPE(ContestRules)

class ScreensTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this once, before the first test, so the toolkit is prepared before a Windows
    // is built. The other slots run in the order they are declared, and a slot ending in _data
    // fills the table for the slot with the rest of its name.
    void initTestCase() { prepare_toolkit(); }

    void audience_window_at_start()
    {
        // Nothing is shown or settled in this test: it reads texts, fonts and palettes as they
        // stand right after construction, not painted pixels.
        Windows f(team_names(3));
        const Ui& ui = f.ui;
        QCOMPARE(ui.lbl_info_display->text(), QStringLiteral("BABAK PENYISIHAN"));
        compare_font(ui.lbl_info_display->font(), "Arial", 30, true);
        QCOMPARE(ui.lbl_info_display->palette().color(QPalette::WindowText), QColor("#00ff00"));
        QCOMPARE(ui.lbl_question_display->text(), QString());
        QVERIFY(ui.lbl_question_display->wordWrap());
        compare_font(ui.lbl_question_display->font(), "Arial", 35, true);
        QCOMPARE(ui.lbl_question_display->palette().color(QPalette::WindowText), QColor("#ffffff"));
        QCOMPARE(ui.lbl_answer_display->text(), QString());
        QVERIFY(!ui.lbl_answer_display->wordWrap());
        compare_font(ui.lbl_answer_display->font(), "Arial", 30, true);
        QCOMPARE(ui.lbl_answer_display->palette().color(QPalette::WindowText), QColor("#7cfc00"));
        QCOMPARE(ui.lbl_timer_display->text(), QStringLiteral("00"));
        QCOMPARE(ui.lbl_timer_display->font().family(), QStringLiteral("Impact"));
        QCOMPARE(ui.lbl_timer_display->font().pointSize(), 80);
        QCOMPARE(ui.lbl_timer_display->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(ui.display_window->palette().color(QPalette::Window), QColor(Qt::black));

        for (int i = 0; i < 3; ++i) {
            QWidget* panel = ui.display_frames[i];
            // The ridge is around the panel, which fills it to its inner edge.
            auto* ridge = qobject_cast<QFrame*>(panel->parentWidget());
            // The cast gives null if the panel's parent is not a frame, so the test stops here
            // before the pointer is used.
            QVERIFY(ridge);
            QCOMPARE(ridge->frameWidth(), 5);
            // Both rectangles are in the ridge's coordinates, so they can be compared directly.
            // contentsRect() is what remains inside the 5 pixel frame.
            QCOMPARE(panel->geometry(), ridge->contentsRect());
            const QList<QWidget*> children = direct_children(panel);
            // The name, the score, the stake, an answer round's line, hidden without one, and
            // the line of the player who buzzed, hidden while no team has players.
            QCOMPARE(children.size(), 5);
            // The window itself is not shown, so isVisible() would be false for all five.
            // isVisibleTo() asks whether the label would show once the panel does, which is what
            // tells a hidden line from the others.
            QVERIFY(!children[3]->isVisibleTo(panel));
            QVERIFY(!children[4]->isVisibleTo(panel));
            QCOMPARE(text_of(children[0]), f.quiz().team(i).name);
            compare_font(children[0]->font(), "Arial", 20, true);
            QCOMPARE(children[1], ui.display_labels_score[i]);
            QCOMPARE(ui.display_labels_score[i]->text(), QStringLiteral("0"));
            compare_font(children[1]->font(), "Arial", 60, true);
            QCOMPARE(children[2], ui.display_labels_wager[i]);
            QCOMPARE(ui.display_labels_wager[i]->text(), QString());
            compare_font(children[2]->font(), "Arial", 20, true);
            QCOMPARE(children[2]->palette().color(QPalette::WindowText), QColor("#800000"));
            // The hidden lines are checked as well: they have to carry the team's colour already,
            // or a line that appears later would stand out as a patch on the panel.
            for (QWidget* w : children)
                QCOMPARE(w->palette().color(QPalette::Window), QColor(f.quiz().team(i).orig_color));
        }
    }

    void audience_rows_stack_in_order_and_only_the_team_area_grows()
    {
        Windows f(team_names(3));
        const Ui& ui = f.ui;
        QWidget* window = ui.display_window;
        settle(window);
        const QList<QWidget*> rows{ui.lbl_info_display, ui.lbl_question_display,
                                   ui.lbl_answer_display, ui.display_frames[0],
                                   ui.lbl_timer_display};
        // The rows have different parents, so their positions are mapped to the window before they
        // are compared. The first team's panel stands for the whole team row.
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY2(rows[i - 1]->mapTo(window, QPoint()).y() <
                         rows[i]->mapTo(window, QPoint()).y(),
                     qPrintable(QString::number(i)));
        const QList<int> heights{ui.lbl_info_display->height(), ui.lbl_question_display->height(),
                                 ui.lbl_answer_display->height(), ui.lbl_timer_display->height()};
        // The height is kept from before the resize, as the team row is the one expected to
        // change.
        const int panel_height = ui.display_frames[0]->height();
        window->resize(1200, 900);
        settle(window);
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE((QList<int>{ui.lbl_info_display->height(), ui.lbl_question_display->height(),
                             ui.lbl_answer_display->height(), ui.lbl_timer_display->height()}),
                 heights);
        // The window grows from 700 to 900 pixels in height, and the other four rows keep theirs,
        // so all 200 new pixels have to go to the team panels.
        QCOMPARE(ui.display_frames[0]->height(), panel_height + 200);
        // The countdown's bottom edge plus a margin of 10 has to be exactly the window's height.
        // Together with the check above, this shows that no spare space is left under the last
        // row.
        QCOMPARE(ui.lbl_timer_display->mapTo(window, QPoint()).y() +
                     ui.lbl_timer_display->height() + 10,
                 900);
    }

    // A question with a picture, whatever the window's size, the question's length, the answer,
    // the number of teams and their stakes: the picture takes at least half of the height (all
    // of the width, for one too wide for that), with its shape kept, drawn larger than its file
    // where there is room; under it no band waits for an answer; the team panels are a strip at
    // the bottom, their score digits at least 5 % of the height, the countdown beside them. The
    // window keeps its size, and a question without a picture looks as before.
    void a_picture_takes_half_of_the_window_data()
    {
        // Each row below gives its cells in the order of these columns. QFETCH looks a column up
        // by name and needs the same type, so a renamed or retyped column has to be changed in
        // both slots.
        QTest::addColumn<QSize>("window_size");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<int>("teams");
        // This counts the sentences added after the short opening question, not the lines. How
        // many lines they make depends on the window's width, so the five-line rows use 3 at 1000
        // pixels and 5 at 1920.
        QTest::addColumn<int>("sentences");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("wager");
        const QSize normal(1000, 700);
        const QSize photo(800, 500);
        QTest::newRow("a short question") << normal << photo << 4 << 0 << false << false;
        QTest::newRow("with its answer") << normal << photo << 4 << 0 << true << false;
        QTest::newRow("a question of five lines, with its answer")
            << normal << photo << 4 << 3 << true << false;
        QTest::newRow("1366 x 768") << QSize(1366, 768) << photo << 4 << 1 << true << false;
        QTest::newRow("1920 x 1080, a question of five lines")
            << QSize(1920, 1080) << photo << 4 << 5 << true << false;
        QTest::newRow("800 x 500") << QSize(800, 500) << photo << 3 << 1 << true << false;
        QTest::newRow("ten teams, 1920 x 1080")
            << QSize(1920, 1080) << photo << 10 << 1 << true << false;
        QTest::newRow("the stakes shown") << normal << photo << 4 << 1 << true << true;
        // 80 x 50 is far below the 350 pixels of height asked for in a 700 pixel window, so this
        // row passes only if the picture is enlarged.
        QTest::newRow("a small picture, drawn larger")
            << normal << QSize(80, 50) << 4 << 0 << false << false;
        // A picture ten times as wide as high is at most 100 pixels high in a 1000 pixel window
        // and can never reach half of 700. This row therefore passes through the full-width side
        // of the check.
        QTest::newRow("a picture far wider than high")
            << normal << QSize(2000, 200) << 4 << 0 << true << false;
    }
    void a_picture_takes_half_of_the_window()
    {
        QFETCH(QSize, window_size);
        QFETCH(QSize, picture);
        QFETCH(int, teams);
        QFETCH(int, sentences);
        QFETCH(bool, answer);
        QFETCH(bool, wager);
        // Locals are destroyed in reverse order, so the directory, declared before the bank and
        // the windows, outlives them and the picture file stays in place as long as they exist.
        QTemporaryDir media;
        const QString path = media.filePath(QStringLiteral("gambar.png"));
        QImage image(picture, QImage::Format_RGB32);
        image.fill(QColor(0x20, 0x60, 0xc0));
        // If the file could not be written, the later checks on the picture would fail with a
        // misleading reason, so the test stops here.
        QVERIFY(QImageWriter(path, "png").write(image));
        const QString sentence = QStringLiteral(
            "Tokoh yang tampak pada gambar ini memimpin perlawanan rakyat di daerahnya. ");
        Question question{QStringLiteral("Siapakah tokoh ini? ") + sentence.repeated(sentences),
                          QStringLiteral("Pangeran Diponegoro")};
        question.gambar.path = path;
        // The bank is set up before the windows are built, since Windows is not handed the
        // questions. The second question has no picture; the test ends on it to see the old places
        // return.
        WorkDir bank(
            QList<Question>{question, {QStringLiteral("Tanpa gambar"), QStringLiteral("-")}});
        Windows f(team_names(teams));
        const Ui& ui = f.ui;
        QWidget* window = ui.display_window;
        window->resize(window_size);
        Quiz& quiz = f.quiz();
        // The mode is switched before the stakes are set in the loop, because a switch clears the
        // stakes.
        if (wager) quiz.toggle_mode();
        for (int i = 0; i < teams; ++i) {
            // The scores run from 0 up to 450 for ten teams, so the digits are checked at one, two
            // and three places.
            quiz.set_score(i, 50 * i);
            if (wager) quiz.set_wager(i, 500);
        }
        settle_layout(window);
        QList<QWidget*> rows{ui.lbl_info_display, ui.lbl_question_display, ui.lbl_answer_display,
                             ui.lbl_timer_display};
        for (QWidget* panel : ui.display_frames)
            rows << panel->parentWidget();
        // This gives the place of each row and each team's ridge in window coordinates, always in
        // the same order, so two snapshots can be compared as a whole.
        const auto places = [&] {
            QList<QRect> all;
            for (QWidget* row : rows)
                all << QRect(row->mapTo(window, QPoint()), row->size());
            return all;
        };
        // The snapshot is taken before a question is shown and is what the rows have to return to
        // at the end.
        const QList<QRect> without_picture = places();
        auto* view = window->findChild<PictureView*>(QStringLiteral("picture_display"));
        // QTRY_COMPARE keeps the event loop turning until the count is 0 or its time runs out.
        // Showing the question sooner could measure a view whose picture is not decoded yet.
        QTRY_COMPARE(f.media().decodes_pending(), 0);

        quiz.show_question();
        if (answer) quiz.show_answer();
        settle_layout(window);
        QCOMPARE(window->size(), window_size);
        QVERIFY(view->isVisible());
        const int tall = window_size.height();
        // picture_rect() is in the view's coordinates and is moved into the window's here, so the
        // failure messages give places in the window.
        const QRect drawn = view->picture_rect().translated(view->mapTo(window, QPoint()));
        const QString where = QStringLiteral("the picture %1 x %2 at %3, %4")
                                  .arg(drawn.width())
                                  .arg(drawn.height())
                                  .arg(drawn.x())
                                  .arg(drawn.y());
        // At 700 pixels the first side asks for 350. A picture of 800 x 500 gets there with a
        // width of 560, while one of 2000 x 200 has to use the second side and fill the view's
        // width.
        QVERIFY2(drawn.height() >= tall / 2 || drawn.width() == view->contentsRect().width(),
                 qPrintable(where));
        // The room of the view is checked apart from the picture: it has to be half of the height
        // even where a wide picture leaves part of it empty.
        QVERIFY(view->contentsRect().height() >= tall / 2);
        // The shapes are compared by cross multiplication, so no ratio is rounded. An 800 x 500
        // picture drawn at 561 x 350 gives 280500 against 280000; the 500 between them is one
        // pixel of rounding in width and lies within the 800 allowed.
        QVERIFY2(std::abs(drawn.width() * picture.height() - drawn.height() * picture.width()) <=
                     std::max(picture.width(), picture.height()),
                 qPrintable(where));
        // Smaller than its room, it is drawn larger.
        if (picture.width() < view->contentsRect().width() && picture.height() < tall / 2)
            QVERIFY(drawn.height() >= tall / 2);

        // From the top: the caption, the question, the answer once there is one, the picture,
        // then the strip of panels with the countdown beside it, all inside the window.
        QCOMPARE(ui.lbl_answer_display->isVisible(), answer);
        // The point (0, height) is one pixel below the widget, so for two rows that touch it
        // equals the top of the lower one. That is why the comparisons accept equality.
        const auto bottom_of = [window](const QWidget* w) {
            return w->mapTo(window, QPoint(0, w->height()));
        };
        // The row right above the picture is the answer once it is shown and the question before
        // that. The gap below has to be measured from the right one, or it would include a whole
        // label.
        const QWidget* above = answer ? ui.lbl_answer_display : ui.lbl_question_display;
        QVERIFY(bottom_of(ui.lbl_info_display).y() <=
                ui.lbl_question_display->mapTo(window, QPoint()).y());
        // No more than the margin of the row above: no band kept for an answer not shown.
        const int gap = view->mapTo(window, QPoint()).y() - bottom_of(above).y();
        // A negative gap means the picture overlaps the row above it. More than 10 means that
        // space is being held for something that is not shown.
        QVERIFY2(gap >= 0 && gap <= 10, qPrintable(QString::number(gap)));
        // U+2026 is the ellipsis a shortened text ends in. The question has to stay whole even in
        // the rows where it takes five lines above the picture.
        QVERIFY(!ui.lbl_question_display->text().contains(QChar(0x2026)));
        if (answer)
            QCOMPARE(ui.lbl_answer_display->text(), QStringLiteral("Jawab: Pangeran Diponegoro"));
        const QRect inside = window->rect();
        const QFontMetrics timer(ui.lbl_timer_display->font());
        QVERIFY(inside.contains(
            QRect(ui.lbl_timer_display->mapTo(window, QPoint()), ui.lbl_timer_display->size())));
        // The height of the inked digits has to be 5 % of the window's height, written with whole
        // numbers: 35 pixels at 700 and 54 at 1080. The font's own line height would be larger and
        // would let smaller digits pass.
        QVERIFY(timer.tightBoundingRect(ui.lbl_timer_display->text()).height() * 100 >= tall * 5);
        for (int i = 0; i < teams; ++i) {
            QWidget* panel = ui.display_frames[i]->parentWidget();
            const QRect at(panel->mapTo(window, QPoint()), panel->size());
            QVERIFY(inside.contains(at));
            // The view's bottom is taken as the point below its last pixel, so a strip that starts
            // right there is accepted and one pixel of overlap is not.
            QVERIFY(at.top() >= view->mapTo(window, QPoint(0, view->height())).y());
            QCOMPARE(at.top(), ui.lbl_timer_display->mapTo(window, QPoint()).y());
            // right() is the last pixel inside the rectangle, one less than x plus width, so a
            // strict comparison still allows a panel to touch the countdown.
            QVERIFY(at.right() < ui.lbl_timer_display->mapTo(window, QPoint()).x());
            QLabel* score = ui.display_labels_score[i];
            const int digits =
                QFontMetrics(score->font()).tightBoundingRect(score->text()).height();
            // Two things are asked of the score: digits tall enough to be read from afar, and a
            // text no wider than its label. Either alone could be had at the other's cost, by a
            // tiny font or by digits that are cut off.
            QVERIFY2(digits * 100 >= tall * 5 &&
                         score->fontMetrics().size(0, score->text()).width() <= score->width(),
                     qPrintable(QStringLiteral("team %1: '%2' %3 px tall in %4 x %5")
                                    .arg(i + 1)
                                    .arg(score->text())
                                    .arg(digits)
                                    .arg(score->width())
                                    .arg(score->height())));
            // The strip leaves less height for a panel, but the name has to keep its full 20
            // points.
            QCOMPARE(ui.display_name(i)->font().pointSizeF(), 20);
            QLabel* stake = ui.display_labels_wager[i];
            QCOMPARE(stake->isVisible(), wager);
            if (wager) QCOMPARE(stake->text(), QStringLiteral("Taruhan: 500"));
        }

        // A question without a picture: the rows as they were.
        quiz.next_question();
        settle_layout(window);
        QVERIFY(!view->isVisible());
        // All places are compared at once, so a size or a hidden row left over from the picture
        // layout shows up here, whichever row it is in.
        QCOMPARE(places(), without_picture);
        QCOMPARE(window->size(), window_size);
    }

    void control_panel_at_start()
    {
        Windows f(team_names(3));
        const Ui& ui = f.ui;
        QCOMPARE(ui.btn_mode->text(), QStringLiteral("Mode: BIASA"));
        compare_font(ui.btn_mode->font(), "Arial", 10, true);
        QCOMPARE(ui.btn_mode->palette().color(QPalette::Button), QColor("#d3d3d3"));
        QCOMPARE(ui.txt_q_operator->font().family(), QStringLiteral("Arial"));
        QCOMPARE(ui.txt_q_operator->font().pointSize(), 10);
        QVERIFY(!ui.txt_q_operator->isReadOnly());
        QCOMPARE(ui.lbl_a_operator->palette().color(QPalette::WindowText), QColor("#008000"));
        compare_font(ui.lbl_a_operator->font(), "Arial", 11, true);
        QCOMPARE(ui.entry_timer->text(), QStringLiteral("10"));
        compare_font(ui.entry_timer->font(), "Arial", 12, false);
        QCOMPARE(ui.lbl_timer_control->text(), QStringLiteral("00"));
        compare_font(ui.lbl_timer_control->font(), "Arial", 16, true);
        QCOMPARE(ui.lbl_timer_control->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(ui.entry_info->text(), QStringLiteral("PENYISIHAN"));

        for (int i = 0; i < 3; ++i) {
            QGroupBox* group = ui.team_frames_control[i];
            // One arg() fills both %1 marks, so the first group reads "Team 1 (Key: 1)": the name
            // and the key happen to have the same number here.
            QCOMPARE(group->title(), QStringLiteral("Team %1 (Key: %1)").arg(i + 1));
            compare_font(group->font(), "Arial", 10, true);
            const QList<QWidget*> children = direct_children(group);
            QStringList texts;
            for (QWidget* w : children)
                texts << text_of(w);
            // Comparing all the texts at once fixes the order and the number of the children. The
            // checks by index below rely on that: 2 is "Benar", 3 is "Salah" and 4 is "Edit".
            QCOMPARE(texts, (QStringList{"0", "TARUHAN", "Benar", "Salah", "Edit"}));
            QCOMPARE(children[0], ui.score_labels_control[i]);
            QCOMPARE(children[1], ui.btn_wagers[i]);
            compare_font(children[0]->font(), "Arial", 20, true);
            compare_font(children[1]->font(), "Arial", 8, false);
            compare_font(children[2]->font(), "Arial", 9, false);
            compare_font(children[3]->font(), "Arial", 9, false);
            compare_font(children[4]->font(), "Arial", 8, false);
            // In the ordinary mode a stake cannot be entered, so the button starts out disabled,
            // though it already carries its cyan.
            QVERIFY(!ui.btn_wagers[i]->isEnabled());
            QCOMPARE(children[1]->palette().color(QPalette::Button), QColor(Qt::cyan));
            QCOMPARE(children[2]->palette().color(QPalette::Button), QColor("#90ee90"));
            QCOMPARE(children[3]->palette().color(QPalette::Button), QColor("#ffcccb"));
        }
        // Buttons never hold the keyboard, so no key press can click one.
        for (QPushButton* button : ui.root->findChildren<QPushButton*>())
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }

    void control_panel_sections_and_rows_read_in_order()
    {
        Windows f(team_names(3));
        const Ui& ui = f.ui;
        QWidget* root = ui.root;
        settle(root);
        // The widgets sit at different depths, so positions are mapped to the root window before
        // they are compared.
        auto y_of = [&](const QWidget* w) { return w->mapTo(root, QPoint()).y(); };
        auto x_of = [&](const QWidget* w) { return w->mapTo(root, QPoint()).x(); };
        // The groups are reached through a widget they contain, which works as long as that widget
        // is a direct child of its group. If a container is put in between, the cast gives null
        // and the check below reports it.
        QGroupBox* question_group = qobject_cast<QGroupBox*>(ui.lbl_q_counter->parentWidget());
        QGroupBox* timer_group = qobject_cast<QGroupBox*>(ui.entry_timer->parentWidget());
        QGroupBox* system_group = qobject_cast<QGroupBox*>(ui.entry_info->parentWidget());
        QVERIFY(question_group && timer_group && system_group);
        QCOMPARE(question_group->title(), QStringLiteral("Database Soal"));
        QCOMPARE(timer_group->title(), QStringLiteral("Timer"));
        QCOMPARE(system_group->title(), QStringLiteral("Sistem"));
        // The list is written in the order the sections are expected from top to bottom, so it is
        // sorted exactly when the panel has that order.
        const QList<int> ys{y_of(ui.btn_mode), y_of(question_group), y_of(timer_group),
                            y_of(ui.score_frame), y_of(system_group)};
        QVERIFY(std::is_sorted(ys.begin(), ys.end()));
        QWidget* body = ui.root->centralWidget();
        // The last section ends 5 pixels above the bottom of the body, so the panel has no unused
        // band underneath.
        QCOMPARE(y_of(system_group) + system_group->height() + 5, y_of(body) + body->height());

        // The list is the expected order from left to right; the loop compares each widget with
        // the one before it.
        QList<QWidget*> nav{ui.button("<< Prev"),        ui.lbl_q_counter,
                            ui.button("Next >>"),        ui.button("SEMBUNYIKAN"),
                            ui.button("TAMPILKAN SOAL"), ui.button("LIHAT JAWABAN")};
        for (int i = 1; i < nav.size(); ++i)
            QVERIFY(x_of(nav[i - 1]) < x_of(nav[i]));
        // The three reveal buttons sit at the right edge of the group.
        QWidget* last = nav.last();
        // The button's right edge and 2 more pixels have to meet the inner edge of the group. Both
        // the group's own margins and its layout's margins are taken off, as each of them moves
        // that edge inwards.
        QCOMPARE(x_of(last) + last->width() + 2,
                 x_of(question_group) + question_group->width() -
                     question_group->contentsMargins().right() -
                     question_group->layout()->contentsMargins().right());

        // The count follows its buttons on their row.
        QList<QWidget*> timer_row{ui.entry_timer, ui.button("Set"), ui.button("START"),
                                  ui.button("STOP"), ui.lbl_timer_control};
        for (int i = 1; i < timer_row.size(); ++i) {
            QVERIFY(x_of(timer_row[i - 1]) < x_of(timer_row[i]));
            // This and the next check ask that the two vertical spans overlap, each starting above
            // the other's bottom. Widgets of different heights, centred on one row, therefore
            // count as being side by side, where equal y values would not hold.
            QVERIFY(y_of(timer_row[i]) < y_of(ui.entry_timer) + ui.entry_timer->height());
            QVERIFY(y_of(ui.entry_timer) < y_of(timer_row[i]) + timer_row[i]->height());
        }
        QCOMPARE(ui.button("START")->palette().color(QPalette::Button), QColor("#90ee90"));
        QCOMPARE(ui.button("STOP")->palette().color(QPalette::Button), QColor("#ffcccb"));
        QCOMPARE(ui.button("RESET BEL (Spasi)")->palette().color(QPalette::Button),
                 QColor("#ffa500"));
        QVERIFY(x_of(ui.button("Update Teks")) > x_of(ui.entry_info));
        for (int i = 1; i < 3; ++i)
            QVERIFY(x_of(ui.team_frames_control[i - 1]) < x_of(ui.team_frames_control[i]));
    }

    void widths_share_what_is_left_equally_data()
    {
        QTest::addColumn<QList<int>>("natural");
        QTest::addColumn<int>("available");
        // An empty list means that no item has a minimum; otherwise there is one entry for each
        // item, with 0 for none.
        QTest::addColumn<QList<int>>("minimum");
        QTest::addColumn<QList<int>>("widths");
        // The items ask for 200 of 300, so 100 pixels are spare and each gets 50 of them.
        QTest::newRow("equal items split the room equally")
            << QList<int>{100, 100} << 300 << QList<int>{} << QList<int>{150, 150};
        // The items ask for 400 of 700. The spare 300 are shared as pixels, 100 each, not in
        // proportion, so the middle one is still exactly 100 wider than the others.
        QTest::newRow("a wider item stays wider by the same pixels")
            << QList<int>{100, 200, 100} << 700 << QList<int>{} << QList<int>{200, 300, 200};
        // The items ask for 30 of 32. The two spare pixels cannot be shared by three, so the first
        // two items get one each and the widths add up to 32.
        QTest::newRow("leftover pixels go from the left")
            << QList<int>{10, 10, 10} << 32 << QList<int>{} << QList<int>{11, 11, 10};
        // The items ask for 800 of 400. The item of 600 gives up width until it is down to 200,
        // where both fit, so the narrower one loses nothing.
        QTest::newRow("items that do not fit give up width from the widest down")
            << QList<int>{200, 600} << 400 << QList<int>{} << QList<int>{200, 200};
        // After the 100 and 120 of the small items, 480 of the 700 are left for the huge one,
        // which bears the whole cut alone.
        QTest::newRow("a huge item shrinks alone while the others keep what they asked for")
            << QList<int>{100, 100000, 120} << 700 << QList<int>{} << QList<int>{100, 480, 120};
        // Here the cut reaches below even the narrowest item, so all end up level: 601 divided by
        // 3 is 200 with 1 over, which goes to the first.
        QTest::newRow("once level, all shrink alike, the pixels left over going from the left")
            << QList<int>{300, 500, 400} << 601 << QList<int>{} << QList<int>{201, 200, 200};
        // The middle item stops at its minimum of 250. The other two share the remaining 350 and
        // go down to 175 each, below the 200 an equal cut would have given.
        QTest::newRow("no item drops below its minimum")
            << QList<int>{300, 300, 300} << 600 << QList<int>{0, 250, 0}
            << QList<int>{175, 250, 175};
        // The minimums add up to 140, more than the 100 available. They win, so the widths
        // returned can be wider in total than the room given.
        QTest::newRow("below the sum of the minimums every item keeps its minimum")
            << QList<int>{100, 900} << 100 << QList<int>{80, 60} << QList<int>{80, 60};
        // Margins can use up more than a narrow window has, which makes the room negative; the
        // widths then stop at 0 and do not go below it.
        QTest::newRow("no room at all leaves zero widths")
            << QList<int>{50, 50} << -10 << QList<int>{} << QList<int>{0, 0};
    }

    void widths_share_what_is_left_equally()
    {
        QFETCH(QList<int>, natural);
        QFETCH(int, available);
        QFETCH(QList<int>, minimum);
        QFETCH(QList<int>, widths);
        QCOMPARE(RowLayout::share_widths(natural, available, minimum), widths);
    }

    void panels_follow_what_their_labels_need()
    {
        // The outer names are one letter each and so should get the same width. The long one in
        // the middle should get more.
        Windows f({"A", "A much longer team name", "B"});
        const Ui& ui = f.ui;
        QWidget* window = ui.display_window;
        settle(window);
        // The ridge around each panel is measured, not the panel inside it, since the ridge is
        // what the row lays out.
        auto widths = [&] {
            QList<int> w;
            for (QWidget* panel : ui.display_frames)
                w << panel->parentWidget()->width();
            return w;
        };
        auto hints = [&] {
            QList<int> h;
            for (QWidget* panel : ui.display_frames)
                h << panel->parentWidget()->sizeHint().width();
            return h;
        };
        QList<int> w = widths();
        QList<int> h = hints();
        QVERIFY(w[1] > w[0]);
        // Spare room is shared in equal pixels, so the panels differ by as much as their size
        // hints do. One pixel is allowed for a remainder that cannot be shared out evenly.
        QVERIFY(std::abs((w[1] - w[0]) - (h[1] - h[0])) <= 1);
        QVERIFY(std::abs(w[0] - w[2]) <= 1);
        // The panels and their margins fill the team area exactly.
        int total = 0;
        for (int width : w)
            total += width + 10;
        // Each ridge comes with 10 pixels of margin and the team area with 20. In a window of 1000
        // the three ridges therefore add up to 950.
        QCOMPARE(total, window->width() - 20);

        // The total width is fixed, so what the six digits add to the first panel has to come from
        // the others. The last panel getting narrower shows that the window did not grow.
        f.quiz().set_score(0, 123456);
        settle(window);
        QCOMPARE(ui.display_labels_score[0]->text(), QStringLiteral("123456"));
        QVERIFY(widths()[0] > w[0]);
        QVERIFY(widths()[2] < w[2]);

        // The control panel's groups follow the same rule.
        settle(ui.root);
        // The groups are compared after the control panel has been settled too; their widths come
        // from the names in their titles, of which the second is the longest.
        QVERIFY(ui.team_frames_control[1]->width() > ui.team_frames_control[0]->width());
    }

    void ten_teams_with_large_scores_still_show_every_digit()
    {
        QStringList names;
        for (int i = 1; i <= 10; ++i)
            names << QStringLiteral("SMA Negeri %1").arg(i);
        Windows f(names);
        const Ui& ui = f.ui;
        for (int i = 0; i < 10; ++i) {
            // Teams 1, 4, 7 and 10 get 100000 and the others a hundred times their number, so wide
            // and narrow scores stand side by side. The answer is queued before the edit asks for
            // it.
            f.dialogs.answer_integer(i % 3 == 0 ? 100000 : 100 * (i + 1));
            f.panel().team_groups().manual_edit(i);
        }
        settle(ui.display_window);
        for (int i = 0; i < 10; ++i) {
            for (auto* label : ui.display_frames[i]->findChildren<QLabel*>()) {
                // An answer round's line is hidden without a round.
                if (!label->isVisibleTo(ui.display_window)) continue;
                // The width is measured in the label's present font, which may already have been
                // made smaller to fit.
                const int needed = label->fontMetrics().size(0, label->text()).width();
                // The text has to fit its label and the label has to lie inside its panel; a label
                // placed partly outside would cut off digits even if its own width were enough.
                QVERIFY2(needed <= label->width() && label->x() >= 0 &&
                             label->geometry().right() < ui.display_frames[i]->width(),
                         qPrintable(QStringLiteral("team %1: '%2' needs %3 of %4 pixels")
                                        .arg(i + 1)
                                        .arg(label->text())
                                        .arg(needed)
                                        .arg(label->width())));
            }
            // Ten panels and their margins share 980 pixels, about 88 for each ridge. Six digits
            // at 60 points do not fit there, so the width checks above can pass only with a
            // smaller font.
            QVERIFY(ui.display_labels_score[i]->font().pointSizeF() < 60);
        }
        QCOMPARE(ui.display_labels_score[0]->text(), QStringLiteral("100000"));
        // Back to room enough, back to the full size.
        ui.display_window->resize(6000, 700);
        settle(ui.display_window);
        for (QLabel* score : ui.display_labels_score)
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
        // Nineteen digits and a sign still fit a signed 64-bit integer, so this is a number the
        // timer field can turn into a countdown.
        QTest::newRow("a countdown of nineteen digits") << "countdown"
                                                        << "-9223372036854775807";
    }

    void long_texts_are_shown_smaller_not_cut_off()
    {
        QFETCH(QString, row);
        QFETCH(QString, text);
        // The second question brings the short text back.
        WorkDir bank({{text, text}, {QStringLiteral("12"), QStringLiteral("12")}});
        Windows f(team_names(3));
        const Ui& ui = f.ui;
        // Each row name picks the label to measure; any other name would fall through to the
        // countdown.
        QLabel* label = row == "question"  ? ui.lbl_question_display
                        : row == "answer"  ? ui.lbl_answer_display
                        : row == "caption" ? ui.lbl_info_display
                                           : ui.lbl_timer_display;
        // Questions and answers come from the bank, so those two branches ignore the text passed
        // in and show the current question. The caption and the countdown are typed into the
        // control panel's fields and applied by its own handlers.
        auto show = [&](const QString& shown) {
            if (row == "question") {
                f.quiz().show_question();
            } else if (row == "answer") {
                f.quiz().show_answer();
            } else if (row == "caption") {
                ui.entry_info->setText(shown);
                f.panel().system_group().update_info_text();
            } else {
                ui.entry_timer->setText(shown);
                f.panel().timer_group().set_timer();
            }
        };
        // The full size is read before the long text is shown, as the label's font changes with
        // the text.
        const int nominal = label->font().pointSize();
        show(text);
        // The label may put a prefix before the text, such as "Jawab: ", and the caption is in
        // capitals. So only the end is compared, and without regard to case.
        QVERIFY(label->text().endsWith(text, Qt::CaseInsensitive));
        settle(ui.display_window);
        ui.display_window->grab();
        QVERIFY(label->font().pointSizeF() < nominal);
        verify_room_made(ui, label, label->alignment(), label->text());
        // A failed check inside verify_room_made returns from that helper alone. Without this line
        // the test would go on and report further failures that follow from the first.
        if (QTest::currentTestFailed()) return;

        // For a question or an answer the step to the next entry is what brings the short "12";
        // show() alone would repeat the long one.
        f.quiz().next_question();
        show(QStringLiteral("12"));
        QVERIFY(label->text().endsWith(QStringLiteral("12")));
        ui.display_window->grab();
        // The size has to come back exactly. A label that could only shrink would leave each text
        // after a long one too small.
        QCOMPARE(label->font().pointSize(), nominal);
    }

    void texts_of_any_size_show_whole_or_end_in_an_ellipsis_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("text");
        // True means that the text has to be shown complete, at whatever size it takes. False
        // means that it cannot fit even at the smallest size and has to end in an ellipsis.
        QTest::addColumn<bool>("whole");
        const QString word = QStringLiteral("Pneumonoultramicroscopicsilicovolcanoconiosis");
        // The letters run from a to z over and over without a space, so ordinary word wrapping
        // finds no place to break the line.
        QString letters;
        for (int i = 0; i < 3000; ++i)
            letters += QChar(u'a' + i % 26);
        const QString sentence = QStringLiteral("Sebutkan nama ibu kota provinsi paling timur ");
        QTest::newRow("a question with a word wider than the window")
            << "question"
            << QStringLiteral("Apa nama penyakit ") + word + word + QStringLiteral("?") << true;
        QTest::newRow("a question of one 3000-character word") << "question" << letters << true;
        QTest::newRow("a caption of 250 characters")
            << "caption" << sentence.repeated(6).left(250) << true;
        QTest::newRow("a caption of one 250-character word")
            << "caption" << letters.left(250) << true;
        // The sentence has 45 characters, so 230 of them make 10350 and left() cuts that to
        // exactly 10000.
        QTest::newRow("a question of 10 000 characters")
            << "question" << sentence.repeated(230).left(10000) << false;
        QTest::newRow("an answer of 10 000 characters")
            << "answer" << sentence.repeated(230).left(10000) << false;
        // This text is only 120 characters long and very narrow. It overflows by its number of
        // lines, not by its width.
        QTest::newRow("an answer of many short lines")
            << "answer" << QStringLiteral("ya\n").repeated(40) << false;
    }

    void texts_of_any_size_show_whole_or_end_in_an_ellipsis()
    {
        QFETCH(QString, row);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        WorkDir bank({{text, text}});
        Windows f(team_names(3));
        const Ui& ui = f.ui;
        QLabel* label = row == "question" ? ui.lbl_question_display
                        : row == "answer" ? ui.lbl_answer_display
                                          : ui.lbl_info_display;
        // given is the complete text the label stands for, with the "Jawab: " prefix or the
        // capitals added, so it can be compared with the label from the start.
        QString given = text;
        if (row == "question") {
            f.quiz().show_question();
        } else if (row == "answer") {
            f.quiz().show_answer();
            given = QStringLiteral("Jawab: ") + text;
        } else {
            f.quiz().update_info_text(text);
            given = text.toUpper();
        }
        settle(ui.display_window);
        ui.display_window->grab();

        const QString shown = label->text();
        QString visible = shown;
        // U+200B is a space of no width that lets a line break inside a long word. It is not part
        // of what a reader sees, so it is taken out before the comparison.
        visible.remove(QChar(0x200B));
        if (whole) {
            QCOMPARE(visible, given);
        } else {
            // The whole text would flood the log, so the message shows the last 40 characters,
            // where the ellipsis should be.
            QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown.right(40)));
            // chopped(1) takes off the ellipsis and trimmed() a space left in front of it. What
            // remains has to be the beginning of the text, so nothing is reworded or dropped in
            // the middle.
            QVERIFY(given.startsWith(visible.chopped(1).trimmed()));
            // A text may be cut only once the font is down to 6 points. An ellipsis at a larger
            // size would mean that the label gave up before all the room was used.
            QCOMPARE(label->font().pointSizeF(), 6.0);
            // The accessible name stays complete, so a screen reader gets the part that the window
            // has no room for.
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), given);
        }
        // The text is measured as the label holds it, with its zero-width spaces, since without
        // them a long word could not wrap and would appear too wide.
        verify_room_made(ui, label, label->alignment() & Qt::AlignHorizontal_Mask, shown);
        if (QTest::currentTestFailed()) return;
        // A caption may take a second line, no more.
        if (row == "caption")
            QCOMPARE(label->height(), QFontMetrics(make_font(style::FONT_DISPLAY_INFO))
                                          .size(0, QStringLiteral("two\nlines"))
                                          .height());
    }

    void a_huge_name_takes_no_width_from_the_other_teams()
    {
        // The phrase has 11 characters, so the name is 11000 long, more than a panel of any
        // sensible width can show.
        const QString huge = QStringLiteral("SMA Negeri ").repeated(1000);
        Windows f({QStringLiteral("A"), huge, QStringLiteral("B")});
        const Ui& ui = f.ui;
        settle(ui.display_window);
        ui.display_window->grab();
        // The two short teams have to get at least the width they ask for, so the huge name alone
        // bears the cut.
        for (int i : {0, 2}) {
            QWidget* panel = ui.display_frames[i]->parentWidget();
            QVERIFY2(panel->width() >= panel->sizeHint().width(),
                     qPrintable(QStringLiteral("team %1: %2 of %3 pixels")
                                    .arg(i + 1)
                                    .arg(panel->width())
                                    .arg(panel->sizeHint().width())));
        }
        QLabel* name = ui.display_name(1);
        QVERIFY(name->text().endsWith(QChar(0x2026)));
        // The shortened name has to fit including its ellipsis; one that is cut and still too wide
        // would lose its end at the frame.
        QVERIFY(name->fontMetrics().horizontalAdvance(name->text()) <=
                name->contentsRect().width());
    }

    void painted_colours_match_on_both_windows()
    {
        Windows f(team_names(3));
        const Ui& ui = f.ui;
        QWidget* audience = ui.display_window;
        settle(audience);
        const QPixmap shot = audience->grab();
        QCOMPARE(painted(shot, audience, audience, QPoint(2, 2)), QColor(Qt::black));
        for (int i = 0; i < 3; ++i) {
            QWidget* panel = ui.display_frames[i];
            // 8 pixels in from the left edge and halfway down, the point lies beside the centred
            // texts, so it shows the background.
            QCOMPARE(painted(shot, audience, panel, QPoint(8, panel->height() / 2)),
                     QColor(f.quiz().team(i).orig_color));
        }
        // The three labels stand for text drawn in the colours that the palette tests only read.
        // Here the colour has to reach the pixels.
        QVERIFY(contains_colour(ui.lbl_info_display->grab().toImage(), QColor("#00ff00")));
        QVERIFY(contains_colour(ui.lbl_timer_display->grab().toImage(), QColor(Qt::red)));
        QVERIFY(contains_colour(ui.display_labels_score[0]->grab().toImage(), QColor(Qt::black)));

        QWidget* root = ui.root;
        settle(root);
        const QPixmap panel = root->grab();
        auto* question_group = ui.lbl_q_counter->parentWidget();
        // The point lies 20 pixels inside the group's right edge, level with the middle of the
        // answer line.
        QCOMPARE(painted(panel, root, question_group,
                         QPoint(question_group->width() - 20,
                                ui.lbl_a_operator->y() + ui.lbl_a_operator->height() / 2)),
                 QColor("#e0ffff"));
        // The step buttons keep the toolkit's own colour, not the group's.
        for (const char* caption : {"<< Prev", "Next >>"}) {
            QPushButton* step = ui.button(QString::fromLatin1(caption));
            QVERIFY2(step, caption);
            // QApplication::palette(step) is the palette the toolkit gives this class of widget,
            // so equality means that no colour of the group was inherited by the button.
            QCOMPARE(step->palette().color(QPalette::Button),
                     QApplication::palette(step).color(QPalette::Button));
            // The palette could be right and the paint still wrong, so the face is compared as
            // well, with a tolerance of just 2 against an untouched button.
            QVERIFY2(near(face_of(step), default_face_like(step), 2), caption);
            QVERIFY2(!same_hue(face_of(step), QColor("#e0ffff")), caption);
        }
        // Fusion shades a button's face, and lightens a disabled one, but keeps its hue.
        QVERIFY(same_hue(
            painted(panel, root, ui.btn_wagers[0], QPoint(4, ui.btn_wagers[0]->height() / 2)),
            QColor(Qt::cyan)));
        // Four pixels in from the left edge lies the face of the button, clear of its centred
        // caption.
        QPushButton* right = ui.team_button(0, "Benar");
        QVERIFY(same_hue(painted(panel, root, right, QPoint(4, right->height() / 2)),
                         QColor("#90ee90")));
        QPushButton* reset = ui.button("RESET BEL (Spasi)");
        QVERIFY(same_hue(painted(panel, root, reset, QPoint(4, reset->height() / 2)),
                         QColor("#ffa500")));
        QCOMPARE(painted(panel, root, ui.score_frame, QPoint(1, 1)), QColor("#f0f0f0"));
        // The question group's title is painted blue.
        QVERIFY(contains_colour(
            question_group->grab(QRect(0, 0, question_group->width(), 20)).toImage(),
            QColor(Qt::blue)));
    }

    void group_colours_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QColor>("mode_colour");
        QTest::addColumn<QColor>("stake_colour");

        // The row names describe the state after the last action. The actions go to the first
        // team, while mode_colour is expected of all teams.
        QTest::newRow("after the first switch the whole group is lavender")
            << QStringList{"switch"} << LAVENDER << LAVENDER;
        QTest::newRow("after switching back the whole group is #f0f0f0")
            << QStringList{"switch", "switch"} << PLAIN_GREY << PLAIN_GREY;
        QTest::newRow("after two switches and back the group is lavender again")
            << QStringList{"switch", "switch", "switch"} << LAVENDER << LAVENDER;
        QTest::newRow("a stake turns only its button yellow")
            << QStringList{"switch", "stake 200"} << LAVENDER << YELLOW;
        // The switch turns the group lavender, the stake turns the button yellow, and the
        // judgement uses the stake up and turns the button cyan, not back to lavender. The rest of
        // the group keeps the mode's colour throughout.
        QTest::newRow("a used stake turns its button cyan")
            << QStringList{"switch", "stake 200", "wrong"} << LAVENDER << CYAN;
        QTest::newRow("a switch after a stake gives the button the mode colour")
            << QStringList{"switch", "stake 200", "switch"} << PLAIN_GREY << PLAIN_GREY;
    }

    void group_colours()
    {
        QFETCH(QStringList, actions);
        QFETCH(QColor, mode_colour);
        QFETCH(QColor, stake_colour);

        Windows f({"Alpha", "Beta", "Gamma"});
        run(f, actions, 0);

        // The other teams are checked too, so an action that recolours a neighbour's group is
        // noticed.
        for (int t = 0; t < f.ui.team_frames_control.size(); ++t) {
            QGroupBox* group = f.ui.team_frames_control[t];
            QCOMPARE(flat_background(group), mode_colour);
            const QList<QWidget*> children = direct_children(group);
            QCOMPARE(children.size(), 5);
            for (QWidget* child : children) {
                const bool is_stake = child == f.ui.btn_wagers[t];
                // After "switch" and "stake 200" the first team's stake button is expected in
                // yellow, while those of the other two teams stay lavender like the rest of their
                // groups.
                const QColor expected = is_stake && t == 0 ? stake_colour : mode_colour;
                const QString what = QStringLiteral("team %1, %2").arg(t + 1).arg(describe(child));
                // The style shades a button, so its face is compared with a painted reference. A
                // label is filled flat and can be compared with the colour itself.
                if (auto* button = qobject_cast<QPushButton*>(child))
                    QVERIFY2(painted_as(button, expected), qPrintable(what));
                else
                    QVERIFY2(flat_background(child) == expected, qPrintable(what));
            }
        }
    }

    void stake_shown_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("stake_label");
        QTest::addColumn<QString>("stake_button");
        QTest::addColumn<QColor>("stake_colour");

        // A null string compares equal to the empty text of a label, so it stands for a stake line
        // with nothing in it.
        const QString none;
        const QString input = QStringLiteral("INPUT TARUHAN");
        const QString limit = QString::number(SCORE_LIMIT);

        QTest::newRow("at start the button reads TARUHAN on cyan")
            << QStringList{} << none << QStringLiteral("TARUHAN") << CYAN;
        // Judgements count in the ordinary mode as well, but they use no stake, so the caption
        // stays "TARUHAN" and does not become the "INPUT TARUHAN" of a switched mode.
        QTest::newRow("a judgement in the ordinary mode leaves the button alone")
            << QStringList{"right", "wrong"} << none << QStringLiteral("TARUHAN") << CYAN;
        QTest::newRow("a switch empties the button in the mode colour")
            << QStringList{"switch"} << none << input << LAVENDER;
        QTest::newRow("a stake waits for its judgement on both windows")
            << QStringList{"switch", "stake 200"} << QStringLiteral("Taruhan: 200")
            << QStringLiteral("TARUHAN: 200") << YELLOW;
        QTest::newRow("a negative stake is shown with its sign")
            << QStringList{"switch", "stake -30"} << QStringLiteral("Taruhan: -30")
            << QStringLiteral("TARUHAN: -30") << YELLOW;
        QTest::newRow("a stake judged right is used up")
            << QStringList{"switch", "stake 200", "right"} << none << input << CYAN;
        QTest::newRow("a stake judged wrong is used up")
            << QStringList{"switch", "stake 200", "wrong"} << none << input << CYAN;
        QTest::newRow("a switch after a stake empties the button in the mode colour")
            << QStringList{"switch", "stake 200", "switch"} << none << input << PLAIN_GREY;
        // 0 is a stake like any other for the display: it is shown and not taken for an empty one.
        // The judgement on it is refused, so it is not used up and the button stays yellow.
        QTest::newRow("a stake of 0 is shown and stays after a refused judgement")
            << QStringList{"switch", "stake 0", "right"} << QStringLiteral("Taruhan: 0")
            << QStringLiteral("TARUHAN: 0") << YELLOW;
        // The button stays lavender. Cyan would mean that a stake had been used up, and there was
        // none.
        QTest::newRow("a refused judgement without a stake changes nothing")
            << QStringList{"switch", "edit 40", "wrong"} << none << input << LAVENDER;
        QTest::newRow("a new stake replaces the old one")
            << QStringList{"switch", "stake 200", "stake 50"} << QStringLiteral("Taruhan: 50")
            << QStringLiteral("TARUHAN: 50") << YELLOW;
        QTest::newRow("a cancelled stake dialog keeps the stake shown")
            << QStringList{"switch", "stake 200", "stake cancel"} << QStringLiteral("Taruhan: 200")
            << QStringLiteral("TARUHAN: 200") << YELLOW;
        QTest::newRow("a cancelled stake dialog shows no stake")
            << QStringList{"switch", "stake cancel"} << none << input << LAVENDER;
        QTest::newRow("Edit leaves the stake shown")
            << QStringList{"switch", "stake 40", "edit 75"} << QStringLiteral("Taruhan: 40")
            << QStringLiteral("TARUHAN: 40") << YELLOW;
        // The largest 64-bit number is brought down to SCORE_LIMIT when the stake is set, so both
        // windows show the limit and not the number given.
        QTest::newRow("a stake beyond the limit is shown as the limit")
            << QStringList{"switch", "stake 9223372036854775807"}
            << QStringLiteral("Taruhan: ") + limit << QStringLiteral("TARUHAN: ") + limit << YELLOW;
    }

    void stake_shown()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, stake_label);
        QFETCH(QString, stake_button);
        QFETCH(QColor, stake_colour);

        Windows f({"Alpha", "Beta", "Gamma"});
        const Ui& ui = f.ui;
        // The middle team is used, so a neighbour on either side can show whether an action
        // spilled over.
        const int team = 1;
        run(f, actions, team);
        // A queued answer that is left over means that the dialog was never opened, and the row
        // would then pass without having tested the cancel.
        QVERIFY2(f.dialogs.answers.isEmpty(), "an action did not open the dialog it should");

        QCOMPARE(ui.display_labels_wager[team]->text(), stake_label);
        QCOMPARE(ui.btn_wagers[team]->text(), stake_button);
        QCOMPARE(background_of(ui.btn_wagers[team]), stake_colour);
        // The table gives no score, so the expected one is read from the quiz. What is checked is
        // that both windows agree with it after the actions.
        const QString score = QString::number(f.quiz().team(team).score);
        QCOMPARE(ui.score_labels_control[team]->text(), score);
        QCOMPARE(ui.display_labels_score[team]->text(), score);
        for (int other : {0, 2}) {
            QCOMPARE(ui.score_labels_control[other]->text(), QStringLiteral("0"));
            QCOMPARE(ui.display_labels_score[other]->text(), QStringLiteral("0"));
            QCOMPARE(ui.display_labels_wager[other]->text(), QString());
        }
    }

    void switching_twice_clears_the_stake_each_time()
    {
        Windows f({"Alpha", "Beta"});
        const Ui& ui = f.ui;
        for (QPushButton* b : ui.btn_wagers)
            QVERIFY(!b->isEnabled());

        f.quiz().toggle_mode();
        QCOMPARE(ui.btn_mode->text(), QStringLiteral("Mode: PERTARUHAN"));
        QCOMPARE(background_of(ui.btn_mode), QColor(0xdd, 0xa0, 0xdd));
        QCOMPARE(ui.lbl_info_display->text(), QStringLiteral("BABAK PERTARUHAN"));
        for (QPushButton* b : ui.btn_wagers) {
            QVERIFY(b->isEnabled());
            // The switch changes the caption from the "TARUHAN" of the start to a request for
            // input, and enables the button along with it.
            QCOMPARE(b->text(), QStringLiteral("INPUT TARUHAN"));
        }

        // Both teams get a stake, so the switch has to clear them all and not just the latest one.
        run(f, {"stake 200"}, 0);
        run(f, {"stake 70"}, 1);
        f.quiz().toggle_mode();
        QCOMPARE(ui.btn_mode->text(), QStringLiteral("Mode: BIASA"));
        QCOMPARE(background_of(ui.btn_mode), QColor(0xd3, 0xd3, 0xd3));
        QCOMPARE(ui.lbl_info_display->text(), QStringLiteral("BABAK PENYISIHAN"));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(ui.display_labels_wager[i]->text(), QString());
            // The caption does not return to the "TARUHAN" of the start. After a switch back, a
            // disabled button reading "INPUT TARUHAN" is the expected state.
            QCOMPARE(ui.btn_wagers[i]->text(), QStringLiteral("INPUT TARUHAN"));
            QVERIFY(!ui.btn_wagers[i]->isEnabled());
        }

        // A stake set in the ordinary mode is cleared by the next switch all the same.
        run(f, {"stake 500"}, 1);
        // The quiz takes a stake in the ordinary mode too; it is the disabled button that keeps
        // the operator from entering one. The switch must not rely on there being none.
        f.quiz().toggle_mode();
        QCOMPARE(ui.btn_mode->text(), QStringLiteral("Mode: PERTARUHAN"));
        QCOMPARE(background_of(ui.btn_mode), QColor(0xdd, 0xa0, 0xdd));
        QCOMPARE(ui.lbl_info_display->text(), QStringLiteral("BABAK PERTARUHAN"));
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(ui.display_labels_wager[i]->text(), QString());
            QCOMPARE(ui.btn_wagers[i]->text(), QStringLiteral("INPUT TARUHAN"));
            QVERIFY(ui.btn_wagers[i]->isEnabled());
        }
    }

    void a_lit_panel_keeps_its_stake_text_maroon()
    {
        Windows f(team_names(3));
        QLabel* stake = f.ui.display_labels_wager[1];
        // The mode is switched before the stake is set, since the switch would clear it.
        f.quiz().toggle_mode();
        f.quiz().set_wager(1, 200);
        QCOMPARE(stake->text(), QStringLiteral("Taruhan: 200"));
        f.buzz(1);
        QCOMPARE(background_of(stake), style::COLOR_ACTIVE);
        // Lighting the panel replaces the background of the stake line, which must not take the
        // text colour in its palette along.
        QCOMPARE(stake->palette().color(QPalette::WindowText), style::COLOR_WAGER_TEXT);
        QCOMPARE(stake->text(), QStringLiteral("Taruhan: 200"));
        f.desk().reset();
        // The reset has to bring back the team's own colour, not a general default.
        QCOMPARE(background_of(stake), QColor(TEAM_COLORS[1]));
        QCOMPARE(stake->palette().color(QPalette::WindowText), style::COLOR_WAGER_TEXT);
    }

    void every_text_reaches_the_accessibility_interface()
    {
        // In a group title a single & marks a shortcut letter and would vanish from the text, so
        // this name shows whether it is escaped on the way to the group.
        Windows f({"SMA & Co", "B"});
        const Ui& ui = f.ui;
        auto name = [](QWidget* w) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            // A widget without an accessible interface gives an empty string, which fails the
            // comparison instead of crashing the test.
            return iface ? iface->text(QAccessible::Name) : QString();
        };
        QCOMPARE(name(ui.lbl_info_display), QStringLiteral("BABAK PENYISIHAN"));
        QCOMPARE(name(ui.display_labels_score[0]), QStringLiteral("0"));
        QCOMPARE(name(ui.lbl_timer_display), QStringLiteral("00"));
        QCOMPARE(name(ui.btn_mode), QStringLiteral("Mode: BIASA"));
        QCOMPARE(name(ui.team_frames_control[0]), QStringLiteral("SMA & Co (Key: 1)"));
    }

    // Noto Color Emoji draws the smiley in yellow; a box, or a text family's outline, has no
    // colour.
    void an_emoji_in_a_name_or_question_is_drawn_in_colour()
    {
        const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
        WorkDir bank({{QStringLiteral("Siapa ") + smiley + QStringLiteral("?"), smiley}});
        Windows f({QStringLiteral("SMA ") + smiley, QStringLiteral("B")});
        f.quiz().show_question();
        settle(f.ui.display_window);
        settle(f.ui.root);
        auto coloured = [](QWidget* widget, QRect area = {}) {
            // Without an area the whole widget is grabbed: a default QRect is null, and an area
            // that was given is not.
            const QImage image = (area.isNull() ? widget->grab() : widget->grab(area)).toImage();
            int found = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // This counts strong, bright pixels with much more red than blue. (255, 204,
                    // 50) has a saturation of 205 and a red 205 above its blue, so it counts;
                    // white, grey and black have no saturation and do not.
                    if (c.hsvSaturation() > 150 && c.value() > 150 && c.red() > c.blue() + 80)
                        ++found;
                }
            return found;
        };
        // More than 20 pixels are asked for, so a few stray ones at the edges of letters do not
        // pass for a coloured glyph.
        QVERIFY(coloured(f.ui.display_name(0)) > 20);
        QVERIFY(coloured(f.ui.lbl_question_display) > 20);
        QGroupBox* group = f.ui.team_frames_control[0];
        // Just the top 24 pixels, where the title is, are looked at, so the coloured buttons of
        // the group cannot add to the count.
        QVERIFY(coloured(group, QRect(0, 0, group->width(), 24)) > 20);
        QVERIFY(coloured(f.ui.txt_q_operator->viewport()) > 20);
        // The other team's name has none.
        QCOMPARE(coloured(f.ui.display_name(1)), 0);
    }

    // Contrast as WCAG counts it: 4.5 is what small text needs to be read.
    void the_disabled_stake_caption_is_grey_but_readable()
    {
        Windows f(team_names(2));
        QPushButton* stake = f.ui.btn_wagers[0];
        settle(f.ui.root);
        auto luminance = [](const QColor& c) {
            auto channel = [](double v) {
                // Channels come as 0 to 255 and the formula works on 0 to 1. Black gives a
                // luminance of 0 and white of 1, which makes the largest contrast 1.05 / 0.05 =
                // 21.
                v /= 255;
                return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) +
                   0.0722 * channel(c.blue());
        };
        // Strokes are blended at their edges, so the darkest pixel comes closest to the real text
        // colour. Three pixels on each side are left out, or the button's outline could be taken
        // for the caption.
        auto darkest = [&](QPushButton* button) {
            const QImage image = button->grab().toImage();
            QColor found = Qt::white;
            for (int y = 3; y < image.height() - 3; ++y)
                for (int x = 3; x < image.width() - 3; ++x)
                    if (luminance(image.pixelColor(x, y)) < luminance(found))
                        found = image.pixelColor(x, y);
            return found;
        };
        QVERIFY(!stake->isEnabled());
        const QColor caption = darkest(stake);
        const QColor face = face_of(stake);
        // The face is the lighter of the two colours and has to be the numerator; the other way
        // round, the ratio would never be above 1.
        const double contrast = (luminance(face) + 0.05) / (luminance(caption) + 0.05);
        QVERIFY2(
            contrast >= 4.5,
            qPrintable(
                QStringLiteral("%1 on %2: %3").arg(caption.name(), face.name()).arg(contrast)));
        // Still plainly disabled: lighter than the caption of the same button enabled.
        f.quiz().toggle_mode();
        settle(f.ui.root);
        QVERIFY(stake->isEnabled());
        // caption still holds the colour from the disabled state, read before the switch. The
        // enabled text has to be darker by more than 0.05 in luminance, so the two states remain
        // easy to tell apart.
        QVERIFY(luminance(darkest(stake)) < luminance(caption) - 0.05);
        // It stays so through a mode switch and back.
        f.quiz().toggle_mode();
        // The button is disabled again after the second switch. The colour is read from the
        // Disabled group of its palette, which shows that setting the mode's colours has not
        // overwritten it.
        QCOMPARE(stake->palette().color(QPalette::Disabled, QPalette::ButtonText),
                 style::COLOR_DISABLED_TEXT);
    }

    void menus_and_status_lines_keep_their_order_whoever_adds_them()
    {
        Windows f(team_names(2));
        ControlPanel& panel = f.panel();
        // Asked for out of their order, as the program's parts ask for them; "Sunting" is the
        // panel's own.
        using M = ControlPanel::Menu;
        // The pointer is kept, so that asking for the same menu again can be seen to return it and
        // not add a second one.
        QMenu* bel = panel.menu(M::Bel);
        panel.menu(M::Lomba);
        QMenu* berkas = panel.menu(M::Berkas);
        panel.menu(M::Soal);
        panel.menu(M::Tampilan);
        QCOMPARE(panel.menu(M::Bel), bel);
        QStringList titles;
        for (QAction* action : panel.menuBar()->actions())
            titles << action->text();
        // "Bel" was asked for first and still comes fifth, so the order comes from the panel and
        // not from the calls. "Sunting" is there without having been asked for.
        QCOMPARE(titles, (QStringList{"Berkas", "Sunting", "Tampilan", "Soal", "Bel", "Lomba"}));
        QCOMPARE(berkas->title(), QStringLiteral("Berkas"));

        // The controllers' line is set before the sound's, the reverse of the order in which they
        // should appear.
        panel.show_status(ControlPanel::Status::Controllers, QStringLiteral("Bel: 1 pengontrol"));
        panel.show_status(ControlPanel::Status::Sound, QStringLiteral("<b>Suara</b> & co"));
        settle(&panel);
        // The names number the lines by their place from the left, so status_0 is the sound
        // although it was set second.
        auto* sound = panel.findChild<QLabel*>(QStringLiteral("status_0"));
        auto* controllers = panel.findChild<QLabel*>(QStringLiteral("status_1"));
        QVERIFY(sound && controllers);
        QCOMPARE(sound->text(), QStringLiteral("<b>Suara</b> & co"));
        // With automatic detection Qt would take the tags for rich text and show a bold word. As
        // plain text, the message appears as it was given.
        QCOMPARE(sound->textFormat(), Qt::PlainText);
        QVERIFY(sound->x() < controllers->x());
        // An empty message hides the line, so a state with nothing to report leaves no gap behind.
        panel.show_status(ControlPanel::Status::Sound, QString());
        QVERIFY(!sound->isVisible());
        // The window keeps the size it was given.
        QCOMPARE(panel.size(), QSize(600, 800));
    }

    // The line beside "Update Teks" says what was done, to whom, and the score it left; a
    // negative number has the minus sign, and a name is taken as typed.
    void the_last_change_says_what_was_done_and_the_score_it_left_data()
    {
        using K = Change::Kind;
        using V = Change::Verdict;
        using S = panel_text::Step;
        // In the rows of kind Score and Edit the third value is what was added and the fourth the
        // score it left. For a Stake the fourth is the stake itself. A final true marks a
        // judgement that used a stake.
        QTest::addColumn<Change>("change");
        QTest::addColumn<S>("step");
        QTest::addColumn<QString>("name");
        // QTest stores a plain literal in a QString column by reading it as UTF-8, so the arrow
        // and the minus sign in these rows arrive as single characters.
        QTest::addColumn<QString>("shown");
        const QString school = QStringLiteral("SMA Negeri 1 Yogyakarta");
        QTest::newRow("right") << Change{K::Score, 0, 100, 100, V::Right} << S::Made << school
                               << "Terakhir: SMA Negeri 1 Yogyakarta Benar +100 → skor 100";
        QTest::newRow("wrong, into the negative")
            << Change{K::Score, 0, -50, -50, V::Wrong} << S::Made << school
            << "Terakhir: SMA Negeri 1 Yogyakarta Salah −50 → skor −50";
        QTest::newRow("a stake won")
            << Change{K::Score, 1, 200, 300, V::Right, true} << S::Made << "Beta"
            << "Terakhir: Beta taruhan menang +200 → skor 300";
        QTest::newRow("a stake lost")
            << Change{K::Score, 1, -200, 100, V::Wrong, true} << S::Made << "Beta"
            << "Terakhir: Beta taruhan kalah −200 → skor 100";
        // The word comes from the verdict and the sign from the number: a stake of -30 judged
        // right is "menang" and still takes 30 away.
        QTest::newRow("a negative stake won")
            << Change{K::Score, 1, -30, -30, V::Right, true} << S::Made << "Beta"
            << "Terakhir: Beta taruhan menang −30 → skor −30";
        // An edit names the old score, which the change does not hold: 250 - (-50) = 300.
        QTest::newRow("an edit") << Change{K::Edit, 1, -50, 250} << S::Made << "Beta"
                                 << "Terakhir: Beta Edit 300 → skor 250";
        QTest::newRow("an edit from below zero") << Change{K::Edit, 1, 80, 30} << S::Made << "Beta"
                                                 << "Terakhir: Beta Edit −50 → skor 30";
        // Undoing reports the score that is back in force, 250 - (-50) = 300, while the redo in
        // the next row reports 250 again.
        QTest::newRow("an edit undone") << Change{K::Edit, 1, -50, 250} << S::Undone << "Beta"
                                        << "Terakhir: urungkan Beta Edit → skor 300";
        QTest::newRow("an edit redone") << Change{K::Edit, 1, -50, 250} << S::Redone << "Beta"
                                        << "Terakhir: ulangi Beta Edit → skor 250";
        // The line still says what was judged, with its +100, but the score is the one before it:
        // 100 - 100 = 0.
        QTest::newRow("a judgement undone")
            << Change{K::Score, 1, 100, 100, V::Right} << S::Undone << "Beta"
            << "Terakhir: urungkan Beta Benar +100 → skor 0";
        QTest::newRow("a lost stake redone")
            << Change{K::Score, 1, -200, 100, V::Wrong, true} << S::Redone << "Beta"
            << "Terakhir: ulangi Beta taruhan kalah −200 → skor 100";
        // A stake changes no score, so the line ends without one. The stake has no plus sign when
        // positive, as the next row shows.
        QTest::newRow("a stake") << Change{K::Stake, 2, 0, -30} << S::Made << "Gamma"
                                 << "Terakhir: Gamma taruhan −30";
        QTest::newRow("a stake undone") << Change{K::Stake, 2, 0, 200} << S::Undone << "Gamma"
                                        << "Terakhir: urungkan Gamma taruhan 200";
        // A mode switch belongs to no team: its team is -1, its name is empty, and the line leaves
        // both out.
        QTest::newRow("a mode switch")
            << Change{K::Mode, -1, 0, 0} << S::Made << QString() << "Terakhir: ganti mode";
        QTest::newRow("a mode switch redone")
            << Change{K::Mode, -1, 0, 0} << S::Redone << QString() << "Terakhir: ulangi ganti mode";
        // Filling in the name first and the numbers in a later arg() would put the numbers into
        // the marks inside the name. This row fails if the line is built that way.
        QTest::newRow("placeholders in a name stay as typed")
            << Change{K::Score, 2, -50, 50, V::Wrong} << S::Made << "Gamma %1 %2"
            << "Terakhir: Gamma %1 %2 Salah −50 → skor 50";
        // The longest number a score can have has to be written out in full, without grouping or
        // an exponent.
        QTest::newRow("at the score limit")
            << Change{K::Score, 0, -SCORE_LIMIT, -SCORE_LIMIT, V::Wrong} << S::Made << "Alfa"
            << "Terakhir: Alfa Salah −999999999999999 → skor −999999999999999";
    }

    void the_last_change_says_what_was_done_and_the_score_it_left()
    {
        QFETCH(Change, change);
        QFETCH(panel_text::Step, step);
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(panel_text::last_change(change, step, name), shown);
    }

    // The rules under the header: only what differs from the defaults, in the dialog's order,
    // and nothing at all for the defaults (whatever the contest's name).
    void the_rules_line_names_what_differs_from_the_defaults_data()
    {
        QTest::addColumn<ContestRules>("rules");
        QTest::addColumn<QString>("line");
        const ContestRules defaults;
        // r is set back to the defaults before most rows, so each shows the effect of the fields
        // set after it. The rows without that reset build on the one before them.
        ContestRules r;
        QTest::newRow("the defaults") << defaults << QString();
        r = {};
        r.name = QStringLiteral("Cerdas Cermat 2026");
        QTest::newRow("only a name") << r << QString();
        r = {};
        r.points_right = 10;
        r.points_wrong = 5;
        r.rebound = Rebound::LockWrong;
        r.buzz_only_while_running = true;
        QTest::newRow("the issue's hall")
            << r << "Aturan: +10 / −5 · Tim salah dikunci · bel saat waktu berjalan";
        r = {};
        // Right and wrong points are shown as a pair even if one of them is the default, here
        // +100. A deduction of 0 has no minus sign.
        r.points_wrong = 0;
        QTest::newRow("no deduction") << r << "Aturan: +100 / 0";
        r = {};
        r.points_right = 200;
        QTest::newRow("only the right answer's points") << r << "Aturan: +200 / −50";
        r = {};
        r.rebound = Rebound::PassOn;
        QTest::newRow("passed on") << r << "Aturan: Lempar ke berikutnya";
        r = {};
        // The false-start time matters only where a buzz can come too early, so without
        // buzz_only_while_running the line stays empty although the value differs from its
        // default.
        r.false_start_seconds = 5;
        QTest::newRow("a penalty that cannot apply") << r << QString();
        // r is kept from the row before, so the same 5 seconds now count and appear in the line.
        r.buzz_only_while_running = true;
        QTest::newRow("a penalty of its own")
            << r << "Aturan: bel saat waktu berjalan · hukuman bel terlalu cepat 5 s";
        // 0 seconds is a choice of its own and not an unset value: it is named in words, not
        // written as "0 s".
        r.false_start_seconds = 0;
        QTest::newRow("no penalty")
            << r << "Aturan: bel saat waktu berjalan · tanpa hukuman bel terlalu cepat";
        r = {};
        r.countdown_seconds = 20;
        r.answer_seconds = 15;
        QTest::newRow("the times") << r << "Aturan: hitung mundur 20 s · waktu jawab 15 s";
        // This adds to the times set for the row above, so the line also shows that the parts keep
        // their order when more of them apply.
        r.written_wrong_deducted = true;
        QTest::newRow("and written answers that lose")
            << r << "Aturan: hitung mundur 20 s · waktu jawab 15 s · jawaban tulis salah dikurangi";
    }

    void the_rules_line_names_what_differs_from_the_defaults()
    {
        QFETCH(ContestRules, rules);
        QFETCH(QString, line);
        QCOMPARE(panel_text::rules_line(rules), line);
    }
};

// The macro supplies main() and, for a program that uses widgets, a QApplication. The moc file is
// included below it because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(ScreensTest)
#include "test_screens.moc"
