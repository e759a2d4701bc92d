// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// What a dialog shows in words: its title, every visible label, button, group title, field
// placeholder, combo box item and tooltip, its actions (the context menus'), and the headers and
// rows of its lists.
QStringList shown_texts(QWidget* dialog);

// The texts of a dialog that are English: Qt's own (each one that the program's translation says
// in other words, and those that the testers found), or holding an English word.
QStringList english_in(QWidget* dialog);
