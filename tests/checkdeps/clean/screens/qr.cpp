// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/qr.h"

#include "quiz/types.h"
#include "threads/handoff.h"

#include <QAction>
#include <QPainter>
#include <QWidget>
#include <qrencode.h>
