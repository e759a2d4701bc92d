// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question_table.h"
#include "sheets/container.h"

#include <QXmlStreamReader>
#include <quazip/quazipfile.h>
#include <vector>
