// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/control_panel.h"

#include "quiz/countdown.h"
#include "quiz/question_bank.h"
#include "quiz/quiz.h"
#include "quiz/whole_number.h"
#include "screens/dialogs.h"
#include "screens/fit_label.h"
#include "screens/row_layout.h"
#include "screens/team_group.h"
#include "screens/widgets.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <chrono>
#include <cmath>

using namespace style;

namespace {

bool is_one_of(const QKeyEvent* event, const QList<QKeySequence>& keys)
{
    const QKeySequence pressed(
        QKeyCombination(event->modifiers() & ~Qt::KeypadModifier, Qt::Key(event->key())));
    return keys.contains(pressed);
}

// The header may shrink to this rather than widen the panel.
constexpr double HEADER_SMALLEST_POINT_SIZE = 8.0;

// The team area scrolls sideways only: it asks for the height its groups need and room for its
// scroll bar, so that a panel too tall for its monitor scrolls as a whole rather than squashing
// the groups, whether the bar shows or not.
class TeamScroll final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const QSize inner = widget() ? widget()->sizeHint() : QSize();
        return {inner.width(), inner.height() + bar_height()};
    }
    QSize minimumSizeHint() const override
    {
        const QSize inner = widget() ? widget()->minimumSizeHint() : QSize();
        return {0, inner.height() + bar_height()};
    }

private:
    int bar_height() const { return horizontalScrollBar()->sizeHint().height(); }
};

// A scroll area of the control panel never takes the keyboard from the buzzers: no arrow keys,
// no Tab stop, no click on a scroll bar.
void keep_keys_from(QScrollArea* scroll)
{
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    scroll->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
}

// A text field of the control panel. While it has the keyboard, digits and spaces are typed into
// it and the header says that the buzzers are deaf; Enter or Escape hands the keyboard back to
// the buzzers (in the question preview, Shift+Enter starts a new line). Only a click gives it
// the keyboard: a Tab pressed by mistake must not silence the buzzers.
template <class Field> class OperatorField final : public Field {
public:
    OperatorField(ControlPanel* panel, QWidget* parent)
        : Field(parent)
        , panel_(panel)
    {
        this->setFocusPolicy(Qt::ClickFocus);
    }

protected:
    // Undo and redo keys are the field's own, before the menu's shortcuts see them.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (is_one_of(key, ControlPanel::undo_keys()) ||
                is_one_of(key, ControlPanel::redo_keys())) {
                event->accept();
                return true;
            }
        }
        return Field::event(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        Field::focusInEvent(event);
        panel_->show_keys_taken(true);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Field::focusOutEvent(event);
        // A dialog or a menu borrows the window for a moment; the field keeps the keyboard.
        if (event->reason() != Qt::ActiveWindowFocusReason &&
            event->reason() != Qt::PopupFocusReason)
            panel_->show_keys_taken(false);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Whatever the platform's own key bindings for them are.
        if (is_one_of(event, ControlPanel::undo_keys())) {
            Field::undo();
            return;
        }
        if (is_one_of(event, ControlPanel::redo_keys())) {
            Field::redo();
            return;
        }
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const bool new_line = enter && std::is_base_of_v<QPlainTextEdit, Field> &&
                              (event->modifiers() & Qt::ShiftModifier);
        if ((enter && !new_line) || event->key() == Qt::Key_Escape) {
            panel_->give_keys_back();
            return;
        }
        Field::keyPressEvent(event);
    }

private:
    ControlPanel* panel_;
};

QGroupBox* make_group(const QString& name, const char* title, QWidget* parent)
{
    auto* group = new QGroupBox(literal_title(text(title)), parent);
    group->setObjectName(name);
    group->setFont(make_font(FONT_GROUP_TITLE));
    return group;
}

QVBoxLayout* stack_of(QWidget* widget)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setSpacing(0);
    return layout;
}

QHBoxLayout* row_with(const QMargins& margins)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(margins);
    row->setSpacing(0);
    return row;
}

// "+0,08": seconds to the hundredth, with a sign and a decimal comma.
QString signed_seconds(std::chrono::nanoseconds delay)
{
    const auto hundredths = std::llround(std::chrono::duration<double>(delay).count() * 100);
    const long long whole = std::llabs(hundredths);
    return QStringLiteral("%1%2,%3")
        .arg(hundredths < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(whole / 100)
        .arg(whole % 100, 2, 10, QLatin1Char('0'));
}

QString signed_number(Score value)
{
    return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value);
}

