// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/control_panel.h"

#include "quiz/quiz.h"
#include "screens/answer_table.h"
#include "screens/buzzer_focus.h"
#include "screens/dialogs.h"
#include "screens/fit_label.h"
#include "screens/history_text.h"
#include "screens/links_dialog.h"
#include "screens/panel_text.h"
#include "screens/question_group.h"
#include "screens/system_group.h"
#include "screens/team_groups.h"
#include "screens/timer_group.h"
#include "screens/widgets.h"
#include "screens/window_place.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

using namespace style;

namespace {

// The header may shrink to this rather than widen the panel.
constexpr double HEADER_SMALLEST_POINT_SIZE = 8.0;
// The late presses are never smaller: those that do not fit are counted ("+3").
constexpr double LATE_SMALLEST_POINT_SIZE = 9.0;
// A team's name in an item of the menu "Sunting" takes at most this many average characters.
constexpr int MENU_NAME_CHARS = 32;

QString signed_number(Score value)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value);
}

// A menu item's text for a name: '&' shown as typed rather than as a mnemonic, a tab or a line
// break as a blank (a tab would start the shortcut's column), and a long name cut in the middle,
// where two schools' names differ least often.
QString menu_name(const QString& name, const QFontMetrics& metrics)
{
    // Both ends are all that can show: the middle of a very long name is never measured.
    QString flat = name.size() > 400 ? name.left(200) + name.right(200) : name;
    for (QChar& c : flat)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    flat = metrics.elidedText(flat, Qt::ElideMiddle, metrics.averageCharWidth() * MENU_NAME_CHARS);
    return flat.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// "Beta terlalu cepat", "Beta masih dihukum (3×)".
QString refused_text(const Quiz::RefusedPress& refused, const QString& name)
{
    const char* said = TEXT_FALSE_START;
    switch (refused.why) {
    case Refusal::FalseStart:
        break;
    case Refusal::Penalty:
        said = TEXT_REFUSED_PENALTY;
        break;
    case Refusal::LockedOut:
        said = TEXT_REFUSED_LOCKED_OUT;
        break;
    case Refusal::BeforeReset:
        said = TEXT_REFUSED_BEFORE_RESET;
        break;
    case Refusal::AnswerRound:
        said = TEXT_REFUSED_ANSWER_ROUND;
        break;
    }
    const QString one = text(said).arg(name);
    if (refused.times == 1) return one;
    // One arg() for both, so that a '%' in a name stays as typed.
    return text(TEXT_REFUSED_TIMES).arg(one, QString::number(refused.times));
}

} // namespace

