// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question_table.h"
#include "screens/style.h"
#include "sheets/sheet.h"

#include <QWidget>
#include <quazip/quazip.h>
