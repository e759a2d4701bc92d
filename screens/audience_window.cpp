// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/audience_window.h"

#include "quiz/marking.h"
#include "screens/buzzer_check_panel.h"
#include "screens/fit_label.h"
#include "screens/picture_view.h"
#include "screens/row_layout.h"
#include "screens/standings_view.h"
#include "screens/team_panel.h"
#include "screens/widgets.h"
#include "screens/window_place.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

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

} // namespace

AudienceWindow::AudienceWindow(HallView& hall, QWidget* parent)
    // It never takes the keyboard, not even when clicked to move it onto the projector: the
    // buzzer keys belong to the control panel.
    : QWidget(parent, Qt::Window | Qt::WindowDoesNotAcceptFocus)
    , hall_(hall)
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

    lbl_info_display_ = make_row(QStringLiteral("lbl_info_display"), hall.caption(),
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
        make_row(QStringLiteral("lbl_question_display"), hall.question(),
                 style::FONT_DISPLAY_QUESTION, style::COLOR_QUESTION_TEXT, this);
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

    // The options, lettered, two to a row; a long one is shown smaller, then ends in "…".
    options_ = new QWidget(this);
    options_->setObjectName(QStringLiteral("options_display"));
    auto* options = new QGridLayout(options_);
    options->setContentsMargins(20, 0, 20, 0);
    options->setHorizontalSpacing(30);
    options->setVerticalSpacing(0);
    for (int i = 0; i < marking::MAX_OPTIONS; ++i) {
        FitLabel* option = make_row(QStringLiteral("lbl_option_%1").arg(i + 1), QString(),
                                    style::FONT_DISPLAY_OPTION, style::COLOR_QUESTION_TEXT, this);
        option->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        option->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        options->addWidget(option, i / 2, i % 2);
        option_labels_.append(option);
    }
    options->setColumnStretch(0, 1);
    options->setColumnStretch(1, 1);
    options_->hide();
    layout->addWidget(options_);

    lbl_tally_display_ = make_row(QStringLiteral("lbl_tally_display"), hall.tally(),
                                  style::FONT_DISPLAY_TALLY, style::COLOR_HALL_TALLY, this);
    lbl_tally_display_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    lbl_tally_display_->hide();
    // Its own margins, not a row's: a row's stay while its label is hidden.
    lbl_tally_display_->setContentsMargins(0, 2, 0, 2);
    layout->addWidget(lbl_tally_display_);

    lbl_answer_display_ = make_row(QStringLiteral("lbl_answer_display"), hall.answer(),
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
    for (int i = 0; i < hall.teams().size(); ++i) {
        auto* panel = new TeamPanel(hall.teams().at(i), i, team_area);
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
    standings_ = new StandingsView(hall, this);
    standings_->hide();
    layout->addWidget(standings_, 1);

    lbl_timer_display_ = make_row(QStringLiteral("lbl_timer_display"), hall.timer(),
                                  style::FONT_TIMER, style::RED, this);
    lbl_timer_display_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    timer_row_ = new QHBoxLayout;
    timer_row_->setContentsMargins(TIMER_MARGINS);
    timer_row_->setSpacing(0);
    timer_row_->addWidget(lbl_timer_display_);
    layout->addLayout(timer_row_);

    connect(&hall, &HallView::changed, this, &AudienceWindow::show_hall);
    connect(&hall, &HallView::coverDropped, this, &AudienceWindow::drop_cover);
    show_hall(HallView::Part::Picture | HallView::Part::Place | HallView::Part::Check |
              HallView::Part::Round);

    place_ = new ProjectorPlace(this);
    connect(place_, &ProjectorPlace::fullScreenChanged, this, &AudienceWindow::fullScreenChanged);
    connect(place_, &ProjectorPlace::onlyOneScreen, this, &AudienceWindow::onlyOneScreen);
}

void AudienceWindow::show_hall(HallView::Parts parts)
{
    using Part = HallView::Part;
    if (parts & Part::Caption) lbl_info_display_->show_text(hall_.caption());
    if (parts & Part::Question) lbl_question_display_->show_text(hall_.question());
    if (parts & Part::Answer) lbl_answer_display_->show_text(hall_.answer());
    if (parts & Part::Timer) lbl_timer_display_->show_text(hall_.timer());
    if (parts & Part::Teams)
        for (int i = 0; i < display_frames_.size() && i < hall_.teams().size(); ++i)
            display_frames_[i]->show_team(hall_.teams().at(i));
    if (parts & Part::Picture) picture_display_->show_picture(hall_.picture());
    if (parts & Part::Round) show_round();
    if (parts & (Part::Question | Part::Answer | Part::Picture | Part::Place | Part::Round))
        lay_out_rows();
    if (parts & Part::Check) show_check();
}

void AudienceWindow::show_round()
{
    const QStringList& options = hall_.options();
    for (int i = 0; i < option_labels_.size(); ++i) {
        option_labels_[i]->show_text(options.value(i));
        option_labels_[i]->setVisible(i < options.size());
    }
    lbl_tally_display_->show_text(hall_.tally());
}

// "Uji Bel" over the whole window, above everything else.
void AudienceWindow::show_check()
{
    if (!hall_.checking()) {
        delete check_.data();
        return;
    }
    const QList<HallView::CheckTile>& tiles = hall_.check();
    if (!check_) {
        QStringList names;
        QList<QColor> colours;
        for (const HallView::CheckTile& tile : tiles) {
            names << tile.name;
            colours << tile.colour;
        }
        check_ = new BuzzerCheckPanel(names, colours, this);
        check_->show();
    }
    for (int i = 0; i < tiles.size(); ++i)
        if (tiles[i].lit && (!check_->lit(i) || check_->source(i) != tiles[i].source))
            check_->light(i, tiles[i].source);
}

// Which rows show: the standings, or a cover, or the question's rows and the team panels; under
// a picture the answer's row only once there is an answer, and the panels as a strip with the
// countdown beside it. What goes is hidden before what comes is shown.
void AudienceWindow::lay_out_rows()
{
    const bool rows = hall_.rows_shown();
    const bool strip = hall_.strip();
    const bool answer = hall_.answer_row_shown();
    const bool standings = hall_.standings_shown();
    const bool cover = hall_.cover() != HallView::Cover::None && !standings;
    const std::pair<QWidget*, bool> wanted[]{{lbl_question_display_, rows},
                                             {options_, rows && !hall_.options().isEmpty()},
                                             {lbl_tally_display_, rows && !hall_.tally().isEmpty()},
                                             {lbl_answer_display_, answer},
                                             {team_area_, rows},
                                             {standings_, standings},
                                             {cover_, cover}};
    for (const auto& [widget, on] : wanted)
        if (widget && !on) widget->setVisible(false);
    show_strip(strip);
    for (const auto& [widget, on] : wanted)
        if (widget && on) widget->setVisible(true);
    answer_row_->setContentsMargins(answer || !strip ? ANSWER_MARGINS : QMargins());
    // The team panels' row keeps its share of the height even while empty: the standings or
    // the cover take it. The strip takes only its own height.
    rows_->setStretchFactor(team_row_, strip || standings ? 0 : 1);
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
    hall_.fit_pictures_to(size() * devicePixelRatio());
    keep_half_for_picture();
    // A question shown smaller asked for no more room than its smaller text took; a taller
    // window may have the room for it at a larger size.
    if (event->size().height() > event->oldSize().height())
        lbl_question_display_->set_hugging(true);
}

// The hall view gave the cover's place to a picture: the cover goes, and whoever put it up hears.
void AudienceWindow::drop_cover()
{
    QWidget* dropped = cover_;
    if (!dropped) return;
    cover_teams(nullptr);
    emit coverDropped(dropped);
}

void AudienceWindow::cover_teams(QWidget* cover)
{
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
        }
    }
    hall_.cover_with(cover ? HallView::Cover::Codes : HallView::Cover::None);
    // Another cover in the place of one: the hall view saw no change.
    lay_out_rows();
}

bool AudienceWindow::full_screen() const
{
    return place_->full_screen();
}

void AudienceWindow::set_full_screen(bool on)
{
    place_->set_full_screen(on);
}

void AudienceWindow::move_to_next_screen()
{
    place_->move_to_next_screen();
}

QScreen* AudienceWindow::current_screen() const
{
    return place_->current_screen();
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
