// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "buzzers/buzzer_check.h"

// One flag, flipped by start and stop, decides whether offer turns a press into a signal.
void BuzzerCheck::start()
{
    if (running_) return;
    running_ = true;
    emit started();
}

void BuzzerCheck::stop()
{
    if (!running_) return;
    // Cleared before the signal, so a directly connected slot already finds running() false.
    running_ = false;
    emit stopped();
}

bool BuzzerCheck::offer(int team, const QString& source)
{
    if (!running_) return false;
    emit pressed(team, source);
    return true;
}
