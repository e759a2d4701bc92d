// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"
#include "app/run.h"
#include "app/velundra_app.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    const CommandLine line = parse_command_line(arguments);
    if (line.exit_status) {
        std::fputs(line.message.toLocal8Bit().constData(),
                   *line.exit_status == 0 ? stdout : stderr);
        return *line.exit_status;
    }

    // Only the program name reaches Qt: the command line names a question file, and nothing
    // on it may change what the toolkit does.
    int qt_argc = argc > 0 ? 1 : 0;
    QApplication application(qt_argc, argv);
    return run_velundra(AppServices{}, line.question_file, line.serial ? &*line.serial : nullptr);
}
