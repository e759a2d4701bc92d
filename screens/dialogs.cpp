// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "screens/dialogs.h"

#include "quiz/whole_number.h"
#include "screens/rules_dialog.h"
#include "screens/style.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>

namespace {

// A prompt, a one-line field and OK/Cancel. The prompt may hold a team name, so it is plain text.
class LineDialog final : public QDialog {
public:
    // OK and Cancel are wired to accept() and reject(), which both end in done() below. That is
    // where the text is checked, so the owner may set validate at any time between construction
    // and exec().
    LineDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& initial)
        : QDialog(parent)
    {
        setWindowTitle(title);
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setText(prompt);
        layout->addWidget(label);
        field_ = new QLineEdit(initial, this);
        // With the old value selected, the first key typed replaces it instead of adding to it.
        field_->selectAll();
        layout->addWidget(field_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Ok)->setText(style::text(style::TEXT_BUTTON_OK));
        buttons->button(QDialogButtonBox::Cancel)->setText(style::text(style::TEXT_BUTTON_CANCEL));
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        field_->setFocus();
    }

    QString text() const { return field_->text(); }
    void select_field()
    {
        // The warning took the focus; without this the operator's next digits go nowhere.
        activateWindow();
        field_->selectAll();
        field_->setFocus();
    }

    // Asked on each OK with the text as typed; false keeps the dialog open, and the function
    // itself must tell the operator why. Left empty, it lets any text through, an empty one
    // included, as ask_text relies on.
    std::function<bool(const QString&)> validate;

protected:
    // QDialog sends accept() and reject() through here, so this one override covers the buttons,
    // Enter and Esc alike. Returning without the base call leaves the dialog shown and its exec()
    // running. A cancel skips the check: a half-typed number must not hold the operator in the
    // dialog.
    void done(int result) override
    {
        if (result == QDialog::Accepted && validate && !validate(field_->text())) {
            select_field();
            return;
        }
        QDialog::done(result);
    }

private:
    QLineEdit* field_ = nullptr;
};

// The chooser's sizes and dates in the program's locale: Qt writes them in the system's, which
// may say "bytes" and "Dec".
class FileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // QFileSystemModel's columns are 0 name, 1 size, 2 kind and 3 date. Only the displayed text of
    // 1 to 3 is replaced; names, icons, alignment and all other roles pass through as they are.
    QVariant data(const QModelIndex& index, int role) const override
    {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() < 1 || index.column() > 3)
            return QIdentityProxyModel::data(index, role);
        // The index belongs to this proxy, and the file system model understands only its own,
        // hence the mapping first.
        const QFileInfo info = files->fileInfo(mapToSource(index));
        if (index.column() == 2) {
            // The kinds of question file by name; any other keeps the system's own.
            const QString suffix = info.suffix().toLower();
            // The folder test comes first, so that a folder called "babak.json" is still shown as
            // a folder. The suffix was lowered above, so "SOAL.XLSX" counts as xlsx.
            const char* type = info.isDir()                      ? style::TYPE_FOLDER
                               : suffix == QLatin1String("json") ? style::TYPE_JSON_FILE
                               : suffix == QLatin1String("xlsx") ? style::TYPE_XLSX_FILE
                               : suffix == QLatin1String("ods")  ? style::TYPE_ODS_FILE
                               : suffix == QLatin1String("csv")  ? style::TYPE_CSV_FILE
                                                                 : nullptr;
            return type ? QVariant(style::text(type)) : QIdentityProxyModel::data(index, role);
        }
        if (index.column() == 3)
            return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        // Only column 1, the size, gets this far. A folder's cell stays blank.
        return info.isDir() ? QString() : QLocale().formattedDataSize(info.size());
    }
};

// Not every window manager gives the keyboard back to the window that asked once a dialog
// closes; without this the operator's next digits would go nowhere.
int run_modal(QDialog& dialog, QWidget* parent)
{
    // The parent may be any widget inside a window, so it is its top-level window that is
    // activated, and only after exec() has returned and the dialog is closed. Without a parent
    // there is nothing to activate.
    const int result = dialog.exec();
    if (parent) parent->window()->activateWindow();
    return result;
}

} // namespace

