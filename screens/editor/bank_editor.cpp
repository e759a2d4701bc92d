// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/editor/bank_editor.h"

#include "screens/dialogs.h"
#include "screens/editor/bank_model.h"
#include "screens/editor/bank_steps.h"
#include "screens/editor/fault_list.h"
#include "screens/editor/find_bar.h"
#include "screens/style.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Shows a question bank in a window where it can be edited, checked, saved and handed to the quiz.
// The table, the form and the preview all draw on one BankModel; edits are pushed as steps on one
// undo stack, the steps change the model, and the model's signals bring the form and the selection
// up to date. Opening, importing and starting a new bank all end in take_bank, and saving goes
// through save_to. path_, suggested_ and unsaved_, together with the stack's clean mark, tell
// where the bank lives and whether it has unsaved changes.
constexpr QSize NORMAL_SIZE{1200, 760};

// The table: rows dragged within it are moved by a step of the editor's, never by the view.
class BankTable final : public QTableView {
public:
    using QTableView::QTableView;

    // Called with the dragged questions' ids and the row they should land before, which may be one
    // past the last. While it is not set, drops are ignored.
    std::function<void(const QList<quint64>&, int)> move;

    // The cast is unchecked: this table must be given a BankModel and no other model.
    BankModel* bank() const { return static_cast<BankModel*>(model()); }

protected:
    // Replaces the view's own drag, which removes the selected rows once a move has ended. Here
    // the result of exec() is not looked at, because dropEvent has already had the rows moved by
    // then.
    void startDrag(Qt::DropActions) override
    {
        const QModelIndexList rows = selectionModel()->selectedRows();
        if (rows.isEmpty()) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(model()->mimeData(rows));
        drag->exec(Qt::MoveAction);
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // An empty list from dragged() means the data holds no rows this model knows, such as text
        // or files from elsewhere, and the drag is refused.
        if (!bank()->dragged(event->mimeData()).isEmpty())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        // The base class runs first for its scrolling and drop indicator. Its own verdict on the
        // event is then replaced by the one below.
        QTableView::dragMoveEvent(event);
        if (!bank()->dragged(event->mimeData()).isEmpty())
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        const QList<quint64> ids = bank()->dragged(event->mimeData());
        if (ids.isEmpty() || !move) {
            event->ignore();
            return;
        }
        // Above a row's middle is before it, below is after it; below the last, the end.
        const QPoint at = event->position().toPoint();
        const QModelIndex over = indexAt(at);
        int row = bank()->size();
        // Over the upper half of row 4 the rows go before 4, over the lower half before 5. With no
        // row under the pointer, row keeps the size of the bank, which is the end.
        if (over.isValid())
            row = at.y() < visualRect(over).center().y() ? over.row() : over.row() + 1;
        event->setDropAction(Qt::MoveAction);
        event->accept();
        move(ids, row);
    }
};

} // namespace

