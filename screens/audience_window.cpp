// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/audience_window.h"

#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "screens/fit_label.h"
#include "screens/picture_view.h"
#include "screens/question_media.h"
#include "screens/row_layout.h"
#include "screens/standings_view.h"
#include "screens/team_panel.h"
#include "screens/widgets.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int QUESTION_WRAP_WIDTH = 900;
// The window's size when it does not fill its monitor.
constexpr QSize NORMAL_SIZE{1000, 700};
// The height of a score's digits on the strip under a picture, in per cent of the window's.
constexpr int SCORE_DIGITS_PERCENT = 6;
// A row's margins stay while its label is hidden; those under a picture go with it.
constexpr QMargins ANSWER_MARGINS{0, 5, 0, 5};
constexpr QMargins TIMER_MARGINS{0, 10, 0, 10};

FitLabel* make_row(const QString& name, const QString& text, const style::FontSpec& font,
                   const QColor& colour, QWidget* parent)
{
    auto* label = new FitLabel(text, make_font(font), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    set_text_color(label, colour);
    return label;
}

// The monitor that holds a window's middle. The toolkit's own idea of a window's screen may lag
// behind a move, and points nowhere useful once that monitor has gone.
QScreen* screen_of(const QWidget* window)
{
    if (QScreen* holding = QGuiApplication::screenAt(window->frameGeometry().center()))
        return holding;
    return window->screen();
}

} // namespace

