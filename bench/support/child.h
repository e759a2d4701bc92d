// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class CuePlayer;
class VelundraApp;

// This program run again with the arguments, in an empty working directory: the numbers it
// printed on lines "key number", by key. Nothing when it did not end within timeout_ms.
QHash<QByteArray, std::vector<double>> child_report(const QString& program,
                                                    const QStringList& arguments, int timeout_ms);

// The program's start-up with the setup dialogs answered, in a child: once the control panel
// is first painted, shown runs and the child ends. The cues play on the program's own player
// unless given one.
int run_until_shown(int argc, char* argv[], const std::function<void(VelundraApp&)>& shown,
                    CuePlayer* cues = nullptr);