// dialogs_ and disk_ are read from services_ and not from the parameter, which has been moved from
// by then. A dialogs service is required, since it is dereferenced at once; without a disk the
// real one is used.
BankEditor::BankEditor(EditorServices services, QWidget* parent)
    : QMainWindow(parent, Qt::Window)
    , services_(std::move(services))
    , dialogs_(*services_.dialogs)
    , disk_(services_.disk ? *services_.disk : BankDisk::real())
{
    setObjectName(QStringLiteral("bank_editor"));
    setAccessibleName(tr("Sunting Soal"));
    model_ = new BankModel(this);
    undo_ = new QUndoStack(this);
    check_ = new BankCheck(services_.clip_check, this, services_.picture_bound);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    find_ = new FindBar(central);
    find_->hide();
    layout->addWidget(find_);

    auto* split = new QSplitter(Qt::Vertical, central);
    split->setObjectName(QStringLiteral("editor_split"));
    split->setChildrenCollapsible(false);
    auto* table = new BankTable(split);
    table_ = table;
    table_->setObjectName(QStringLiteral("editor_table"));
    table_->setAccessibleName(tr("Daftar soal"));
    // Set before the column widths and the connections below: until the table has a model, its
    // header has no sections to size and there is no selection model to connect to.
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The table is for choosing and ordering; texts are changed in the form, whose edits become
    // undo steps.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setWordWrap(false);
    table_->setTextElideMode(Qt::ElideRight);
    table_->setDragEnabled(true);
    table_->setAcceptDrops(true);
    table_->setDropIndicatorShown(true);
    table_->setDragDropMode(QAbstractItemView::DragDrop);
    table_->setDefaultDropAction(Qt::MoveAction);
    table_->verticalHeader()->hide();
    // Rows of one line each: a bank of thousands opens without measuring any of them.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 8);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // Widths are counted in digits so that they follow the font: with digits 8 pixels wide, the
    // number column gets 48 pixels and the answer column 224.
    const int digit = table_->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    table_->setColumnWidth(BankModel::Number, digit * 6);
    table_->setColumnWidth(BankModel::Points, digit * 9);
    table_->setColumnWidth(BankModel::Seconds, digit * 7);
    table_->setColumnWidth(BankModel::Picture, digit * 18);
    table_->setColumnWidth(BankModel::Clip, digit * 14);
    // The question text takes whatever width the other columns leave.
    header->setSectionResizeMode(BankModel::QuestionText, QHeaderView::Stretch);
    table_->setColumnWidth(BankModel::Answer, digit * 28);
    table->move = [this](const QList<quint64>& ids, int row) { move_before(ids, row); };
    split->addWidget(table_);

    lower_ = new QSplitter(Qt::Horizontal, split);
    lower_->setChildrenCollapsible(false);
    form_ = new QuestionForm(dialogs_, services_.sound, lower_);
    lower_->addWidget(form_);
    preview_ = new QuestionPreview(services_.hall, lower_);
    preview_->hide();
    lower_->addWidget(preview_);
    faults_ = new FaultList(lower_);
    faults_->hide();
    lower_->addWidget(faults_);
    // The indexes are places in the splitter: 0 is the form and 2 the fault list. The preview
    // between them, at 1, is given no stretch factor.
    lower_->setStretchFactor(0, 3);
    lower_->setStretchFactor(2, 1);
    split->addWidget(lower_);
    // The table takes about half of the height; the fields below take the rest.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    // The splitter scales these numbers to the height it has, so what counts is their ratio of 10
    // to 9, not the pixels.
    split->setSizes({1000, 900});
    layout->addWidget(split, 1);
    setCentralWidget(central);

    state_ = new QLabel(this);
    state_->setObjectName(QStringLiteral("editor_state"));
    state_->setTextFormat(Qt::PlainText);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("editor_message"));
    message_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(state_);
    statusBar()->addWidget(message_, 1);
    statusBar()->setSizeGripEnabled(false);

    // The actions must exist before the menus, which look them up by name, and before the first
    // show_state(), which enables and disables some of them.
    build_actions();
    build_menus();

    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &BankEditor::show_current);
    connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &BankEditor::show_state);
    connect(model_, &BankModel::touched, this, &BankEditor::touched);
    // The form is filled again when the changed range takes in the current row. A change elsewhere
    // in the bank leaves it alone.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                const int row = current_row();
                if (row >= from.row() && row <= to.row()) show_current();
            });
    // A reset clears the selection model without currentRowChanged being emitted, so the form has
    // to be told separately.
    connect(model_, &QAbstractItemModel::modelReset, this, &BankEditor::show_current);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &BankEditor::show_current);
    connect(undo_, &QUndoStack::cleanChanged, this, &BankEditor::show_state);
    // The index moves on each push, undo and redo, and after any of these the faults listed may no
    // longer match the bank.
    connect(undo_, &QUndoStack::indexChanged, this, [this] {
        show_state();
        faults_->mark_stale();
    });
    // The state before the edit is read from the model, which still holds it because the form does
    // not write there. push() runs the step at once, and the model's dataChanged then leads back
    // to show_current().
    connect(form_, &QuestionForm::edited, this, [this](EditedField field, const Question& after) {
        const int row = current_row();
        if (row < 0) return;
        const Question before = model_->question(row);
        undo_->push(new EditStep(*model_, model_->id_at(row), before, after, field));
    });
    connect(find_, &FindBar::findAsked, this, &BankEditor::find);
    connect(find_, &FindBar::closed, table_, [this] { table_->setFocus(); });
    connect(check_, &BankCheck::progress, faults_, &FaultList::show_running);
    connect(check_, &BankCheck::finished, this, [this](const QList<BankFault>& faults) {
        faults_->show_faults(faults);
        show_message(faults.isEmpty()
                         ? tr("Periksa: tidak ada masalah.")
                         : tr("Periksa: %n masalah.", nullptr, static_cast<int>(faults.size())));
    });
    connect(faults_, &FaultList::questionAsked, this, [this](quint64 id) {
        // Faults are followed by id because rows may have moved since the check. A question
        // deleted in the meantime has no row, and the click does nothing.
        const int row = model_->row_of(id);
        if (row >= 0) select_rows({row});
    });

    const QScreen* screen = this->screen();
    // On a screen with 1024 by 768 free, the window opens at 1024 by 760: each side is limited on
    // its own.
    resize(screen ? NORMAL_SIZE.boundedTo(screen->availableGeometry().size()) : NORMAL_SIZE);
    show_state();
}

BankEditor::~BankEditor()
{
    // The stack tells its last steps as it goes, after this object is no longer one.
    undo_->disconnect(this);
    // The model is a child of this window too and is deleted by the base class, when BankEditor's
    // own members are already gone.
    model_->disconnect(this);
}

// The object name is the key by which action() finds the result, so it must be unique. Adding the
// action to the window makes its keys work even where no menu or toolbar holds it. Callers with
// several key sequences pass none and set them afterwards.
QAction* BankEditor::make_action(const char* name, const QString& text, QKeySequence keys)
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!keys.isEmpty()) action->setShortcut(keys);
    // The window's keys, whichever of its parts has the keyboard.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    actions_.append(action);
    return action;
}

// Returns null for an unknown name. build_menus() and show_state() use the result without a test,
// so the names they list must match those given in build_actions().
QAction* BankEditor::action(const QString& name) const
{
    for (QAction* a : actions_)
        if (a->objectName() == name) return a;
    return nullptr;
}

