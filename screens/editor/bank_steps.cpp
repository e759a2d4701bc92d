// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/editor/bank_steps.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

// Turns changes to the bank into undo commands, and works out the orders that moves lead to. A
// step finds its questions by id and works on the model it holds by reference, so the model must
// outlive it. Building a step changes nothing: QUndoStack runs redo when the step is pushed.
// EditStep and RemoveStep read rows from the model while they are built, so these are the rows of
// that moment. The two functions at the end only compute an order, which an OrderStep can then
// carry.
QString edit_text(EditedField field, int number)
{
    switch (field) {
    case EditedField::Question:
        return QCoreApplication::translate("BankEditor", "ubah soal %1").arg(number);
    case EditedField::Answer:
        return QCoreApplication::translate("BankEditor", "ubah jawaban soal %1").arg(number);
    case EditedField::Points:
        return QCoreApplication::translate("BankEditor", "ubah poin soal %1").arg(number);
    case EditedField::Seconds:
        return QCoreApplication::translate("BankEditor", "ubah waktu soal %1").arg(number);
    case EditedField::Picture:
    case EditedField::AnswerPicture:
        return QCoreApplication::translate("BankEditor", "ganti gambar soal %1").arg(number);
    case EditedField::Clip:
        return QCoreApplication::translate("BankEditor", "ganti suara soal %1").arg(number);
    case EditedField::Kind:
        return QCoreApplication::translate("BankEditor", "ganti jenis soal %1").arg(number);
    case EditedField::Options:
        return QCoreApplication::translate("BankEditor", "ubah pilihan soal %1").arg(number);
    case EditedField::OtherAnswers:
        return QCoreApplication::translate("BankEditor", "ubah jawaban lain soal %1").arg(number);
    }
    return {};
}

// Fields whose edits come in runs and may merge into one step; each choice of a picture, a clip or
// a kind stays a step of its own.
bool typed(EditedField field)
{
    return field == EditedField::Question || field == EditedField::Answer ||
           field == EditedField::Points || field == EditedField::Seconds ||
           field == EditedField::Options || field == EditedField::OtherAnswers;
}

} // namespace

// The number in the text is the row when the step is built, counted from 1; it does not follow
// later moves.
EditStep::EditStep(BankModel& model, quint64 id, Question before, Question after, EditedField field)
    : QUndoCommand(edit_text(field, model.row_of(id) + 1))
    , model_(model)
    , question_(id)
    , before_(std::move(before))
    , after_(std::move(after))
    , field_(field)
{
}

void EditStep::redo()
{
    model_.replace(question_, after_);
}

void EditStep::undo()
{
    model_.replace(question_, before_);
}

// QUndoStack tries a merge only for equal ids other than -1. Question gives 1, OtherAnswers 10.
int EditStep::id() const
{
    return typed(field_) ? 1 + static_cast<int>(field_) : -1;
}

bool EditStep::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const EditStep*>(other);
    if (next->question_ != question_ || next->field_ != field_) return false;
    // before_ stays as it was: typing "a", then "ab", over an empty text leaves one step, whose
    // undo brings back the empty text.
    after_ = next->after_;
    return true;
}

InsertStep::InsertStep(BankModel& model, QList<std::pair<int, EditedQuestion>> entries,
                       const QString& text)
    : QUndoCommand(text)
    , model_(model)
    , entries_(std::move(entries))
{
}

void InsertStep::redo()
{
    model_.insert(entries_);
}

void InsertStep::undo()
{
    QList<quint64> ids;
    for (const auto& [row, entry] : entries_)
        ids.append(entry.id);
    model_.remove(ids);
}

RemoveStep::RemoveStep(BankModel& model, const QList<quint64>& ids, const QString& text)
    : QUndoCommand(text)
    , model_(model)
{
    // An id the bank no longer holds is left out; the others are copied whole, since undo has
    // nowhere else to take them from.
    for (quint64 id : ids)
        if (const int row = model.row_of(id); row >= 0) removed_.append({row, model.entry(row)});
    // Insertion needs ascending rows: with B and D taken from A B C D, B goes back at 1, and only
    // then is 3 the right row for D.
    std::sort(removed_.begin(), removed_.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

void RemoveStep::redo()
{
    QList<quint64> ids;
    for (const auto& [row, entry] : removed_)
        ids.append(entry.id);
    model_.remove(ids);
}

void RemoveStep::undo()
{
    // Ascending, each at the row it had: the rows above it are back by then.
    model_.insert(removed_);
}

OrderStep::OrderStep(BankModel& model, QList<quint64> before, QList<quint64> after,
                     const QString& text)
    : QUndoCommand(text)
    , model_(model)
    , before_(std::move(before))
    , after_(std::move(after))
{
}

void OrderStep::redo()
{
    model_.reorder(after_);
}

void OrderStep::undo()
{
    model_.reorder(before_);
}

QList<quint64> moved_by_one(const QList<quint64>& order, const QList<quint64>& moving, bool up)
{
    const QSet<quint64> chosen(moving.cbegin(), moving.cend());
    QList<quint64> moved = order;
    const qsizetype n = moved.size();
    // A question swaps with its neighbour when that one is not moving too; one held at the end
    // holds the chosen ones behind it.
    if (up) {
        // From the front, so that a block moves together: 2 and 3 moved up in 1 2 3 4 give 2 1 3
        // 4, then 2 3 1 4. From the back, 3 would find 2 still before it and stay.
        for (qsizetype i = 1; i < n; ++i)
            if (chosen.contains(moved[i]) && !chosen.contains(moved[i - 1]))
                std::swap(moved[i], moved[i - 1]);
    } else {
        for (qsizetype i = n - 2; i >= 0; --i)
            if (chosen.contains(moved[i]) && !chosen.contains(moved[i + 1]))
                std::swap(moved[i], moved[i + 1]);
    }
    return moved;
}

QList<quint64> moved_before(const QList<quint64>& order, const QList<quint64>& moving, int row)
{
    const QSet<quint64> chosen(moving.cbegin(), moving.cend());
    QList<quint64> kept;
    QList<quint64> taken;
    int at = 0;
    for (qsizetype i = 0; i < order.size(); ++i) {
        if (chosen.contains(order[i])) {
            taken.append(order[i]);
            continue;
        }
        // row counts in the old order, at among the kept ones only. Moving 2 and 4 before row 4 of
        // 1 2 3 4 5 keeps 1 3 5 with at = 2, which gives 1 3 2 4 5.
        if (i < row) ++at;
        kept.append(order[i]);
    }
    QList<quint64> moved = kept.mid(0, at);
    moved += taken;
    moved += kept.mid(at);
    return moved;
}
