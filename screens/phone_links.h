// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>

class QGridLayout;

// The list in "Tautan" of the teams' phone links while the phone buzzers run: each team's
// name, how many phones it has joined with, and its link as text to select and copy.
class PhoneLinks final : public QGroupBox {
public:
    struct Row {
        QString name;
        QString link;
        int phones = 0;
    };

    explicit PhoneLinks(QWidget* parent);
    void show_rows(const QList<Row>& rows);

private:
    QGridLayout* grid_ = nullptr;
};