void BankEditor::build_actions()
{
    connect(make_action("editor_new", tr("Bank Soal Baru")), &QAction::triggered, this, [this] {
        if (settle_changes()) open_new(folder());
    });
    connect(make_action("editor_import", tr("Impor Soal…")), &QAction::triggered, this,
            &BankEditor::choose_import);
    connect(make_action("editor_save", tr("Simpan"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, &BankEditor::save);
    connect(make_action("editor_save_as", tr("Simpan Sebagai…"),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
            &QAction::triggered, this, &BankEditor::save_as);
    connect(make_action("editor_export_csv", tr("Ekspor CSV…")), &QAction::triggered, this,
            &BankEditor::export_csv);
    connect(make_action("editor_template", tr("Simpan Templat…")), &QAction::triggered, this,
            &BankEditor::save_template);
    QAction* apply = make_action("editor_apply", tr("Pakai di Kuis"));
    // Without an apply service the action is still made, because the menu and the toolbar refer to
    // it by name, but it stays hidden.
    apply->setVisible(static_cast<bool>(services_.apply));
    connect(apply, &QAction::triggered, this, &BankEditor::apply_to_quiz);
    connect(make_action("editor_close", tr("Tutup"), QKeySequence(Qt::CTRL | Qt::Key_W)),
            &QAction::triggered, this, [this] {
                // The operator's own close, asked about like the window's button.
                if (settle_changes()) close();
            });

    QAction* undo = make_action("editor_undo", tr("Urungkan"));
    undo->setShortcuts(editor_undo_keys());
    connect(undo, &QAction::triggered, undo_, &QUndoStack::undo);
    QAction* redo = make_action("editor_redo", tr("Ulangi"));
    redo->setShortcuts(editor_redo_keys());
    connect(redo, &QAction::triggered, undo_, &QUndoStack::redo);
    // Puts the name of the next step into the menu text, such as "Urungkan: tambah soal 5", and
    // disables whichever direction has no step left.
    const auto name_steps = [this, undo, redo] {
        undo->setEnabled(undo_->canUndo());
        redo->setEnabled(undo_->canRedo());
        undo->setText(undo_->canUndo() ? tr("Urungkan: %1").arg(undo_->undoText())
                                       : tr("Urungkan"));
        redo->setText(undo_->canRedo() ? tr("Ulangi: %1").arg(undo_->redoText()) : tr("Ulangi"));
    };
    connect(undo_, &QUndoStack::indexChanged, this, name_steps);
    connect(undo_, &QUndoStack::cleanChanged, this, name_steps);
    // Run once by hand, since an empty stack has sent no signal yet and both actions would start
    // enabled.
    name_steps();

    connect(make_action("editor_find", tr("Cari…"), QKeySequence(Qt::CTRL | Qt::Key_F)),
            &QAction::triggered, find_, &FindBar::open);
    connect(make_action("editor_find_next", tr("Cari Berikutnya"), QKeySequence(Qt::Key_F3)),
            &QAction::triggered, this, [this] { find(find_->text(), true); });
    connect(make_action("editor_find_previous", tr("Cari Sebelumnya"),
                        QKeySequence(Qt::SHIFT | Qt::Key_F3)),
            &QAction::triggered, this, [this] { find(find_->text(), false); });

    connect(make_action("editor_add", tr("Tambah Soal"), QKeySequence(Qt::CTRL | Qt::Key_N)),
            &QAction::triggered, this, &BankEditor::add_question);
    connect(make_action("editor_duplicate", tr("Duplikat"), QKeySequence(Qt::CTRL | Qt::Key_D)),
            &QAction::triggered, this, &BankEditor::duplicate_selected);
    connect(make_action("editor_delete", tr("Hapus"), QKeySequence(Qt::Key_Delete)),
            &QAction::triggered, this, &BankEditor::delete_selected);
    connect(make_action("editor_up", tr("Naikkan"), QKeySequence(Qt::ALT | Qt::Key_Up)),
            &QAction::triggered, this, [this] { move_selected(true); });
    connect(make_action("editor_down", tr("Turunkan"), QKeySequence(Qt::ALT | Qt::Key_Down)),
            &QAction::triggered, this, [this] { move_selected(false); });
    connect(make_action("editor_check", tr("Periksa")), &QAction::triggered, this,
            &BankEditor::run_check);
    QAction* preview = make_action("editor_preview", tr("Pratinjau"));
    preview->setCheckable(true);
    connect(preview, &QAction::toggled, this, [this](bool on) {
        // Shown before it is filled: show_current() passes over a preview that is not visible.
        preview_->setVisible(on);
        if (on) show_current();
    });
}

void BankEditor::build_menus()
{
    // An empty name stands for a separator. Order in the list is order in the menu.
    const auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (!*name)
                menu->addSeparator();
            else
                menu->addAction(action(QString::fromLatin1(name)));
        }
    };
    add(menuBar()->addMenu(tr("Berkas")),
        {"editor_new", "editor_import", "", "editor_save", "editor_save_as", "",
         "editor_export_csv", "editor_template", "", "editor_apply", "", "editor_close"});
    add(menuBar()->addMenu(tr("Sunting")), {"editor_undo", "editor_redo", "", "editor_find",
                                            "editor_find_next", "editor_find_previous"});
    add(menuBar()->addMenu(tr("Soal")),
        {"editor_add", "editor_duplicate", "editor_delete", "", "editor_up", "editor_down", "",
         "editor_check", "editor_preview"});
    QToolBar* tools = addToolBar(tr("Alat"));
    tools->setObjectName(QStringLiteral("editor_tools"));
    tools->setMovable(false);
    for (const char* name :
         {"editor_add", "editor_duplicate", "editor_delete", "editor_up", "editor_down", "",
          "editor_find", "editor_check", "editor_preview", "", "editor_save", "editor_apply"}) {
        if (!*name)
            tools->addSeparator();
        else
            tools->addAction(action(QString::fromLatin1(name)));
    }
}

// Where file dialogs start: beside the bank's file, else beside the name suggested for it, else in
// the home directory. take_bank() and save_to() also give it to the form, so path_ and suggested_
// must be right before they do.
QString BankEditor::folder() const
{
    if (!path_.isEmpty()) return QFileInfo(path_).absolutePath();
    if (!suggested_.isEmpty()) return QFileInfo(suggested_).absolutePath();
    return QDir::homePath();
}

// Used in the window title and in the question about unsaved changes. A suggested name is marked
// as not yet saved, since no file has been written under it by this editor.
QString BankEditor::shown_name() const
{
    if (!path_.isEmpty()) return QFileInfo(path_).fileName();
    if (!suggested_.isEmpty())
        return tr("%1 (belum disimpan)").arg(QFileInfo(suggested_).fileName());
    return tr("Bank soal baru");
}

QString BankEditor::warn_title() const
{
    return tr("Sunting Soal");
}

// Faults the reader found are told once, as notes: the editor's copy holds what will be saved,
// and a member the reader left out is not saved.
void BankEditor::take_bank(const QList<Question>& questions, const QStringList& notes)
{
    QList<Question> clean = questions;
    QStringList told = notes;
    // The faults move out of the questions and into the notes, numbered from 1: a fault of the
    // question at index 2 is told as "soal 3". Left in place, they would be reported again by each
    // check.
    for (qsizetype i = 0; i < clean.size(); ++i) {
        Question& question = clean[i];
        QStringList faults = question.faults;
        for (MediaRef* media : {&question.gambar, &question.gambar_jawaban, &question.suara}) {
            if (!media->fault.isEmpty()) faults << media->fault;
            media->fault.clear();
        }
        question.faults.clear();
        for (const QString& fault : std::as_const(faults))
            told << tr("soal %1: %2 (tidak disimpan)").arg(QString::number(i + 1), fault);
    }
    // The check goes first, as its findings would be about the old bank. The stack is emptied
    // before the model is reset because its steps refer to questions by ids of that bank. Emptying
    // it also makes it clean, so from here modified() rests on unsaved_ until the first edit.
    check_->cancel();
    undo_->clear();
    model_->reset(clean);
    faults_->forget();
    faults_->show_notes(told);
    faults_->setVisible(!told.isEmpty());
    // folder() reads path_ and suggested_, so callers set both before they call take_bank().
    form_->set_folder(folder());
    if (model_->size() > 0) select_rows({0});
    show_state();
}

// Replaces the bank without asking about unsaved changes; that is up to the caller. When loading
// fails, the reason is shown and the bank already open stays as it was.
bool BankEditor::open_file(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QuestionFile file = services_.load(absolute);
    if (!file.ok()) {
        // A line above 0 means the reader knows where it stopped, and the place is added to the
        // message.
        const QString why = file.line > 0 ? style::text(style::TEXT_FILE_STOPPED_AT)
                                                .arg(file.notice, QString::number(file.line),
                                                     QString::number(file.column))
                                          : file.notice;
        dialogs_.warn(this, warn_title(), why);
        return false;
    }
    const bool sheet = services_.is_spreadsheet && services_.is_spreadsheet(absolute);
    if (sheet) {
        // A spreadsheet leaves path_ empty, so that saving asks for a name instead of writing over
        // it. For "kuis.2.xlsx" the suggestion is "kuis.2.json" in the same folder.
        path_.clear();
        const QFileInfo info(absolute);
        suggested_ = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".json"));
    } else {
        path_ = absolute;
        suggested_.clear();
    }
    unsaved_ = false;
    take_bank(file.questions, file.warnings);
    show_message(sheet ? tr("Lembar kerja dibuka; disimpan sebagai JSON di sampingnya.")
                       : QString());
    return true;
}

