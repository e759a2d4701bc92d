// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheets/number_format.h"

#include <QDate>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace sheets {

namespace {

// Turns the raw text of a number cell into the text shown under a format code. format_number
// chooses one semicolon section by the sign of the value, parse_section breaks that section into
// tokens with a few flags, and the flags send the tokens to format_date or to format_plain_number.
// Whatever those two cannot render ends in general_number, the fallback form.
// builtin_number_format supplies codes for numeric ids. The functions keep no state between calls,
// so all they share is the Section handed from parser to formatter.
constexpr std::array<const char*, 12> MONTHS_EN{"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
constexpr std::array<const char*, 12> MONTHS_ID{"Januari",   "Februari", "Maret",    "April",
                                                "Mei",       "Juni",     "Juli",     "Agustus",
                                                "September", "Oktober",  "November", "Desember"};
// Index 0 is January here as in the long tables, so a QDate month must be lowered by one before
// the lookup.
constexpr std::array<const char*, 12> MONTHS_ID_SHORT{"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                                      "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
// Monday comes first because QDate::dayOfWeek counts from 1 for Monday; format_date subtracts one
// to index this table.
constexpr std::array<const char*, 7> DAYS_EN{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                             "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 7> DAYS_ID{"Senin", "Selasa", "Rabu",  "Kamis",
                                             "Jumat", "Sabtu",  "Minggu"};

// One piece of a section: a literal text, or a run of the same format letter ("yyyy", "0",
// "AM/PM"), or one of the number's signs (".", ",", "%", "E+").
struct Token {
    // Date, Elapsed and AmPm tokens make a section a date. Digit stands for one placeholder, so a
    // formatter learns the number of places by counting tokens.
    enum Kind { Literal, Date, Elapsed, AmPm, Digit, Point, Comma, Percent, Exponent, At, General };
    Kind kind;
    // Lower case for Date and Elapsed, whose length picks the form shown; the letter with its sign
    // for Exponent; empty for General, which has no text of its own.
    QString text;
};

// The parser's result for one section. format_number reads the flags before it renders a token: a
// condition, a fraction or a text section sends the value to the general form, and is_date chooses
// between the two formatters.
struct Section {
    QList<Token> tokens;
    bool indonesian = false;
    bool has_condition = false;
    bool is_date = false;
    bool is_fraction = false;
    bool is_text = false;
};

bool is_digit_placeholder(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('?');
}

// Cuts a code at the semicolons that stand outside quotes, brackets and escapes. Quotes and
// escapes stay in the pieces because parse_section has to read them again: "\"a;b\";0" gives the
// two sections "\"a;b\"" and "0".
QStringList split_sections(const QString& code)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // These three signs take the next character with them, so an escaped semicolon does not
        // split and an escaped quote does not open a quotation.
        if (!quoted && !bracket &&
            (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*'))) {
            current += c;
            if (i + 1 < code.size()) current += code.at(++i);
            continue;
        }
        // Quotes and brackets shut each other out: a quote inside brackets is plain text, and so
        // is a bracket inside quotes.
        if (c == QLatin1Char('"') && !bracket) quoted = !quoted;
        if (!quoted && c == QLatin1Char('[')) bracket = true;
        if (!quoted && c == QLatin1Char(']')) bracket = false;
        if (!quoted && !bracket && c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last piece is added even when empty. The list therefore has at least one entry, and "0;"
    // has two, the second of them empty.
    sections << current;
    return sections;
}

// Reads the section from left to right, and the order of the tests matters: words such as
// "General" and "AM/PM" must be recognised before their letters can be taken for date letters or
// plain text.
Section parse_section(const QString& code)
{
    Section section;
    // Joins neighbouring literals into one token. The slash test below looks at the last token, so
    // any text after a placeholder hides that placeholder from it.
    const auto literal = [&section](const QString& text) {
        if (!section.tokens.isEmpty() && section.tokens.last().kind == Token::Literal)
            section.tokens.last().text += text;
        else
            section.tokens.append({Token::Literal, text});
    };
    qsizetype i = 0;
    while (i < code.size()) {
        const QChar c = code.at(i);
        const QChar lower = c.toLower();
        if (c == QLatin1Char('"')) {
            const qsizetype end = code.indexOf(QLatin1Char('"'), i + 1);
            // A quotation that is not closed runs to the end of the section.
            literal(code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1));
            i = end < 0 ? code.size() : end + 1;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < code.size()) literal(code.mid(i + 1, 1));
            i += 2;
        } else if (c == QLatin1Char('_')) {
            // The character after "_" gives a width only, so one space stands for it whatever it
            // is. Stepping by two may pass the end of the code, which the loop condition allows
            // for.
            literal(QStringLiteral(" "));
            i += 2;
        } else if (c == QLatin1Char('*')) {
            // The fill sign and the character it would repeat leave no text.
            i += 2;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = code.indexOf(QLatin1Char(']'), i + 1);
            const QString inside = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            i = end < 0 ? code.size() : end + 1;
            const QString lowered = inside.toLower();
            if (inside.startsWith(QLatin1Char('$'))) {
                const qsizetype dash = inside.indexOf(QLatin1Char('-'));
                // "[$Rp-421]" has its dash at index 3, which gives the symbol "Rp" and the locale
                // "421". In "[$-421]" the symbol is empty and adds no token; without a dash the
                // length -1 takes all the rest.
                const QString symbol = inside.mid(1, dash < 0 ? -1 : dash - 1);
                const QString locale = dash < 0 ? QString() : inside.mid(dash + 1).toLower();
                if (locale.endsWith(QLatin1String("421")) || locale.startsWith(QLatin1String("id")))
                    section.indonesian = true;
                if (!symbol.isEmpty()) literal(symbol);
            } else if (!lowered.isEmpty() &&
                       (lowered.at(0) == QLatin1Char('h') || lowered.at(0) == QLatin1Char('m') ||
                        lowered.at(0) == QLatin1Char('s')) &&
                       lowered.count(lowered.at(0)) == lowered.size()) {
                // Reached when the brackets hold one letter h, m or s repeated. "[magenta]" also
                // starts with m, but its count of m is 1 against a length of 7, so it passes as a
                // colour.
                section.tokens.append({Token::Elapsed, lowered});
                section.is_date = true;
            } else if (!lowered.isEmpty() &&
                       (lowered.at(0) == QLatin1Char('<') || lowered.at(0) == QLatin1Char('>') ||
                        lowered.at(0) == QLatin1Char('='))) {
                // The condition itself is not kept. Its presence is enough for format_number to
                // give up the section.
                section.has_condition = true;
            }
            // Anything else in brackets is a colour.
        } else if (code.mid(i, 7).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
            // Taken as a whole word, since the "e" in it would otherwise be read as a year.
            section.tokens.append(Token{Token::General, QString()});
            i += 7;
        } else if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            section.tokens.append({Token::AmPm, QStringLiteral("AM/PM")});
            section.is_date = true;
            i += 5;
        } else if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            section.tokens.append({Token::AmPm, QStringLiteral("A/P")});
            section.is_date = true;
            i += 3;
        } else if (lower == QLatin1Char('e') && i + 1 < code.size() &&
                   (code.at(i + 1) == QLatin1Char('+') || code.at(i + 1) == QLatin1Char('-'))) {
            // Must be tested before the date letters: "E+" or "E-" is an exponent, while an "e"
            // with no sign after it is a year.
            section.tokens.append({Token::Exponent, code.mid(i, 2)});
            i += 2;
        } else if (lower == QLatin1Char('y') || lower == QLatin1Char('m') ||
                   lower == QLatin1Char('d') || lower == QLatin1Char('h') ||
                   lower == QLatin1Char('s') || lower == QLatin1Char('e')) {
            // Gathers a run of one letter in either case, so "MMmm" becomes a single token of
            // length 4.
            qsizetype end = i;
            while (end < code.size() && code.at(end).toLower() == lower)
                ++end;
            QString run = code.mid(i, end - i).toLower();
            // A run of "e" of any length becomes the four-digit year, so format_date needs no case
            // for it.
            if (lower == QLatin1Char('e')) run = QStringLiteral("yyyy");
            section.tokens.append({Token::Date, run});
            section.is_date = true;
            i = end;
        } else if (is_digit_placeholder(c)) {
            // One token for each placeholder, unlike the date letters, because each is counted as
            // a place and "#" must stay apart from "0".
            section.tokens.append({Token::Digit, QString(c)});
            ++i;
        } else if (c == QLatin1Char('.')) {
            section.tokens.append({Token::Point, QString(c)});
            ++i;
        } else if (c == QLatin1Char(',')) {
            section.tokens.append({Token::Comma, QString(c)});
            ++i;
        } else if (c == QLatin1Char('%')) {
            section.tokens.append({Token::Percent, QString(c)});
            ++i;
        } else if (c == QLatin1Char('@')) {
            section.tokens.append({Token::At, QString(c)});
            section.is_text = true;
            ++i;
        } else if (c == QLatin1Char('/')) {
            // A slash between digit placeholders makes a fraction; in a date it is a literal.
            const bool after_digit =
                !section.tokens.isEmpty() && section.tokens.last().kind == Token::Digit;
            // A plain digit counts too, which lets a fixed denominator such as "?/8" mark a
            // fraction. In "d/m/yyyy" no placeholder stands before the slash, so it remains text.
            const bool before_digit =
                i + 1 < code.size() &&
                (is_digit_placeholder(code.at(i + 1)) || code.at(i + 1).isDigit());
            if (after_digit && before_digit) section.is_fraction = true;
            literal(QString(c));
            ++i;
        } else {
            literal(QString(c));
            ++i;
        }
    }
    return section;
}

