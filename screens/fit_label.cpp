// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/fit_label.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <climits>

namespace {

// Where a word wider than the label may break: invisible, and a place where Qt's line breaking
// may end a line.
constexpr QChar BREAK_POINT(0x200B);
constexpr QChar ELLIPSIS(0x2026);
// What the label asks the layout for is measured on this much of its text at most: more would
// only ask for more room than any window has.
constexpr qsizetype HINT_CHARS = 2000;
constexpr int TALL = INT_MAX / 4;

int wrap_flags(Qt::Alignment alignment)
{
    return Qt::TextWordWrap | int(alignment & Qt::AlignHorizontal_Mask);
}

// The text with break points between the graphemes of every word wider than width.
QString breakable(const QString& text, const QFontMetrics& metrics, int width)
{
    // A word of no more characters than this always fits, so most words are never measured (twice
    // the widest character, for those that a fallback family draws wider).
    const qsizetype always_fits = width / std::max(1, 2 * metrics.maxWidth());
    QString result;
    qsizetype copied = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        const qsizetype length = i - start;
        if (length == 0 || length <= always_fits) continue;
        const QString word = text.mid(start, length);
        if (metrics.horizontalAdvance(word) <= width) continue;
        if (result.isNull()) result.reserve(n + length);
        result += QStringView(text).mid(copied, start - copied);
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
        qsizetype from = 0;
        for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
            result += QStringView(word).mid(from, to - from);
            if (to < length) result += BREAK_POINT;
            from = to;
        }
        copied = i;
    }
    if (result.isNull()) return text;
    result += QStringView(text).mid(copied);
    return result;
}

// The room that a text needs at a font: wrapped at width, or line by line.
QSize needed(const QFont& font, const QString& text, int width, bool wrapping,
             Qt::Alignment alignment)
{
    const QFontMetrics metrics(font);
    QSize size = wrapping
                     ? metrics
                           .boundingRect(QRect(0, 0, std::max(width, 1), TALL),
                                         wrap_flags(alignment), breakable(text, metrics, width))
                           .size()
                     : metrics.size(0, text);
    size.setHeight(std::max(size.height(), metrics.height()));
    return size;
}

// As much of a text as a room could show at the smallest size, on the generous guess that a
// character is half as wide as an average one: nothing beyond it can be shown at any size, so
// nothing beyond it is measured.
struct Bounded {
    QStringList lines; // line by line; a wrapping label keeps its text as one
    QList<bool> cut;   // per line: it went on beyond what is kept
    bool more_lines = false;

    bool uncut() const { return !more_lines && !cut.contains(true); }
    QString text() const { return lines.join(QLatin1Char('\n')); }
};

Bounded bounded_for(const QString& text, const QFont& smallest, QSize room, bool wrapping)
{
    const QFontMetrics metrics(smallest);
    const qsizetype per_line = room.width() / std::max(1, metrics.averageCharWidth() / 2) + 1;
    const qsizetype lines = room.height() / std::max(1, metrics.lineSpacing()) + 1;
    Bounded bounded;
    if (wrapping) {
        const qsizetype most = per_line * lines;
        bounded.lines << text.left(most);
        bounded.cut << (text.size() > most);
        return bounded;
    }
    qsizetype start = 0;
    while (start <= text.size() && bounded.lines.size() < lines) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0) end = text.size();
        bounded.lines << text.mid(start, std::min(end - start, per_line));
        bounded.cut << (end - start > per_line);
        start = end + 1;
    }
    bounded.more_lines = start <= text.size();
    return bounded;
}

// Line by line at the smallest size: each line as wide as the room allows, the lines below the
// room dropped, and "…" wherever something was left out.
QString elided_rows(const Bounded& bounded, const QFont& font, QSize room)
{
    const QFontMetrics metrics(font);
    qsizetype fit = std::max<qsizetype>(1, room.height() / std::max(1, metrics.height()));
    fit = std::min(fit, bounded.lines.size() + 1);
    for (;; --fit) {
        const qsizetype kept = std::min(bounded.lines.size(), fit);
        const bool dropped = bounded.more_lines || bounded.lines.size() > kept;
        QStringList lines = bounded.lines.mid(0, kept);
        for (qsizetype k = 0; k < kept; ++k) {
            if (bounded.cut[k] || (dropped && k == kept - 1)) lines[k] += ELLIPSIS;
            lines[k] = metrics.elidedText(lines[k], Qt::ElideRight, room.width());
        }
        const QString shown = lines.join(QLatin1Char('\n'));
        // Qt stacks lines a fraction of a pixel apart, so the count is checked, not computed.
        if (fit == 1 || metrics.size(0, shown).height() <= room.height()) return shown;
    }
}

