// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QGroupBox>
#include <QMargins>
#include <QStringList>

class FitLabel;
class QFontMetrics;
class QPushButton;

// One team's group on the control panel: its score, its stake button and "Benar", "Salah" and
// "Edit". It asks for nothing itself; the control panel decides what a click does.
//
// Its title never makes it wider than its score and buttons need: a long name asks for a little
// more room than a short one, up to a bound. A title too wide for the group takes a second line,
// broken between words; what still does not fit is left out of the name's middle, marked "…",
// so that both its start and its end stay ("SMA Negeri 1" / "…karta (Key: 1)"), with the whole
// title in the tooltip. The key is always shown.
class TeamGroup final : public QGroupBox {
    Q_OBJECT

public:
    TeamGroup(const Team& team, int index, QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void show_score(Score score);
    void show_stake(const Team& team);
    // Once the mode has been switched, the whole group wears the mode's colour.
    void show_mode(bool wagering, bool switched);
    // The team that buzzed in has its title on yellow until the reset.
    void show_buzzed(bool buzzed);
    // How many of the team's phones are joined, in the title's tooltip; negative: phones off.
    void show_phones(int phones);

    // The lines its title needs at its width (1 or 2), and the lines it makes room for: every
    // group of the row makes room for as many as the one that needs most, so that their frames
    // and scores stay level.
    int title_lines_needed() const { return static_cast<int>(title_lines_.size()); }
    void set_title_room(int lines);

    // The title's lines at a width in pixels of the font's.
    static QStringList title_lines(const QString& name, const QString& key,
                                   const QFontMetrics& metrics, int width);

signals:
    void titleLinesChanged();
    void stakeClicked();
    void judged(bool is_correct);
    void editClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect marked_area() const;
    // Where the title's first line is drawn, as wide as the group.
    QRect title_line_rect(int line) const;
    // The room the style takes around a title of the given width.
    int title_room(int title_width) const;
    void show_title();

    bool buzzed_ = false;
    int phones_ = -1;
    QStringList title_lines_{QString()};
    int title_room_ = 1;
    QMargins inner_margins_;
    QString name_;
    QString key_;
    FitLabel* score_ = nullptr;
    QPushButton* stake_ = nullptr;
    QPushButton* right_ = nullptr;
    QPushButton* wrong_ = nullptr;
    QPushButton* edit_ = nullptr;
};
