// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/keys.h"

#include "support/fakes.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <QWindow>
#include <QtTest>

// Sends synthetic keys to the program's windows and reads back fields and sounds. Each press asks
// for the focus window at that moment, so activate has to succeed first, and with no focused
// window the press fails its check.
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

Qt::Key key_for(QChar c)
{
    if (c == QLatin1Char(' ')) return Qt::Key_Space;
    if (c == QLatin1Char('\n')) return Qt::Key_Return;
    if (c == QLatin1Char('\x1b')) return Qt::Key_Escape;
    // Takes the digit's value as a step from Key_0: '7' gives 7, hence Key_7.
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
    // Looked up once, so the whole string goes to this window even if one of its keys moves the
    // focus to another.
    QWindow* target = QGuiApplication::focusWindow();
    QVERIFY(target);
    for (const QChar c : keys)
        QTest::keyClick(target, key_for(c), modifiers);
}

QWidget* field_named(const Ui& ui, const QString& name)
{
    if (name == QLatin1String("countdown entry")) return ui.entry_timer;
    if (name == QLatin1String("caption entry")) return ui.entry_info;
    return ui.txt_q_operator;
}

QString field_text(QWidget* field)
{
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    // The cast is unchecked: a field that is no QLineEdit must be a QPlainTextEdit.
    return static_cast<QPlainTextEdit*>(field)->toPlainText();
}

int buzzes(const AppFixture& f)
{
    return f.cues.played.count(QStringLiteral("buzzer.wav"));
}
