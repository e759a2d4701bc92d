// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/join_screen.h"

#include "quiz/quiz.h"
#include "screens/fit_label.h"
#include "screens/qr_code.h"
#include "screens/widgets.h"

#include <QFrame>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The labels and the code are children of the frame, so deleting the frame, as show_card does,
// frees the whole card. Only the object name counts from 1.
QWidget* make_card(const JoinScreen::Card& card, int index, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("join_card_%1").arg(index + 1));
    set_background(frame, card.colour);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);

    auto* name = new FitLabel(card.name, make_font(style::FONT_JOIN_NAME), frame);
    name->setObjectName(QStringLiteral("join_name"));
    name->setAlignment(Qt::AlignCenter);
    set_text_color(name, style::BLACK);
    layout->addWidget(name);

    auto* code = new QrCode(qr_image(card.link, style::BLACK, card.colour), frame);
    code->setObjectName(QStringLiteral("join_code"));
    code->setAccessibleName(style::text(style::TEXT_JOIN_CODE).arg(card.name));
    // The only stretch in the card: the code gets the height that the name and the link leave
    // over.
    layout->addWidget(code, 1);

    auto* link = new FitLabel(card.link, make_font(style::FONT_JOIN_LINK), frame);
    link->setObjectName(QStringLiteral("join_link"));
    link->setAlignment(Qt::AlignCenter);
    set_text_color(link, style::BLACK);
    layout->addWidget(link);
    return frame;
}

} // namespace

// Builds the head once; the card below it comes with show_cards. The quiz is kept by reference and
// must outlive the screen.
JoinScreen::JoinScreen(const Quiz& quiz, QWidget* parent)
    : QWidget(parent)
    , quiz_(quiz)
{
    setObjectName(QStringLiteral("join_screen"));
    set_background(this, style::BLACK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 10);
    layout->setSpacing(10);

    // The bar takes the title's place, so that the code keeps its size when a team buzzes.
    head_ = new QStackedWidget(this);
    // Ignored, so that a long title or name cannot widen the window. A stack asks for the height
    // of its tallest page, shown or not, so changing pages alone does not move the card.
    head_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    title_ = new FitLabel(style::text(style::TEXT_JOIN_TITLE),
                          make_font(style::FONT_DISPLAY_ANSWER), head_);
    title_->setObjectName(QStringLiteral("join_title"));
    title_->setAlignment(Qt::AlignCenter);
    set_text_color(title_, style::WHITE);
    buzz_ = new FitLabel(QString(), make_font(style::FONT_DISPLAY_ANSWER), head_);
    buzz_->setObjectName(QStringLiteral("join_buzz"));
    buzz_->setAlignment(Qt::AlignCenter);
    // A team's name is shown as typed, where the label's automatic format could read it as rich
    // text.
    buzz_->setTextFormat(Qt::PlainText);
    set_background(buzz_, style::COLOR_ACTIVE);
    set_text_color(buzz_, style::BLACK);
    head_->addWidget(title_);
    head_->addWidget(buzz_);
    layout->addWidget(head_);

    connect(&quiz, &Quiz::buzzedIn, this, &JoinScreen::show_buzz);
    connect(&quiz, &Quiz::buzzerReset, this, &JoinScreen::show_buzz);
    // The signals report only changes, so a team that has already buzzed is picked up here.
    show_buzz();
}

void JoinScreen::show_cards(const QList<Card>& cards)
{
    cards_ = cards;
    // With card 4 shown and 3 cards given, the first is shown. An empty list also ends at 0, ready
    // for the next one.
    if (shown_ >= cards_.size()) shown_ = 0;
    show_card();
}

void JoinScreen::next_team()
{
    // Also keeps the remainder below from dividing by zero.
    if (cards_.isEmpty()) return;
    shown_ = (shown_ + 1) % cards_.size();
    show_card();
}

void JoinScreen::previous_team()
{
    if (cards_.isEmpty()) return;
    // The size is added first to keep the sum from going negative: from the first of 3 cards, (0 +
    // 3 - 1) % 3 = 2, the last.
    shown_ = (shown_ + cards_.size() - 1) % cards_.size();
    show_card();
}

void JoinScreen::show_card()
{
    // Deleting a widget also takes it out of the layout. The pointer is cleared because with no
    // cards the function returns early, and the next call would delete the old card twice.
    delete card_;
    card_ = nullptr;
    if (cards_.isEmpty()) return;
    card_ = make_card(cards_[shown_], shown_, this);
    static_cast<QVBoxLayout*>(layout())->addWidget(card_, 1);
}

// Serves both signals by asking the quiz for its present state; a negative team means that nobody
// has the floor.
void JoinScreen::show_buzz()
{
    const int team = quiz_.buzzed_team();
    if (team < 0) {
        head_->setCurrentWidget(title_);
        return;
    }
    // The name is set before the page is changed, so that the bar does not come up with the
    // previous team's name.
    buzz_->show_text(quiz_.team(team).name);
    head_->setCurrentWidget(buzz_);
}