// The menu bar never takes the keyboard: with the style's Alt navigation, Alt alone would hand
// it the focus, and the next digit would search its menus instead of buzzing.
class NoAltNavigation final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

ControlPanel::ControlPanel(Quiz& quiz, Countdown& countdown, Dialogs& dialogs)
    : quiz_(quiz)
    , countdown_(countdown)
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
    keep_keys_from(scroll);
    scroll->setWidgetResizable(true);
    setCentralWidget(scroll);
    keypad_ = new QWidget(scroll);
    keypad_->setObjectName(QStringLiteral("keypad"));
    keypad_->setFocusPolicy(Qt::StrongFocus);
    scroll->setWidget(keypad_);

    auto* layout = new QVBoxLayout(keypad_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(build_header());
    add_with_margins(layout, build_question_group(), {10, 5, 10, 5});
    add_with_margins(layout, build_timer_group(), {10, 5, 10, 5});
    add_with_margins(layout, build_team_groups(), {10, 0, 10, 0}, {}, 1);
    add_with_margins(layout, build_system_group(), {10, 5, 10, 5});
    resize(fitted_size(quiz.team_count()));

    build_file_menu();
    QMenu* edit = menu(Menu::Sunting);
    act_undo_ = edit->addAction(text(TEXT_UNDO));
    act_undo_->setObjectName(QStringLiteral("act_undo"));
    act_undo_->setShortcuts(undo_keys());
    act_redo_ = edit->addAction(text(TEXT_REDO));
    act_redo_->setObjectName(QStringLiteral("act_redo"));
    act_redo_->setShortcuts(redo_keys());
    connect(act_undo_, &QAction::triggered, &quiz_, &Quiz::undo);
    connect(act_redo_, &QAction::triggered, &quiz_, &Quiz::redo);

    connect(&quiz, &Quiz::questionChanged, this, &ControlPanel::update_question_ui);
    connect(&quiz, &Quiz::modeChanged, this, &ControlPanel::show_mode);
    connect(&quiz, &Quiz::scoreChanged, this,
            [this](int team, Score score) { team_frames_control_[team]->show_score(score); });
    connect(&quiz, &Quiz::stakeChanged, this,
            [this](int team) { team_frames_control_[team]->show_stake(quiz_.team(team)); });
    connect(&countdown, &Countdown::secondsChanged, this,
            [this](Score seconds) { lbl_timer_control_->setText(QString::number(seconds)); });
    // Queued: the audience window lights its panel first, and this follows at once after.
    connect(&quiz, &Quiz::buzzedIn, this, &ControlPanel::show_buzz, Qt::QueuedConnection);
    connect(&quiz, &Quiz::latePressed, this, &ControlPanel::show_buzz, Qt::QueuedConnection);
    connect(&quiz, &Quiz::buzzerReset, this, &ControlPanel::show_buzz, Qt::QueuedConnection);
    connect(&quiz, &Quiz::historyChanged, this, &ControlPanel::show_history);
    update_question_ui();
    // A quiz resumed at start may already be in the wager mode.
    show_mode(quiz_.wagering_mode());
    show_buzz();
    show_history();
}

QList<QKeySequence> ControlPanel::undo_keys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
}

QList<QKeySequence> ControlPanel::redo_keys()
{
    return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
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
    lines->addWidget(lbl_buzz_control_, 0, Qt::AlignLeft);
    lines->addWidget(lbl_late_control_, 0, Qt::AlignLeft);
    return view;
}

