#pragma once

#include <QFont>
#include <QLabel>

// A label that asks for the room its text needs at its own font, but, when the layout gives it
// less, shows the text in a smaller size instead of cutting it off. What it asks for never
// depends on the size it is shown at, so layouts that follow its size hint stay steady.
class FitLabel final : public QLabel {
public:
    FitLabel(const QString& text, const QFont& font, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Shows the text at the label's own size if it fits in width pixels, else at the largest
    // smaller size that fits (but never below a size still readable).
    void fit_width(int width);
    const QFont& nominal_font() const { return nominal_; }

private:
    QFont nominal_;
};
