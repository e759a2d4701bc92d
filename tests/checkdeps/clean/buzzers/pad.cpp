// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/pad.h"

#include "quiz/quiz.h"
#include "sdl/sdl_subsystem.h"

#include <QKeyEvent>
#include <QTcpSocket>
#include <SDL.h>
#include <poll.h>
#include <sys/ioctl.h>
