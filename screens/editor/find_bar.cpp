// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/editor/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Turns typing, buttons and keys into requests for a search, and shows the count it is given; it
// does no searching itself. Typing asks with from_here set, so that a match in the selected
// question stays selected while the text grows, whereas the buttons and Enter ask to go past it.
// The form's owner answers findAsked and reports back through show_count. Closing hides the bar
// first and then emits closed, from the button and from Escape alike.
FindBar::FindBar(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editor_find_bar"));
    setAccessibleName(tr("Cari"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    auto* label = new QLabel(tr("Cari:"), this);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("editor_find"));
    field_->setAccessibleName(tr("Teks yang dicari"));
    field_->setPlaceholderText(tr("teks dalam soal atau jawaban"));
    field_->setClearButtonEnabled(true);
    // Enter, Shift+Enter and Escape are caught in eventFilter before the field handles them.
    field_->installEventFilter(this);
    label->setBuddy(field_);
    auto* previous = new QPushButton(tr("Sebelumnya"), this);
    previous->setAccessibleName(tr("Cari sebelumnya"));
    auto* next = new QPushButton(tr("Berikutnya"), this);
    next->setAccessibleName(tr("Cari berikutnya"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("editor_find_count"));
    count_->setTextFormat(Qt::PlainText);
    auto* close = new QPushButton(tr("Tutup"), this);
    close->setAccessibleName(tr("Tutup pencarian"));
    row->addWidget(label);
    row->addWidget(field_, 1);
    row->addWidget(previous);
    row->addWidget(next);
    row->addWidget(count_);
    row->addWidget(close);
    // textEdited comes from the user's changes and not from setText, so a text set by the program
    // starts no search.
    connect(field_, &QLineEdit::textEdited, this,
            [this](const QString& text) { emit findAsked(text, true, true); });
    connect(next, &QPushButton::clicked, this, [this] { emit findAsked(text(), true, false); });
    connect(previous, &QPushButton::clicked, this,
            [this] { emit findAsked(text(), false, false); });
    connect(close, &QPushButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

void FindBar::open()
{
    show();
    field_->setFocus(Qt::ShortcutFocusReason);
    // Also when the bar is already open, so the next key typed replaces the old text.
    field_->selectAll();
}

QString FindBar::text() const
{
    return field_->text();
}

void FindBar::show_count(int at, int total)
{
    // The empty text is tested first: it also has a total of 0, but nothing was looked for.
    if (text().isEmpty())
        count_->clear();
    else if (total == 0)
        count_->setText(tr("Tidak ditemukan"));
    else
        count_->setText(tr("%1 dari %2").arg(at).arg(total));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Without Shift this goes forward, with it backward. Returning true keeps the key from
            // the field and from whatever would handle it next.
            emit findAsked(text(), !(key->modifiers() & Qt::ShiftModifier), false);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hide();
            emit closed();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
