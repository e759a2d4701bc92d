// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <Qt>

class QWidget;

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

// Whatever the window system and the program had queued when this was called has been handled:
// the window system's events, then every event and zero-time call posted before a marker that
// is posted last. For the checks that something did not happen.
void flush_events();
