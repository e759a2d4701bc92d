// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/answer_text.h"

#include <QChar>

namespace answer_text {

namespace {

// clean() asks this before is_removed(): tabs, line feeds and their like are control characters
// too, and dropping them would join the words on either side.
bool breaks_the_line(char32_t c)
{
    return c == U'\t' || c == U'\n' || c == 0x0B || c == 0x0C || c == U'\r' || c == 0x85 ||
           c == 0x2028 || c == 0x2029;
}

bool turns_text(char32_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool is_removed(char32_t c)
{
    if (turns_text(c)) return true;
    if (c == 0xFEFF) return true;
    // Interlinear annotations hide the text between them in some renderers.
    if (c >= 0xFFF9 && c <= 0xFFFB) return true;
    // The mask catches the last two code points of every plane: 0x1FFFE and 0x1FFFF both give
    // 0xFFFE.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) return true;
    return QChar::category(c) == QChar::Other_Control;
}

bool is_mark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

} // namespace

qsizetype code_points(const QString& text)
{
    qsizetype points = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        ++points;
    }
    return points;
}

Cleaned clean(const QString& raw)
{
    // The limit is 1600 units, counted before trimming, so a longer run of blanks is TooLong and
    // not Empty.
    if (raw.size() > RAW_UNITS_LIMIT) return {{}, Fault::TooLong};
    QString kept;
    kept.reserve(raw.size());
    int marks = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar unit = raw[i];
        char32_t c = unit.unicode();
        if (unit.isHighSurrogate() && i + 1 < raw.size() && raw[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(unit, raw[i + 1]);
            ++i;
        } else if (unit.isSurrogate()) {
            // Half a pair has no character to keep; the mark count stays as it was.
            continue;
        }
        if (breaks_the_line(c)) {
            kept.append(QLatin1Char(' '));
            marks = 0;
            continue;
        }
        // Skipped without touching the mark count, so a direction mark slipped between combining
        // marks does not start a new allowance.
        if (is_removed(c)) continue;
        if (is_mark(c)) {
            // The first eight marks pass and the ninth is dropped, until another kept character or
            // a line break resets the count.
            if (++marks > MARKS_PER_LETTER) continue;
        } else {
            marks = 0;
        }
        if (QChar::requiresSurrogates(c)) {
            kept.append(QChar(QChar::highSurrogate(c)));
            kept.append(QChar(QChar::lowSurrogate(c)));
        } else {
            kept.append(QChar(static_cast<char16_t>(c)));
        }
    }
    kept = kept.trimmed();
    if (kept.isEmpty()) return {{}, Fault::Empty};
    // Measured after trimming and in code points: 200 emoji fit, though they fill 400 units.
    if (code_points(kept) > ANSWER_LIMIT) return {{}, Fault::TooLong};
    return {kept, Fault::None};
}

} // namespace answer_text
