// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>

class FitLabel;
class QKeySequence;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QScrollArea;
class QWidget;

// The keyboard belongs to the buzzers. A text field takes it only on a click and gives it back on
// Enter or Escape; a menu or a dialog hands it back when it closes; and while a field holds it,
// the header says that the buzzers are deaf.
class BuzzerFocus final : public QObject {
    Q_OBJECT

public:
    // keypad holds the keyboard whenever no text field has it; header is the panel's first line.
    BuzzerFocus(QWidget* keypad, FitLabel* header);

    void give_keys_back();
    void show_keys_taken(bool taken);

    // Text fields that follow the rules above; in the question preview Shift+Enter starts a new
    // line.
    QLineEdit* line_field(QWidget* parent);
    QPlainTextEdit* text_field(QWidget* parent);

    // Whatever was chosen in the menu, or nothing, the keys go back to the buzzers.
    void hand_back_after(QMenu* menu);
    // A scroll area never takes the keyboard: no arrow keys, no Tab stop, no click on a bar.
    static void keep_keys_from(QScrollArea* scroll);
    // Nor does the menu bar, which with the style's Alt navigation would take it on Alt alone.
    static void keep_keys_from(QMenuBar* bar);

    // The keys of "Urungkan" and "Ulangi"; in a text field they are the field's own.
    static QList<QKeySequence> undo_keys();
    static QList<QKeySequence> redo_keys();

private:
    QWidget* keypad_;
    FitLabel* header_;
};
