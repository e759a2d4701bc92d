// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/press_router.h"
#include "quiz/buzzer_desk.h"
#include "quiz/quiz.h"
#include "quiz/scheduler.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>

// A quiz of its own with its desk and the one way to it, as the program has them, for the
// sources of a room's tests to press, and a window of its own whose keys buzz through the real
// KeyboardBuzzers, as the control panel's do. The desk's clock is the real one: a race takes
// real time. Settings are kept in a file of its own.
struct Desk {
    explicit Desk(int teams);
    ~Desk();
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;

    // The key window shown and given the keyboard; false when it never gets it.
    [[nodiscard]] bool take_keys();

    Quiz quiz;
    QtScheduler clock;
    BuzzerDesk desk{quiz, clock};
    PressRouter router{desk};
    QTemporaryDir settings_dir;
    QSettings settings{settings_dir.filePath(QStringLiteral("velundra.conf")),
                       QSettings::IniFormat};
    QWidget keys;
    // Teams that buzzed in so far, in order: each one is a buzz the hall hears.
    QList<int> buzzed;
    // Presses refused so far, by team.
    QList<int> refused;
};