AudienceWindow::AudienceWindow(const Quiz& quiz, const Countdown& countdown, QWidget* parent)
    // It never takes the keyboard, not even when clicked to move it onto the projector: the
    // buzzer keys belong to the control panel.
    : QWidget(parent, Qt::Window | Qt::WindowDoesNotAcceptFocus)
    , quiz_(quiz)
    , normal_size_(NORMAL_SIZE)
{
    setObjectName(QStringLiteral("display_window"));
    setWindowTitle(style::text(style::TITLE_AUDIENCE));
    resize(NORMAL_SIZE);
    set_background(this, style::BLACK);

    auto* layout = rows_ = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The window's size is the operator's alone: whatever it shows never makes it larger, not
    // even for a moment while one screen of its own takes the place of another.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    lbl_info_display_ = make_row(QStringLiteral("lbl_info_display"), quiz.caption(),
                                 style::FONT_DISPLAY_INFO, style::COLOR_INFO_TEXT, this);
    // A long caption takes a second line rather than shrinking to nothing on one.
    lbl_info_display_->set_wrapping();
    lbl_info_display_->set_line_budget(2);
    // Its height follows its width; the team area below takes whatever is left over.
    QSizePolicy caption_policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    caption_policy.setHeightForWidth(true);
    lbl_info_display_->setSizePolicy(caption_policy);
    add_with_margins(layout, lbl_info_display_, {0, 5, 0, 5});

    lbl_question_display_ =
        make_row(QStringLiteral("lbl_question_display"), QString(), style::FONT_DISPLAY_QUESTION,
                 style::COLOR_QUESTION_TEXT, this);
    lbl_question_display_->set_wrapping();
    lbl_question_display_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lbl_question_display_->setMaximumWidth(QUESTION_WRAP_WIDTH);
    lbl_question_display_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A question shown smaller leaves the room it does not need to the teams.
    lbl_question_display_->set_hugging(true);
    auto* question_row = question_row_ = new QHBoxLayout;
    question_row->setContentsMargins(0, 10, 0, 10);
    question_row->addStretch(1);
    question_row->addWidget(lbl_question_display_, 1000);
    question_row->addStretch(1);
    layout->addLayout(question_row);

    lbl_answer_display_ = make_row(QStringLiteral("lbl_answer_display"), QString(),
                                   style::FONT_DISPLAY_ANSWER, style::COLOR_ANSWER_TEXT, this);
    // An answer wider than the window is shown smaller; it never widens the window, and an
    // answer of many lines takes no more than three from the teams.
    lbl_answer_display_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lbl_answer_display_->set_line_budget(3);
    answer_row_ = new QHBoxLayout;
    answer_row_->setContentsMargins(ANSWER_MARGINS);
    answer_row_->setSpacing(0);
    answer_row_->addWidget(lbl_answer_display_);
    layout->addLayout(answer_row_);

    // Hidden, and so taking no room, whenever no picture shows; while one does, it takes all
    // the room that the rows above and the strip below leave.
    picture_display_ = new PictureView(this);
    picture_display_->setContentsMargins(10, 0, 10, 5);
    layout->addWidget(picture_display_, 1);

    auto* team_area = team_area_ = new QWidget(this);
    auto* team_row = new RowLayout(team_area, 5, 0);
    for (int i = 0; i < quiz.team_count(); ++i) {
        auto* panel = new TeamPanel(quiz.team(i), i, team_area);
        team_row->addWidget(panel);
        display_frames_.append(panel);
    }
    // The team area's row holds the cover in its place, and the countdown beside the teams'
    // strip while a picture shows.
    team_row_ = new QHBoxLayout;
    team_row_->setContentsMargins(10, 0, 10, 0);
    team_row_->setSpacing(0);
    team_row_->addWidget(team_area);
    layout->addLayout(team_row_, 1);
    standings_ = new StandingsView(quiz, this);
    standings_->hide();
    layout->addWidget(standings_, 1);

    lbl_timer_display_ =
        make_row(QStringLiteral("lbl_timer_display"), style::text(style::TEXT_COUNT_AT_START),
                 style::FONT_TIMER, style::RED, this);
    lbl_timer_display_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    timer_row_ = new QHBoxLayout;
    timer_row_->setContentsMargins(TIMER_MARGINS);
    timer_row_->setSpacing(0);
    timer_row_->addWidget(lbl_timer_display_);
    layout->addLayout(timer_row_);

    connect(&quiz, &Quiz::captionChanged, lbl_info_display_, &FitLabel::show_text);
    connect(&quiz, &Quiz::questionChanged, this, &AudienceWindow::show_question_rows);
    connect(&quiz, &Quiz::revealChanged, this, &AudienceWindow::show_question_rows);
    connect(&quiz, &Quiz::scoreChanged, this,
            [this](int team, Score score) { display_frames_[team]->show_score(score); });
    connect(&quiz, &Quiz::stakeChanged, this,
            [this](int team) { display_frames_[team]->show_stake(quiz_.team(team)); });
    connect(&quiz, &Quiz::buzzedIn, this, [this](int team) { display_frames_[team]->light(true); });
    connect(&quiz, &Quiz::buzzerReset, this, [this] {
        for (TeamPanel* panel : std::as_const(display_frames_))
            panel->light(false);
    });
    connect(&quiz, &Quiz::lockoutChanged, this, [this] {
        for (int i = 0; i < display_frames_.size(); ++i)
            display_frames_[i]->dim(quiz_.locked_out(i));
    });
    connect(&countdown, &Countdown::secondsChanged, this,
            [this](Score seconds) { lbl_timer_display_->show_text(QString::number(seconds)); });

    place_on_audience_screen();
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &AudienceWindow::screen_removed);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &AudienceWindow::screen_added);
}

void AudienceWindow::show_standings(bool on)
{
    if (on == standings_shown_) return;
    standings_shown_ = on;
    // The standings take the picture's place too; the rows are laid out there.
    show_picture();
    emit standingsShown(on);
}

void AudienceWindow::show_question_rows()
{
    const Question& question = quiz_.current_question();
    lbl_question_display_->show_text(quiz_.question_shown() ? question.tanya : QString());
    lbl_answer_display_->show_text(quiz_.answer_shown()
                                       ? style::text(style::TEXT_ANSWER_SHOWN).arg(question.jawab)
                                       : QString());
    show_picture();
}

void AudienceWindow::show_pictures_from(QuestionMedia& media)
{
    media_ = &media;
    media.fit_pictures_to(size() * devicePixelRatio());
    connect(&media, &QuestionMedia::pictureReady, this, &AudienceWindow::show_picture);
    connect(&media, &QuestionMedia::faultsChanged, this, &AudienceWindow::show_picture);
    // A picture asked for takes its place back from a cover.
    auto asked = [this] {
        picture_covered_ = false;
        // The picture asked for after the standings takes their place; without one they stay.
        if (standings_shown_) {
            show_standings(false);
            show_picture();
            if (!picture_display_->has_picture()) show_standings(true);
        }
        show_picture();
        if (picture_display_->has_picture()) drop_cover();
    };
    connect(&quiz_, &Quiz::questionShown, this, asked);
    connect(&quiz_, &Quiz::answerShown, this, asked);
    show_picture();
}

