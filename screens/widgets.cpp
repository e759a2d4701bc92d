// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/widgets.h"

#include "screens/language.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>

namespace {

// Names and questions may hold emoji, which no text family draws: the colour emoji family comes
// last, for the characters that the others lack.
const QString EMOJI_FAMILY = QStringLiteral("Noto Color Emoji");

// Metric-compatible or look-alike families for where the named ones are not installed.
QStringList families_for(const QString& family)
{
    if (family == QLatin1String("Arial"))
        return {family, QStringLiteral("Liberation Sans"), EMOJI_FAMILY};
    if (family == QLatin1String("Impact"))
        return {family, QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans"),
                EMOJI_FAMILY};
    return {family, EMOJI_FAMILY};
}

bool is_button(const QWidget* widget)
{
    return qobject_cast<const QPushButton*>(widget);
}

} // namespace

void prepare_toolkit()
{
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setFont(with_emoji_fallback(QApplication::font()));
    if (!use_indonesian())
        std::fprintf(stderr, "velundra: the Indonesian translation could not be loaded\n");
}

QFont make_font(const style::FontSpec& spec)
{
    const QString name = QString::fromLatin1(spec.family);
    QFont font(name);
    font.setFamilies(families_for(name));
    font.setPointSize(spec.point_size);
    // Impact is heavy by nature; its condensed stand-in needs bold to read the same from the hall.
    const bool stand_in = name == QLatin1String("Impact") && !QFontDatabase::hasFamily(name);
    font.setWeight(spec.bold || stand_in ? QFont::Bold : QFont::Normal);
    font.setItalic(false);
    return font;
}

QFont with_emoji_fallback(QFont font)
{
    QStringList families = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    // A generic name such as "Sans Serif" is no family of its own: before a real family in the
    // list it would be passed over, and the emoji family would draw every letter.
    const QString resolved = QFontInfo(font).family();
    if (!families.contains(resolved)) families.append(resolved);
    if (!families.contains(EMOJI_FAMILY)) families.append(EMOJI_FAMILY);
    font.setFamilies(families);
    return font;
}

QFont default_font()
{
    QFont font = with_emoji_fallback(QApplication::font());
    font.setPointSizeF(font.pointSizeF());
    font.setWeight(font.weight());
    font.setItalic(font.italic());
    return font;
}

void set_background(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Button, color);
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    if (!is_button(widget)) widget->setAutoFillBackground(true);
}

void set_text_color(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

void inherit_colors(QWidget* widget)
{
    widget->setPalette(QPalette());
}

QColor background_of(const QWidget* widget)
{
    return widget->palette().color(is_button(widget) ? QPalette::Button : QPalette::Window);
}

int chars_width(const QWidget* widget, int chars)
{
    const int frame = widget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, widget);
    return widget->fontMetrics().averageCharWidth() * chars + 2 * frame + 4;
}

QString literal_title(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escaped;
}

QLabel* make_label(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setFont(font);
    label->setText(text);
    return label;
}

QPushButton* make_button(const QString& text, const QFont& font, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    set_caption(button, text);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

void set_caption(QPushButton* button, const QString& text)
{
    // A plain '&' in a caption is text, not a mnemonic.
    button->setText(literal_title(text));
    // The style's minimum button width would make a row of buttons force the window wider
    // than it was sized: when room is short a button may shrink to its caption.
    button->setMinimumWidth(0);
    const int caption = button->fontMetrics().horizontalAdvance(text) + 8;
    button->setMinimumWidth(std::min(caption, button->sizeHint().width()));
}

void readable_when_disabled(QWidget* widget)
{
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, style::COLOR_DISABLED_TEXT);
    widget->setPalette(palette);
}

void add_with_margins(QBoxLayout* layout, QWidget* widget, const QMargins& margins,
                      Qt::Alignment alignment, int stretch)
{
    auto* box = new QHBoxLayout;
    box->setContentsMargins(margins);
    box->setSpacing(0);
    box->addWidget(widget, 0, alignment);
    layout->addLayout(box, stretch);
}

void add_spaced(QBoxLayout* row, QWidget* widget, int left, int right)
{
    row->addSpacing(left);
    row->addWidget(widget);
    row->addSpacing(right);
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
