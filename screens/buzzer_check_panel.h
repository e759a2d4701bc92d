// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;

// "Uji Bel" over the whole of a window: one tile per team in its colour, which lights when any
// of the team's buzzers is pressed and names the buzzer. It never takes the keyboard, so that
// the digits still reach the buzzers under it.
class BuzzerCheckPanel final : public QWidget {
    Q_OBJECT

public:
    BuzzerCheckPanel(const QStringList& team_names, const QList<QColor>& team_colours,
                     QWidget* window);

    void light(int team, const QString& source);
    bool lit(int team) const;
    QString source(int team) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void show_tile(int team, bool lit);

    QList<QColor> colours_;
    QList<QWidget*> tiles_;
    QList<QLabel*> names_;
    QList<QLabel*> sources_;
    QList<bool> lit_;
};