// Writes nothing to disk: the bank has a suggested name and no path until it is first saved. Like
// open_file(), it does not ask about changes.
void BankEditor::open_new(const QString& folder)
{
    path_.clear();
    suggested_ = QDir(folder).filePath(tr("soal-baru.json"));
    unsaved_ = false;
    take_bank({}, {});
    show_message(tr("Bank baru: \"Tambah Soal\" (Ctrl+N) menambah soal pertama."));
}

// Differs from open_file() in that the source is not taken as the bank's own file, even when it is
// JSON: path_ is left empty and the bank counts as unsaved from the start.
bool BankEditor::import_file(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QuestionFile file = services_.load(absolute);
    if (!file.ok()) {
        QStringList lines{file.line > 0 ? style::text(style::TEXT_FILE_STOPPED_AT)
                                              .arg(file.notice, QString::number(file.line),
                                                   QString::number(file.column))
                                        : file.notice};
        // The reader's warnings follow the main reason, cut to a fixed number of lines so that the
        // dialog stays small.
        lines += file.warnings.mid(0, style::FILE_WARNING_LINES);
        dialogs_.warn(this, tr("Impor Soal"), lines.join(QLatin1Char('\n')));
        return false;
    }
    const QFileInfo info(absolute);
    path_.clear();
    suggested_ = info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".json"));
    take_bank(file.questions, file.warnings);
    // take_bank() has left the undo stack clean, so this flag alone marks the import as unsaved.
    // The state line was already drawn in there and has to be drawn again.
    unsaved_ = true;
    show_state();
    show_message(tr("%n soal diimpor dari %1; belum disimpan.", nullptr,
                    static_cast<int>(file.questions.size()))
                     .arg(info.fileName()));
    return true;
}

