// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/disk.h"

#include "quiz/quiz.h"

#include <QFile>
#include <QWidget>
#include <fcntl.h>