// The answer's picture once the answer shows, else the question's while the question shows.
// Nothing of a picture before that: the decoded pictures stay with the media until then.
void AudienceWindow::show_picture()
{
    const int at = quiz_.current_q_index();
    using Which = QuestionMedia::Which;
    const Picture* picture = nullptr;
    bool waiting = false;
    for (const auto& [shown, which] : {std::pair{quiz_.answer_shown(), Which::Answer},
                                       std::pair{quiz_.question_shown(), Which::Question}}) {
        if (!media_ || !shown || !media_->may_show(at, which)) continue;
        picture = media_->picture(at, which);
        waiting = !picture;
        break;
    }
    if (picture_covered_ || standings_shown_) picture = nullptr;
    // A picture still being decoded shows once it is ready; until then the old one goes.
    if (waiting) picture = nullptr;
    picture_display_->show_picture(picture);
    // Told from here alone, so that the browser screen follows this one decision.
    const QImage shown = picture && picture->ok() ? picture->image : QImage();
    if (shown.cacheKey() != picture_told_) {
        picture_told_ = shown.cacheKey();
        emit pictureShown(shown);
    }
    lay_out_rows();
}

// Which rows show: the standings, or a cover, or the question's rows and the team panels; under
// a picture the answer's row only once there is an answer, and the panels as a strip with the
// countdown beside it. What goes is hidden before what comes is shown.
void AudienceWindow::lay_out_rows()
{
    const bool rows = !standings_shown_ && !cover_;
    const bool strip = rows && picture_display_->has_picture();
    const bool answer = rows && (!strip || !lbl_answer_display_->full_text().isEmpty());
    const std::pair<QWidget*, bool> wanted[]{{lbl_question_display_, rows},
                                             {lbl_answer_display_, answer},
                                             {team_area_, rows},
                                             {standings_, standings_shown_},
                                             {cover_, cover_ && !standings_shown_}};
    for (const auto& [widget, on] : wanted)
        if (widget && !on) widget->setVisible(false);
    show_strip(strip);
    for (const auto& [widget, on] : wanted)
        if (widget && on) widget->setVisible(true);
    answer_row_->setContentsMargins(answer || !strip ? ANSWER_MARGINS : QMargins());
    // The team panels' row keeps its share of the height even while empty: the standings or
    // the cover take it. The strip takes only its own height.
    rows_->setStretchFactor(team_row_, strip || standings_shown_ ? 0 : 1);
    keep_half_for_picture();
}

void AudienceWindow::show_strip(bool on)
{
    if (on == strip_) return;
    strip_ = on;
    // Beside the strip the countdown is as tall as the strip, and as wide as its digits.
    (on ? timer_row_ : team_row_)->removeWidget(lbl_timer_display_);
    (on ? team_row_ : timer_row_)->addWidget(lbl_timer_display_);
    timer_row_->setContentsMargins(on ? QMargins() : TIMER_MARGINS);
    lbl_timer_display_->setSizePolicy(on ? QSizePolicy::Fixed : QSizePolicy::Ignored,
                                      on ? QSizePolicy::Ignored : QSizePolicy::Fixed);
    lbl_timer_display_->setContentsMargins(on ? 10 : 0, 0, 0, 0);
    // One line of answer under a picture; several lines are shown smaller.
    lbl_answer_display_->set_line_budget(on ? 1 : 3);
    if (on) return;
    for (TeamPanel* panel : std::as_const(display_frames_))
        panel->show_as_strip(0);
    lbl_question_display_->setMaximumHeight(QWIDGETSIZE_MAX);
    lbl_question_display_->set_hugging(true);
    picture_display_->set_least_height(0);
}

