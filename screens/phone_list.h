// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QPushButton;

// "HP Tersambung": every joined phone by team, with the player who holds it, its address and its round trip as the
// program measured it (the best of the last few and the jitter; a phone over 40 ms is flagged
// "lambat", since every race waits for it, and one whose pongs are irregular "tidak stabil"), and
// a "Keluarkan" button that sends it away. Under them the device keys whose phones are not joined
// now, each with "Keluarkan", and "Izinkan" for one the lock holds out; "Hapus Kunci Lama" erases
// them all.
class PhoneList final : public QDialog {
    Q_OBJECT

public:
    struct Row {
        quint64 id = 0;
        QString team;
        QString address;
        double round_trip_ms = -1;
        double jitter_ms = -1;
        bool irregular = false;
        // The team's player who holds it, or empty.
        QString player;
    };
    struct KeyRow {
        quint64 id = 0;
        QString team;
        QString address;
        QDateTime last_use;
        bool held_out = false;
    };

    explicit PhoneList(QWidget* parent);
    void show_rows(const QList<Row>& rows, const QList<KeyRow>& keys = {});

signals:
    void sendAway(quint64 id);
    void letIn(quint64 id);
    void eraseIdleKeys();

private:
    QGridLayout* grid_ = nullptr;
    QGridLayout* keys_ = nullptr;
    QPushButton* erase_ = nullptr;
};
