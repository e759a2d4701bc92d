// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/editor/question_preview.h"

#include "screens/audience_window.h"
#include "screens/hall_view.h"
#include "screens/question_media.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The hall's screen when the running quiz has none to measure.
constexpr QSize DEFAULT_HALL{1366, 768};
constexpr int PREVIEW_WIDTH = 384;
// Layout passes before a drawing: a row's new size reaches the window one level at a time.
constexpr int LAYOUT_PASSES = 8;

} // namespace

// The parts are built in the order they lean on each other: the media and the hall view take the
// quiz, and the window takes the hall view. show_none() comes last because it starts redraw_,
// which must exist by then.
QuestionPreview::QuestionPreview(Hall hall, QWidget* parent)
    : QWidget(parent)
    , countdown_(clock_)
    , rules_(hall.rules)
    , hall_size_(std::move(hall.size))
{
    setObjectName(QStringLiteral("editor_preview"));
    setAccessibleName(tr("Pratinjau layar penonton"));
    quiz_.set_teams(hall.teams);
    quiz_.set_rules(hall.rules);
    if (!hall.caption.isEmpty()) quiz_.update_info_text(hall.caption);
    media_ = new QuestionMedia(quiz_, this);
    hall_ = std::make_unique<HallView>(quiz_, countdown_);
    hall_->show_pictures_from(*media_);
    window_ = std::make_unique<AudienceWindow>(*hall_, nullptr);
    // Drawn off the screen: never a window of its own, never the keyboard's.
    window_->setAttribute(Qt::WA_DontShowOnScreen);
    window_->resize(hall_size_ ? hall_size_() : DEFAULT_HALL);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    view_ = new QLabel(this);
    view_->setObjectName(QStringLiteral("editor_preview_view"));
    view_->setAccessibleName(tr("Layar penonton"));
    view_->setAlignment(Qt::AlignCenter);
    // An empty size would make the division below one by zero. For a hall of 1366 by 768 the view
    // is 384 wide and 384 * 768 / 1366 = 215 high, rounded down.
    const QSize size = window_->size().isEmpty() ? DEFAULT_HALL : window_->size();
    view_->setFixedSize(PREVIEW_WIDTH, PREVIEW_WIDTH * size.height() / size.width());
    layout->addWidget(view_);
    answer_ = new QCheckBox(tr("Dengan jawaban"), this);
    answer_->setObjectName(QStringLiteral("editor_preview_answer"));
    answer_->setAccessibleName(tr("Pratinjau dengan jawaban"));
    layout->addWidget(answer_);
    layout->addStretch(1);
    connect(answer_, &QCheckBox::toggled, this, [this] { reveal(); });

    redraw_ = new QTimer(this);
    redraw_->setSingleShot(true);
    redraw_->setInterval(30);
    connect(redraw_, &QTimer::timeout, this, &QuestionPreview::draw);
    connect(hall_.get(), &HallView::changed, this, &QuestionPreview::draw_soon);
    connect(media_, &QuestionMedia::pictureReady, this, &QuestionPreview::draw_soon);
    window_->show();
    show_none();
}

QuestionPreview::~QuestionPreview()
{
    // The window draws the hall view until it goes, and the media follow the quiz of one
    // question, which goes before the children do.
    window_.reset();
    hall_.reset();
    // Deleting a child here also takes it off this widget's list of children, so QWidget's
    // destructor does not delete it again.
    delete media_;
}

// The old question is hidden before the bank is replaced by this one alone, and the media are
// loaded from the new bank. A question with 0 seconds gets the countdown of the contest's rules.
void QuestionPreview::show_question(const Question& question)
{
    has_question_ = true;
    quiz_.hide_all_question();
    quiz_.replace_questions({question});
    media_->load_bank();
    countdown_.set_timer(question.seconds > 0 ? question.seconds : rules_.countdown_seconds);
    reveal();
}

void QuestionPreview::show_none()
{
    // The quiz still holds the last question, so this flag is what keeps a click on the check box
    // from bringing it back through reveal().
    has_question_ = false;
    quiz_.hide_all_question();
    countdown_.set_timer(0);
    draw_soon();
}

void QuestionPreview::set_with_answer(bool on)
{
    // A real change emits toggled, which runs reveal(); setting the same state again draws
    // nothing.
    answer_->setChecked(on);
}

bool QuestionPreview::with_answer() const
{
    return answer_->isChecked();
}

void QuestionPreview::reveal()
{
    if (!has_question_) return;
    if (answer_->isChecked()) {
        if (!quiz_.question_shown()) quiz_.show_question();
        quiz_.show_answer();
    } else {
        // To take an answer away, everything is hidden and the question alone is shown again.
        quiz_.hide_all_question();
        quiz_.show_question();
    }
    draw_soon();
}

void QuestionPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    draw_soon();
}

void QuestionPreview::draw_soon()
{
    // Starting a running timer begins its 30 ms anew, so a burst of changes ends in one drawing
    // after the last of them.
    redraw_->start();
}

void QuestionPreview::draw()
{
    const QSize hall = hall_size_ ? hall_size_() : DEFAULT_HALL;
    // The hall may have changed since the last drawing; an empty size is passed over and the
    // window keeps the one it has.
    if (!hall.isEmpty() && hall != window_->size()) window_->resize(hall);
    for (int pass = 0; pass < LAYOUT_PASSES; ++pass)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    full_ = QImage(window_->size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    full_.fill(Qt::black);
    {
        // The painter must end before the image is read below, hence the block.
        QPainter painter(&full_);
        window_->render(&painter);
    }
    // The view keeps the shape it got at construction, so a hall of another shape fills only part
    // of it: 1024 by 768 in a view of 384 by 215 comes out about 286 wide, centred.
    image_ = full_.scaled(view_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    view_->setPixmap(QPixmap::fromImage(image_));
    emit drawn();
}
