// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QLabel>

#include <optional>

// A label that shrinks its font, then ends in "…", instead of cutting its text off.
//
// Fitting measures only what the label could show at the smallest size and finds the size by
// halving, so a huge text costs no more than a short one; it runs when the text or the size
// changes, never in paint, since a buzz repaints these labels. The size asked for never depends
// on the size given, or layouts would oscillate.
class FitLabel final : public QLabel {
public:
    FitLabel(const QString& text, const QFont& font, QWidget* parent);

    // text() is what is shown: the full text with invisible break points or an "…" added.
    void show_text(const QString& text);
    // QLabel::setText is not virtual: called on a FitLabel it is show_text, so that no caller
    // can leave the label fitted to a text it no longer shows.
    void setText(const QString& text) { show_text(text); }
    const QString& full_text() const { return full_; }

    void set_wrapping();
    // At most this many lines of the full-size font (0: no limit).
    void set_line_budget(int lines);

    // The operator's labels give their own font's size, so that they only wrap or end in "…".
    void set_smallest_point_size(double size);
    // For the operator's labels only: the hall never sees a tooltip.
    void set_whole_text_tooltip(bool on);
    // A score is read whole or not at all: its minimum width is its whole text at the
    // smallest size.
    void set_whole_at_smallest(bool on);

    // Once shown smaller, a wrapping label asks for no more height than its smaller text takes,
    // so that no empty band is left under it: for the question, whose room the rows below can
    // use. Called again (when the window's size changes), it asks for its full room once more.
    void set_hugging(bool on);

    const QFont& nominal_font() const { return nominal_; }
    // The size it is shown at when the text fits, and asks room for.
    void set_nominal_font(const QFont& font);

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
