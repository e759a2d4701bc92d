// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/editor/bank_check.h"

#include <QWidget>

class QLabel;
class QListWidget;

// What "Periksa" found, one line per fault ("Soal 4: Gambar rusak: peta.png"), under a line that
// says how the check stands; and above them the notes of the file as it was opened. A click on
// a line selects its question.
class FaultList final : public QWidget {
    Q_OBJECT

public:
    explicit FaultList(QWidget* parent = nullptr);

    // What the file's reader noted or left out, told until the bank is saved.
    void show_notes(const QStringList& notes);
    // Another bank: nothing checked yet.
    void forget();
    void show_running(int done, int total);
    void show_faults(const QList<BankFault>& faults);
    // The bank changed since: its rows may have moved.
    void mark_stale();

    QListWidget* list() const { return list_; }
    QLabel* status() const { return status_; }

signals:
    void questionAsked(quint64 id);

private:
    void fill();

    QLabel* status_ = nullptr;
    QListWidget* list_ = nullptr;
    QStringList notes_;
    QList<BankFault> faults_;
};
