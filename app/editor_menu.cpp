// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/editor_menu.h"

#include "app/question_source.h"
#include "quiz/quiz.h"
#include "screens/control_panel.h"
#include "screens/editor/bank_editor.h"
#include "screens/style.h"
#include "sheets/bank_file.h"
#include "sheets/sheet.h"
#include "sheets/sheet_writer.h"
#include "sound/clip_player.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>

// Opens the question bank's editor from the control panel and supplies the loading, writing, sound
// and quiz calls it works with. At most one editor exists at a time: the three menu entries share
// the one in editor_, and make_editor builds another only when there is none. editor_ is a
// QPointer, so it turns null by itself when the window is deleted, and the next request starts
// afresh. An event filter on the panel settles unsaved changes before the panel closes.
EditorMenu::EditorMenu(Quiz& quiz, QuestionSource& questions, ControlPanel& panel, Dialogs& dialogs,
                       ClipPlayer& clips, store::Disk* disk, std::function<QSize()> hall_size)
    : QObject(&panel)
    , quiz_(quiz)
    , questions_(questions)
    , panel_(panel)
    , dialogs_(dialogs)
    , clips_(clips)
    , disk_(disk)
    , hall_size_(std::move(hall_size))
{
    QMenu* file = panel.menu(ControlPanel::Menu::Berkas);
    file->addSeparator();
    QAction* edit = file->addAction(tr("Sunting Soal…"));
    edit->setObjectName(QStringLiteral("action_edit_bank"));
    edit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* fresh = file->addAction(tr("Bank Soal Baru"));
    fresh->setObjectName(QStringLiteral("action_new_bank"));
    QAction* import = file->addAction(tr("Impor Soal…"));
    import->setObjectName(QStringLiteral("action_import_bank"));
    connect(edit, &QAction::triggered, this, &EditorMenu::edit_current);
    connect(fresh, &QAction::triggered, this, &EditorMenu::edit_new);
    connect(import, &QAction::triggered, this, &EditorMenu::import);
    // Before the panel's own close: unsaved questions are asked about first.
    panel.installEventFilter(this);
}

BankEditor* EditorMenu::make_editor()
{
    if (editor_) return editor_;
    EditorServices services;
    services.dialogs = &dialogs_;
    services.disk = disk_;
    services.load = [](const QString& path) { return load_bank_file(path); };
    services.is_spreadsheet = [](const QString& path) { return sheet_kind_of(path).has_value(); };
    services.write_csv = [](const QList<TableRow>& rows) { return write_csv(rows); };
    services.write_xlsx = [](const QList<TableRow>& rows) { return write_xlsx(rows); };
    services.clip_check = [](const QString& path) { return ClipPlayer::open_fault(path); };
    // The clip plays where every clip plays: on the hall's output.
    services.sound.play = [this](const QString& path) {
        // An empty text tells the editor that the clip is playing; any other text is the reason it
        // is not. CannotPlay leaves the switch for the message below it.
        switch (clips_.play(path)) {
        case ClipPlayer::Outcome::Playing:
            return QString();
        case ClipPlayer::Outcome::NoOutput:
            return style::text(style::TEXT_NO_SOUND_DEVICE);
        case ClipPlayer::Outcome::CannotPlay:
            break;
        }
        return style::text(style::TEXT_CLIP_UNPLAYABLE).arg(QFileInfo(path).fileName());
    };
    services.sound.stop = [this] { clips_.stop(); };
    services.apply = [this](const QString& path) { return questions_.use_file(path); };
    services.hall = {quiz_.teams(), quiz_.caption(), quiz_.rules(), hall_size_};
    // hall_size_ may be an empty function, and calling it then would throw; picture_bound is left
    // as EditorServices sets it in that case.
    if (hall_size_) services.picture_bound = hall_size_();
    editor_ = new BankEditor(std::move(services), &panel_);
    // It goes when closed: a bank opened again is read again.
    editor_->setAttribute(Qt::WA_DeleteOnClose);
    connect(editor_, &BankEditor::closed, this, &EditorMenu::editor_closed);
    return editor_;
}

void EditorMenu::show_editor()
{
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
}

void EditorMenu::edit_current()
{
    const QString current = questions_.question_file();
    if (editor_) {
        // An editor with changes stays as it is; an unchanged one follows the bank in use.
        const QString own = editor_->path();
        // The tests run left to right: an editor with changes, or one already on this file, never
        // reaches open_file and is simply shown. Only an unchanged editor on another file loads
        // the bank in use, and if that fails it is not brought forward.
        if (!editor_->modified() && QFileInfo(own).absoluteFilePath() != current &&
            !editor_->open_file(current)) {
            return;
        }
        show_editor();
        return;
    }
    BankEditor* editor = make_editor();
    // This editor was never shown, so no closing would delete it. Deleting it here also nulls
    // editor_, and the next request builds a new one.
    if (!editor->open_file(current)) {
        delete editor;
        panel_.give_keys_back();
        return;
    }
    show_editor();
}

void EditorMenu::edit_new()
{
    BankEditor* editor = make_editor();
    // A newly made editor is not visible yet and has nothing to settle. When settle_changes
    // returns false, the open bank stays as it is.
    if (editor->isVisible() && !editor->settle_changes()) return;
    editor->open_new(QFileInfo(questions_.question_file()).absolutePath());
    show_editor();
}

void EditorMenu::import()
{
    // Must be read before make_editor, which sets editor_ in either case and would hide whether
    // the operator already had an editor open.
    const bool was_open = editor_ && editor_->isVisible();
    BankEditor* editor = make_editor();
    if (was_open) show_editor();
    editor->choose_import();
    if (editor->model().size() == 0 && !editor->modified() && !was_open) {
        // Nothing imported into an editor that was not open: it does not stay.
        delete editor;
        panel_.activateWindow();
        panel_.give_keys_back();
        return;
    }
    show_editor();
}

void EditorMenu::editor_closed()
{
    // The operator goes back to the panel, and its digits buzz again.
    panel_.activateWindow();
    panel_.give_keys_back();
}

bool EditorMenu::eventFilter(QObject* watched, QEvent* event)
{
    // Spontaneous closes come from the window system, such as a click on the close button; a
    // close() called by the program passes without a question. If the changes are not settled,
    // ignoring the event keeps the window open and returning true keeps the event from the panel.
    if (watched == &panel_ && event->type() == QEvent::Close && event->spontaneous() && editor_ &&
        editor_->isVisible() && editor_->modified()) {
        editor_->show();
        editor_->raise();
        if (!editor_->settle_changes()) {
            event->ignore();
            panel_.give_keys_back();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
