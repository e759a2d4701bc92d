// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class ControlPanel;
class Dialogs;
class Quiz;
class QWidget;

// Where the questions come from: the file named on the command line, soal.json in the working
// directory, or one the operator chooses, a JSON file or a spreadsheet (load_bank_file); and later
// "Buka Soal…" and "Muat Ulang Soal" in the control panel's Berkas menu.
class QuestionSource final {
public:
    // named: the file given on the command line; empty: none.
    QuestionSource(Quiz& quiz, Dialogs& dialogs, QString named);

    // The named file, else soal.json in the working directory, else one the operator chooses.
    // Cancelling the choice leaves soal.json, whose notice says it is missing.
    void load_at_start();
    // A resumed quiz goes on with the file it ran on, whatever the command line names. When that
    // file is gone or cannot be read, a warning names it and the operator chooses another;
    // cancelling the choice leaves it, whose notice says what is wrong.
    void load_for_resume(const QString& recorded);
    // Called with the new file each time "Buka Soal…" makes another file the one in use.
    void on_file_changed(std::function<void(const QString& path)> tell);
    // Puts the menu's actions on the panel; the dialogs open over it from then on.
    void add_to(ControlPanel& panel);

    // The file that "Muat Ulang Soal" reads again.
    const QString& question_file() const { return question_file_; }
    // "Buka Soal…": another file, chosen by the operator, which from then on is the one read
    // again. "Muat Ulang Soal": the same file again. Either replaces the bank only when the file
    // reads cleanly; otherwise the bank in use stays and a warning says why.
    void open_question_file();
    void reload_question_file();
    // The bank's editor hands its saved file to the quiz: read again when it is the file in use,
    // else opened as "Buka Soal…" opens one, without the chooser. False when the bank in use
    // stayed (a warning said why).
    bool use_file(const QString& path);
    // What the reader of the bank in use noted while loading it (a spreadsheet's rows left out);
    // told to the operator with the bank's other faults.
    const QStringList& warnings() const { return warnings_; }
    // Called whenever one of those replaced the bank: its media are read again.
    void on_bank_replaced(std::function<void()> done) { bank_replaced_ = std::move(done); }

private:
    std::optional<QString> choose(const QString& start_in);
    bool replace_bank_from(const QString& path, const QString& title);

    Quiz& quiz_;
    Dialogs& dialogs_;
    QWidget* parent_ = nullptr;
    QString question_file_;
    QStringList warnings_;
    std::function<void()> bank_replaced_;
    std::function<void(const QString&)> file_changed_;
};
