// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <Qt>

class QWidget;
struct AppFixture;
struct Ui;

// Whether the window has the keyboard now.
bool has_keys(const QWidget* window);
// Waits until the window has the keyboard; false when it never gets it.
[[nodiscard]] bool wait_for_keys(const QWidget* window);
// Gives the window the keyboard and waits until it has it.
void activate(QWidget* window);

// The key that types c: a digit, ' ' (space), '\n' (Return) or '\x1b' (Escape).
Qt::Key key_for(QChar c);
// Keys go where a real keyboard's would: to the window that has the focus, and inside it to the
// widget that has the keyboard focus, through its shortcuts.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Each character as the key key_for gives.
void press(const QString& keys, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A text field of the control panel by the name a data row gives it: "countdown entry",
// "caption entry", or else the question preview.
QWidget* field_named(const Ui& ui, const QString& name);
// The text of a line entry or of the question preview.
QString field_text(QWidget* field);

// How often the buzzer sounded.
int buzzes(const AppFixture& f);
