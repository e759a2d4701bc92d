// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "net/site.h"

#include "quiz/quiz.h"
#include "buzzers/phones.h"

#include <QString>
#include <QWidget>
#include <boost/beast/websocket.hpp>