QWidget* ControlPanel::build_question_group()
{
    QGroupBox* group = make_group(QStringLiteral("question_group"), TITLE_QUESTIONS, keypad_);
    // The window colour only, so that the buttons inside keep the toolkit's own unless they are
    // given one; and only the title is blue, as the labels inside have text colours of their own.
    QPalette look = group->palette();
    look.setColor(QPalette::Window, COLOR_QUESTION_GROUP);
    look.setColor(QPalette::WindowText, BLUE);
    group->setPalette(look);
    group->setAutoFillBackground(true);
    const QFont plain = default_font();
    QVBoxLayout* inner = stack_of(group);

    QHBoxLayout* nav = row_with({0, 5, 0, 5});
    auto* prev = make_button(text(TEXT_PREV), plain, group);
    lbl_q_counter_ = make_label(QString(), make_font(FONT_COUNTER), group);
    lbl_q_counter_->setObjectName(QStringLiteral("lbl_q_counter"));
    // The labels fill their own rows flat, over the shading that the style gives a group's inside.
    set_background(lbl_q_counter_, COLOR_QUESTION_GROUP);
    set_text_color(lbl_q_counter_, QApplication::palette().color(QPalette::WindowText));
    auto* next = make_button(text(TEXT_NEXT), plain, group);
    auto* hide = make_button(text(TEXT_HIDE), plain, group);
    set_background(hide, GREY);
    set_text_color(hide, WHITE);
    auto* show_q = make_button(text(TEXT_SHOW_QUESTION), plain, group);
    set_background(show_q, YELLOW);
    auto* show_a = make_button(text(TEXT_SHOW_ANSWER), plain, group);
    set_background(show_a, LIGHT_GREEN);
    add_spaced(nav, prev, 5, 5);
    add_spaced(nav, lbl_q_counter_, 10, 10);
    add_spaced(nav, next, 5, 5);
    nav->addStretch(1);
    add_spaced(nav, hide, 5, 5);
    add_spaced(nav, show_q, 2, 2);
    add_spaced(nav, show_a, 2, 2);
    inner->addLayout(nav);
    connect(prev, &QPushButton::clicked, &quiz_, &Quiz::prev_question);
    connect(next, &QPushButton::clicked, &quiz_, &Quiz::next_question);
    connect(hide, &QPushButton::clicked, &quiz_, &Quiz::hide_all_question);
    connect(show_q, &QPushButton::clicked, &quiz_, &Quiz::show_question);
    connect(show_a, &QPushButton::clicked, &quiz_, &Quiz::show_answer);

    txt_q_operator_ = new OperatorField<QPlainTextEdit>(this, group);
    txt_q_operator_->setObjectName(QStringLiteral("txt_q_operator"));
    txt_q_operator_->setFont(make_font(FONT_PREVIEW));
    txt_q_operator_->setMinimumWidth(chars_width(txt_q_operator_, 50));
    txt_q_operator_->setFixedHeight(
        txt_q_operator_->fontMetrics().lineSpacing() * 2 +
        2 * static_cast<int>(txt_q_operator_->document()->documentMargin()) +
        2 * txt_q_operator_->frameWidth());
    add_with_margins(inner, txt_q_operator_, {5, 5, 5, 5});

    // A long answer takes a second line and ends in "…", the whole of it in the tooltip: it never
    // widens the panel.
    const QFont answer_font = make_font(FONT_ANSWER_PREVIEW);
    lbl_a_operator_ = new FitLabel(QString(), answer_font, group);
    lbl_a_operator_->setObjectName(QStringLiteral("lbl_a_operator"));
    lbl_a_operator_->set_wrapping();
    lbl_a_operator_->set_line_budget(2);
    lbl_a_operator_->set_smallest_point_size(answer_font.pointSizeF());
    lbl_a_operator_->set_whole_text_tooltip(true);
    QSizePolicy answer_policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    answer_policy.setHeightForWidth(true);
    lbl_a_operator_->setSizePolicy(answer_policy);
    set_background(lbl_a_operator_, COLOR_QUESTION_GROUP);
    set_text_color(lbl_a_operator_, GREEN);
    lbl_a_operator_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    add_with_margins(inner, lbl_a_operator_, {5, 2, 5, 2});
    return group;
}

QWidget* ControlPanel::build_timer_group()
{
    QGroupBox* group = make_group(QStringLiteral("timer_group"), TITLE_TIMER, keypad_);
    const QFont plain = default_font();
    QVBoxLayout* inner = stack_of(group);

    QHBoxLayout* row = row_with({0, 2, 0, 2});
    entry_timer_ = new OperatorField<QLineEdit>(this, group);
    entry_timer_->setObjectName(QStringLiteral("entry_timer"));
    entry_timer_->setText(QString::number(Countdown::DEFAULT_TIME));
    entry_timer_->setFont(make_font(FONT_TIMER_ENTRY));
    entry_timer_->setFixedWidth(chars_width(entry_timer_, 5));
    auto* set = make_button(text(TEXT_SET), plain, group);
    auto* start = make_button(text(TEXT_START), plain, group);
    set_background(start, LIGHT_GREEN);
    auto* stop = make_button(text(TEXT_STOP), plain, group);
    set_background(stop, LIGHT_RED);
    row->addStretch(1);
    add_spaced(row, entry_timer_, 5, 5);
    add_spaced(row, set, 2, 2);
    add_spaced(row, start, 5, 5);
    add_spaced(row, stop, 2, 2);
    row->addStretch(1);
    inner->addLayout(row);
    connect(set, &QPushButton::clicked, this, &ControlPanel::set_timer);
    connect(start, &QPushButton::clicked, &countdown_, &Countdown::start_timer);
    connect(stop, &QPushButton::clicked, &countdown_, &Countdown::stop_timer);

    lbl_timer_control_ =
        make_label(text(TEXT_COUNT_AT_START), make_font(FONT_TIMER_CONTROL), group);
    lbl_timer_control_->setObjectName(QStringLiteral("lbl_timer_control"));
    set_text_color(lbl_timer_control_, RED);
    add_with_margins(inner, lbl_timer_control_, {0, 2, 0, 2}, Qt::AlignHCenter);
    return group;
}

