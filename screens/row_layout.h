#pragma once

#include <QLayout>
#include <QList>

// Lays its items side by side: each gets the width it asks for plus an equal share of the width
// left over, so a wider item stays wider and widths shift as contents grow. Items fill the
// height. When the natural widths do not fit, every item gives up width in proportion to what it
// asked for, so that all of them stay on screen.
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
    static QList<int> share_widths(const QList<int>& natural, int available);

private:
    QList<QLayoutItem*> items_;
    int item_margin_ = 0;
    int vertical_margin_ = 0;
};
