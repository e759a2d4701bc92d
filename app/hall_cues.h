// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class Countdown;
class CuePlayer;
class Quiz;

// What the hall hears, asked for by event: the buzzer at a buzz in and at the countdown's end,
// the right or wrong answer's cue at a judgement, the switch at a mode switch and whenever the
// question or its answer is shown. Built after the windows, so that a buzz lights its panel
// first and then loads its cue.
class HallCues final : public QObject {
public:
    HallCues(const Quiz& quiz, const Countdown& countdown, CuePlayer& cues, QObject* parent);
};
