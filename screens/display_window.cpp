/*
 * Builds the window that the audience sees: a column with the round's title, the question, the
 * answer, a row of team panels and the timer. The widgets are created once and kept in members of
 * VelundraApp, so that later updates can reach them without searching the window. The root window
 * and the teams must exist before the setup runs, because the new window is a child of root and
 * gets one panel for each team. When there is a second screen, the window is moved onto it just
 * before it is shown.
 */
#include "app/velundra_app.h"
#include "screens/fit_label.h"
#include "screens/row_layout.h"
#include "screens/styling.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The widest the question label may grow, in pixels; longer text wraps within it.
constexpr int QUESTION_WRAP_WIDTH = 900;

// The projector is whichever screen the control panel is not on.
void place_on_audience_screen(QWidget* window, const QWidget* operator_window)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // With a single screen there is nowhere else to go, so the window keeps its default place.
    if (screens.size() < 2) return;
    const QScreen* operator_screen = operator_window->screen();
    for (QScreen* screen : screens) {
        if (screen == operator_screen) continue;
        // Only the position changes, not the size. Screens share one coordinate space, so a second
        // screen to the right of a 1920-pixel one typically starts at x = 1920.
        window->move(screen->availableGeometry().topLeft());
        return;
    }
}

// Hands back the two labels that change during play through score and wager, which must both point
// to a valid pointer. The labels are children of the panel and are deleted with it, so callers
// must not delete them.
QFrame* build_team_panel(const Team& team, QWidget* parent, QLabel** score, QLabel** wager)
{
    const QColor color(team.orig_color);
    auto* panel = new QFrame(parent);
    // A 5-pixel ridge: two raised lines with a middle line between them.
    panel->setFrameShape(QFrame::Box);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(2);
    panel->setMidLineWidth(1);
    set_background(panel, color);

    auto* name_label = new FitLabel(team.name, make_font(FONT_NAME), panel);
    name_label->setAlignment(Qt::AlignCenter);
    set_background(name_label, color);

    *score = new FitLabel(QStringLiteral("0"), make_font(FONT_DISPLAY_SCORE), panel);
    (*score)->setAlignment(Qt::AlignCenter);
    set_background(*score, color);

    *wager = new FitLabel(QString(), make_font(FONT_DISPLAY_WAGER), panel);
    (*wager)->setAlignment(Qt::AlignCenter);
    set_text_color(*wager, QColor(COLOR_WAGER_TEXT));
    set_background(*wager, color);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    add_with_margins(layout, name_label, {0, 10, 0, 10}, Qt::AlignHCenter);
    // The score alone has a stretch factor, so it takes the panel's spare height while the name
    // and the wager stay near their own size.
    layout->addWidget(*score, 1);
    add_with_margins(layout, *wager, {0, 10, 0, 10}, Qt::AlignHCenter);
    return panel;
}

} // namespace

// Meant to run once: a second call would build another window and append to the display lists
// again, so that their positions no longer matched the teams.
void VelundraApp::setup_display_window()
{
    // The audience window never takes the keyboard, not even when clicked to move it onto the
    // projector: the buzzer keys belong to the control panel.
    auto* window = new QWidget(root, Qt::Window | Qt::WindowDoesNotAcceptFocus);
    // Qt::Window makes this a window of its own although it has a parent; root still owns it and
    // deletes it.
    display_window = window;
    window->setWindowTitle(QStringLiteral("Layar Penonton"));
    window->resize(1000, 700);
    set_background(window, Qt::black);
    // Closing the projector's window by accident must not take the audience screen away.
    window->installEventFilter(this);
    // A filter on the application sees the events of every object in the GUI thread, before any
    // filter on the object itself. An event for this window can therefore reach the same filter
    // twice.
    QCoreApplication::instance()->installEventFilter(this);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lbl_info_display =
        new FitLabel(QStringLiteral("BABAK PENYISIHAN"), make_font(FONT_DISPLAY_INFO), window);
    set_text_color(lbl_info_display, QColor(COLOR_INFO_TEXT));
    set_background(lbl_info_display, Qt::black);
    lbl_info_display->setAlignment(Qt::AlignCenter);
    lbl_info_display->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    add_with_margins(layout, lbl_info_display, {0, 5, 0, 5});

    lbl_question_display = new FitLabel(QString(), make_font(FONT_DISPLAY_QUESTION), window);
    lbl_question_display->setWordWrap(true);
    lbl_question_display->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbl_question_display->setMaximumWidth(QUESTION_WRAP_WIDTH);
    lbl_question_display->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    set_text_color(lbl_question_display, QColor(COLOR_QUESTION_TEXT));
    set_background(lbl_question_display, Qt::black);
    auto* question_row = new QHBoxLayout;
    // The label's huge stretch gives it nearly all the width until it reaches its maximum, and the
    // two side stretches then share the rest. A 1000-pixel window leaves 900 for the question and
    // 50 on each side, which keeps it centred; at 800 the label takes almost everything.
    question_row->setContentsMargins(0, 10, 0, 10);
    question_row->addStretch(1);
    question_row->addWidget(lbl_question_display, 1000);
    question_row->addStretch(1);
    layout->addLayout(question_row);

    lbl_answer_display = new FitLabel(QString(), make_font(FONT_DISPLAY_ANSWER), window);
    lbl_answer_display->setAlignment(Qt::AlignCenter);
    // An answer wider than the window is shown smaller; it never widens the window.
    lbl_answer_display->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    set_text_color(lbl_answer_display, QColor(COLOR_ANSWER_TEXT));
    set_background(lbl_answer_display, Qt::black);
    add_with_margins(layout, lbl_answer_display, {0, 5, 0, 5});

    auto* team_area = new QWidget(window);
    set_background(team_area, Qt::black);
    auto* team_row = new RowLayout(team_area, 5, 0);
    for (const Team& team : teams) {
        // Filled in by build_team_panel before they are stored below.
        QLabel* score = nullptr;
        QLabel* wager = nullptr;
        QFrame* panel = build_team_panel(team, team_area, &score, &wager);
        team_row->addWidget(panel);
        // The three lists grow together in the order of teams, so one index finds a team's frame,
        // score and wager. Anything that reorders one must reorder all.
        display_frames.append(panel);
        display_labels_score.append(score);
        display_labels_wager.append(wager);
    }
    add_with_margins(layout, team_area, {10, 0, 10, 0}, {}, 1);

    lbl_timer_display = new FitLabel(QStringLiteral("00"), make_font(FONT_TIMER), window);
    lbl_timer_display->setAlignment(Qt::AlignCenter);
    lbl_timer_display->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    set_text_color(lbl_timer_display, Qt::red);
    set_background(lbl_timer_display, Qt::black);
    add_with_margins(layout, lbl_timer_display, {0, 10, 0, 10});

    // Placed before it is shown, so that it does not first appear over the control panel and then
    // jump.
    place_on_audience_screen(window, root);
    window->show();
}
