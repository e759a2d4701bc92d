#include "screens/audience_window.h"

#include "quiz/countdown.h"
#include "quiz/quiz.h"
#include "screens/fit_label.h"
#include "screens/row_layout.h"
#include "screens/team_panel.h"
#include "screens/widgets.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int QUESTION_WRAP_WIDTH = 900;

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

AudienceWindow::AudienceWindow(const Quiz& quiz, const Countdown& countdown, QWidget* parent)
    // It never takes the keyboard, not even when clicked to move it onto the projector: the
    // buzzer keys belong to the control panel.
    : QWidget(parent, Qt::Window | Qt::WindowDoesNotAcceptFocus)
    , quiz_(quiz)
{
    setObjectName(QStringLiteral("display_window"));
    setWindowTitle(style::text(style::TITLE_AUDIENCE));
    resize(1000, 700);
    set_background(this, style::BLACK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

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
    auto* question_row = new QHBoxLayout;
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
    add_with_margins(layout, lbl_answer_display_, {0, 5, 0, 5});

    auto* team_area = new QWidget(this);
    auto* team_row = new RowLayout(team_area, 5, 0);
    for (int i = 0; i < quiz.team_count(); ++i) {
        auto* panel = new TeamPanel(quiz.team(i), i, team_area);
        team_row->addWidget(panel);
        display_frames_.append(panel);
    }
    add_with_margins(layout, team_area, {10, 0, 10, 0}, {}, 1);

    lbl_timer_display_ =
        make_row(QStringLiteral("lbl_timer_display"), style::text(style::TEXT_COUNT_AT_START),
                 style::FONT_TIMER, style::RED, this);
    lbl_timer_display_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    add_with_margins(layout, lbl_timer_display_, {0, 10, 0, 10});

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
    connect(&countdown, &Countdown::secondsChanged, this,
            [this](Score seconds) { lbl_timer_display_->show_text(QString::number(seconds)); });

    place_on_audience_screen();
}

void AudienceWindow::show_question_rows()
{
    const Question& question = quiz_.current_question();
    lbl_question_display_->show_text(quiz_.question_shown() ? question.tanya : QString());
    lbl_answer_display_->show_text(quiz_.answer_shown()
                                       ? style::text(style::TEXT_ANSWER_SHOWN).arg(question.jawab)
                                       : QString());
}

// The projector is whichever screen the control panel is not on. The window never opens larger
// than the screen it opens on.
void AudienceWindow::place_on_audience_screen()
{
    const QScreen* target = screen();
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() >= 2 && parentWidget()) {
        const QScreen* operator_screen = parentWidget()->screen();
        for (QScreen* other : screens) {
            if (other == operator_screen) continue;
            move(other->availableGeometry().topLeft());
            target = other;
            break;
        }
    }
    if (target) resize(size().boundedTo(target->availableGeometry().size()));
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
