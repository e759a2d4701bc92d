// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "screens/editor/bank_model.h"

#include <QList>
#include <QUndoCommand>

#include <utility>

// The editor's undo steps. Each keeps what it needs to go both ways by the questions' own
// numbers, so that a step still finds its question after others were moved.

// Which member of a question an edit changed. Typing into a field is one step per field and
// question, however many keys it took.
enum class EditedField {
    Question,
    Answer,
    Points,
    Seconds,
    Picture,
    AnswerPicture,
    Clip,
    Kind,
    Options,
    OtherAnswers,
};

class EditStep final : public QUndoCommand {
public:
    EditStep(BankModel& model, quint64 id, Question before, Question after, EditedField field);
    void redo() override;
    void undo() override;
    int id() const override;
    bool mergeWith(const QUndoCommand* other) override;

private:
    BankModel& model_;
    quint64 question_;
    Question before_;
    Question after_;
    EditedField field_;
};

class InsertStep final : public QUndoCommand {
public:
    // At rows as the bank has them after the step, ascending.
    InsertStep(BankModel& model, QList<std::pair<int, EditedQuestion>> entries,
               const QString& text);
    void redo() override;
    void undo() override;

private:
    BankModel& model_;
    QList<std::pair<int, EditedQuestion>> entries_;
};

class RemoveStep final : public QUndoCommand {
public:
    RemoveStep(BankModel& model, const QList<quint64>& ids, const QString& text);
    void redo() override;
    void undo() override;

private:
    BankModel& model_;
    QList<std::pair<int, EditedQuestion>> removed_;
};

class OrderStep final : public QUndoCommand {
public:
    OrderStep(BankModel& model, QList<quint64> before, QList<quint64> after, const QString& text);
    void redo() override;
    void undo() override;

private:
    BankModel& model_;
    QList<quint64> before_;
    QList<quint64> after_;
};

// The bank's order with the questions moved: up or down by one row each (a question already at
// the end, or next to one held there, stays), or all of them, in their order, before the
// question at row (the end for size()).
QList<quint64> moved_by_one(const QList<quint64>& order, const QList<quint64>& moving, bool up);
QList<quint64> moved_before(const QList<quint64>& order, const QList<quint64>& moving, int row);