void BankEditor::choose_import()
{
    // Asked before the file dialog. Someone who discards here and then cancels the file dialog
    // still has the bank with its changes, as nothing is dropped until a file has loaded.
    if (!settle_changes()) return;
    const std::optional<QString> chosen = dialogs_.choose_file(
        this, tr("Impor Soal"), folder(), style::text(style::FILTER_QUESTION_FILES));
    if (chosen) import_file(*chosen);
}

// The stack knows about edits, and becomes clean again when they are undone back to the last save.
// unsaved_ covers an import, which no step describes and no undo can settle.
bool BankEditor::modified() const
{
    return unsaved_ || !undo_->isClean();
}

// True means the caller may replace or close the bank. Saving counts only if it succeeds, so a
// cancelled file dialog stops the caller as well. Discarding leaves the bank untouched here; the
// caller does away with it. Escape has the same effect as "Batal".
bool BankEditor::settle_changes()
{
    if (!modified()) return true;
    const int chosen =
        dialogs_.ask_choice(this, warn_title(), tr("Simpan perubahan?"),
                            tr("Perubahan pada %1 belum disimpan.").arg(shown_name()),
                            {tr("Simpan"), tr("Buang"), tr("Batal")}, 0, 2);
    if (chosen == 0) return save();
    return chosen == 1;
}

void BankEditor::closeEvent(QCloseEvent* event)
{
    // A spontaneous event comes from the window system, such as the title bar's button. A close()
    // from code is not asked about here: the "Tutup" action has already asked, and a second
    // question would follow the first.
    if (event->spontaneous() && !settle_changes()) {
        event->ignore();
        return;
    }
    // The window may live on after it is closed, so the check and any sound are stopped here and
    // not left to the destructor.
    check_->cancel();
    if (services_.sound.stop) services_.sound.stop();
    event->accept();
    emit closed();
}

// A bank the reader would refuse is not written: an empty one, or a text over the limit.
bool BankEditor::refuse_to_save()
{
    if (model_->size() == 0) {
        dialogs_.warn(this, warn_title(), tr("Bank belum berisi soal: tambahkan soal dulu."));
        return true;
    }
    // Stops at the first text that is too long. It is selected before the warning appears, so that
    // the operator finds it in the form afterwards.
    for (int row = 0; row < model_->size(); ++row) {
        const Question& question = model_->question(row);
        if (longer_than_limit(question.tanya) || longer_than_limit(question.jawab)) {
            select_rows({row});
            dialogs_.warn(this, warn_title(),
                          tr("Soal %1 lebih dari %2 karakter: persingkat dulu, bank belum "
                             "disimpan.")
                              .arg(row + 1)
                              .arg(QUESTION_TEXT_LIMIT));
            return true;
        }
    }
    return false;
}

// The editor's own state changes after the file has been written. On a refusal or a failed write
// the path, the clean mark and the questions stay as they were, and the bank still counts as
// modified.
bool BankEditor::save_to(const QString& path)
{
    if (refuse_to_save()) return false;
    const SavedBank saved = save_bank(path, model_->questions(), disk_);
    if (!saved.problem.isEmpty()) {
        dialogs_.warn(this, tr("Simpan Soal"),
                      tr("Soal tidak dapat disimpan:\n%1").arg(saved.problem));
        show_message(tr("Belum disimpan."));
        return false;
    }
    // The copies in media/ take the place of what they were copied from: the same pictures, now
    // beside the bank. Not a step of its own.
    quiet_ = true;
    // Rows are matched by position, so saved.questions must have the order and length of the
    // model. Questions whose paths did not change are left alone, and quiet_ keeps touched() from
    // moving the selection to those that did.
    for (int row = 0; row < model_->size(); ++row) {
        const Question& now = model_->question(row);
        const Question& kept = saved.questions.at(row);
        if (now.gambar.path != kept.gambar.path ||
            now.gambar_jawaban.path != kept.gambar_jawaban.path ||
            now.suara.path != kept.suara.path)
            model_->replace(model_->id_at(row), kept);
    }
    quiet_ = false;
    // The path and flags are set before setClean(), whose signal redraws the title and the state
    // line from them.
    path_ = QFileInfo(path).absoluteFilePath();
    suggested_.clear();
    unsaved_ = false;
    undo_->setClean();
    faults_->show_notes({});
    form_->set_folder(folder());
    show_state();
    show_message(saved.copied.isEmpty() ? tr("Tersimpan: %1").arg(QDir::toNativeSeparators(path_))
                                        : tr("Tersimpan: %1 (%n berkas disalin ke media/)", nullptr,
                                             static_cast<int>(saved.copied.size()))
                                              .arg(QDir::toNativeSeparators(path_)));
    return true;
}

