#include "screens/row_layout.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

RowLayout::RowLayout(QWidget* parent, int item_margin, int vertical_margin)
    : QLayout(parent)
    , item_margin_(item_margin)
    , vertical_margin_(vertical_margin)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

RowLayout::~RowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void RowLayout::addItem(QLayoutItem* item)
{
    items_.append(item);
}

QLayoutItem* RowLayout::itemAt(int index) const
{
    return items_.value(index, nullptr);
}

QLayoutItem* RowLayout::takeAt(int index)
{
    if (index < 0 || index >= items_.size()) return nullptr;
    return items_.takeAt(index);
}

int RowLayout::count() const
{
    return static_cast<int>(items_.size());
}

Qt::Orientations RowLayout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

QSize RowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        const QSize hint = item->sizeHint();
        width += hint.width() + 2 * item_margin_;
        height = std::max(height, hint.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + 2 * vertical_margin_ + m.top() + m.bottom()};
}

QSize RowLayout::minimumSize() const
{
    // Never force the window wider than it is: items shrink instead (see share_widths).
    int height = 0;
    for (const QLayoutItem* item : items_)
        height = std::max(height, item->minimumSize().height());
    const QMargins m = contentsMargins();
    return {count() * 2 * item_margin_ + m.left() + m.right(),
            height + 2 * vertical_margin_ + m.top() + m.bottom()};
}

QList<int> RowLayout::share_widths(const QList<int>& natural, int available)
{
    QList<int> widths = natural;
    const int n = static_cast<int>(natural.size());
    if (n == 0) return widths;
    const long long total = std::accumulate(natural.begin(), natural.end(), 0LL);
    available = std::max(available, 0);
    if (total <= available) {
        const int extra = static_cast<int>(available - total);
        for (int i = 0; i < n; ++i)
            widths[i] += extra / n + (i < extra % n ? 1 : 0);
        return widths;
    }
    // Shrink in proportion; hand the rounding pixels out from the left so the sum is exact.
    int given = 0;
    for (int i = 0; i < n; ++i) {
        widths[i] = total > 0
                        ? static_cast<int>(natural[i] * static_cast<long long>(available) / total)
                        : available / n;
        given += widths[i];
    }
    for (int i = 0; given < available; i = (i + 1) % n, ++given)
        ++widths[i];
    return widths;
}

void RowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int n = count();
    if (n == 0) return;

    QList<int> natural;
    natural.reserve(n);
    for (const QLayoutItem* item : items_)
        natural.append(item->sizeHint().width());
    const QList<int> widths = share_widths(natural, area.width() - n * 2 * item_margin_);

    int x = area.x();
    const int height = std::max(area.height() - 2 * vertical_margin_, 0);
    for (int i = 0; i < n; ++i) {
        x += item_margin_;
        items_[i]->setGeometry(QRect(x, area.y() + vertical_margin_, widths[i], height));
        x += widths[i] + item_margin_;
    }
}
