#pragma once

#include <QLayout>
#include <QList>

#include <functional>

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

    // Called for every item at every layout with the share of its natural width that it got
    // (1 when everything fits), so that the item can shrink its contents to match.
    void set_fit(std::function<void(QWidget* item, double share)> fit) { fit_ = std::move(fit); }

    // The widths that setGeometry hands out for a total width; pure, for the layout rule's tests.
    static QList<int> share_widths(const QList<int>& natural, int available);

private:
    QList<QLayoutItem*> items_;
    int item_margin_ = 0;
    int vertical_margin_ = 0;
    std::function<void(QWidget*, double)> fit_;
};
