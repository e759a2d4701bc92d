// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/disk.h"

#include <QObject>
#include <QPointer>

#include "screens/editor/bank_editor.h"
#include <QSize>

#include <functional>

class BankEditor;
class ClipPlayer;
class ControlPanel;
class Dialogs;
class QuestionSource;
class Quiz;

// The bank's editor in the running program: "Sunting Soal…" (Ctrl+E), "Bank Soal Baru" and
// "Impor Soal…" in the control panel's menu "Berkas". The editor works on a copy of the bank;
// "Pakai di Kuis" hands its saved file to the quiz through the same path as "Muat Ulang Soal",
// so a bank that does not read cleanly never replaces a good one. It is made when first asked
// for and goes when closed; the keys are the control panel's again after it.
class EditorMenu final : public QObject {
    Q_OBJECT

public:
    EditorMenu(Quiz& quiz, QuestionSource& questions, ControlPanel& panel, Dialogs& dialogs,
               ClipPlayer& clips, store::Disk* disk, std::function<QSize()> hall_size);

    // The editor while it is open, else null.
    BankEditor* editor() const { return editor_; }

    // "Sunting Soal…": the editor on the bank in use (the open editor, where it has changes).
    void edit_current();
    // "Bank Soal Baru", "Impor Soal…".
    void edit_new();
    void import();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BankEditor* make_editor();
    void show_editor();
    void editor_closed();

    Quiz& quiz_;
    QuestionSource& questions_;
    ControlPanel& panel_;
    Dialogs& dialogs_;
    ClipPlayer& clips_;
    store::Disk* disk_;
    std::function<QSize()> hall_size_;
    QPointer<BankEditor> editor_;
};
