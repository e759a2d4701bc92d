// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/join_screen.h"

#include "screens/fit_label.h"
#include "screens/qr_code.h"
#include "screens/row_layout.h"
#include "screens/widgets.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

// Ten teams fit in two rows of five on a projector.
constexpr int CARDS_PER_ROW = 5;

QWidget* make_card(const JoinScreen::Card& card, int index, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("join_card_%1").arg(index + 1));
    set_background(frame, card.colour);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);

    auto* name = new FitLabel(card.name, make_font(style::FONT_NAME), frame);
    name->setObjectName(QStringLiteral("join_name"));
    name->setAlignment(Qt::AlignCenter);
    set_text_color(name, style::BLACK);
    layout->addWidget(name);

    auto* code = new QrCode(qr_image(card.link, style::BLACK, card.colour), frame);
    code->setObjectName(QStringLiteral("join_code"));
    code->setAccessibleName(style::text(style::TEXT_JOIN_CODE).arg(card.name));
    layout->addWidget(code, 1);

    auto* link = new FitLabel(card.link, make_font(style::FONT_JOIN_LINK), frame);
    link->setObjectName(QStringLiteral("join_link"));
    link->setAlignment(Qt::AlignCenter);
    set_text_color(link, style::BLACK);
    layout->addWidget(link);
    return frame;
}

} // namespace

JoinScreen::JoinScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("join_screen"));
    set_background(this, style::BLACK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(10);
    auto* title = new FitLabel(style::text(style::TEXT_JOIN_TITLE),
                               make_font(style::FONT_DISPLAY_ANSWER), this);
    title->setObjectName(QStringLiteral("join_title"));
    title->setAlignment(Qt::AlignCenter);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    set_text_color(title, style::WHITE);
    layout->addWidget(title);
}

void JoinScreen::show_cards(const QList<Card>& cards)
{
    delete cards_;
    cards_ = new QWidget(this);
    auto* rows = new QVBoxLayout(cards_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (int first = 0; first < cards.size(); first += CARDS_PER_ROW) {
        auto* row = new QWidget(cards_);
        auto* layout = new RowLayout(row, 5, 0);
        for (int i = first; i < std::min<int>(first + CARDS_PER_ROW, cards.size()); ++i)
            layout->addWidget(make_card(cards[i], i, row));
        rows->addWidget(row, 1);
    }
    static_cast<QVBoxLayout*>(layout())->addWidget(cards_, 1);
}
