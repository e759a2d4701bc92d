// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QGridLayout;

// "HP Tersambung": every joined phone by team, with its address and the round trip the program
// measured (a phone over 40 ms is flagged: every race waits for it), and a "Keluarkan" button that
// sends it away.
class PhoneList final : public QDialog {
    Q_OBJECT

public:
    struct Row {
        quint64 id = 0;
        QString team;
        QString address;
        double round_trip_ms = -1;
    };

    explicit PhoneList(QWidget* parent);
    void show_rows(const QList<Row>& rows);

signals:
    void sendAway(quint64 id);

private:
    QGridLayout* grid_ = nullptr;
};