// Under a picture: half of the height is the picture's, and the question takes no more than
// the other rows leave of the rest; the room a short question does not need is the picture's
// too. The scores on the strip are sized to the window, their digits 6 % of its height.
void AudienceWindow::keep_half_for_picture()
{
    if (!strip_) return;
    for (TeamPanel* panel : std::as_const(display_frames_))
        panel->show_as_strip(std::max(1, height() * SCORE_DIGITS_PERCENT / 100));
    const int half = (height() + 1) / 2;
    picture_display_->set_least_height(half);
    int taken = picture_display_->minimumSizeHint().height();
    for (int i = 0; i < rows_->count(); ++i) {
        QLayoutItem* row = rows_->itemAt(i);
        if (row == question_row_ || row->widget() == picture_display_ || row->isEmpty()) continue;
        taken += row->hasHeightForWidth() ? row->heightForWidth(width()) : row->sizeHint().height();
    }
    const QMargins margins = question_row_->contentsMargins();
    const int room = std::max(0, height() - taken - margins.top() - margins.bottom());
    const int before = lbl_question_display_->maximumHeight();
    if (room == before) return;
    lbl_question_display_->setMaximumHeight(room);
    // More room may hold a question shown smaller at a larger size.
    if (room > before) lbl_question_display_->set_hugging(true);
}

bool AudienceWindow::event(QEvent* event)
{
    // Before the layout is redone for a row that changed (a caption, an answer, a stake).
    if (event->type() == QEvent::LayoutRequest) keep_half_for_picture();
    return QWidget::event(event);
}

void AudienceWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    learn_frame();
    if (media_) media_->fit_pictures_to(size() * devicePixelRatio());
    keep_half_for_picture();
    // A question shown smaller asked for no more room than its smaller text took; a taller
    // window may have the room for it at a larger size.
    if (event->size().height() > event->oldSize().height())
        lbl_question_display_->set_hugging(true);
}

void AudienceWindow::drop_cover()
{
    QWidget* dropped = cover_;
    if (!dropped) return;
    cover_teams(nullptr);
    emit coverDropped(dropped);
}

void AudienceWindow::cover_teams(QWidget* cover)
{
    if (cover && picture_display_->has_picture()) picture_covered_ = true;
    if (cover != cover_) {
        // The cover sits in the team area's row, which gives it its margins and all the height
        // left. A cover (a phone's code, read from the back of the hall) takes the question's
        // rows too.
        if (cover_) {
            team_row_->removeWidget(cover_);
            cover_->hide();
        }
        cover_ = cover;
        if (cover) {
            cover->setParent(this);
            team_row_->addWidget(cover);
        } else {
            picture_covered_ = false;
        }
    }
    show_picture();
}

// The projector is whichever screen the control panel is not on. The window never opens larger
// than the screen it opens on.
void AudienceWindow::place_on_audience_screen()
{
    const QScreen* target = screen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() >= 2 && parentWidget()) {
        const QScreen* operator_screen = screen_of(parentWidget());
        for (QScreen* other : screens) {
            if (other == operator_screen) continue;
            move(other->availableGeometry().topLeft());
            target = other;
            break;
        }
    }
    if (target) resize(size().boundedTo(target->availableGeometry().size()));
}

QScreen* AudienceWindow::current_screen() const
{
    return screen_of(this);
}

// Full screen fills the monitor that the window system counts the window on.
void AudienceWindow::take_screen(QScreen* screen)
{
    if (QWindow* handle = windowHandle()) handle->setScreen(screen);
}