QString two(int n)
{
    // The width is a minimum: 7 becomes "07", and a longer number would keep all its digits.
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Minutes where an "m" follows an hour or stands before a second, as the codes mean it.
bool means_minutes(const QList<Token>& tokens, qsizetype at)
{
    // Looks back past literals to the nearest other token, which alone decides here. In "d/m h:mm"
    // the first m finds d and the second finds h, so the second means minutes.
    for (qsizetype i = at - 1; i >= 0; --i) {
        const Token& t = tokens.at(i);
        if (t.kind == Token::Literal) continue;
        if ((t.kind == Token::Date || t.kind == Token::Elapsed) &&
            t.text.startsWith(QLatin1Char('h')))
            return true;
        break;
    }
    for (qsizetype i = at + 1; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        // Points and placeholders are passed over as well as literals on the way to a following
        // second.
        if (t.kind == Token::Literal || t.kind == Token::Point || t.kind == Token::Digit) continue;
        return (t.kind == Token::Date || t.kind == Token::Elapsed) &&
               t.text.startsWith(QLatin1Char('s'));
    }
    return false;
}

// Renders a serial as date and time by walking the tokens. An empty result means the serial is out
// of range, and format_number then shows the general form instead.
QString format_date(double serial, const Section& section, bool date1904)
{
    // Written as a negated comparison so that NaN is refused along with negative serials.
    if (!(serial >= 0) || serial > 2958465.0) return {};
    // To the millisecond, as the spreadsheet keeps a time; days and time of day from there.
    const auto ms_total = static_cast<qint64>(std::llround(serial * 86'400'000.0));
    // Serial 1.5 is 129,600,000 ms: one whole day, with 43,200,000 ms left over, which is noon.
    const qint64 days = ms_total / 86'400'000;
    const qint64 ms_of_day = ms_total % 86'400'000;
    // Day 0 is 1 January 1904 in the 1904 system. In the 1900 system two starting days are needed
    // around the extra leap day: serial 59 gives 28 February 1900 and 61 gives 1 March.
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else
        // The 1900 system counts a 29 February 1900 that never was.
        date = QDate(1899, 12, 31).addDays(days);
    // One AM/PM mark anywhere in the section puts every hour in it on the twelve-hour clock,
    // including hours written before the mark.
    const bool twelve = std::any_of(section.tokens.begin(), section.tokens.end(),
                                    [](const Token& t) { return t.kind == Token::AmPm; });
    // Rounded to the second unless the code shows its fraction.
    bool shows_fraction = false;
    // A fraction is shown when a point directly follows the seconds, as in "ss.00". The bound
    // stops one token early because each step looks at the next one.
    for (qsizetype i = 0; i + 1 < section.tokens.size(); ++i)
        if (section.tokens.at(i).kind == Token::Date &&
            section.tokens.at(i).text.startsWith(QLatin1Char('s')) &&
            section.tokens.at(i + 1).kind == Token::Point)
            shows_fraction = true;
    // With a fraction the second is cut off, because the milliseconds carry the rest. Without one
    // it is rounded, so 59,600 ms counts as 60 seconds.
    qint64 seconds_total = shows_fraction ? ms_of_day / 1000 : (ms_of_day + 500) / 1000;
    qint64 day_shift = 0;
    // Rounding can reach midnight: 23:59:59.6 becomes 86,400 seconds, which is shown as 00:00:00
    // on the next date.
    if (seconds_total >= 86400) {
        seconds_total -= 86400;
        day_shift = 1;
    }
    if (day_shift) date = date.addDays(day_shift);
    const int hour = static_cast<int>(seconds_total / 3600);
    const int minute = static_cast<int>(seconds_total / 60 % 60);
    const int second = static_cast<int>(seconds_total % 60);
    const int millis = static_cast<int>(ms_of_day % 1000);
    const bool id = section.indonesian;

    QString out;
    const QList<Token>& tokens = section.tokens;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        switch (t.kind) {
        // Number signs have no numeric meaning in a date and print as they stand, so "d, mmmm"
        // keeps its comma.
        case Token::Literal:
        case Token::Comma:
        case Token::Percent:
        case Token::Exponent:
        case Token::At:
        case Token::General:
            out += t.text;
            break;
        case Token::Point: {
            // Fraction of a second: ".0", ".00", ".000".
            qsizetype zeros = 0;
            // Counts the placeholders after the point. In "dd.mm.yyyy" there are none, and the
            // point is printed as a plain separator.
            while (i + 1 + zeros < tokens.size() && tokens.at(i + 1 + zeros).kind == Token::Digit)
                ++zeros;
            out += QLatin1Char('.');
            if (zeros > 0) {
                // Padded to three digits first, then cut and not rounded: 50 ms is "050", which
                // one place shows as "0" and two places show as "05".
                out += QStringLiteral("%1").arg(millis, 3, 10, QLatin1Char('0')).left(zeros);
                // The placeholders are used up here, so the loop must not print them again.
                i += zeros;
            }
            break;
        }
        case Token::Digit:
            out += t.text;
            break;
        case Token::AmPm:
            if (t.text == QLatin1String("A/P"))
                out += hour < 12 ? QLatin1Char('A') : QLatin1Char('P');
            else
                out += hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            break;
        case Token::Elapsed: {
            // Elapsed time counts from serial 0 and not from midnight: 1.5 is 129,600 seconds,
            // which "[h]" shows as 36.
            const qint64 whole_seconds = days * 86400 + seconds_total;
            qint64 value = whole_seconds;
            if (t.text.startsWith(QLatin1Char('h')))
                value = whole_seconds / 3600;
            else if (t.text.startsWith(QLatin1Char('m')))
                value = whole_seconds / 60;
            // The number of letters is the least width: "[hh]" shows 5 as "05" and 100 in full.
            out += QStringLiteral("%1").arg(value, static_cast<int>(t.text.size()), 10,
                                            QLatin1Char('0'));
            break;
        }
        case Token::Date: {
            const QChar letter = t.text.at(0);
            const qsizetype n = t.text.size();
            if (letter == QLatin1Char('y')) {
                out += n <= 2 ? two(date.year() % 100) : QString::number(date.year());
            } else if (letter == QLatin1Char('m') && n <= 2 && means_minutes(tokens, i)) {
                // Only "m" and "mm" can be minutes. A longer run is a month wherever it stands.
                out += n == 2 ? two(minute) : QString::number(minute);
            } else if (letter == QLatin1Char('m')) {
                const int m = date.month() - 1;
                // The run's length picks the form. August in Indonesian gives "8", "08", "Agu",
                // "Agustus" and, for five letters, "A"; more than five give the full name again.
                if (n == 1)
                    out += QString::number(m + 1);
                else if (n == 2)
                    out += two(m + 1);
                else if (n == 3)
                    out += id ? QString::fromLatin1(MONTHS_ID_SHORT[m])
                              : QString::fromLatin1(MONTHS_EN[m]).left(3);
                else if (n == 5)
                    out += QString::fromLatin1(id ? MONTHS_ID[m] : MONTHS_EN[m]).left(1);
                else
                    out += QString::fromLatin1(id ? MONTHS_ID[m] : MONTHS_EN[m]);
            } else if (letter == QLatin1Char('d')) {
                const int w = date.dayOfWeek() - 1;
                if (n == 1)
                    out += QString::number(date.day());
                else if (n == 2)
                    out += two(date.day());
                else if (n == 3)
                    out += QString::fromLatin1(id ? DAYS_ID[w] : DAYS_EN[w]).left(3);
                else
                    out += QString::fromLatin1(id ? DAYS_ID[w] : DAYS_EN[w]);
            } else if (letter == QLatin1Char('h')) {
                // On the twelve-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
                const int shown = twelve ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
                out += n >= 2 ? two(shown) : QString::number(shown);
            } else if (letter == QLatin1Char('s')) {
                out += n >= 2 ? two(second) : QString::number(second);
            }
            break;
        }
        }
    }
    return out;
}

