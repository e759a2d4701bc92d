// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLayout>
#include <QList>

// Lays its items side by side: each gets the width it asks for plus an equal share of the width
// left over, so a wider item stays wider and widths shift as contents grow. Items fill the
// height. When the natural widths do not fit, the widest items give up width first, down to the
// width of the next widest and so on, and none below its own minimum: a long name or a huge score
// narrows its own item, never its neighbours. The row's minimum width is the sum of the items'
// minimums; where even that does not fit, the row belongs in a scroll area.
class RowLayout final : public QLayout {
public:
    // item_margin: pixels left and right of every item; vertical_margin: above and below.
    RowLayout(QWidget* parent, int item_margin, int vertical_margin);
    ~RowLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

    // The widths that setGeometry hands out for a total width; pure, for the layout rule's tests.
    // Without minimums every item may shrink to nothing.
    static QList<int> share_widths(const QList<int>& natural, int available,
                                   const QList<int>& minimum = {});

private:
    QList<QLayoutItem*> items_;
    int item_margin_ = 0;
    int vertical_margin_ = 0;
};
