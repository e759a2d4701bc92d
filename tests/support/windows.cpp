// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/windows.h"

#include "quiz/question_bank.h"
#include "screens/audience_window.h"
#include "screens/fit_label.h"
#include "screens/hall_view.h"
#include "screens/question_group.h"
#include "screens/question_media.h"
#include "screens/style.h"
#include "screens/widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QWindow>

namespace {

// Builds the control panel and the audience's window around a quiz, and reads back what they show.
// Windows fills the quiz, joins the windows to it, and last gathers a Ui: pointers to their
// widgets, found by object name. The free functions work on that Ui or on plain widgets: they let
// a layout come to rest, list controls out of sight, deliver a close, and turn texts and colours
// into strings a test can compare. Lists of team widgets count from 0, while object names and
// reported team numbers count from 1.
template <class W> W* named(const QObject* root, const char* name)
{
    W* found = root->findChild<W*>(QString::fromLatin1(name));
    if (!found) qFatal("no widget named %s", name);
    return found;
}

} // namespace

Ui::Ui(QMainWindow* control_panel, QWidget* audience_window)
    : root(control_panel)
    , display_window(audience_window)
{
    lbl_info_display = named<QLabel>(display_window, "lbl_info_display");
    lbl_question_display = named<QLabel>(display_window, "lbl_question_display");
    lbl_answer_display = named<QLabel>(display_window, "lbl_answer_display");
    lbl_timer_display = named<QLabel>(display_window, "lbl_timer_display");
    btn_mode = named<QPushButton>(root, "btn_mode");
    lbl_q_counter = named<QLabel>(root, "lbl_q_counter");
    txt_q_operator = named<QPlainTextEdit>(root, "txt_q_operator");
    lbl_a_operator = named<QLabel>(root, "lbl_a_operator");
    entry_timer = named<QLineEdit>(root, "entry_timer");
    lbl_timer_control = named<QLabel>(root, "lbl_timer_control");
    score_frame = named<QWidget>(root, "score_frame");
    entry_info = named<QLineEdit>(root, "entry_info");
    lbl_buzz_control = named<QLabel>(root, "lbl_buzz_control");
    lbl_late_control = named<QLabel>(root, "lbl_late_control");
    lbl_last_control = named<QLabel>(root, "lbl_last_control");
    for (int n = 1; n <= MAX_TEAMS; ++n) {
        auto* panel =
            display_window->findChild<QWidget*>(QStringLiteral("display_frame_%1").arg(n));
        auto* group = root->findChild<QGroupBox*>(QStringLiteral("team_frame_control_%1").arg(n));
        // The first number without both a panel and a group ends the search, so all the team lists
        // have the same length and one index means the same team in each: display_frame_1 and
        // team_frame_control_1 both land at index 0.
        if (!panel || !group) break;
        display_frames << panel;
        display_labels_score << named<QLabel>(panel, "display_labels_score");
        display_labels_wager << named<QLabel>(panel, "display_labels_wager");
        team_frames_control << group;
        score_labels_control << named<QLabel>(group, "score_label_control");
        btn_wagers << named<QPushButton>(group, "btn_wager");
    }
}

QPushButton* Ui::button(const QString& caption) const
{
    return button_named(root, caption);
}

// Team counts from 0. One out of range gives a null frame, which button_named turns into a null
// button.
QPushButton* Ui::team_button(int team, const QString& caption) const
{
    return button_named(team_frames_control.value(team), caption);
}

QLabel* Ui::display_name(int team) const
{
    return display_frames.value(team)->findChild<QLabel*>(QStringLiteral("name"));
}

// A hidden label reads as empty, like an absent one. Visibility is judged relative to root, so the
// answer does not depend on the panel itself being on screen.
QString Ui::status(ControlPanel::Status slot) const
{
    auto* label = root->findChild<QLabel*>(QStringLiteral("status_%1").arg(int(slot)));
    return label && label->isVisibleTo(root) ? label->text() : QString();
}

QString Ui::warning(ControlPanel::Warning slot) const
{
    // Indexed by the slot's number, so the names must stay in the order of the Warning values.
    static const char* const names[] = {
        "warning_recovery",    "warning_history",     "warning_controllers", "warning_phones",
        "warning_phone_links", "warning_screen_link", "warning_serial",      "warning_bank"};
    auto* line = root->findChild<FitLabel*>(QString::fromLatin1(names[int(slot)]));
    return line && line->isVisibleTo(root) ? line->full_text() : QString();
}