// Rounded half away from zero to decimals places, as a spreadsheet rounds what it shows.
QString fixed(double value, int decimals)
{
    // Scaling lets std::round settle the ties: 2.5 with no decimals becomes 3. From 1e15 on, a
    // scaled double has few or no bits left for a fraction, so the value goes to Qt unscaled.
    const double scale = std::pow(10.0, decimals);
    if (std::fabs(value) * scale < 1e15) {
        const double rounded = std::round(value * scale) / scale;
        return QString::number(rounded, 'f', decimals);
    }
    return QString::number(value, 'f', decimals);
}

// Expects integer digits only, with no sign or point. A comma goes in wherever the count of digits
// still to come is a multiple of three, except at the start: "1234567" becomes "1,234,567".
QString group_thousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// Works in three passes: count the places, scale and round the value to them, then write the
// tokens with the number in its place. Under a code with placeholders the number is written
// without its sign, which format_number adds where the section does not supply one.
QString format_plain_number(double value, const Section& section)
{
    const QList<Token>& tokens = section.tokens;
    // The zeros counters hold the places that must be filled, "0" and "?", while the places
    // counters include "#" too. fraction_places sets the rounding, and fraction_zeros sets how
    // many trailing zeros survive it.
    int integer_zeros = 0;
    int integer_places = 0;
    int fraction_zeros = 0;
    int fraction_places = 0;
    int exponent_places = 0;
    bool point = false;
    bool exponent = false;
    bool grouping = false;
    int scale_down = 0;
    int percents = 0;
    QString exponent_sign;
    qsizetype first_digit = -1;
    qsizetype last_digit = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (t.kind == Token::Digit) {
            // first_digit and last_digit bound the number within the tokens. The point and the
            // exponent belong to it as well, so ".00" starts at its point.
            if (first_digit < 0) first_digit = i;
            last_digit = i;
            if (exponent)
                ++exponent_places;
            else if (point) {
                ++fraction_places;
                if (t.text != QLatin1String("#")) ++fraction_zeros;
            } else {
                ++integer_places;
                if (t.text != QLatin1String("#")) ++integer_zeros;
            }
        } else if (t.kind == Token::Point && !exponent) {
            if (first_digit < 0) first_digit = i;
            last_digit = i;
            point = true;
        } else if (t.kind == Token::Exponent) {
            exponent = true;
            // Keeps the sign alone; "+" asks for a sign on positive powers too.
            exponent_sign = t.text.mid(1);
            last_digit = i;
        } else if (t.kind == Token::Percent) {
            ++percents;
        }
    }
    // A comma between placeholders groups thousands; commas right after the last one divide
    // by a thousand each.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // Needs a loop of its own, since what a comma means depends on last_digit, known only
        // after the first one.
        if (tokens.at(i).kind != Token::Comma) continue;
        if (first_digit >= 0 && i > first_digit && i < last_digit)
            grouping = true;
        else if (last_digit >= 0 && i > last_digit) {
            // "0.0,," divides twice and shows 12,500,000 as 12.5. A comma with other tokens
            // between it and the number does not divide.
            bool only_commas = true;
            for (qsizetype j = last_digit + 1; j < i; ++j)
                if (tokens.at(j).kind != Token::Comma) only_commas = false;
            if (only_commas) ++scale_down;
        }
    }
    if (first_digit < 0) {
        // No placeholder: the code is text only ("\"Ya\""), shown as it is, or the general form
        // with text around it ("General\" kg\"").
        QString out;
        for (const Token& t : tokens)
            out += t.kind == Token::General ? general_number(value) : t.text;
        // An empty section has no tokens and gives an empty text, so a negative number under "0;"
        // shows nothing.
        return out;
    }

    // Scaled before any rounding, so the places apply to the number as shown: 0.1234 under "0.0%"
    // is 12.34 and prints as "12.3%".
    double shown = value;
    for (int p = 0; p < percents; ++p)
        shown *= 100;
    for (int s = 0; s < scale_down; ++s)
        shown /= 1000;

    QString number;
    if (exponent) {
        int power = 0;
        double mantissa = shown;
        // Zero keeps power 0, as its logarithm is not finite.
        if (mantissa != 0) {
            power = static_cast<int>(std::floor(std::log10(std::fabs(mantissa))));
            // Several integer places make the power a multiple of their count. "##0.0E+0" turns
            // 12345 into "12.3E+3". The floor matters below 1: for 0.012 the power -2 goes down to
            // -3, giving 12 and not 0.012.
            const int group = std::max(integer_places, 1);
            if (group > 1)
                power = static_cast<int>(std::floor(power / static_cast<double>(group))) * group;
            mantissa = shown / std::pow(10.0, power);
            // Rounding may carry the mantissa to the next power.
            if (std::fabs(std::round(mantissa * std::pow(10.0, fraction_places))) >=
                std::pow(10.0, fraction_places + std::max(integer_places, 1))) {
                // Under "0.00E+00" 9.999 would round to 10.00. The test sees 1000 reach 10^3, so
                // the power rises to 1 and the mantissa 0.9999 rounds to 1.00.
                power += std::max(integer_places, 1);
                mantissa = shown / std::pow(10.0, power);
            }
        }
        number = fixed(std::fabs(mantissa), fraction_places);
        // A negative power shows its minus under either form of the code; "E-" merely leaves out
        // the plus.
        const QString sign =
            power < 0 ? QStringLiteral("-")
                      : (exponent_sign == QLatin1String("+") ? QStringLiteral("+") : QString());
        number += QStringLiteral("E") + sign +
                  QStringLiteral("%1").arg(std::abs(power), std::max(exponent_places, 1), 10,
                                           QLatin1Char('0'));
    } else {
        number = fixed(std::fabs(shown), fraction_places);
    }
    // Optional places: trailing zeros of "#" dropped, the integer padded to its "0"s.
    QString integer = number.section(QLatin1Char('.'), 0, 0);
    QString rest;
    if (!exponent) {
        QString fraction = number.section(QLatin1Char('.'), 1, 1);
        // Under "0.0##" 1.5 is first "1.500"; with one required place the fraction shrinks to "5".
        while (fraction.size() > fraction_zeros && fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        // The point stays when the code has one, even with no fraction left: "0.##" shows 3 as
        // "3.".
        rest = fraction.isEmpty() && !point ? QString() : QStringLiteral(".") + fraction;
        if (point && fraction.isEmpty() && fraction_places == 0) rest = QStringLiteral(".");
    } else {
        rest = number.mid(integer.size());
    }
    // Without a required integer place a lone zero disappears, so "#.##" shows 0.5 as ".5".
    if (integer == QLatin1String("0") && integer_zeros == 0) integer.clear();
    while (integer.size() < integer_zeros)
        integer.prepend(QLatin1Char('0'));
    // Grouped after the padding, so that filled-in zeros get commas too: "0,000" shows 5 as
    // "0,005".
    if (grouping) integer = group_thousands(integer);
    const QString formatted = integer + rest;

    QString out;
    bool placed = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        // The finished number is written once, at the first of these tokens, and the other
        // placeholders write nothing. A comma before the first placeholder is not part of the
        // number and prints as text.
        const bool numeric = t.kind == Token::Digit || t.kind == Token::Point ||
                             t.kind == Token::Exponent ||
                             (t.kind == Token::Comma && i >= first_digit && i <= last_digit + 1);
        if (numeric || (t.kind == Token::Comma && i > last_digit)) {
            if (!placed && numeric) {
                out += formatted;
                placed = true;
            }
            continue;
        }
        out += t.text;
    }
    return out;
}

} // namespace

