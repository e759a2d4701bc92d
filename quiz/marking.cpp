// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/marking.h"

#include <QList>

#include <algorithm>

namespace marking {

namespace {

// Splits UTF-16 text into whole code points, so that normalized() classifies each character once
// and near_miss() counts letters rather than halves of a pair. A surrogate without its partner is
// kept as its own value; normalized() then drops it by its category.
QList<char32_t> points_of(const QString& text)
{
    QList<char32_t> points;
    points.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.append(QChar::surrogateToUcs4(unit, text[i + 1]));
            ++i;
        } else {
            points.append(unit.unicode());
        }
    }
    return points;
}

// Puts back what points_of() took apart: a code point above U+FFFF goes in as two units, the high
// one first.
void append_point(QString& text, char32_t c)
{
    if (QChar::requiresSurrogates(c)) {
        text.append(QChar(QChar::highSurrogate(c)));
        text.append(QChar(QChar::lowSurrogate(c)));
    } else {
        text.append(QChar(static_cast<char16_t>(c)));
    }
}

// Inside a word: "Jum'at", "K.H.", "dr.".
bool dropped_in_word(char32_t c)
{
    return c == U'\'' || c == U'.' || c == 0x2018 || c == 0x2019 || c == 0x02BC || c == U'`';
}

// These categories break words in normalized(). Symbols are not among them, so a "+" or "$" stays
// in the text and counts in the comparison.
bool is_punctuation(QChar::Category category)
{
    switch (category) {
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
        return true;
    default:
        return false;
    }
}

// ASCII digits only. number() decomposes its text first, so full-width digits have become ASCII by
// the time they are tested here.
bool is_digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// An empty piece is not a number, which is how number() refuses "5," and "1..945".
bool all_digits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), is_digit);
}

QStringList words_of(const QString& normalized_text)
{
    return normalized_text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// One substitution, insertion, deletion or swap of neighbours apart.
bool one_edit_apart(const QList<char32_t>& a, const QList<char32_t>& b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // With equal lengths only a changed letter or a swap is possible, so counting the differing
    // places settles it.
    if (n == m) {
        qsizetype first = -1;
        qsizetype differ = 0;
        for (qsizetype i = 0; i < n; ++i)
            if (a[i] != b[i]) {
                if (first < 0) first = i;
                ++differ;
            }
        if (differ == 1) return true;
        // Two differences pass only side by side and crossed: "bogro" and "bogor" first differ at
        // 3, where "ro" faces "or".
        return differ == 2 && first + 1 < n && a[first] == b[first + 1] &&
               a[first + 1] == b[first] && a[first] != b[first];
    }
    if (n + 1 != m && m + 1 != n) return false;
    const QList<char32_t>& longer = n > m ? a : b;
    const QList<char32_t>& shorter = n > m ? b : a;
    qsizetype i = 0;
    // Past the common start, the longer word's letter at i is taken as the extra one and the rest
    // must match. "jakrta" and "jakarta" part at 3, leaving "rta" in both. When the extra letter
    // is the last, both rests are empty and equal.
    while (i < shorter.size() && shorter[i] == longer[i])
        ++i;
    return std::equal(shorter.begin() + i, shorter.end(), longer.begin() + i + 1);
}

bool has_digit(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// A number's digits without the zeros that change nothing.
QString canonical(bool negative, QString whole, QString fraction)
{
    // The last digit stays even when it is zero, so "007" gives "7" and "000" gives "0".
    while (whole.size() > 1 && whole.front() == QLatin1Char('0'))
        whole.remove(0, 1);
    while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0'))
        fraction.chop(1);
    QString shown = fraction.isEmpty() ? whole : whole + QLatin1Char('.') + fraction;
    // Zero has no sign, so "-0" and "-0,0" both equal "0".
    if (negative && shown != QLatin1String("0")) shown.prepend(QLatin1Char('-'));
    return shown;
}

} // namespace

QString normalized(const QString& text)
{
    // Decomposing first splits an accented letter into its base and a separate mark, which the
    // loop can then drop.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    bool gap = false;
    for (const char32_t c : points_of(decomposed)) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing || category == QChar::Other_Control ||
            category == QChar::Other_Format || category == QChar::Other_Surrogate)
            continue;
        // Must come before the punctuation test: a full stop is punctuation too, and "K.H." would
        // otherwise become "k h".
        if (dropped_in_word(c)) continue;
        if (QChar::isSpace(c) || is_punctuation(category)) {
            gap = true;
            continue;
        }
        // A gap is written only once a further character follows and something stands before it.
        // So "(B)" gives "b", and a run of blanks and dashes gives a single space.
        if (gap && !out.isEmpty()) out.append(QLatin1Char(' '));
        gap = false;
        append_point(out, c);
    }
    return out.toCaseFolded();
}