// Wrapped at the smallest size: the lines that fit the room's height, the last one ending in
// "…". The lines are found as Qt's own text drawing lays them out, with the leading between them.
QString elided_lines(const QString& bounded, const QFont& font, QSize room, Qt::Alignment alignment)
{
    const QFontMetrics metrics(font);
    const QString text = breakable(bounded, metrics, room.width());
    QString laid = text;
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<std::pair<qsizetype, qsizetype>> lines; // where each line starts, and its length
    qreal height = -metrics.leading();
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        height += metrics.leading() + line.height();
        if (!lines.isEmpty() && height > room.height()) break;
        lines.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();

    // Drawing may break a line a little differently; then one line less is kept. The last line
    // kept is that line alone, never the lines below it that did not fit.
    for (qsizetype kept = lines.size(); kept >= 1; --kept) {
        const auto [from, length] = lines[kept - 1];
        QString last = text.mid(from, length);
        qsizetype end = last.size();
        while (end > 0 && (last[end - 1].isSpace() || last[end - 1] == BREAK_POINT))
            --end;
        last.truncate(end);
        const QString shown =
            text.left(from) + metrics.elidedText(last + ELLIPSIS, Qt::ElideRight, room.width());
        if (kept == 1 ||
            needed(font, shown, room.width(), true, alignment).height() <= room.height())
            return shown;
    }
    return metrics.elidedText(text, Qt::ElideRight, room.width());
}

} // namespace

FitLabel::FitLabel(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(parent)
    , nominal_(font)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFont(font);
    show_text(text);
}

void FitLabel::show_text(const QString& text)
{
    if (text == full_ && !dirty_) return;
    full_ = text;
    hug_height_ = 0;
    line_hint_.reset();
    height_for_width_.reset();
    dirty_ = true;
    // Until it is fitted, which happens before it is painted, the label holds the whole text.
    QLabel::setText(text);
}

void FitLabel::set_wrapping()
{
    setWordWrap(true);
    height_for_width_.reset();
    dirty_ = true;
    updateGeometry();
}

void FitLabel::set_line_budget(int lines)
{
    max_lines_ = lines;
    line_hint_.reset();
    height_for_width_.reset();
    dirty_ = true;
    updateGeometry();
}

// At most the budget's lines of the full-size font, stacked as Qt draws them.
int FitLabel::budget_height(int height) const
{
    if (max_lines_ <= 0) return height;
    const QString lines = QStringList(max_lines_, QStringLiteral("x")).join(QLatin1Char('\n'));
    return std::min(height, QFontMetrics(nominal_).size(0, lines).height());
}

void FitLabel::set_nominal_font(const QFont& font)
{
    if (font == nominal_) return;
    nominal_ = font;
    hug_height_ = 0;
    line_hint_.reset();
    height_for_width_.reset();
    dirty_ = true;
    setFont(font);
    updateGeometry();
}

void FitLabel::set_smallest_point_size(double size)
{
    smallest_ = size;
    dirty_ = true;
    update();
}

void FitLabel::set_whole_at_smallest(bool on)
{
    whole_at_smallest_ = on;
    updateGeometry();
}

void FitLabel::set_hugging(bool on)
{
    hugging_ = on;
    hug_height_ = 0;
    height_for_width_.reset();
    dirty_ = true;
    updateGeometry();
}

void FitLabel::set_whole_text_tooltip(bool on)
{
    tooltip_ = on;
    dirty_ = true;
    update();
}

QMargins FitLabel::text_margins() const
{
    return contentsMargins() + QMargins(margin(), margin(), margin(), margin());
}

QSize FitLabel::sizeHint() const
{
    const QMargins m = text_margins();
    if (!line_hint_) {
        const QFontMetrics metrics(nominal_);
        QSize line = metrics.size(0, full_.left(HINT_CHARS));
        line.setHeight(budget_height(std::max(line.height(), metrics.height())));
        line_hint_ = line;
    }
    if (!wordWrap()) return *line_hint_ + QSize(m.left() + m.right(), m.top() + m.bottom());
    const int width = std::min(line_hint_->width() + m.left() + m.right(), maximumWidth());
    return {width, heightForWidth(width)};
}

// It can always be shown smaller, so it never forces its window wider, nor taller than a line.
QSize FitLabel::minimumSizeHint() const
{
    const QMargins m = text_margins();
    const int line = QFontMetrics(nominal_).height();
    int width = 0;
    if (whole_at_smallest_ && !wordWrap()) {
        QFont smallest = nominal_;
        smallest.setPointSizeF(std::min(smallest_, nominal_.pointSizeF()));
        width =
            QFontMetrics(smallest).size(0, full_.left(HINT_CHARS)).width() + m.left() + m.right();
    }
    return {width, (wordWrap() ? line : sizeHint().height() - m.top() - m.bottom()) + m.top() +
                       m.bottom()};
}