ControlPanel::ControlPanel(Quiz& quiz, Countdown& countdown, Dialogs& dialogs)
    : quiz_(quiz)
    , dialogs_(dialogs)
{
    setObjectName(QStringLiteral("root"));
    setWindowTitle(text(TITLE_CONTROL).arg(quiz.team_count()));
    QPalette window = palette();
    window.setColor(QPalette::Window, COLOR_DEFAULT_BG);
    setPalette(window);

    // Whatever does not fit the monitor scrolls: the panel as a whole when it is too tall, the
    // team groups on their own when they are too many for its width.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("panel_scroll"));
    BuzzerFocus::keep_keys_from(scroll);
    scroll->setWidgetResizable(true);
    setCentralWidget(scroll);
    keypad_ = new QWidget(scroll);
    keypad_->setObjectName(QStringLiteral("keypad"));
    scroll->setWidget(keypad_);

    auto* layout = new QVBoxLayout(keypad_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_header());
    layout->addWidget(build_rules_line());
    layout->addWidget(build_warnings());
    focus_ = new BuzzerFocus(keypad_, lbl_header_);
    question_group_ = new QuestionGroup(quiz, *focus_, keypad_);
    timer_group_ = new TimerGroup(countdown, *focus_, keypad_);
    answer_table_ = new AnswerTable(quiz, *focus_, keypad_);
    team_groups_ = new TeamGroups(quiz, dialogs, keypad_);
    system_group_ = new SystemGroup(quiz, *focus_, keypad_);
    add_with_margins(layout, question_group_, {10, 5, 10, 5});
    add_with_margins(layout, timer_group_, {10, 5, 10, 5});
    // Directly in the column, not in a box of margins: hidden, it must take no room at all.
    layout->addWidget(answer_table_, 1);
    add_with_margins(layout, team_groups_, {10, 0, 10, 0}, {}, 1);
    // While every team answers, the table takes what the column has to spare.
    QLayout* team_box = layout->itemAt(layout->count() - 1)->layout();
    connect(answer_table_, &AnswerTable::shownChanged, team_groups_,
            [layout, team_box](bool shown) {
                layout->setStretchFactor(team_box, shown ? 0 : 1);
            });
    add_with_margins(layout, system_group_, {10, 5, 10, 5});
    // 300 pixels per team and 800 high, as far as the monitor's free area allows: the panel
    // never opens larger than the screen it is on.
    place_ = new PanelPlace(this);
    resize(place_->fitted({300 * quiz.team_count(), 800}));
    build_edit_menu();

    connect(&quiz, &Quiz::modeChanged, this, &ControlPanel::show_mode);
    // Queued: the audience window lights its panel first, and this follows at once after.
    connect(&quiz, &Quiz::buzzedIn, this, &ControlPanel::show_buzz, Qt::QueuedConnection);
    connect(&quiz, &Quiz::latePressed, this, &ControlPanel::show_buzz, Qt::QueuedConnection);
    connect(&quiz, &Quiz::buzzerReset, this, &ControlPanel::show_buzz, Qt::QueuedConnection);
    // A hall of phones pressing while the buzzers are closed is refused many times in a turn of
    // the event loop: the line is written once for all of them.
    connect(&quiz, &Quiz::pressRefused, this, [this] {
        if (std::exchange(refused_due_, true)) return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                refused_due_ = false;
                show_buzz();
            },
            Qt::QueuedConnection);
    });
    connect(&quiz, &Quiz::questionChanged, this, &ControlPanel::show_buzz, Qt::QueuedConnection);
    connect(&quiz, &Quiz::historyChanged, this, &ControlPanel::show_history);
    connect(&quiz, &Quiz::questionChanged, this, &ControlPanel::show_question_time);
    connect(&quiz, &Quiz::rulesChanged, this, &ControlPanel::show_contest_time);
    connect(&quiz, &Quiz::rulesChanged, this, &ControlPanel::show_rules);
    // A quiz resumed at start may already be in the wager mode.
    show_mode(quiz_.wagering_mode());
    show_buzz();
    show_history();
    show_contest_time();
    show_rules();
}

QWidget* ControlPanel::build_header()
{
    auto* header = new QWidget(keypad_);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(10, 5, 10, 5);
    lbl_header_ = new FitLabel(text(TEXT_HEADER), make_font(FONT_HEADER), header);
    lbl_header_->setObjectName(QStringLiteral("lbl_header"));
    lbl_header_->set_smallest_point_size(HEADER_SMALLEST_POINT_SIZE);
    row->addWidget(lbl_header_);
    row->addSpacing(20);
    row->addWidget(build_buzz_view(header), 1);
    btn_mode_ = make_button(text(MODE_ORDINARY.button_text), make_font(FONT_MODE_BUTTON), header);
    btn_mode_->setObjectName(QStringLiteral("btn_mode"));
    btn_mode_->setFixedWidth(chars_width(btn_mode_, 20));
    row->addWidget(btn_mode_);
    connect(btn_mode_, &QPushButton::clicked, &quiz_, &Quiz::toggle_mode);
    return header;
}

// Rules kept from the last contest come back at every start: a contest that plays by others
// than the defaults says so in a line of its own, never wider than the panel.
QWidget* ControlPanel::build_rules_line()
{
    const QFont font = make_font(FONT_RULES_LINE);
    lbl_rules_ = new FitLabel(QString(), font, keypad_);
    lbl_rules_->setObjectName(QStringLiteral("lbl_rules"));
    lbl_rules_->set_smallest_point_size(font.pointSizeF());
    lbl_rules_->set_whole_text_tooltip(true);
    lbl_rules_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lbl_rules_->setContentsMargins(10, 0, 10, 2);
    set_text_color(lbl_rules_, COLOR_RULES_TEXT);
    lbl_rules_->hide();
    return lbl_rules_;
}

void ControlPanel::show_rules()
{
    const QString line = panel_text::rules_line(quiz_.rules());
    lbl_rules_->show_text(line);
    lbl_rules_->setVisible(!line.isEmpty());
}