QAction* Ui::action(const char* name) const
{
    auto* found = root->findChild<QAction*>(QString::fromLatin1(name));
    if (!found) qFatal("no action %s", name);
    return found;
}

Windows::Windows(const QStringList& names)
{
    QList<Team> teams;
    for (int n = 1; n <= names.size(); ++n)
        teams.append(make_team(n, names.at(n - 1)));
    // The quiz gets its teams and questions before the panel and the hall are built on it. The
    // question file is looked for in the current directory.
    quiz_.set_teams(std::move(teams));
    quiz_.set_questions(
        load_question_file(QDir::current().filePath(QStringLiteral("soal.json"))).bank());

    panel_ = std::make_unique<ControlPanel>(quiz_, countdown_, dialogs);
    panel_->show();
    hall_ = std::make_unique<HallView>(quiz_, countdown_);
    audience_ = new AudienceWindow(*hall_, panel_.get());
    audience_->show();
    media_ = new QuestionMedia(quiz_, panel_.get());
    hall_->show_pictures_from(*media_);
    panel_->question_group().show_media_from(*media_, dialogs);
    media_->load_bank();
    panel_->question_group().update_media();
    panel_->raise();
    panel_->activateWindow();
    panel_->give_keys_back();
    // Comes last because the lookup needs the finished widgets: a missing required name ends the
    // process.
    ui = Ui(panel_.get(), audience_);
}

Windows::~Windows() = default;

// Runs the event loop until every child widget keeps its place and size for ten turns in a row. If
// the last move comes in turn 7, turns 8 to 17 are still and it returns in turn 17. A widget added
// or removed changes the list too, and so counts as a move.
void settle_layout(QWidget* window)
{
    const auto places = [window] {
        QList<QRect> all;
        for (const QWidget* widget : window->findChildren<QWidget*>())
            all << QRect(widget->mapTo(window, QPoint()), widget->size());
        return all;
    };
    // A turn in which a request only climbs one level moves nothing: the layout is at rest
    // once nothing moved for more turns than a window has levels.
    constexpr int still_turns = 10;
    QList<QRect> before = places();
    for (int turn = 0, still = 0; turn < 200; ++turn) {
        QCoreApplication::processEvents();
        QList<QRect> now = places();
        still = now == before ? still + 1 : 0;
        if (still == still_turns) return;
        before = std::move(now);
    }
    // Reached after 200 turns without such a rest, so a layout that keeps moving fails the test
    // instead of hanging it.
    qFatal("the layout of %s does not come to rest", qPrintable(window->objectName()));
}

