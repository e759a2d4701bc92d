// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <chrono>
#include <optional>
#include <vector>

using Clock = std::chrono::steady_clock;

double ms_between(Clock::time_point from, Clock::time_point to);

// What a row's figure may come to: its target, as a number. The median is judged, so that a
// slow run or two is noise and a slower program is not.
struct Budget {
    enum class Kind { None, AtMost, AtLeast, Rise };
    Kind kind = Kind::None;
    double limit = 0;

    static Budget none() { return {}; }
    static Budget at_most(double limit) { return {Kind::AtMost, limit}; }
    static Budget at_least(double limit) { return {Kind::AtLeast, limit}; }
    // Samples over time that stay flat: the last third's median at most limit above the first
    // third's.
    static Budget rise(double limit) { return {Kind::Rise, limit}; }
};

// How far a resident size that stays flat may rise: it moves within a band of about 1.5 MB as
// cues and phones' buffers come and go.
constexpr double FLAT_KIB = 2048;

struct Row {
    Row(QString name, QString unit, QString target, Budget budget = {});

    QString name;
    QString unit;
    QString target;
    Budget budget;
    std::vector<double> values;
    // A share of runs is one value; the runs are counted here.
    std::optional<int> runs = std::nullopt;

    double median() const;
    // How many times its budget the figure is (above 1: over it); nothing without a budget or
    // a figure.
    std::optional<double> over() const;
};

// Prints the rows. As a table with the rows over their budget below it; with as_lines, one
// tab-separated line per row (name, runs, median, p99, min, max, target, times its budget) for
// scripts/bench to gather into one table. The status is 1 when a row is more than three times
// over its budget, else 0.
int print_rows(const std::vector<Row>& rows, bool as_lines);
