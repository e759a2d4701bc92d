#include "screens/fit_label.h"

#include <QFontMetrics>

#include <algorithm>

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

QSize FitLabel::sizeHint() const
{
    const QFontMetrics metrics(nominal_);
    const QSize text_size = metrics.size(0, text());
    const QMargins m = contentsMargins();
    const int extra = 2 * margin();
    return {text_size.width() + m.left() + m.right() + extra,
            std::max(text_size.height(), metrics.height()) + m.top() + m.bottom() + extra};
}

// It can always be shown smaller, so it never forces its window wider.
QSize FitLabel::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void FitLabel::fit_width(int width)
{
    const auto needed = [this](const QFont& font) {
        return QFontMetrics(font).size(0, text()).width() + 2 * margin() +
               contentsMargins().left() + contentsMargins().right();
    };
    QFont fitted = nominal_;
    const int nominal_need = needed(nominal_);
    if (nominal_need > width && nominal_need > 0) {
        const double nominal_size = nominal_.pointSizeF();
        double size = std::max(nominal_size * width / nominal_need, SMALLEST_POINT_SIZE);
        fitted.setPointSizeF(size);
        // Hinting keeps widths from shrinking in exact proportion: step down until it fits.
        while (needed(fitted) > width && size > SMALLEST_POINT_SIZE) {
            size = std::max(size - 0.5, SMALLEST_POINT_SIZE);
            fitted.setPointSizeF(size);
        }
    }
    if (fitted != font()) setFont(fitted);
}