// The caption must match exactly, and the first match wins. A null root or no match gives null.
QPushButton* button_named(const QWidget* root, const QString& text)
{
    if (!root) return nullptr;
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// Describes each control an operator could not fully see; an empty list means everything fits. The
// panel must be shown first, as an unshown widget has an empty visible region and would be
// reported.
QStringList out_of_view(const QMainWindow* panel)
{
    QStringList hidden;
    // A visible scroll bar is reported in itself, since it means the content is larger than its
    // area.
    for (const QScrollArea* scroll : panel->findChildren<QScrollArea*>())
        for (const QScrollBar* bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
            if (bar->isVisibleTo(panel))
                hidden << QStringLiteral("a scroll bar of %1").arg(scroll->objectName());
    const QWidget* body = panel->centralWidget();
    for (const QWidget* control : body->findChildren<QWidget*>()) {
        const bool operated = qobject_cast<const QAbstractButton*>(control) ||
                              qobject_cast<const QLineEdit*>(control) ||
                              qobject_cast<const QPlainTextEdit*>(control);
        // Skips what is not operated, what belongs to another window such as a dialog, and what is
        // hidden on purpose.
        if (!operated || control->window() != panel || !control->isVisibleTo(panel)) continue;
        const QRect at(control->mapTo(panel, QPoint()), control->size());
        const QRect in_body(body->mapTo(panel, QPoint()), body->size());
        // Both tests are needed: the first catches a control reaching past the body, the second
        // one clipped by a parent inside it. A button 100 pixels wide with 40 cut off has a
        // visible region 60 wide, which differs from its rect.
        if (in_body.contains(at) && control->visibleRegion().boundingRect() == control->rect())
            continue;
        const auto* button = qobject_cast<const QAbstractButton*>(control);
        const auto* line = qobject_cast<const QLineEdit*>(control);
        const QString name = button ? button->text() : line ? line->text() : control->objectName();
        hidden << QStringLiteral("\"%1\" at %2,%3 %4x%5")
                      .arg(name.left(40))
                      .arg(at.x())
                      .arg(at.y())
                      .arg(at.width())
                      .arg(at.height());
    }
    return hidden;
}

// Sends the close to the native window handle, marked as coming from the system, so that it takes
// the path of a user's close and not that of a call to close(). False means the close was refused,
// or that the window has no handle yet.
bool close_from_window_manager(QWidget* window)
{
    QWindow* handle = window->windowHandle();
    if (!handle) return false;
    QCloseEvent event;
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify() keeps the event spontaneous; sendEvent() would clear the mark.
    QCoreApplication::instance()->notify(handle, &event);
    return event.isAccepted();
}

QString whole_text(const QLabel* label)
{
    if (const auto* fitted = dynamic_cast<const FitLabel*>(label)) return fitted->full_text();
    return label->text();
}

// Any name other than the two entries gives the question's text field.
QWidget* field_named(const Ui& ui, const QString& name)
{
    if (name == QLatin1String("countdown entry")) return ui.entry_timer;
    if (name == QLatin1String("caption entry")) return ui.entry_info;
    return ui.txt_q_operator;
}

QString field_text(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    // The cast is unchecked: the field must be a line edit or a plain text edit, as those from
    // field_named are.
    return static_cast<QPlainTextEdit*>(field)->toPlainText();
}

namespace {

// How many pixels of the group's title strip are the buzz's yellow.
int yellow_in_title(QGroupBox* group)
{
    const QImage image = group->grab().toImage();
    int count = 0;
    // The strip is the font's height plus 4 rows, or the whole image if that is shorter: a
    // 16-pixel font gives 20 rows. Only the exact colour counts, so blended edge pixels do not.
    for (int y = 0; y < std::min(image.height(), group->fontMetrics().height() + 4); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == style::COLOR_ACTIVE) ++count;
    return count;
}

} // namespace

QString buzzed_groups(const Ui& ui)
{
    QStringList marked;
    // Exactly 50 yellow pixels still leave a group unmarked. With the first and third groups
    // marked the result is "1,3"; with none it is empty.
    for (int i = 0; i < ui.team_frames_control.size(); ++i)
        if (yellow_in_title(ui.team_frames_control[i]) > 50) marked << QString::number(i + 1);
    return marked.join(QLatin1Char(','));
}

// Takes a snapshot keyed by widget and team number, so that two of them can be compared to see
// what a step changed.
Looks looks(const Ui& ui)
{
    Looks s;
    s["mode button"] = ui.btn_mode->text() + " on " + background_of(ui.btn_mode).name();
    for (int i = 0; i < ui.team_frames_control.size(); ++i) {
        const QString n = QString::number(i + 1);
        // What the labels were given: a new text may show "…" until the layout gives it room.
        s["control score " + n] = whole_text(ui.score_labels_control[i]);
        s["audience score " + n] = whole_text(ui.display_labels_score[i]);
        s["stake button " + n] =
            QStringLiteral("%1 on %2, %3")
                .arg(ui.btn_wagers[i]->text(), background_of(ui.btn_wagers[i]).name(),
                     ui.btn_wagers[i]->isEnabled() ? "enabled" : "disabled");
        s["audience stake " + n] = whole_text(ui.display_labels_wager[i]);
        s["group " + n] = background_of(ui.team_frames_control[i]).name();
        s["Benar " + n] = background_of(ui.team_button(i, QStringLiteral("Benar"))).name();
        s["Salah " + n] = background_of(ui.team_button(i, QStringLiteral("Salah"))).name();
    }
    return s;
}

bool readable(QLabel* label)
{
    // Several turns let a new text's size request reach the window's layout and the label take its
    // new room before it is judged.
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::processEvents();
        label->window()->layout()->activate();
    }
    const QString shown = label->text();
    // The text is measured as one line, so 120 pixels of text in a label with 100 to spare is
    // unreadable, even if the label would wrap it.
    return !shown.isEmpty() && shown == whole_text(label) && label->isVisible() &&
           label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(shown);
}
