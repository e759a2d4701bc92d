// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct AppServices;
struct SerialBinding;

// Starts the program on the question file (see VelundraApp) and runs the event loop. Returns the
// process's exit status: 0 at once, without any window shown, when team setup is cancelled.
// serial: a buzzer box bound for this run only, or null.
int run_velundra(const AppServices& services, const QString& question_file = {},
                 const SerialBinding* serial = nullptr);