QWidget* ControlPanel::build_team_groups()
{
    auto* scroll = new TeamScroll(keypad_);
    scroll->setObjectName(QStringLiteral("team_scroll"));
    keep_keys_from(scroll);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* score_frame = new QWidget(scroll);
    score_frame->setObjectName(QStringLiteral("score_frame"));
    auto* row = new RowLayout(score_frame, 3, 5);
    for (int i = 0; i < quiz_.team_count(); ++i) {
        auto* group = new TeamGroup(quiz_.team(i), i, score_frame);
        connect(group, &TeamGroup::stakeClicked, this, [this, i] { set_wager_amount(i); });
        connect(group, &TeamGroup::judged, this,
                [this, i](bool is_correct) { process_answer(i, is_correct); });
        connect(group, &TeamGroup::editClicked, this, [this, i] { manual_edit(i); });
        row->addWidget(group);
        team_frames_control_.append(group);
    }
    scroll->setWidget(score_frame);
    return scroll;
}

QWidget* ControlPanel::build_system_group()
{
    auto* group = new QGroupBox(text(TITLE_SYSTEM), keypad_);
    group->setObjectName(QStringLiteral("system_group"));
    const QFont plain = default_font();
    group->setFont(plain);
    QVBoxLayout* inner = stack_of(group);
    inner->setContentsMargins(10, 5, 10, 5);

    auto* reset = make_button(text(TEXT_RESET), make_font(FONT_RESET_BUTTON), group);
    set_background(reset, ORANGE);
    inner->addWidget(reset);
    connect(reset, &QPushButton::clicked, &quiz_, &Quiz::reset_buzzer);

    QHBoxLayout* row = row_with({0, 2, 0, 2});
    entry_info_ = new OperatorField<QLineEdit>(this, group);
    entry_info_->setObjectName(QStringLiteral("entry_info"));
    // A resumed quiz brings its own caption: the entry shows it, so that "Update Teks" pressed
    // without typing keeps what the hall sees.
    entry_info_->setText(quiz_.caption() == Quiz::CAPTION_ORDINARY ? text(TEXT_CAPTION_ENTRY)
                                                                   : quiz_.caption());
    entry_info_->setFont(plain);
    entry_info_->setFixedWidth(chars_width(entry_info_, 20));
    auto* update = make_button(text(TEXT_UPDATE_CAPTION), plain, group);
    add_spaced(row, entry_info_, 2, 2);
    row->addWidget(update);
    row->addSpacing(10);
    // What Ctrl+Z would undo.
    lbl_last_control_ = new FitLabel(QString(), plain, group);
    lbl_last_control_->setObjectName(QStringLiteral("lbl_last_control"));
    row->addWidget(lbl_last_control_, 1);
    inner->addLayout(row);
    connect(update, &QPushButton::clicked, this, &ControlPanel::update_info_text);
    return group;
}

void ControlPanel::update_question_ui()
{
    if (quiz_.questions().isEmpty()) return;
    const Question& question = quiz_.current_question();
    // No longer than the reader takes from a file, whatever the quiz was given.
    txt_q_operator_->setPlainText(question.tanya.left(QUESTION_TEXT_UNITS));
    lbl_a_operator_->show_text(text(TEXT_ANSWER_PREVIEW).arg(question.jawab));
    lbl_q_counter_->setText(
        text(TEXT_COUNTER).arg(quiz_.current_q_index() + 1).arg(quiz_.questions().size()));
}