QWidget* ControlPanel::build_warnings()
{
    // Its margins are its own, so that a hidden strip takes no room at all.
    warnings_ = new QWidget(keypad_);
    auto* place = new QVBoxLayout(warnings_);
    place->setContentsMargins(10, 0, 10, 2);
    auto* strip = new QWidget(warnings_);
    strip->setObjectName(QStringLiteral("warning_strip"));
    set_background(strip, COLOR_WARNING_STRIP);
    place->addWidget(strip);
    auto* lines = new QVBoxLayout(strip);
    lines->setContentsMargins(6, 2, 6, 2);
    lines->setSpacing(0);
    const QFont font = make_font(FONT_WARNING);
    for (const char* name :
         {"warning_recovery", "warning_history", "warning_controllers", "warning_phones",
          "warning_phone_links", "warning_screen_link", "warning_serial", "warning_bank"}) {
        // Never smaller, never wider than the panel: what does not fit ends in "…", the whole of
        // it in the tooltip.
        auto* line = new FitLabel(QString(), font, strip);
        line->setObjectName(QString::fromLatin1(name));
        line->set_smallest_point_size(font.pointSizeF());
        line->set_whole_text_tooltip(true);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        set_text_color(line, WHITE);
        line->hide();
        lines->addWidget(line);
        warning_lines_.append(line);
    }
    warnings_->hide();
    return warnings_;
}

void ControlPanel::show_warning(Warning slot, const QString& text)
{
    FitLabel* line = warning_lines_[static_cast<int>(slot)];
    line->show_text(text);
    line->setVisible(!text.isEmpty());
    warnings_->setVisible(std::any_of(warning_lines_.begin(), warning_lines_.end(),
                                      [](const FitLabel* l) { return !l->full_text().isEmpty(); }));
}

// Who buzzed in, and below it the presses that came too late. Both lines keep their height when
// empty, so that nothing below moves when a team buzzes.
QWidget* ControlPanel::build_buzz_view(QWidget* header)
{
    auto* view = new QWidget(header);
    auto* lines = new QVBoxLayout(view);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lbl_buzz_control_ = new FitLabel(QString(), make_font(FONT_BUZZ), view);
    lbl_buzz_control_->setObjectName(QStringLiteral("lbl_buzz_control"));
    lbl_buzz_control_->setContentsMargins(4, 0, 4, 0);
    lbl_late_control_ = new FitLabel(QString(), make_font(FONT_LATE_PRESSES), view);
    lbl_late_control_->setObjectName(QStringLiteral("lbl_late_control"));
    lbl_late_control_->setContentsMargins(4, 0, 4, 0);
    lbl_late_control_->set_smallest_point_size(LATE_SMALLEST_POINT_SIZE);
    buzz_view_ = view;
    view->installEventFilter(this);
    lines->addWidget(lbl_buzz_control_, 0, Qt::AlignLeft);
    lines->addWidget(lbl_late_control_, 0, Qt::AlignLeft);
    return view;
}

void ControlPanel::build_edit_menu()
{
    QMenu* edit = menu(Menu::Sunting);
    act_undo_ = edit->addAction(text(TEXT_UNDO));
    act_undo_->setObjectName(QStringLiteral("act_undo"));
    act_undo_->setShortcuts(BuzzerFocus::undo_keys());
    act_redo_ = edit->addAction(text(TEXT_REDO));
    act_redo_->setObjectName(QStringLiteral("act_redo"));
    act_redo_->setShortcuts(BuzzerFocus::redo_keys());
    connect(act_undo_, &QAction::triggered, &quiz_, &Quiz::undo);
    connect(act_redo_, &QAction::triggered, &quiz_, &Quiz::redo);
}

void ControlPanel::show_mode(bool wagering)
{
    const ModeLook& look = mode_look(wagering);
    btn_mode_->setText(text(look.button_text));
    set_background(btn_mode_, look.button);
}

// "SMA Negeri 1 — Rina" when the buzzer named its player, else the team alone.
QString ControlPanel::who(int team, int player) const
{
    const QString name = quiz_.player_name(team, player);
    return name.isEmpty() ? quiz_.team(team).name
                          : text(TEXT_TEAM_PLAYER).arg(quiz_.team(team).name, name);
}

void ControlPanel::show_buzz()
{
    const int buzzed = quiz_.buzzed_team();
    if (buzzed >= 0) {
        lbl_buzz_control_->show_text(text(TEXT_BUZZ).arg(who(buzzed, quiz_.buzzed_player())));
        set_background(lbl_buzz_control_, COLOR_ACTIVE);
    } else {
        lbl_buzz_control_->show_text(QString());
        inherit_colors(lbl_buzz_control_);
    }
    show_late_presses();
}

