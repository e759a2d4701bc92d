// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/keys.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

// Sends a test's keys to whichever window Qt says has the focus, as a keyboard would. A test calls
// activate first, which waits for that focus; press then fails the test if no window has it.
bool has_keys(const QWidget* window)
{
    return QGuiApplication::focusWindow() == window->windowHandle();
}

bool wait_for_keys(const QWidget* window)
{
    return QTest::qWaitFor([window] { return has_keys(window); });
}

void activate(QWidget* window)
{
    window->activateWindow();
    // Not qWaitForWindowActive: it also counts a window whose transient parent has the focus.
    QVERIFY(wait_for_keys(window));
}

// Digits count up from Key_0, so '7' gives Key_7; other characters have no digit value and must
// not be passed.
Qt::Key key_for(QChar c)
{
    if (c == QLatin1Char(' ')) return Qt::Key_Space;
    if (c == QLatin1Char('\n')) return Qt::Key_Return;
    if (c == QLatin1Char('\x1b')) return Qt::Key_Escape;
    return static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWindow* target = QGuiApplication::focusWindow();
    QVERIFY(target);
    QTest::keyClick(target, key, modifiers);
}

void press(const QString& keys, Qt::KeyboardModifiers modifiers)
{
    QWindow* target = QGuiApplication::focusWindow();
    QVERIFY(target);
    for (const QChar c : keys)
        QTest::keyClick(target, key_for(c), modifiers);
}

void flush_events()
{
    // Flushed before the marker is posted, so that whatever these events post in turn is queued
    // ahead of it.
    QWindowSystemInterface::flushWindowSystemEvents();
    bool reached = false;
    QTimer::singleShot(0, qApp, [&reached] { reached = true; });
    QVERIFY(QTest::qWaitFor([&reached] { return reached; }));
}
