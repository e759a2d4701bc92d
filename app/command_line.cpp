// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include <QCommandLineParser>

namespace {

const QString USAGE = QStringLiteral(
    "Usage: velundra [FILE]\n"
    "Runs a team quiz on the questions in FILE, a JSON file. Without FILE it reads soal.json\n"
    "in the working directory, or, when there is none, asks for a file at start.\n");

CommandLine mistake(const QString& what)
{
    return {{}, 2, QStringLiteral("velundra: %1\n%2").arg(what, USAGE)};
}

// The option that the parser refused, as typed: it names an unknown one without its dashes,
// and one of ours given a value ("--help=x") not at all.
QString refused(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--")) break;
        if (!argument.startsWith(QLatin1Char('-'))) continue;
        if (unknown.isEmpty()) {
            if (argument.contains(QLatin1Char('='))) return argument;
            continue;
        }
        QString bare = argument;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (bare.section(QLatin1Char('='), 0, 0) == unknown.first()) return argument;
    }
    return unknown.value(0);
}

} // namespace

CommandLine parse_command_line(const QStringList& arguments)
{
    // A lone "-" would be a file to Qt, standard input by custom, which a quiz cannot be read
    // from.
    for (const QString& argument : arguments) {
        if (argument == QLatin1String("--")) break;
        if (argument == QLatin1String("-")) return mistake(QStringLiteral("unknown option '-'"));
    }

    QCommandLineParser parser;
    // "-platform" is one unknown option, never the letters -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The question file; \"--\" before it when its "
                                                "name begins with \"-\"."),
                                 QStringLiteral("[FILE]"));

    if (!parser.parse(QStringList{QStringLiteral("velundra")} + arguments)) {
        const QString option = refused(parser, arguments);
        if (option.isEmpty()) return mistake(parser.errorText());
        return mistake(QStringLiteral("unknown option '%1'").arg(option));
    }
    if (parser.isSet(help)) {
        // Qt's own text starts with its usage line, which would add "[options]": ours stays.
        const QString qt_text = parser.helpText();
        return {{},
                0,
                USAGE + QLatin1Char('\n') +
                    qt_text.mid(qt_text.indexOf(QLatin1String("Options:")))};
    }
    if (parser.isSet(version)) return {{}, 0, QStringLiteral("velundra " VELUNDRA_VERSION "\n")};

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return mistake(QStringLiteral("only one question file can be given"));
    if (!files.isEmpty() && files.first().isEmpty())
        return mistake(QStringLiteral("the question file's name is empty"));
    return {files.value(0), std::nullopt, {}};
}