// Both bounds are inclusive and either may be absent: with 0 and 100, "100" passes while "-1" and
// "101" are refused with the bound named. A cancel gives nullopt, which callers must tell apart
// from an entered 0.
std::optional<std::int64_t> QtDialogs::ask_integer(QWidget* parent, const QString& title,
                                                   const QString& prompt,
                                                   std::optional<std::int64_t> initial,
                                                   std::optional<std::int64_t> minimum,
                                                   std::optional<std::int64_t> maximum)
{
    LineDialog dialog(parent, title, prompt, initial ? QString::number(*initial) : QString());
    std::int64_t accepted = 0;
    // Runs inside run_modal() below, while the locals it captures by reference are still alive.
    dialog.validate = [&](const QString& text) {
        const auto value = parse_whole_number(text);
        QString problem;
        // This test must stay first, because the two after it read *value. An empty problem
        // afterwards means that the number is good.
        if (!value)
            problem = style::text(style::TEXT_NOT_WHOLE);
        else if (minimum && *value < *minimum)
            problem = style::text(style::TEXT_BELOW_MINIMUM).arg(*minimum);
        else if (maximum && *value > *maximum)
            problem = style::text(style::TEXT_ABOVE_MAXIMUM).arg(*maximum);
        if (!problem.isEmpty()) {
            // The warning belongs to the number dialog, not to the panel, so it opens over it. It
            // uses plain exec(), since done() brings the number dialog back to the front through
            // select_field() once this returns false.
            QMessageBox box(QMessageBox::Warning, style::text(style::TITLE_BAD_NUMBER), problem,
                            QMessageBox::Ok, &dialog);
            box.button(QMessageBox::Ok)->setText(style::text(style::TEXT_BUTTON_OK));
            box.exec();
            return false;
        }
        // Set only when every test has passed, so after an accepted dialog it holds the very
        // number that was checked and the text need not be parsed again.
        accepted = *value;
        return true;
    };
    if (run_modal(dialog, parent) != QDialog::Accepted) return std::nullopt;
    return accepted;
}

// No validate is set, so OK on an empty field returns an empty string, while a cancel returns
// nullopt.
std::optional<QString> QtDialogs::ask_text(QWidget* parent, const QString& title,
                                           const QString& prompt)
{
    LineDialog dialog(parent, title, prompt, QString());
    if (run_modal(dialog, parent) != QDialog::Accepted) return std::nullopt;
    return dialog.text();
}

void Dialogs::show_picture(QWidget* parent, const QString& title, const QImage& image)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    auto* layout = new QVBoxLayout(&dialog);
    auto* view = new QLabel(&dialog);
    // Larger than the thumbnail, up to most of the screen, never past the picture's own size.
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Eight tenths of the area free of taskbars: 1920×1040 leaves 1536×832, and a picture of
    // 3072×1000 is then shown at 1536×500. The fixed size serves when no screen is known.
    const QSize room = screen ? screen->availableGeometry().size() * 8 / 10 : QSize(800, 600);
    // The size is tested first because scaled() would also enlarge a small picture to fill the
    // room.
    view->setPixmap(QPixmap::fromImage(
        image.size().width() <= room.width() && image.size().height() <= room.height()
            ? image
            : image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    view->setAlignment(Qt::AlignCenter);
    layout->addWidget(view);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // Close has the reject role, so its click arrives as rejected; without this connection the
    // button would do nothing.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    run_modal(dialog, parent);
}

void QtDialogs::warn(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    // Left to itself, the box guesses whether a text is markup, and a name with tags in it could
    // be shown as formatted text.
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Ok)->setText(style::text(style::TEXT_BUTTON_OK));
    run_modal(box, parent);
}

