// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The program speaks Indonesian, its dialogs too: Qt's own texts (the file chooser's labels,
// columns, tooltips and menus, the standard buttons) from the translation the program carries,
// since Qt ships none for Indonesian, and the locale's (a file's type, for one). Call it once the
// application exists; again does no harm. False when the translation could not be loaded.
bool use_indonesian();