// A bank without a path, be it new, imported or from a spreadsheet, is sent to save_as(), so the
// result can also be false because the operator cancelled.
bool BankEditor::save()
{
    if (path_.isEmpty()) return save_as();
    return save_to(path_);
}

std::optional<QString> BankEditor::choose_target(const QString& title, const QString& suggested,
                                                 const QString& filter, const QString& suffix)
{
    std::optional<QString> chosen = dialogs_.choose_save_file(this, title, suggested, filter);
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    // "soal" becomes "soal.json" and "soal.xlsx" becomes "soal.xlsx.json", while "SOAL.JSON" is
    // kept, as case is ignored.
    QString path = QFileInfo(*chosen).absoluteFilePath();
    // A bank named .xlsx would be read as a spreadsheet: the file takes its kind's suffix.
    if (!path.endsWith(QLatin1Char('.') + suffix, Qt::CaseInsensitive))
        path += QLatin1Char('.') + suffix;
    return path;
}

bool BankEditor::save_as()
{
    // The bank's own file is offered first, then the name suggested when it was opened, then a
    // plain name in the current folder.
    const QString suggested = !path_.isEmpty()        ? path_
                              : !suggested_.isEmpty() ? suggested_
                                                      : QDir(folder()).filePath(tr("soal.json"));
    const std::optional<QString> path = choose_target(
        tr("Simpan Soal"), suggested, tr("Berkas JSON (*.json)"), QStringLiteral("json"));
    if (!path) return false;
    if (services_.is_spreadsheet && services_.is_spreadsheet(*path)) return false;
    return save_to(*path);
}

bool BankEditor::apply_to_quiz()
{
    if (!services_.apply) return false;
    // The quiz is handed a path and not the questions, so the file must hold what is on screen.
    // The test for an empty path catches a spreadsheet that was opened and not edited: it is not
    // modified, yet has no JSON file.
    if ((modified() || path_.isEmpty()) && !save()) return false;
    // When the service declines, no message is set here and applied() is not emitted.
    if (!services_.apply(path_)) return false;
    show_message(tr("Dipakai di kuis: %1").arg(QFileInfo(path_).fileName()));
    emit applied(path_);
    return true;
}