int FitLabel::heightForWidth(int width) const
{
    if (!wordWrap()) return sizeHint().height();
    if (height_for_width_ && height_for_width_->first == width) return height_for_width_->second;
    const QMargins m = text_margins();
    const int inner = width - m.left() - m.right();
    int height =
        budget_height(needed(nominal_, full_.left(HINT_CHARS), inner, true, alignment()).height()) +
        m.top() + m.bottom();
    if (hug_height_ > 0) height = std::min(height, hug_height_);
    height_for_width_ = std::pair{width, height};
    return height;
}

void FitLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (size() == fitted_size_) return;
    if (hug_height_ > 0) {
        // Brought down to its smaller text by its own asking: the text stays as it was fitted.
        if (!dirty_ && width() == fitted_size_.width() && height() >= hug_height_ &&
            height() < fitted_size_.height()) {
            fitted_size_ = size();
            return;
        }
        // Any other new size may hold more: it asks for its whole room again.
        hug_height_ = 0;
        height_for_width_.reset();
        updateGeometry();
    }
    dirty_ = true;
    if (isVisible()) fit(true);
}

// Only a new text that came without a new size is fitted here; a buzz's repaint finds nothing
// to do.
void FitLabel::paintEvent(QPaintEvent* event)
{
    if (dirty_) fit(false);
    QLabel::paintEvent(event);
}

void FitLabel::fit(bool laid_out)
{
    const QRect room =
        contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    if (room.width() <= 0 || room.height() <= 0) return;
    dirty_ = false;
    fitted_size_ = size();

    const bool wrapping = wordWrap();
    const Qt::Alignment align = alignment();
    QFont smallest = nominal_;
    smallest.setPointSizeF(std::min(smallest_, nominal_.pointSizeF()));
    const Bounded bounded = bounded_for(full_, smallest, room.size(), wrapping);
    const bool uncut = bounded.uncut();
    auto fits = [&](const QFont& font) {
        if (!uncut) return false;
        const QSize size = needed(font, full_, room.width(), wrapping, align);
        return size.width() <= room.width() && size.height() <= room.height();
    };
    auto as_shown = [&](const QFont& font) {
        return wrapping ? breakable(full_, QFontMetrics(font), room.width()) : full_;
    };

    QFont fitted = nominal_;
    QString shown;
    bool cut = false;
    if (full_.isEmpty() || fits(fitted)) {
        shown = as_shown(fitted);
    } else if (nominal_.pointSizeF() > smallest.pointSizeF() && fits(smallest)) {
        // The largest size that fits, to a quarter point; hinting makes widths step, not scale.
        double low = smallest.pointSizeF();
        double high = nominal_.pointSizeF();
        while (high - low > 0.25) {
            const double middle = (low + high) / 2;
            fitted.setPointSizeF(middle);
            (fits(fitted) ? low : high) = middle;
        }
        fitted.setPointSizeF(low);
        shown = as_shown(fitted);
    } else {
        fitted = smallest;
        cut = true;
        shown = wrapping ? elided_lines(bounded.text(), fitted, room.size(), align)
                         : elided_rows(bounded, fitted, room.size());
    }
    if (fitted != font()) setFont(fitted);
    if (shown != text()) QLabel::setText(shown);
    // Only a size that the layout gave says how much room there is: a new text may be painted
    // once before the layout has made room for it.
    if (hugging_ && wrapping && laid_out) {
        const QMargins m = text_margins();
        const int hug =
            fitted == nominal_ && !cut
                ? 0
                : needed(fitted, shown, room.width(), true, align).height() + m.top() + m.bottom();
        if (hug != hug_height_) {
            hug_height_ = hug;
            height_for_width_.reset();
            updateGeometry();
        }
    }
    // What is read out is the whole text, wherever the picture had to leave some out.
    const QString name = shown == full_ ? QString() : full_;
    if (accessibleName() != name) setAccessibleName(name);
    if (tooltip_) {
        // Rich text, so that the tooltip wraps; escaped, so that it shows the text as typed.
        const QString tip = !cut ? QString()
                                 : QStringLiteral("<p style='white-space:pre-wrap'>") +
                                       full_.toHtmlEscaped() + QStringLiteral("</p>");
        if (toolTip() != tip) setToolTip(tip);
    }
}