// As many late presses as the header holds at the smallest size, in the order they came, then
// how many more; a single one too long for the header has its name cut short.
void ControlPanel::show_late_presses()
{
    const QList<Quiz::LatePress>& presses = quiz_.late_presses();
    // The refused presses come after the late presses, all of them: there are at most four per
    // team, and each says why a team that pressed did not buzz.
    QStringList early;
    for (const Quiz::RefusedPress& refused : quiz_.refused_presses())
        early << refused_text(refused, quiz_.team(refused.team).name);
    lbl_late_control_->setToolTip(QString());
    if (presses.isEmpty()) {
        lbl_late_control_->show_text(
            early.isEmpty() ? QString()
                            : text(TEXT_LATE_PRESSES).arg(early.join(QStringLiteral(", "))));
        return;
    }
    QFont smallest = lbl_late_control_->nominal_font();
    smallest.setPointSizeF(LATE_SMALLEST_POINT_SIZE);
    const QFontMetrics metrics(smallest);
    const QMargins margins = lbl_late_control_->contentsMargins();
    const int room = buzz_view_->contentsRect().width() - margins.left() - margins.right();
    const auto line = [&](qsizetype listed, const QString& first_name) {
        QStringList late;
        for (qsizetype i = 0; i < listed; ++i)
            late << text(TEXT_LATE_PRESS)
                        .arg(i == 0 ? first_name : who(presses[i].team, presses[i].player),
                             history_text::signed_seconds(presses[i].delay));
        if (listed < presses.size()) late << text(TEXT_LATE_MORE).arg(presses.size() - listed);
        late += early;
        return text(TEXT_LATE_PRESSES).arg(late.join(QStringLiteral(", ")));
    };
    const QString first_name = who(presses[0].team, presses[0].player);
    const QString all = line(presses.size(), first_name);
    QString shown;
    // Before the panel is laid out there is no width to fit: all of it, for now.
    for (qsizetype listed = presses.size(); listed >= 1 && shown.isEmpty(); --listed) {
        const QString tried = line(listed, first_name);
        if (room <= 0 || metrics.horizontalAdvance(tried) <= room) shown = tried;
    }
    if (shown.isEmpty()) {
        const int for_name = room - metrics.horizontalAdvance(line(1, QString()));
        shown = line(1, metrics.elidedText(first_name, Qt::ElideRight, std::max(for_name, 0)));
    }
    lbl_late_control_->show_text(shown);
    // Rich text, so that the tooltip wraps; escaped, so that it shows the names as typed.
    if (shown != all)
        lbl_late_control_->setToolTip(QStringLiteral("<p style='white-space:pre-wrap'>") +
                                      all.toHtmlEscaped() + QStringLiteral("</p>"));
}

bool ControlPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buzz_view_ && event->type() == QEvent::Resize) show_late_presses();
    return QMainWindow::eventFilter(watched, event);
}

QString ControlPanel::step_name(const Change& change) const
{
    if (change.kind == Change::Kind::Mode) return text(TEXT_STEP_MODE);
    if (change.kind == Change::Kind::Round) return text(TEXT_STEP_ROUND);
    if (change.kind == Change::Kind::Stakes) return text(TEXT_STEP_STAKES);
    if (!quiz_.has_team(change.team)) return {};
    const QString name = menu_name(quiz_.team(change.team).name, menuBar()->fontMetrics());
    // One arg() for all, so that a '%' in a name stays as typed.
    switch (change.kind) {
    case Change::Kind::Stake:
        return text(TEXT_STEP_STAKE).arg(name, QString::number(change.value));
    case Change::Kind::Edit:
        return text(TEXT_STEP_EDITED)
            .arg(name, QString::number(change.value - change.delta), QString::number(change.value));
    case Change::Kind::Roster:
        return text(TEXT_STEP_ROSTER).arg(name);
    case Change::Kind::Substitution:
        return text(TEXT_STEP_SUBSTITUTION)
            .arg(name, menu_name(quiz_.player_name(change.team, change.player),
                                 menuBar()->fontMetrics()));
    case Change::Kind::Score:
    case Change::Kind::Mode:
    case Change::Kind::Round:
    case Change::Kind::Stakes:
        break;
    }
    return text(TEXT_STEP_JUDGED).arg(name, signed_number(change.delta));
}

