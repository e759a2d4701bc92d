// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/history_dialog.h"

#include "quiz/history.h"
#include "quiz/quiz.h"
#include "screens/history_text.h"
#include "screens/style.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Shows the history through a table model that keeps no copy: the cells are built on request from
// the History and Quiz it refers to, so both must outlive it. The newest event is row 0, so a row
// and its event mirror each other, each being the number of events less one less the other.
// Signals from History tell the view what to ask for again, and the dialog builds the view and
// closes it.
HistoryModel::HistoryModel(const History& history, const Quiz& quiz, QObject* parent)
    : QAbstractTableModel(parent)
    , history_(history)
    , quiz_(quiz)
{
    // Events are only ever added at the end, which is the table's top.
    connect(&history, &History::added, this, [this] {
        // An insertion rather than a reset, so that the view keeps its selection on the older
        // events as they move down one row.
        beginInsertRows({}, 0, 0);
        endInsertRows();
    });
    connect(&history, &History::markChanged, this, [this](int event) {
        // With 5 events, event 1 is in row 5 - 1 - 1 = 3.
        const int row = static_cast<int>(history_.events().size()) - 1 - event;
        emit dataChanged(index(row, 0), index(row, history_text::COLUMN_COUNT - 1));
    });
    connect(&history, &History::restored, this, [this] {
        beginResetModel();
        endResetModel();
    });
}

int HistoryModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(history_.events().size());
}

int HistoryModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : history_text::COLUMN_COUNT;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // With 3 events, row 2 is event 0, and a row 3 would give -1, which the next line answers with
    // an empty value.
    const qsizetype event = history_.events().size() - 1 - index.row();
    if (event < 0) return {};
    return history_text::row(history_.events(), event, quiz_.teams()).value(index.column());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return history_text::header().value(section);
}

HistoryDialog::HistoryDialog(const History& history, const Quiz& quiz, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("history_dialog"));
    setWindowTitle(style::text(style::TITLE_HISTORY));
    resize(820, 520);
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("history_table"));
    // A view does not own its model, so the table is made the model's parent and takes it along
    // when deleted.
    table_->setModel(new HistoryModel(history, quiz, table_));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionResizeMode(history_text::EVENT, QHeaderView::Stretch);
    layout->addWidget(table_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(style::text(style::TEXT_CLOSE));
    // The Close button has the reject role, so pressing it arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
