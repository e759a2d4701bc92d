// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/bank_save.h"
#include "quiz/question_bank.h"
#include "quiz/question_table.h"
#include "screens/editor/bank_check.h"
#include "screens/editor/question_form.h"
#include "screens/editor/question_preview.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <optional>

class BankModel;
class Dialogs;
class FaultList;
class FindBar;
class QAction;
class QLabel;
class QSplitter;
class QTableView;
class QUndoStack;

// What the editor takes from the rooms it may not reach itself.
struct EditorServices {
    Dialogs* dialogs = nullptr;
    // The calls a save makes to the disk; null: the system's.
    BankDisk* disk = nullptr;
    // A bank file of any kind, read as the quiz reads it (load_bank_file).
    std::function<QuestionFile(const QString& path)> load;
    // Whether a file is a spreadsheet, which the editor imports and never writes over.
    std::function<bool(const QString& path)> is_spreadsheet;
    std::function<QByteArray(const QList<TableRow>& rows)> write_csv;
    std::function<std::optional<QByteArray>(const QList<TableRow>& rows)> write_xlsx;
    ClipCheck clip_check;
    QuestionForm::Sound sound;
    // "Pakai di Kuis": makes the saved file at path the running quiz's bank, as "Muat Ulang Soal"
    // does; false when the quiz kept its bank (it has said why). Null: no quiz runs.
    std::function<bool(const QString& path)> apply;
    QuestionPreview::Hall hall;
    // The size the hall's pictures are decoded to, for the check.
    QSize picture_bound{1000, 700};
};

// "Sunting Soal": a window of its own over a copy of a question bank. A table of the questions
// and, below it, the selected one's fields; add, duplicate, delete, move (also by dragging), on
// several rows at once; every change a step of its undo stack. "Cari" finds text in questions
// and answers, "Periksa" checks the whole bank in the background and lists what it found,
// "Pratinjau" shows the question as the hall would. It saves JSON through the careful writer,
// copying pictures and clips from elsewhere into media/ beside the bank, exports CSV and writes
// a spreadsheet template; with a quiz running, "Pakai di Kuis" hands it the saved bank.
//
// Only the operator's own close (the window's button, "Tutup") asks about unsaved changes; a
// close from inside, as the control panel closes its windows, has been asked about by then.
//
// The keyboard is the editor's own while it has it: the buzzers listen to the control panel
// alone, so a digit typed here is typed.
class BankEditor final : public QMainWindow {
    Q_OBJECT

public:
    explicit BankEditor(EditorServices services, QWidget* parent = nullptr);
    ~BankEditor() override;

    // The bank at path, saved back to it (a spreadsheet's questions are saved as JSON beside
    // it). False, with a warning, when it cannot be read; the editor then holds what it held.
    bool open_file(const QString& path);
    // An empty bank, to be saved where the operator says; folder: where to suggest it.
    void open_new(const QString& folder);
    // A spreadsheet's (or another bank's) questions, not yet saved anywhere.
    bool import_file(const QString& path);
    // "Impor Soal…": the file chosen first.
    void choose_import();

    bool save();
    bool save_as();
    // "Pakai di Kuis": saved first where it is not, then handed to the quiz.
    bool apply_to_quiz();

    // Unsaved changes: made since the last save, or a bank imported and never saved.
    bool modified() const;
    // The close's question, "Simpan perubahan?": true when the editor may go (nothing to lose,
    // saved, or thrown away), false when the operator chose "Batal" or the save failed.
    bool settle_changes();

    // The file it saves to; empty until it has one.
    const QString& path() const { return path_; }
    BankModel& model() const { return *model_; }
    QUndoStack& undo_stack() const { return *undo_; }
    QTableView* table() const { return table_; }
    QuestionForm* form() const { return form_; }
    QuestionPreview* preview() const { return preview_; }
    FaultList* faults() const { return faults_; }
    FindBar* find_bar() const { return find_; }
    BankCheck& check() const { return *check_; }
    // An action of the editor by its object name ("editor_save"), or null.
    QAction* action(const QString& name) const;
    // The selected rows, in order; the current one is the form's.
    QList<int> selected_rows() const;
    int current_row() const;
    void select_rows(const QList<int>& rows);

    // The steps, as the menu and the toolbar take them.
    void add_question();
    void duplicate_selected();
    void delete_selected();
    void move_selected(bool up);
    // The questions with these numbers moved, in their order, before row.
    void move_before(const QList<quint64>& ids, int row);
    // From the selected question on (from_here: that one too), round the end.
    void find(const QString& text, bool forward, bool from_here = false);
    void run_check();
    void export_csv();
    void save_template();

signals:
    // The window has gone; the keys are the control panel's again.
    void closed();
    // The bank was handed to the quiz.
    void applied(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_actions();
    void build_menus();
    void take_bank(const QList<Question>& questions, const QStringList& notes);
    bool refuse_to_save();
    bool save_to(const QString& path);
    void show_current();
    void show_state();
    void show_message(const QString& text);
    void touched(const QList<quint64>& ids);
    QString folder() const;
    QString shown_name() const;
    bool write_file(const QString& path, const QByteArray& bytes, const QString& title);
    std::optional<QString> choose_target(const QString& title, const QString& suggested,
                                         const QString& filter, const QString& suffix);
    QAction* make_action(const char* name, const QString& text, QKeySequence keys = {});
    QString warn_title() const;

    EditorServices services_;
    Dialogs& dialogs_;
    BankDisk& disk_;
    BankModel* model_ = nullptr;
    QUndoStack* undo_ = nullptr;
    QTableView* table_ = nullptr;
    FindBar* find_ = nullptr;
    QuestionForm* form_ = nullptr;
    QuestionPreview* preview_ = nullptr;
    FaultList* faults_ = nullptr;
    BankCheck* check_ = nullptr;
    QSplitter* lower_ = nullptr;
    QLabel* state_ = nullptr;
    QLabel* message_ = nullptr;
    QList<QAction*> actions_;
    QString path_;
    // Where a bank without a file is suggested to be saved.
    QString suggested_;
    // Imported and never saved.
    bool unsaved_ = false;
    // Changes the editor makes itself, not the operator: the selection stays.
    bool quiet_ = false;
};
