// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/style.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The look of the whole application, once it exists: the Fusion style, so that button colours
// show on every platform, the application's font with its emoji fallback (the dialogs and the
// text fields use it), and Qt's own texts in Indonesian. A translation that cannot be loaded is
// said on stderr.
void prepare_toolkit();

// Every font lists a colour emoji family last, so that emoji in names and questions are drawn
// rather than shown as empty boxes.
QFont make_font(const style::FontSpec& spec);
QFont with_emoji_fallback(QFont font);
// The toolkit's default font with every attribute pinned, so that a widget inside a group box
// does not inherit the group title's font.
QFont default_font();

// A widget's own background, which the widgets inside it inherit unless they have their own:
// the window colour for frames and labels, the button colour for buttons.
void set_background(QWidget* widget, const QColor& color);
void set_text_color(QWidget* widget, const QColor& color);
// Back to whatever the parent shows.
void inherit_colors(QWidget* widget);
QColor background_of(const QWidget* widget);

// Width of n average characters of the widget's font, plus the widget's own frame.
int chars_width(const QWidget* widget, int chars);

// A group title or a button caption shows '&' literally instead of turning it into a mnemonic.
QString literal_title(const QString& text);

// Labels never guess rich text: whatever a person typed is shown as typed.
QLabel* make_label(const QString& text, const QFont& font, QWidget* parent);
// Buttons never take the keyboard focus, so digits and space always reach the buzzers.
QPushButton* make_button(const QString& text, const QFont& font, QWidget* parent);
// A new caption, with the button's least width following it, so that it stays readable.
void set_caption(QPushButton* button, const QString& text);
// A disabled caption in a darker grey than the style's, readable on a light colour.
void readable_when_disabled(QWidget* widget);

// Adds a widget to a box layout with outer margins of its own (left, top, right, bottom).
void add_with_margins(QBoxLayout* layout, QWidget* widget, const QMargins& margins,
                      Qt::Alignment alignment = {}, int stretch = 0);
// Adds a widget to a row with the given pixels to its left and right.
void add_spaced(QBoxLayout* row, QWidget* widget, int left, int right);

// A section's column and its rows, with no room between their children but their own margins.
QVBoxLayout* stack_of(QWidget* widget);
QHBoxLayout* row_with(const QMargins& margins);