// Returns the index of the pressed button in the caller's list, wherever the platform's style
// places it. ControlPanel's close question passes yes and no with 1 for both defaults, so Enter at
// once or Esc gives 1, and only a deliberate yes gives 0.
int QtDialogs::ask_choice(QWidget* parent, const QString& title, const QString& text,
                          const QString& detail, const QStringList& buttons, int default_button,
                          int escape_button)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // This call creates the label that is looked up next, so it has to come before the lookup.
    box.setInformativeText(detail);
    // The detail may hold what was typed (team names): shown as typed, never as markup.
    if (auto* informative = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    // Kept in the order of the captions, so that a position here is the index to return.
    QList<QPushButton*> made;
    for (const QString& caption : buttons)
        made << box.addButton(caption, QMessageBox::ActionRole);
    if (default_button >= 0 && default_button < made.size())
        box.setDefaultButton(made[default_button]);
    // With several buttons that all have the action role, Qt picks no escape button by itself, and
    // Esc would have no effect. An index out of range, such as -1, is skipped here and for the
    // default.
    if (escape_button >= 0 && escape_button < made.size()) box.setEscapeButton(made[escape_button]);
    run_modal(box, parent);
    // exec()'s own result says nothing useful for custom buttons, so the clicked one is looked up.
    // If none of them is found, the answer is escape_button as passed in.
    const auto chosen = made.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return chosen >= 0 ? static_cast<int>(chosen) : escape_button;
}

std::optional<QString> QtDialogs::choose_file(QWidget* parent, const QString& title,
                                              const QString& directory, const QString& filter)
{
    QFileDialog dialog(parent, title, directory, filter);
    // The desktop's own chooser would speak the desktop's language; Qt's speaks Indonesian, from
    // these labels and the translation of the rest.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::LookIn, style::text(style::TEXT_CHOOSER_LOOK_IN));
    dialog.setLabelText(QFileDialog::FileName, style::text(style::TEXT_CHOOSER_FILE_NAME));
    dialog.setLabelText(QFileDialog::FileType, style::text(style::TEXT_CHOOSER_FILE_TYPE));
    dialog.setLabelText(QFileDialog::Accept, style::text(style::TEXT_CHOOSER_OPEN));
    dialog.setLabelText(QFileDialog::Reject, style::text(style::TEXT_BUTTON_CANCEL));
    // The chooser puts its file system model under this proxy, and the dialog owns it. A native
    // chooser ignores proxies, so the option above must be set before this.
    dialog.setProxyModel(new FileColumns(&dialog));
    // The list is tested as well, because constFirst() must not be called on an empty one.
    if (run_modal(dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The base class's answer is the same as for a cancelled dialog, so callers need no separate case
// for it; the same goes for ask_rules and ask_rosters below.
std::optional<QString> Dialogs::choose_save_file(QWidget*, const QString&, const QString&,
                                                 const QString&)
{
    return std::nullopt;
}

std::optional<ContestRules> Dialogs::ask_rules(QWidget*, const ContestRules&)
{
    return std::nullopt;
}

std::optional<QString> QtDialogs::choose_save_file(QWidget* parent, const QString& title,
                                                   const QString& suggested, const QString& filter)
{
    QFileDialog dialog(parent, title, suggested, filter);
    // Allows a name that does not exist yet, which ExistingFile in choose_file would refuse.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix takes the one of the name suggested.
    const QString suffix = QFileInfo(suggested).suffix();
    // With "hasil.csv" suggested, a typed "babak1" becomes "babak1.csv"; if the suggestion has no
    // suffix either, it becomes "babak1.pdf". A suffix the operator types is kept.
    dialog.setDefaultSuffix(suffix.isEmpty() ? QStringLiteral("pdf") : suffix);
    if (run_modal(dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// Nothing is applied here: the edited rules go back to the caller, and a cancel gives nullopt, so
// that the current ones can stay.
std::optional<ContestRules> QtDialogs::ask_rules(QWidget* parent, const ContestRules& current)
{
    RulesDialog dialog(current, parent);
    if (run_modal(dialog, parent) != QDialog::Accepted) return std::nullopt;
    return dialog.rules();
}

std::optional<PlayersDialog::Rosters> Dialogs::ask_rosters(QWidget*, const Quiz&,
                                                         PlayersDialog::Import)
{
    return std::nullopt;
}

std::optional<PlayersDialog::Rosters>
QtDialogs::ask_rosters(QWidget* parent, const Quiz& quiz, PlayersDialog::Import import_table)
{
    // The import function was taken by value, so it can be moved on to the dialog. The quiz is
    // const here: the rosters are returned for the caller to apply.
    PlayersDialog dialog(quiz, std::move(import_table), parent);
    if (run_modal(dialog, parent) != QDialog::Accepted) return std::nullopt;
    return dialog.rosters();
}
