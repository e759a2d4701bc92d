// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/editor/fault_list.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Shows the outcome of a check as a status line over a list, and asks for a question when its line
// is clicked or activated. The notes and the faults are kept apart, and fill builds the whole list
// again from both, so that either can be replaced without losing the other. Each line carries its
// question's id, so it still leads to the right question after rows have moved.
constexpr int ID_ROLE = Qt::UserRole + 1;

} // namespace

FaultList::FaultList(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editor_faults"));
    setAccessibleName(tr("Hasil periksa"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("editor_check_status"));
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("editor_fault_list"));
    list_->setAccessibleName(tr("Masalah yang ditemukan"));
    list_->setUniformItemSizes(true);
    layout->addWidget(status_);
    layout->addWidget(list_, 1);
    const auto ask = [this](QListWidgetItem* item) {
        if (!item) return;
        const quint64 id = item->data(ID_ROLE).toULongLong();
        // 0 marks a note of the file, which belongs to no question; the model numbers its
        // questions from 1.
        if (id != 0) emit questionAsked(id);
    };
    connect(list_, &QListWidget::itemClicked, this, ask);
    connect(list_, &QListWidget::itemActivated, this, ask);
    // Sets the first status text, so it has to come after both widgets are made.
    forget();
}

void FaultList::show_notes(const QStringList& notes)
{
    notes_ = notes;
    fill();
}

// Drops the faults only; the notes stay until show_notes replaces them.
void FaultList::forget()
{
    faults_.clear();
    status_->setText(tr("Belum diperiksa: \"Periksa\" memeriksa seluruh bank."));
    fill();
}

void FaultList::show_running(int done, int total)
{
    status_->setText(tr("Memeriksa… %1 dari %2 soal").arg(done).arg(total));
}

void FaultList::show_faults(const QList<BankFault>& faults)
{
    faults_ = faults;
    status_->setText(faults.isEmpty()
                         ? tr("Diperiksa: tidak ada masalah.")
                         : tr("Diperiksa: %n masalah.", nullptr, static_cast<int>(faults.size())));
    fill();
}

void FaultList::mark_stale()
{
    // Without faults there are no row numbers to go out of date, and the status stays as it is.
    if (faults_.isEmpty()) return;
    const QString stale = tr("(bank sudah diubah sejak diperiksa)");
    // Called after several changes, this adds the remark only once.
    if (!status_->text().endsWith(stale))
        status_->setText(status_->text() + QLatin1Char(' ') + stale);
}

void FaultList::fill()
{
    list_->clear();
    for (const QString& note : std::as_const(notes_)) {
        auto* item = new QListWidgetItem(tr("Berkas: %1").arg(note), list_);
        item->setData(ID_ROLE, quint64{0});
    }
    for (const BankFault& fault : std::as_const(faults_)) {
        auto* item = new QListWidgetItem(
            tr("Soal %1: %2").arg(QString::number(fault.row + 1), fault.text), list_);
        item->setData(ID_ROLE, fault.id);
    }
}
