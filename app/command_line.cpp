// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

namespace {

const QString USAGE = QStringLiteral(
    "Usage: velundra [FILE]\n"
    "Runs a team quiz on the questions in FILE, a JSON file. Without FILE it reads soal.json\n"
    "in the working directory, or, when there is none, asks for a file at start.\n");

CommandLine mistake(const QString& what)
{
    return {{}, 2, QStringLiteral("velundra: %1\n%2").arg(what, USAGE)};
}

} // namespace

CommandLine parse_command_line(const QStringList& arguments)
{
    QStringList files;
    bool options_ended = false;
    for (const QString& argument : arguments) {
        if (!options_ended && argument == QLatin1String("--")) {
            options_ended = true;
        } else if (!options_ended && argument.startsWith(QLatin1Char('-'))) {
            if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
                return {{}, 0, USAGE};
            return mistake(QStringLiteral("unknown option '%1'").arg(argument));
        } else {
            files << argument;
        }
    }
    if (files.size() > 1) return mistake(QStringLiteral("only one question file can be given"));
    if (!files.isEmpty() && files.first().isEmpty())
        return mistake(QStringLiteral("the question file's name is empty"));
    return {files.value(0), std::nullopt, {}};
}
