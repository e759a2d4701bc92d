#pragma once

#include <QFont>
#include <QLabel>

// A label for the audience window. It asks the layout for the room its text needs at its own
// font; when it gets less, it shows the text in a smaller size rather than cutting it off, so
// that the hall always reads a whole score, name or question. What it asks for never depends
// on the size it happens to be shown at, so layouts stay steady.
class FitLabel final : public QLabel {
public:
    FitLabel(const QString& text, const QFont& font, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    const QFont& nominal_font() const { return nominal_; }

protected:
    // Fitting happens just before painting, so it follows every change of text and size.
    void paintEvent(QPaintEvent* event) override;

private:
    QSize text_size(const QFont& font, int width) const;
    bool fits(const QFont& font) const;
    void fit();

    QFont nominal_;
    QString fitted_text_;
    QSize fitted_size_;
};
