// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/command_line.h"

#include <QCommandLineParser>

namespace {

// Shown after each mistake and at the top of the help, so both give the same usage.
const QString USAGE = QStringLiteral(
    "Usage: velundra [FILE]\n"
    "Runs a team quiz on the questions in FILE, a JSON file or a spreadsheet (.xlsx, .ods or\n"
    ".csv: its first sheet, one question per row). Without FILE it reads soal.json\n"
    "in the working directory, or, when there is none, asks for a file at start.\n");

// "/dev/ttyUSB0:9600": the speed is what follows the last colon, when that is a number.
std::optional<SerialBinding> serial_binding(const QString& value, QString* problem)
{
    // The whole value is the port at first, and the other fields keep their defaults. Only a
    // number after the last colon splits it: "/dev/ttyUSB0:9600" has its colon at 12 and gives
    // "/dev/ttyUSB0" and 9600, while "COM3" stays whole.
    SerialBinding binding{value};
    const qsizetype colon = value.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        bool number = false;
        const int speed = value.mid(colon + 1).toInt(&number);
        // Text that is no number belongs to the port's name, so "/dev/box:left" is taken as it
        // stands. A number that is not a known speed, as in "COM3:1234", is an error and not part
        // of a name.
        if (number) {
            if (!is_serial_speed(speed)) {
                *problem = QStringLiteral("the serial speed %1 is not one of 9600, 19200, "
                                          "38400, 57600, 115200")
                               .arg(value.mid(colon + 1));
                return std::nullopt;
            }
            binding.port = value.left(colon);
            binding.speed = speed;
        }
    }
    // Reached with an empty value and also with ":9600", where nothing is left before the colon.
    if (binding.port.isEmpty()) {
        *problem = QStringLiteral("the serial port's name is empty");
        return std::nullopt;
    }
    return binding;
}

// The third value is 2 for a mistake, 0 for help and version, and nullopt when the quiz should
// run. Both texts go in with one arg() call, so a "%2" typed by the user is not replaced.
CommandLine mistake(const QString& what)
{
    return {{}, {}, 2, QStringLiteral("velundra: %1\n%2").arg(what, USAGE)};
}

// The option that the parser refused, as typed: it names an unknown one without its dashes,
// and one of ours given a value ("--help=x") not at all.
QString refused(const QCommandLineParser& parser, const QStringList& arguments)
{
    const QStringList unknown = parser.unknownOptionNames();
    for (const QString& argument : arguments) {
        // What follows "--" is a file name, even if it begins with a dash.
        if (argument == QLatin1String("--")) break;
        if (!argument.startsWith(QLatin1Char('-'))) continue;
        if (unknown.isEmpty()) {
            if (argument.contains(QLatin1Char('='))) return argument;
            continue;
        }
        QString bare = argument;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        // For "--foo=1" the parser reports "foo". Without its dashes and cut at "=", the argument
        // matches that, and "--foo=1" is returned as typed.
        if (bare.section(QLatin1Char('='), 0, 0) == unknown.first()) return argument;
    }
    // Gives the bare unknown name, or an empty string when there is none; the caller then shows
    // the parser's own error.
    return unknown.value(0);
}

} // namespace

// Checks in a fixed order and returns at the first result: a lone "-", the parser's errors, help,
// version, the serial options, then the file. So "--help" with two files shows the help, but
// "--help --foo" is a mistake.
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
    const QCommandLineOption serial(
        QStringLiteral("serial"),
        QStringLiteral("Reads a buzzer box on the serial port PORT for this run, at SPEED bits per "
                       "second (9600 to 115200; 115200 unless given)."),
        QStringLiteral("PORT[:SPEED]"));
    const QCommandLineOption serial_protocol(
        QStringLiteral("serial-protocol"),
        QStringLiteral("How the box of --serial sends its presses: digit (a byte per press, the "
                       "default) or baris (a line B<n> per press)."),
        QStringLiteral("digit|baris"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(serial);
    parser.addOption(serial_protocol);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The question file; \"--\" before it when its "
                                                "name begins with \"-\"."),
                                 QStringLiteral("[FILE]"));

    // QCommandLineParser skips the first entry as the program's name. The arguments come without
    // one, so it is put in front; otherwise the first real argument would be lost.
    if (!parser.parse(QStringList{QStringLiteral("velundra")} + arguments)) {
        const QString option = refused(parser, arguments);
        if (option.isEmpty()) return mistake(parser.errorText());
        return mistake(QStringLiteral("unknown option '%1'").arg(option));
    }
    if (parser.isSet(help)) {
        // Qt's own text starts with its usage line, which would add "[options]": ours stays.
        const QString qt_text = parser.helpText();
        return {{},
                {},
                0,
                USAGE + QLatin1Char('\n') +
                    qt_text.mid(qt_text.indexOf(QLatin1String("Options:")))};
    }
    if (parser.isSet(version))
        return {{}, {}, 0, QStringLiteral("velundra " VELUNDRA_VERSION "\n")};

    std::optional<SerialBinding> box;
    if (parser.isSet(serial)) {
        // value() would quietly take the last of several, so they are counted first.
        if (parser.values(serial).size() > 1)
            return mistake(QStringLiteral("only one serial port can be given"));
        QString problem;
        box = serial_binding(parser.value(serial), &problem);
        if (!box) return mistake(problem);
    }
    if (parser.isSet(serial_protocol)) {
        // The protocol is stored in the box's binding, so without a box there is nowhere to put
        // it. This is why --serial is handled first, whatever order the two were typed in.
        if (!box) return mistake(QStringLiteral("--serial-protocol needs --serial"));
        const std::optional<SerialProtocol> protocol =
            protocol_from_name(parser.value(serial_protocol));
        if (!protocol)
            return mistake(QStringLiteral("unknown serial protocol '%1': digit or baris")
                               .arg(parser.value(serial_protocol)));
        box->protocol = *protocol;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return mistake(QStringLiteral("only one question file can be given"));
    // An argument of "" counts as a file that was given, which is not the same as giving none.
    // Refusing it here lets an empty name in the result mean only that no file was given.
    if (!files.isEmpty() && files.first().isEmpty())
        return mistake(QStringLiteral("the question file's name is empty"));
    // value(0) gives an empty string for an empty list, where first() would not be allowed.
    return {files.value(0), box, std::nullopt, {}};
}