void ControlPanel::show_history()
{
    const std::optional<Change> undo = quiz_.last_change();
    const std::optional<Change> redo = quiz_.redo_change();
    act_undo_->setText(undo ? text(TEXT_UNDO_STEP).arg(step_name(*undo)) : text(TEXT_UNDO));
    act_redo_->setText(redo ? text(TEXT_REDO_STEP).arg(step_name(*redo)) : text(TEXT_REDO));
    act_undo_->setEnabled(undo.has_value());
    act_redo_->setEnabled(redo.has_value());
}

// The question's own time waits in the entry for "Set"; any other question leaves the
// operator's there.
void ControlPanel::show_question_time()
{
    timer_group_->offer_question_seconds(quiz_.current_question().seconds);
}

// The contest's time becomes the operator's at the start and when the rules change it; the
// other rules leave the entry alone.
void ControlPanel::show_contest_time()
{
    const int seconds = quiz_.rules().countdown_seconds;
    if (seconds == contest_seconds_) return;
    contest_seconds_ = seconds;
    timer_group_->offer_seconds(seconds);
    show_question_time();
}

void ControlPanel::give_keys_back()
{
    focus_->give_keys_back();
}

QMenu* ControlPanel::menu(Menu which)
{
    auto later = menus_.begin();
    for (; later != menus_.end() && later->first <= which; ++later)
        if (later->first == which) return later->second;
    if (menus_.isEmpty()) {
        BuzzerFocus::keep_keys_from(menuBar());
    }
    auto* made = new QMenu(text(MENU_TITLES[static_cast<std::size_t>(which)]), this);
    focus_->hand_back_after(made);
    QAction* before = later != menus_.end() ? later->second->menuAction() : nullptr;
    menuBar()->insertMenu(before, made);
    menus_.insert(later, {which, made});
    return made;
}

void ControlPanel::show_status(Status slot, const QString& text)
{
    auto at = status_.begin();
    for (; at != status_.end() && at->first < slot; ++at) {
    }
    if (at == status_.end() || at->first != slot) {
        auto* label = make_label(QString(), default_font(), statusBar());
        label->setObjectName(QStringLiteral("status_%1").arg(static_cast<int>(slot)));
        statusBar()->setSizeGripEnabled(false);
        statusBar()->insertWidget(static_cast<int>(at - status_.begin()), label);
        at = status_.insert(at, {slot, label});
    }
    at->second->setText(text);
    at->second->setVisible(!text.isEmpty());
}

// The links have a dialog of their own: listed on the panel, ten teams' of them would push the
// caption entry below a laptop's screen.
void ControlPanel::add_link_section(QWidget* section)
{
    links_action();
    links_->add_section(section);
}

QAction* ControlPanel::links_action()
{
    if (act_links_) return act_links_;
    links_ = new LinksDialog(this);
    act_links_ = new QAction(text(TEXT_LINKS), this);
    act_links_->setObjectName(QStringLiteral("act_links"));
    act_links_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    act_links_->setEnabled(false);
    connect(act_links_, &QAction::triggered, this, &ControlPanel::show_links);
    connect(links_, &LinksDialog::linksChanged, act_links_, &QAction::setEnabled);
    return act_links_;
}

void ControlPanel::show_links()
{
    if (links_->has_links()) links_->exec();
    // Not every window manager hands the keyboard back to the panel by itself.
    activateWindow();
    give_keys_back();
}

void ControlPanel::save_at_end(const QString& where, std::function<QString()> save)
{
    save_where_ = where;
    save_at_end_ = std::move(save);
}

// The audience window closes with the control panel, and the program with both. Only the window
// manager's close button (or its key) is the operator's own close, which may be asked about and
// ends the quiz; a close from inside (a quit of the application, a logout) never waits.
void ControlPanel::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous() && !qApp->isSavingSession()) {
        if (!quiz_.all_at_zero()) {
            if (dialogs_.ask_choice(this, text(TITLE_END), text(TEXT_END),
                                    text(TEXT_END_DETAIL).arg(save_where_),
                                    {text(TEXT_END_YES), text(TEXT_END_NO)}, 1, 1) != 0) {
                event->ignore();
                give_keys_back();
                return;
            }
            if (const QString failed = save_at_end_ ? save_at_end_() : QString();
                !failed.isEmpty()) {
                dialogs_.warn(this, text(TITLE_END), text(TEXT_RESULTS_FAILED).arg(failed));
                event->ignore();
                give_keys_back();
                return;
            }
        }
        emit endedByOperator();
    }
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow()) child->close();
    event->accept();
}
