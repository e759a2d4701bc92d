// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

#include <utility>

// A question of the bank being edited, with a number of its own that stays with it through
// every move, for the undo steps and the check's faults to find it again.
struct EditedQuestion {
    quint64 id = 0;
    Question question;
};

// The bank in the editor as a table, one question per row: No, Soal, Jawaban, Poin, Waktu,
// Gambar, Suara. Long texts are shown on one line and cut short; the whole is in the tooltip.
// It changes only through the functions below, which the undo steps call; a drop of rows asks
// for a move by moveAsked and changes nothing itself.
class BankModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Number, QuestionText, Answer, Points, Seconds, Picture, Clip, ColumnCount };

    explicit BankModel(QObject* parent = nullptr);

    // Another bank: every question gets a new number.
    void reset(const QList<Question>& questions);
    QList<Question> questions() const;

    int size() const { return static_cast<int>(entries_.size()); }
    const Question& question(int row) const { return entries_.at(row).question; }
    const EditedQuestion& entry(int row) const { return entries_.at(row); }
    quint64 id_at(int row) const { return entries_.at(row).id; }
    // The row of the question, or -1 when the bank no longer holds it.
    int row_of(quint64 id) const;
    QList<quint64> order() const;
    quint64 new_id() { return next_id_++; }

    // The changes; each says which questions it touched.
    void replace(quint64 id, const Question& question);
    // At rows counted in the bank as it is after the insertion, in ascending order.
    void insert(const QList<std::pair<int, EditedQuestion>>& entries);
    void remove(const QList<quint64>& ids);
    // The same questions in another order.
    void reorder(const QList<quint64>& order);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    // The questions a drag from this model carries, or nothing for one from elsewhere.
    QList<quint64> dragged(const QMimeData* data) const;
    static const char* const MIME_TYPE;

signals:
    // After every change, with the questions it touched, for the editor to select them.
    void touched(const QList<quint64>& ids);

private:
    void forget_rows() { rows_.clear(); }

    QList<EditedQuestion> entries_;
    quint64 next_id_ = 1;
    // Rows by number, built again when first asked after a change of order.
    mutable QHash<quint64, int> rows_;
};
