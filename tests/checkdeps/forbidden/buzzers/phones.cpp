// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/phones.h"

#include "quiz/quiz.h"
#include "sound/resources.h"

#include <QTcpServer>
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtk/gtk.h>
#include <boost/asio.hpp>
