#include "screens/fit_label.h"

#include <QFontMetrics>

#include <algorithm>
#include <climits>

namespace {

constexpr double SMALLEST_POINT_SIZE = 6.0;

} // namespace

FitLabel::FitLabel(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(parent)
    , nominal_(font)
{
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFont(font);
    setText(text);
}

// The text's size at a font; wrapped lines break at width when the label wraps.
QSize FitLabel::text_size(const QFont& font, int width) const
{
    const QFontMetrics metrics(font);
    QSize size = wordWrap() ? metrics
                                  .boundingRect(QRect(0, 0, std::max(width, 1), INT_MAX),
                                                Qt::TextWordWrap | alignment(), text())
                                  .size()
                            : metrics.size(0, text());
    size.setHeight(std::max(size.height(), metrics.height()));
    return size;
}

QSize FitLabel::sizeHint() const
{
    const QMargins m = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    const int frame_w = m.left() + m.right();
    int width = QFontMetrics(nominal_).size(0, text()).width() + frame_w;
    if (wordWrap()) width = std::min(width, maximumWidth());
    const QSize text = text_size(nominal_, width - frame_w);
    return {width, text.height() + m.top() + m.bottom()};
}

// It can always be shown smaller, so it never forces its window wider, nor taller than a line.
QSize FitLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    const int line = QFontMetrics(nominal_).height();
    return {0, (wordWrap() ? line : sizeHint().height() - m.top() - m.bottom()) + m.top() +
                   m.bottom()};
}

int FitLabel::heightForWidth(int width) const
{
    if (!wordWrap()) return QLabel::heightForWidth(width);
    const QMargins m = contentsMargins() + QMargins(margin(), margin(), margin(), margin());
    return text_size(nominal_, width - m.left() - m.right()).height() + m.top() + m.bottom();
}

bool FitLabel::fits(const QFont& font) const
{
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QSize needed = text_size(font, room.width());
    return wordWrap() ? needed.height() <= room.height() : needed.width() <= room.width();
}

void FitLabel::fit()
{
    fitted_text_ = text();
    fitted_size_ = size();
    QFont fitted = nominal_;
    if (!fits(fitted)) {
        // The largest size that fits, to a quarter point; hinting makes widths step, not scale.
        double low = SMALLEST_POINT_SIZE;
        double high = nominal_.pointSizeF();
        while (high - low > 0.25) {
            const double middle = (low + high) / 2;
            fitted.setPointSizeF(middle);
            (fits(fitted) ? low : high) = middle;
        }
        fitted.setPointSizeF(low);
    }
    if (fitted != font()) setFont(fitted);
}

void FitLabel::paintEvent(QPaintEvent* event)
{
    if (text() != fitted_text_ || size() != fitted_size_) fit();
    QLabel::paintEvent(event);
}