void ControlPanel::show_mode(bool wagering)
{
    const ModeLook& look = mode_look(wagering);
    btn_mode_->setText(text(look.button_text));
    set_background(btn_mode_, look.button);
    for (TeamGroup* group : std::as_const(team_frames_control_))
        group->show_mode(wagering, quiz_.mode_switched());
}

void ControlPanel::show_buzz()
{
    const int buzzed = quiz_.buzzed_team();
    if (buzzed >= 0) {
        lbl_buzz_control_->show_text(text(TEXT_BUZZ).arg(quiz_.team(buzzed).name));
        set_background(lbl_buzz_control_, COLOR_ACTIVE);
    } else {
        lbl_buzz_control_->show_text(QString());
        inherit_colors(lbl_buzz_control_);
    }
    QStringList late;
    for (const Quiz::LatePress& press : quiz_.late_presses())
        late << text(TEXT_LATE_PRESS).arg(quiz_.team(press.team).name, signed_seconds(press.delay));
    lbl_late_control_->show_text(
        late.isEmpty() ? QString() : text(TEXT_LATE_PRESSES).arg(late.join(QStringLiteral(", "))));
    for (int i = 0; i < team_frames_control_.size(); ++i)
        team_frames_control_[i]->show_buzzed(i == buzzed);
}

void ControlPanel::show_history()
{
    act_undo_->setEnabled(quiz_.can_undo());
    act_redo_->setEnabled(quiz_.can_redo());
    const std::optional<Change> last = quiz_.last_change();
    QString shown;
    if (last && last->kind == Change::Kind::Mode)
        shown = text(TEXT_LAST_MODE);
    else if (last && last->kind == Change::Kind::Stake)
        shown =
            text(TEXT_LAST_STAKE).arg(quiz_.team(last->team).name, QString::number(last->value));
    else if (last)
        // One arg() for all, so that a '%' in a name stays as typed.
        shown = text(TEXT_LAST_SCORE)
                    .arg(quiz_.team(last->team).name, signed_number(last->delta),
                         QString::number(last->value));
    lbl_last_control_->show_text(shown);
}

void ControlPanel::process_answer(int team, bool is_correct)
{
    if (!quiz_.has_team(team)) return;
    if (!quiz_.process_answer(team, is_correct))
        dialogs_.warn(this, text(TITLE_WARNING), text(TEXT_NO_STAKE));
}

void ControlPanel::manual_edit(int team)
{
    if (!quiz_.has_team(team)) return;
    const auto entered =
        dialogs_.ask_integer(this, text(TITLE_EDIT), text(PROMPT_EDIT).arg(quiz_.team(team).name),
                             std::nullopt, -SCORE_LIMIT, SCORE_LIMIT);
    if (entered) quiz_.set_score(team, *entered);
}

void ControlPanel::set_wager_amount(int team)
{
    if (!quiz_.has_team(team)) return;
    const auto entered =
        dialogs_.ask_integer(this, text(TITLE_STAKE), text(PROMPT_STAKE).arg(quiz_.team(team).name),
                             std::nullopt, -SCORE_LIMIT, SCORE_LIMIT);
    if (entered) quiz_.set_wager(team, *entered);
}

// The count is 64-bit like the scores; anything the entry holds that is not a whole number
// within that range is ignored.
void ControlPanel::set_timer()
{
    if (const auto seconds = parse_whole_number(entry_timer_->text()))
        countdown_.set_timer(*seconds);
}

void ControlPanel::update_info_text()
{
    quiz_.update_info_text(entry_info_->text());
}

void ControlPanel::build_file_menu()
{
    QMenu* file = menu(Menu::Berkas);
    QAction* open = file->addAction(text(TEXT_OPEN_FILE));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, &ControlPanel::open_question_file);
    QAction* reload = file->addAction(text(TEXT_RELOAD_FILE));
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    connect(reload, &QAction::triggered, this, &ControlPanel::reload_question_file);
}

void ControlPanel::set_question_file(const QString& path)
{
    question_file_ = path;
}

void ControlPanel::open_question_file()
{
    const QFileInfo current(question_file_);
    const QString start_in = !question_file_.isEmpty() && current.absoluteDir().exists()
                                 ? current.absolutePath()
                                 : QDir::homePath();
    const auto chosen =
        dialogs_.choose_file(this, text(TITLE_CHOOSE_FILE), start_in, text(FILTER_QUESTION_FILES));
    if (!chosen) return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // A file that cannot be used does not become the one read again: that stays the file
    // whose questions are in use.
    if (replace_bank_from(path, text(TITLE_OPEN_FILE))) question_file_ = path;
}

