// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

// The audience window's join screen for phone buzzers: one card per team in its colour with its
// name, the QR code of its link and the link itself, for a phone whose camera cannot read the
// code.
class JoinScreen final : public QWidget {
public:
    struct Card {
        QString name;
        QColor colour;
        QString link;
    };

    explicit JoinScreen(QWidget* parent);
    // The cards afresh, as after new links.
    void show_cards(const QList<Card>& cards);

private:
    QWidget* cards_ = nullptr;
};