QString general_number(double value)
{
    // Must come first: the cast to an integer below needs a finite value.
    if (!std::isfinite(value)) return QString::number(value);
    // Below 1e15 a whole double is exact and fits qint64, which avoids an exponent. From there on
    // the 15-digit form is used, and 1e15 shows as "1E+15".
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

QString builtin_number_format(int id)
{
    // Ids that fall to the default give an empty code, which format_number treats as General.
    switch (id) {
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 5:
        // The second section carries its own parentheses in place of a minus sign: -1234 shows as
        // "($1,234)".
        return QStringLiteral("\"$\"#,##0_);(\"$\"#,##0)");
    case 6:
        return QStringLiteral("\"$\"#,##0_);[Red](\"$\"#,##0)");
    case 7:
        return QStringLiteral("\"$\"#,##0.00_);(\"$\"#,##0.00)");
    case 8:
        return QStringLiteral("\"$\"#,##0.00_);[Red](\"$\"#,##0.00)");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 12:
        return QStringLiteral("# ?/?");
    case 13:
        return QStringLiteral("# ?\?/?\?");
    case 14:
        return QStringLiteral("dd/mm/yyyy");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("dd/mm/yyyy h:mm");
    case 37:
        return QStringLiteral("#,##0_);(#,##0)");
    case 38:
        return QStringLiteral("#,##0_);[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00_);(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00_);[Red](#,##0.00)");
    case 45:
        // The m counts as minutes here because seconds follow it.
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return {};
    }
}

QString format_number(const QString& raw, const QString& code, bool date1904)
{
    bool ok = false;
    // Only the copy being parsed is trimmed; a raw text that is no number goes back with its
    // spaces.
    const double value = raw.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return raw;
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return general_number(value);

    const QStringList codes = split_sections(code);
    // Zero takes the third section if there is one, and a negative number the second; all else
    // takes the first. A fourth section is not chosen for a number.
    qsizetype which = 0;
    bool absolute = false;
    if (codes.size() >= 3 && value == 0)
        which = 2;
    else if (codes.size() >= 2 && value < 0) {
        which = 1;
        // The section for negatives brings its own sign, so the value loses its minus: -5 under
        // "0;(0)" shows as "(5)".
        absolute = true;
    }
    Section section = parse_section(codes.at(which));
    if (section.has_condition || section.is_fraction || section.is_text)
        return general_number(value);
    if (codes.at(which).compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return general_number(absolute ? std::fabs(value) : value);
    if (section.is_date) {
        // The value goes in with its sign, so a negative serial comes back empty and is shown in
        // the general form.
        const QString date = format_date(value, section, date1904);
        return date.isEmpty() ? general_number(value) : date;
    }
    // The room that "_)" keeps for a parenthesis is no text of the cell.
    QString text = format_plain_number(absolute ? std::fabs(value) : value, section).trimmed();
    // One section for every number: a negative one keeps its minus sign, unless it rounds to 0.
    if (!absolute && value < 0 && text.contains(QRegularExpression(QStringLiteral("[1-9]"))))
        text.prepend(QLatin1Char('-'));
    return text;
}

} // namespace sheets