void ControlPanel::reload_question_file()
{
    replace_bank_from(question_file_, text(TITLE_RELOAD_FILE));
}

// A good bank is never replaced by a notice.
bool ControlPanel::replace_bank_from(const QString& path, const QString& title)
{
    const QuestionFile file = load_question_file(path);
    if (file.ok()) {
        quiz_.replace_questions(file.questions);
        return true;
    }
    const QString why = file.line > 0 ? text(TEXT_FILE_STOPPED_AT)
                                            .arg(file.notice, QString::number(file.line),
                                                 QString::number(file.column))
                                      : file.notice;
    dialogs_.warn(this, title, why + QLatin1Char('\n') + text(TEXT_BANK_KEPT));
    return false;
}

void ControlPanel::give_keys_back()
{
    keypad_->setFocus(Qt::OtherFocusReason);
}

void ControlPanel::show_keys_taken(bool taken)
{
    lbl_header_->show_text(text(taken ? TEXT_KEYS_TAKEN : TEXT_HEADER));
    if (taken)
        set_text_color(lbl_header_, COLOR_KEYS_TAKEN);
    else
        inherit_colors(lbl_header_);
}

QMenu* ControlPanel::menu(Menu which)
{
    auto later = menus_.begin();
    for (; later != menus_.end() && later->first <= which; ++later)
        if (later->first == which) return later->second;
    if (menus_.isEmpty()) {
        auto* keep_keys = new NoAltNavigation(QApplication::style()->name());
        keep_keys->setParent(menuBar());
        menuBar()->setStyle(keep_keys);
    }
    auto* made = new QMenu(text(MENU_TITLES[static_cast<std::size_t>(which)]), this);
    // Whatever was chosen, or nothing, the keys go back to the buzzers.
    connect(made, &QMenu::aboutToHide, this, &ControlPanel::give_keys_back);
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

void ControlPanel::add_section(QWidget* section)
{
    section->setParent(keypad_);
    add_with_margins(static_cast<QBoxLayout*>(keypad_->layout()), section, {10, 5, 10, 5});
}

// The largest the panel may be inside its frame: the monitor's free area, less the frame, which
// is only known once the panel is shown.
QSize ControlPanel::room_on_screen() const
{
    const QScreen* where = screen();
    if (!where) return {};
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    return where->availableGeometry().size().shrunkBy(frame);
}

// 300 pixels per team and 800 high, as far as the monitor's free area allows: the panel never
// opens larger than the screen it is on.
QSize ControlPanel::fitted_size(int teams) const
{
    const QSize wanted(300 * teams, 800);
    const QSize room = room_on_screen();
    return room.isValid() ? wanted.boundedTo(room) : wanted;
}

void ControlPanel::keep_on_screen()
{
    const QScreen* where = screen();
    if (!where) return;
    const QRect room = where->availableGeometry();
    const QSize most = room_on_screen();
    if (width() > most.width() || height() > most.height()) resize(size().boundedTo(most));
    const QRect outer = frameGeometry();
    const int x =
        std::clamp(outer.x(), room.left(), std::max(room.left(), room.right() + 1 - outer.width()));
    const int y =
        std::clamp(outer.y(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != outer.topLeft()) move(x, y);
}

void ControlPanel::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (placed_) return;
    placed_ = true;
    keep_on_screen();
    // Under a window manager the frame arrives a moment after the window shows.
    QTimer::singleShot(0, this, &ControlPanel::keep_on_screen);
}

// The audience window closes with the control panel, and the program with both. Only the window
// manager's close button (or its key) is the operator's own close, which may be asked about and
// ends the quiz; a close from inside (a quit of the application, a logout) never waits.
void ControlPanel::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous() && !qApp->isSavingSession()) {
        if (!quiz_.all_at_zero() &&
            dialogs_.ask_choice(this, text(TITLE_END), text(TEXT_END), text(TEXT_END_DETAIL),
                                {text(TEXT_END_YES), text(TEXT_END_NO)}, 1, 1) != 0) {
            event->ignore();
            give_keys_back();
            return;
        }
        emit endedByOperator();
    }
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow()) child->close();
    event->accept();
}
