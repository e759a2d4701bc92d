// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// "Cari" over the table: a line of text looked for in the questions and the answers, in any
// case, from the selected question on as it is typed. Enter finds the next, Shift+Enter the one
// before, Escape closes the bar.
class FindBar final : public QWidget {
    Q_OBJECT

public:
    explicit FindBar(QWidget* parent = nullptr);

    // Shown with its text selected, ready for a new one.
    void open();
    QString text() const;
    QLineEdit* field() const { return field_; }
    // "3 dari 12", "Tidak ditemukan", or nothing for an empty text.
    void show_count(int at, int total);

signals:
    // from_here: the selected question counts too, as the text is typed.
    void findAsked(const QString& text, bool forward, bool from_here);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_ = nullptr;
    QLabel* count_ = nullptr;
};