bool AudienceWindow::is_normal() const
{
    return !(windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
}

void AudienceWindow::learn_frame()
{
    if (!is_normal() || !windowHandle()) return;
    const QMargins frame = windowHandle()->frameMargins();
    if (!frame.isNull()) frame_ = frame;
}

// Where the operator has put the normal window, read from the window itself while it is one.
// A place that the window was given and that it kept is not read again: a monitor too small
// for it moved it, not the operator.
void AudienceWindow::remember_normal(const QScreen* on)
{
    if (!is_normal() || !isVisible()) return;
    learn_frame();
    if (geometry() == placed_at_) return;
    if (!on) on = current_screen();
    if (!on) return;
    normal_size_ = size();
    normal_offset_ = geometry().topLeft() - (on->availableGeometry() - frame_).topLeft();
    placed_at_ = geometry();
}

// The normal window on a monitor: its size, as much of it as the monitor has room for, and its
// place, as far from the monitor's corner as it was from its own, its frame inside the monitor.
QRect AudienceWindow::normal_on(const QScreen* screen) const
{
    const QRect room = screen->availableGeometry() - frame_;
    const QSize size = normal_size_.boundedTo(room.size());
    const QPoint at = room.topLeft() + normal_offset_;
    return {{std::clamp(at.x(), room.left(), room.right() + 1 - size.width()),
             std::clamp(at.y(), room.top(), room.bottom() + 1 - size.height())},
            size};
}

void AudienceWindow::unminimise()
{
    if (windowState() & Qt::WindowMinimized) setWindowState(windowState() & ~Qt::WindowMinimized);
}

// Not showFullScreen(): that would also try to activate the window, which never takes the
// keyboard from the control panel.
void AudienceWindow::set_full_screen(bool on)
{
    unminimise();
    if (on == isFullScreen()) return;
    if (on) {
        remember_normal();
        take_screen(current_screen());
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else {
        place_on(current_screen(), false);
    }
}

void AudienceWindow::move_to_next_screen()
{
    unminimise();
    const QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* operator_screen = parentWidget() ? screen_of(parentWidget()) : nullptr;
    const qsizetype at = screens.indexOf(current_screen());
    for (qsizetype step = 1; step < screens.size(); ++step) {
        QScreen* next = screens.at((at + step) % screens.size());
        if (isFullScreen() && next == operator_screen) continue;
        place_on(next, isFullScreen());
        emit onlyOneScreen(false);
        return;
    }
    emit onlyOneScreen(true);
}

// Window managers fill the monitor a window is on, so a full-screen window first becomes its
// normal window again, takes its normal size and place on the new monitor and fills that one.
// The normal window's area is set whole, frame included in the sum: the window manager's own
// memory of it may be the full screen's, and the frame it reports in full screen is none.
void AudienceWindow::place_on(QScreen* screen, bool full)
{
    placing_ = true;
    remember_normal();
    const bool maximized = windowState() & Qt::WindowMaximized;
    setWindowState(windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
    const QRect area = normal_on(screen);
    setGeometry(area);
    placed_at_ = area;
    take_screen(screen);
    Qt::WindowStates again = windowState();
    if (maximized) again |= Qt::WindowMaximized;
    if (full) again |= Qt::WindowFullScreen;
    setWindowState(again);
    placing_ = false;
    announce_full_screen();
}

// When the window's monitor goes away, the toolkit hands the window to the primary monitor but
// leaves it where it was, off every monitor that is left. Once that is done, it is placed anew.
void AudienceWindow::screen_removed(QScreen* screen)
{
    const QWindow* handle = windowHandle();
    const bool was_on_it = (handle && handle->screen() == screen) ||
                           !QGuiApplication::screenAt(frameGeometry().center());
    // Its place is read on the monitor it was on, while that one is still known, unless the
    // window manager has already moved it off.
    if (was_on_it && screen->geometry().contains(frameGeometry().center())) remember_normal(screen);
    unminimise();
    if (was_on_it) QTimer::singleShot(0, this, &AudienceWindow::come_back);
}

void AudienceWindow::screen_added()
{
    unminimise();
    emit onlyOneScreen(false);
}

// Onto another monitor than the control panel's if one is left, full screen if it was; else
// onto the control panel's as its normal window, which does not hide all of the operator's panel.
void AudienceWindow::come_back()
{
    const QScreen* operator_screen = parentWidget() ? screen_of(parentWidget()) : nullptr;
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen == operator_screen) continue;
        place_on(screen, isFullScreen());
        return;
    }
    if (QScreen* only = QGuiApplication::primaryScreen()) place_on(only, false);
}

// A minimised window is given back at once: the hall must never lose its screen to a stray
// click on the title bar.
void AudienceWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    if (windowState() & Qt::WindowMinimized)
        QTimer::singleShot(0, this, &AudienceWindow::unminimise);
    if (!placing_) announce_full_screen();
}

void AudienceWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    learn_frame();
}

void AudienceWindow::announce_full_screen()
{
    if (isFullScreen() == announced_full_) return;
    announced_full_ = isFullScreen();
    emit fullScreenChanged(announced_full_);
}

// Only the window manager's close button sends a spontaneous close; the control panel closing,
// and the application quitting at a logout, close it from inside and must not be refused.
void AudienceWindow::closeEvent(QCloseEvent* event)
{
    if (event->spontaneous())
        event->ignore();
    else
        event->accept();
}
