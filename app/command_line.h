// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "buzzers/serial.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the program was asked on its command line: `velundra [--serial PORT[:SPEED]
// [--serial-protocol digit|baris]] [FILE]`, FILE being the question file. Only a path and the
// program's own options are taken, never an option of the toolkit's.
struct CommandLine {
    QString question_file; // empty when none was named
    // A buzzer box bound for this run only.
    std::optional<SerialBinding> serial;
    // Set when the program should end at once with this status, after printing message: to
    // standard output for the help (0), to standard error for a mistake (2).
    std::optional<int> exit_status;
    QString message;
};

// arguments: everything after the program's name. "--" ends the options, so that a file whose
// name begins with "-" can still be named.
CommandLine parse_command_line(const QStringList& arguments);
