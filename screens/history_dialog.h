// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractTableModel>
#include <QDialog>

class History;
class Quiz;
class QTableView;

// The history as a table, newest first, following the contest while it is open.
class HistoryModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    HistoryModel(const History& history, const Quiz& quiz, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const History& history_;
    const Quiz& quiz_;
};

// "Riwayat".
class HistoryDialog final : public QDialog {
    Q_OBJECT

public:
    HistoryDialog(const History& history, const Quiz& quiz, QWidget* parent);

    QTableView* table() const { return table_; }

private:
    QTableView* table_ = nullptr;
};
