// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QLabel>

#include <optional>

// A label for texts of any length, on the audience window above all. It asks the layout for the
// room its text needs at its own font; when it gets less, it shows the text in a smaller size
// rather than cutting it off, so that the hall always reads a whole score, name or question. A
// wrapping label breaks its lines between words, and inside a word that is wider than the label.
// What still does not fit at the smallest size ends in "…", so nothing is ever cut off unseen.
//
// Fitting is bounded whatever the text's length: only as much of it is measured as the label
// could show at the smallest size, and the size is found in a few halving steps. It is done when
// the text or the label's size changes, not at every paint: a buzz repaints these labels.
// What the label asks for never depends on the size it happens to be shown at, so layouts stay
// steady.
class FitLabel final : public QLabel {
public:
    FitLabel(const QString& text, const QFont& font, QWidget* parent);

    // The text to show; text() is what is shown of it: the same, unless it had to be broken
    // inside a word (at invisible break points) or cut short with "…".
    void show_text(const QString& text);
    // QLabel::setText is not virtual: called on a FitLabel it is show_text, so that no caller
    // can leave the label fitted to a text it no longer shows.
    void setText(const QString& text) { show_text(text); }
    const QString& full_text() const { return full_; }

    // Lines break between words, and inside a word wider than the label.
    void set_wrapping();
    // The label asks for at most this many lines of its full-size font and fits the text into
    // them (0: as many as the text needs).
    void set_line_budget(int lines);

    // The size it may shrink to (SMALLEST_POINT_SIZE unless set); the operator's labels keep
    // their size and only wrap or end in "…".
    void set_smallest_point_size(double size);
    // Whatever had to be left out is in the tooltip: for the operator, never for the hall.
    void set_whole_text_tooltip(bool on);
    // It asks for at least the width of its whole text at the smallest size, so that a layout
    // that honours minimums never cuts it: for a score, which must always be read whole.
    void set_whole_at_smallest(bool on);

    // Once shown smaller, a wrapping label asks for no more height than its smaller text takes,
    // so that no empty band is left under it: for the question, whose room the rows below can
    // use. Called again (when the window's size changes), it asks for its full room once more.
    void set_hugging(bool on);

    const QFont& nominal_font() const { return nominal_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

    static constexpr double SMALLEST_POINT_SIZE = 6.0;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins text_margins() const;
    int budget_height(int height) const;
    // laid_out: at a size the layout has just given.
    void fit(bool laid_out);

    QFont nominal_;
    QString full_;
    int max_lines_ = 0;
    double smallest_ = SMALLEST_POINT_SIZE;
    bool tooltip_ = false;
    bool whole_at_smallest_ = false;
    bool hugging_ = false;
    // The height the smaller text takes, with the margins; 0 while it is not shown smaller.
    int hug_height_ = 0;
    bool dirty_ = true;
    QSize fitted_size_;
    // The layout asks often; the text's size at the full font only changes with the text.
    mutable std::optional<QSize> line_hint_;
    mutable std::optional<std::pair<int, int>> height_for_width_;
};