// Shared by the CSV export and the template. It leaves path_ and the clean mark alone: writing
// such a file does not count as saving the bank.
bool BankEditor::write_file(const QString& path, const QByteArray& bytes, const QString& title)
{
    if (const QString failed = write_bank_file(path, bytes, disk_); !failed.isEmpty()) {
        dialogs_.warn(
            this, title,
            tr("Berkas tidak dapat disimpan:\n%1: %2").arg(QDir::toNativeSeparators(path), failed));
        return false;
    }
    show_message(tr("Tersimpan: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void BankEditor::export_csv()
{
    if (!services_.write_csv) return;
    // The export is named after the bank: "kuis.json" suggests "kuis.csv" in the same folder.
    const QString base = !path_.isEmpty() ? path_ : !suggested_.isEmpty() ? suggested_ : QString();
    const QString suggested =
        base.isEmpty() ? QDir(folder()).filePath(tr("soal.csv"))
                       : QFileInfo(base).absoluteDir().filePath(QFileInfo(base).completeBaseName() +
                                                                QStringLiteral(".csv"));
    const std::optional<QString> path =
        choose_target(tr("Ekspor CSV"), suggested, tr("Berkas CSV (*.csv)"), QStringLiteral("csv"));
    if (!path) return;
    // Takes the questions from the model, unsaved edits included. The folder passed along is that
    // of the CSV file, which need not be the bank's.
    write_file(*path,
               services_.write_csv(
                   table_from_questions(model_->questions(), QFileInfo(*path).absolutePath())),
               tr("Ekspor CSV"));
}

void BankEditor::save_template()
{
    if (!services_.write_xlsx) return;
    const std::optional<QString> path =
        choose_target(tr("Simpan Templat"), QDir(folder()).filePath(tr("templat-soal.xlsx")),
                      tr("Lembar kerja Excel (*.xlsx)"), QStringLiteral("xlsx"));
    if (!path) return;
    // The header the readers know, and questions that show the columns in use: points and
    // time of their own, a line break inside a cell, a written question with other answers and
    // a multiple-choice one.
    QList<Question> examples{
        {tr("Apa ibu kota Jepang?"), tr("Tokyo"), 100, 30},
        {tr("Lanjutkan peribahasa berikut:\n\"Berakit-rakit ke hulu ...\""),
         tr("Bersakit-sakit dahulu,\nbersenang-senang kemudian")},
        {tr("Ibu kota Indonesia sebelum Nusantara?"), tr("Jakarta")},
        {tr("Kota manakah yang dijuluki Kota Kembang?"), QStringLiteral("B")},
    };
    // The initialisers above fill just the first members, so kind and options are added by index.
    // Indexes 2 and 3 must follow the order of that list.
    examples[2].kind = AnswerKind::Written;
    examples[2].jawab_lain = QStringList{tr("DKI Jakarta"), tr("Batavia")};
    examples[3].kind = AnswerKind::Choice;
    examples[3].pilihan = QStringList{tr("Jakarta"), tr("Bandung"), tr("Surabaya"), tr("Medan")};
    // Options are counted from 0, so 1 is "Bandung", the same option as the "B" given as the
    // answer above.
    examples[3].right_option = 1;
    const std::optional<QByteArray> bytes =
        services_.write_xlsx(table_from_questions(examples, QFileInfo(*path).absolutePath()));
    // The writer can fail before any file is touched; the operator is told and nothing is written.
    if (!bytes) {
        dialogs_.warn(this, tr("Simpan Templat"), tr("Templat tidak dapat dibuat."));
        return;
    }
    write_file(*path, *bytes, tr("Simpan Templat"));
}

// Sorted because the selection model promises no order. duplicate_selected() counts its offsets on
// this, and delete_selected() takes the front as the topmost row.
QList<int> BankEditor::selected_rows() const
{
    QList<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The current row is the one the form shows. It is not the same as the selection, which may hold
// many rows or none. Returns -1 when there is no current row.
int BankEditor::current_row() const
{
    const QModelIndex current = table_->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Rows outside the bank are skipped, and when none remain the selection is cleared. The first row
// of the list becomes the current one, so it should be a valid row.
void BankEditor::select_rows(const QList<int>& rows)
{
    QItemSelection selection;
    for (int row : rows)
        if (row >= 0 && row < model_->size())
            selection.select(model_->index(row, 0), model_->index(row, BankModel::ColumnCount - 1));
    QItemSelectionModel* select = table_->selectionModel();
    if (selection.isEmpty()) {
        select->clear();
        return;
    }
    const QModelIndex first = model_->index(rows.front(), 0);
    // NoUpdate moves the current row without touching the selection, which the next call then
    // replaces in one go. Selecting through setCurrentIndex() would pick a single cell first.
    select->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    select->select(selection, QItemSelectionModel::ClearAndSelect);
    table_->scrollTo(first);
}

void BankEditor::touched(const QList<quint64>& ids)
{
    if (quiet_ || ids.isEmpty()) return;
    // A step undone or done again shows its questions; typing stays where it is.
    QList<int> rows;
    // An id without a row is skipped, as with a question that an undo has just taken out.
    for (quint64 id : ids)
        if (const int row = model_->row_of(id); row >= 0) rows.append(row);
    std::sort(rows.begin(), rows.end());
    // While typing, the edited question is already the selected one. Returning here avoids setting
    // the current row and scrolling again on each key.
    if (rows.isEmpty() || rows == selected_rows()) return;
    select_rows(rows);
}

void BankEditor::add_question()
{
    // Goes in below the current question, or at the end if there is none. With row 3 current the
    // new row is 4, and the step is called "tambah soal 5".
    const int row = current_row() < 0 ? model_->size() : current_row() + 1;
    undo_->push(new InsertStep(*model_, {{row, {model_->new_id(), Question{}}}},
                               tr("tambah soal %1").arg(row + 1)));
    // Focus moves after the push, which has already run the step, so that typing can begin at
    // once.
    form_->question_field()->setFocus(Qt::OtherFocusReason);
}

void BankEditor::duplicate_selected()
{
    const QList<int> rows = selected_rows();
    if (rows.isEmpty()) return;
    QList<std::pair<int, EditedQuestion>> copies;
    // Each copy right below its question: the rows below move down by the copies above them.
    for (qsizetype i = 0; i < rows.size(); ++i)
        copies.append(
            {rows[i] + static_cast<int>(i) + 1, {model_->new_id(), model_->question(rows[i])}});
    undo_->push(new InsertStep(
        *model_, copies,
        rows.size() == 1 ? tr("duplikat soal %1").arg(rows[0] + 1)
                         : tr("duplikat %n soal", nullptr, static_cast<int>(rows.size()))));
}

void BankEditor::delete_selected()
{
    const QList<int> rows = selected_rows();
    if (rows.isEmpty()) return;
    QList<quint64> ids;
    // Ids are gathered before the push, because the rows mean something else once the questions
    // are gone.
    for (int row : rows)
        ids.append(model_->id_at(row));
    undo_->push(new RemoveStep(*model_, ids,
                               rows.size() == 1
                                   ? tr("hapus soal %1").arg(rows[0] + 1)
                                   : tr("hapus %n soal", nullptr, static_cast<int>(rows.size()))));
    // The size is read after the removal. Deleting rows 8 and 9 of 10 selects min(8, 7), the new
    // last row; deleting 2 and 3 selects 2, where the question after them now stands. An emptied
    // bank has nothing to select.
    if (model_->size() > 0) select_rows({std::min(rows.front(), model_->size() - 1)});
}

void BankEditor::move_selected(bool up)
{
    const QList<int> rows = selected_rows();
    if (rows.isEmpty()) return;
    QList<quint64> ids;
    for (int row : rows)
        ids.append(model_->id_at(row));
    // The step stores the whole order before and after, so undoing it does not depend on working
    // the move out backwards.
    const QList<quint64> before = model_->order();
    const QList<quint64> after = moved_by_one(before, ids, up);
    // When the order does not change there is nothing to undo, and no step is pushed.
    if (after == before) return;
    undo_->push(new OrderStep(*model_, before, after,
                              up ? tr("naikkan %n soal", nullptr, static_cast<int>(ids.size()))
                                 : tr("turunkan %n soal", nullptr, static_cast<int>(ids.size()))));
}

// The end of a drag in the table. row is counted in the order before the move, with the dragged
// questions still in place, and may equal the size of the bank. Dropping rows where they already
// stand adds no step.
void BankEditor::move_before(const QList<quint64>& ids, int row)
{
    const QList<quint64> before = model_->order();
    const QList<quint64> after = moved_before(before, ids, row);
    if (after == before) return;
    undo_->push(new OrderStep(*model_, before, after,
                              tr("pindahkan %n soal", nullptr, static_cast<int>(ids.size()))));
}

void BankEditor::find(const QString& text, bool forward, bool from_here)
{
    // With no text or no questions the count shows zero and the selection stays. This also keeps n
    // above 0 for the remainders below.
    if (text.isEmpty() || model_->size() == 0) {
        find_->show_count(0, 0);
        return;
    }
    // Looks in the question and its main answer, ignoring case. Other accepted answers and the
    // options of a choice question are not searched.
    const auto matches = [&](int row) {
        const Question& q = model_->question(row);
        return q.tanya.contains(text, Qt::CaseInsensitive) ||
               q.jawab.contains(text, Qt::CaseInsensitive);
    };
    const int n = model_->size();
    // With nothing selected, the search starts at the first (or, backwards, the last) question.
    int start = current_row();
    // With from_here the current question may itself be the match; without it the search moves on
    // to the next one.
    bool inclusive = from_here;
    if (start < 0) {
        start = forward ? 0 : n - 1;
        inclusive = true;
    }
    int found = -1;
    // Runs up to n and not n - 1: step n comes back round to the start, so a match in the current
    // question alone is still found when the search began beside it.
    for (int step = inclusive ? 0 : 1; step <= n && found < 0; ++step) {
        // Adding n keeps the backward row from going below 0: with 5 questions, from row 1 and
        // step 3, (1 - 3 + 5) % 5 is 3.
        const int row = forward ? (start + step) % n : (start - step % n + n) % n;
        if (matches(row)) found = row;
    }
    int total = 0;
    int at = 0;
    // A second pass numbers the match. With matches in rows 1, 4 and 7 and row 4 found, the bar is
    // given 2 of 3. With none found, both numbers stay 0.
    for (int row = 0; row < n; ++row) {
        if (!matches(row)) continue;
        ++total;
        if (row <= found) at = total;
    }
    find_->show_count(at, total);
    // Without a match the selection is left where it was.
    if (found >= 0) select_rows({found});
}

void BankEditor::run_check()
{
    faults_->show();
    // order() supplies the ids row for row with questions(), so that each fault can lead back to
    // its question after later moves. Starting again drops a check still under way.
    check_->start(model_->questions(), model_->order());
    show_message(tr("Memeriksa %n soal…", nullptr, model_->size()));
}

void BankEditor::show_current()
{
    const int row = current_row();
    // The upper bound is tested as well, since this also runs from model signals sent while rows
    // are being taken away. The pointer goes into the model's own data and is not kept past this
    // call.
    const Question* question = row >= 0 && row < model_->size() ? &model_->question(row) : nullptr;
    // A null question, with row + 1 as 0, tells the form that there is nothing to show.
    form_->show_question(question, row + 1);
    // A hidden preview is not kept up to date, which spares the work on each key typed; switching
    // it on calls this method again.
    if (!preview_->isVisible()) return;
    if (question)
        preview_->show_question(*question);
    else
        preview_->show_none();
}

void BankEditor::show_state()
{
    // Qt replaces [*] with its mark for a modified document while setWindowModified() is true, and
    // leaves it out otherwise.
    setWindowTitle(tr("%1[*] — Sunting Soal").arg(shown_name()));
    setWindowModified(modified());
    const int selected = static_cast<int>(table_->selectionModel()->selectedRows().size());
    QString line = tr("%n soal", nullptr, model_->size());
    // The number selected is told from two upwards, as a single selected row is the usual case.
    if (selected > 1) line += tr(" · %n dipilih", nullptr, selected);
    line += modified() ? tr(" · belum disimpan") : tr(" · tersimpan");
    state_->setText(line);
    const bool any = selected > 0;
    // These four work on the selected rows and do nothing without any, so they are disabled then,
    // in the menu and the toolbar alike.
    for (const char* name : {"editor_duplicate", "editor_delete", "editor_up", "editor_down"})
        action(QString::fromLatin1(name))->setEnabled(any);
}

void BankEditor::show_message(const QString& text)
{
    message_->setText(text);
}