std::optional<QString> number(const QString& text)
{
    QString t = text.normalized(QString::NormalizationForm_KD).trimmed();
    bool negative = false;
    // One sign is read at most; a second one fails the digit test below.
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QChar(0x2212))) {
        negative = true;
        t.remove(0, 1);
    } else if (!t.isEmpty() && t.front() == QLatin1Char('+')) {
        t.remove(0, 1);
    }
    if (t.isEmpty() || !is_digit(t.front())) return std::nullopt;

    QString whole;
    QString fraction;
    // Splits at the first comma. A second one lands in the fraction and fails there, so
    // "1,234,567" is no number.
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    const QString before = comma < 0 ? t : t.left(comma);
    if (comma >= 0) {
        fraction = t.mid(comma + 1);
        if (!all_digits(fraction)) return std::nullopt;
    }
    const QStringList groups = before.split(QLatin1Char('.'));
    if (groups.size() == 1) {
        if (!all_digits(before)) return std::nullopt;
        whole = before;
    } else {
        // Grouping is tried before the decimal point: "1.500" is 1500, while "1.50" has a group of
        // two digits and falls through to 1.5.
        const bool thousands = groups.front().size() <= 3 && all_digits(groups.front()) &&
                               std::all_of(groups.begin() + 1, groups.end(), [](const QString& g) {
                                   return g.size() == 3 && all_digits(g);
                               });
        if (thousands) {
            whole = groups.join(QString());
        } else if (groups.size() == 2 && comma < 0 && all_digits(groups[0]) &&
                   all_digits(groups[1])) {
            // "3.14": a decimal point, since it cannot be a thousands' one.
            whole = groups[0];
            // Reached only without a comma, so this never overwrites a fraction already read;
            // "12.5,3" is refused.
            fraction = groups[1];
        } else {
            return std::nullopt;
        }
    }
    return canonical(negative, whole, fraction);
}

// Words are paired by position, so a missing or added space is no near miss. Identical texts give
// false as well; mark_written() tests equality first.
bool near_miss(const QString& given, const QString& right)
{
    const QStringList a = words_of(given);
    const QStringList b = words_of(right);
    if (a.size() != b.size() || a.isEmpty()) return false;
    qsizetype differing = -1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (differing >= 0) return false;
        differing = i;
    }
    if (differing < 0) return false;
    const QString& word = b[differing];
    const QList<char32_t> right_points = points_of(word);
    // The length is measured on the right word alone: "bogr" is still a near miss of "bogor".
    if (right_points.size() < 5 || has_digit(word) || has_digit(a[differing])) return false;
    return one_edit_apart(points_of(a[differing]), right_points);
}

// Goes through the accepted answers in turn. An equal one returns at once, while a near miss is
// only remembered, so that a later exact match still wins over it.
Mark mark_written(const QString& given, const QString& answer, const QStringList& others)
{
    const QString as_written = given.trimmed().toCaseFolded();
    if (as_written.isEmpty()) return Mark::Wrong;
    const QString g = normalized(given);
    const std::optional<QString> given_number = number(given);
    bool unsure = false;
    QStringList accepted{answer};
    accepted += others;
    for (const QString& candidate : accepted) {
        if (given_number) {
            // Two numbers are compared by value only. Falling through to the text would make "1.5"
            // right for "15", since normalized() drops the full stop. When just one side is a
            // number, the text decides.
            if (const std::optional<QString> right = number(candidate)) {
                if (*right == *given_number) return Mark::Right;
                continue;
            }
        }
        const QString c = normalized(candidate);
        // An accepted answer that is blank as written matches nothing and is passed over.
        if (c.isEmpty()) {
            if (!candidate.trimmed().isEmpty() && as_written == candidate.trimmed().toCaseFolded())
                return Mark::Right;
            continue;
        }
        // An answer of punctuation alone can only match through the as-written comparison above.
        if (g.isEmpty()) continue;
        if (g == c) return Mark::Right;
        if (near_miss(g, c)) unsure = true;
    }
    return unsure ? Mark::Unsure : Mark::Wrong;
}

// The test for chosen >= 0 keeps "no option" wrong even if right were negative too.
Mark mark_choice(int chosen, int right)
{
    return chosen >= 0 && chosen == right ? Mark::Right : Mark::Wrong;
}

// An index out of range is clamped to the first or last letter instead of running past the
// alphabet.
QChar option_letter(int index)
{
    return QChar(static_cast<char16_t>(u'A' + std::clamp(index, 0, MAX_OPTIONS - 1)));
}

// ambiguous may be null. Otherwise it is reset before anything else, so that a caller never sees
// the result of an earlier call.
std::optional<int> option_named(const QString& typed, const QStringList& options, bool* ambiguous)
{
    if (ambiguous) *ambiguous = false;
    const QString t = normalized(typed);
    if (t.isEmpty()) return std::nullopt;
    std::optional<int> by_letter;
    // A letter counts only within the options given: with three options "c" is 2, and "d" can
    // match only as text.
    if (t.size() == 1 && t[0] >= QLatin1Char('a') && t[0] < QLatin1Char('a' + options.size()))
        by_letter = t[0].unicode() - u'a';
    std::optional<int> by_text;
    // Of options with the same normalized text, the first is taken.
    for (qsizetype i = 0; i < options.size(); ++i)
        if (normalized(options[i]) == t) {
            by_text = static_cast<int>(i);
            break;
        }
    // With options "C", "B", "A", a typed "A" gives 0 by letter and 2 by text, so neither is
    // chosen. When both name the same option there is no conflict.
    if (by_letter && by_text && *by_letter != *by_text) {
        if (ambiguous) *ambiguous = true;
        return std::nullopt;
    }
    return by_letter ? by_letter : by_text;
}

} // namespace marking
