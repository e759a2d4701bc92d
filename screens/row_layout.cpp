// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/row_layout.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

// Places its items in one row from left to right. setGeometry collects each item's hint and
// minimum width, takes the margins off the total, lets share_widths settle the widths and then
// walks x across the row. sizeHint and minimumSize add up the same margins, so that a row given
// exactly its hint hands every item its natural width. An item belongs to the layout from addItem
// until takeAt gives it back, and the destructor deletes those that remain.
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
    // Null outside the list is part of the contract: Qt walks a layout by raising the index until
    // it gets null.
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
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        const QSize least = item->minimumSize();
        width += least.width() + 2 * item_margin_;
        height = std::max(height, least.height());
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + 2 * vertical_margin_ + m.top() + m.bottom()};
}

QList<int> RowLayout::share_widths(const QList<int>& natural, int available,
                                   const QList<int>& minimum)
{
    const int n = static_cast<int>(natural.size());
    QList<int> least(n, 0);
    // A minimum above the natural width is lowered to it, so that the bounds of the clamps below
    // never cross; an item without an entry keeps 0.
    for (int i = 0; i < n && i < minimum.size(); ++i)
        least[i] = std::min(minimum[i], natural[i]);
    QList<int> widths = natural;
    if (n == 0) return widths;
    // setGeometry passes a negative width when the row is narrower than its item margins.
    available = std::max(available, 0);
    const long long total = std::accumulate(natural.begin(), natural.end(), 0LL);
    if (total <= available) {
        const int extra = static_cast<int>(available - total);
        // Natural widths 50 and 30 in 101 leave 21: each item gets 10 and the first the odd pixel,
        // so 61 and 40.
        for (int i = 0; i < n; ++i)
            widths[i] += extra / n + (i < extra % n ? 1 : 0);
        return widths;
    }
    // The widths returned here may add up to more than available. Past this line level 0 fits,
    // which the search needs as its lower end.
    if (std::accumulate(least.begin(), least.end(), 0LL) >= available) return least;

    // Every item is cut to one level, but none below its minimum: the largest level that fits.
    auto at_level = [&](int level) {
        long long sum = 0;
        for (int i = 0; i < n; ++i)
            sum += std::clamp(level, least[i], natural[i]);
        return sum;
    };
    int low = 0;
    int high = *std::max_element(natural.begin(), natural.end());
    while (low < high) {
        // Rounded up, so that middle is above low and each pass narrows the range; rounded down,
        // high = low + 1 could loop forever.
        const int middle = low + (high - low + 1) / 2;
        if (at_level(middle) <= available)
            low = middle;
        else
            high = middle - 1;
    }
    // Natural 100, 90 and 20 in 151 without minimums: level 65 uses 150 and level 66 would use
    // 152, so one pixel is left and the widths become 66, 65 and 20.
    long long left = available - at_level(low);
    for (int i = 0; i < n; ++i) {
        widths[i] = std::clamp(low, least[i], natural[i]);
        // The pixels short of the next level go to the items that would grow there, from the left.
        if (left > 0 && low >= least[i] && low < natural[i]) {
            ++widths[i];
            --left;
        }
    }
    return widths;
}

void RowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int n = count();
    if (n == 0) return;

    QList<int> natural;
    QList<int> minimum;
    natural.reserve(n);
    minimum.reserve(n);
    for (const QLayoutItem* item : items_) {
        natural.append(item->sizeHint().width());
        minimum.append(item->minimumSize().width());
    }
    const QList<int> widths = share_widths(natural, area.width() - n * 2 * item_margin_, minimum);

    int x = area.x();
    // A row lower than its vertical margins gives its items height 0, not a negative one.
    const int height = std::max(area.height() - 2 * vertical_margin_, 0);
    for (int i = 0; i < n; ++i) {
        x += item_margin_;
        items_[i]->setGeometry(QRect(x, area.y() + vertical_margin_, widths[i], height));
        x += widths[i] + item_margin_;
    }
}
