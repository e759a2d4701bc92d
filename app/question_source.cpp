// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/question_source.h"

#include "quiz/question_bank.h"
#include "quiz/quiz.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/style.h"
#include "sheets/bank_file.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>

using namespace style;

// Finds the question file, reads it and hands its bank to the quiz. The two loads at the start set
// whatever the file gave, even a notice, while later opens and reloads go through
// replace_bank_from, which touches the quiz only after a good read. question_file_ and warnings_
// describe the bank in use and must change along with it.
QuestionSource::QuestionSource(Quiz& quiz, Dialogs& dialogs, QString named)
    : quiz_(quiz)
    , dialogs_(dialogs)
    , question_file_(std::move(named))
{
}

void QuestionSource::load_at_start()
{
    QString path = question_file_;
    if (path.isEmpty()) {
        path = QDir::current().filePath(QStringLiteral("soal.json"));
        if (!QFileInfo::exists(path)) {
            // Without a parent window yet, the chooser opens on its own; cancelling it keeps the
            // soal.json path.
            if (const auto chosen = choose(QDir::homePath())) path = *chosen;
        }
    }
    // Made absolute so that a later change of working directory does not matter and use_file can
    // compare paths.
    question_file_ = QFileInfo(path).absoluteFilePath();
    const QuestionFile file = load_bank_file(question_file_);
    // Warnings are kept only with a usable bank; a failed file speaks through its notice.
    warnings_ = file.ok() ? file.warnings : QStringList();
    quiz_.set_questions(file.bank());
}

void QuestionSource::load_for_resume(const QString& recorded)
{
    const QFileInfo info(recorded);
    QString path = recorded;
    // A folder of the same name, or a file without read permission, counts as gone too.
    if (!info.isFile() || !info.isReadable()) {
        dialogs_.warn(parent_, text(TITLE_RESUME),
                      text(TEXT_RESUME_FILE_GONE).arg(QDir::toNativeSeparators(recorded)));
        // The chooser starts in the recorded file's folder if that still exists, else in the home
        // folder.
        const QString start_in =
            info.absoluteDir().exists() ? info.absolutePath() : QDir::homePath();
        if (const auto chosen = choose(start_in)) path = *chosen;
    }
    question_file_ = QFileInfo(path).absoluteFilePath();
    const QuestionFile file = load_bank_file(question_file_);
    warnings_ = file.ok() ? file.warnings : QStringList();
    quiz_.set_questions(file.bank());
}

void QuestionSource::on_file_changed(std::function<void(const QString& path)> tell)
{
    file_changed_ = std::move(tell);
}

void QuestionSource::add_to(ControlPanel& panel)
{
    parent_ = &panel;
    QMenu* file = panel.menu(ControlPanel::Menu::Berkas);
    QAction* open = file->addAction(text(TEXT_OPEN_FILE));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    // This class is not a QObject, so the action serves as context and the connection lasts as
    // long as the action. This object must outlive the panel's menu.
    QObject::connect(open, &QAction::triggered, open, [this] { open_question_file(); });
    QAction* reload = file->addAction(text(TEXT_RELOAD_FILE));
    reload->setShortcut(QKeySequence(Qt::Key_F5));
    QObject::connect(reload, &QAction::triggered, reload, [this] { reload_question_file(); });
}

std::optional<QString> QuestionSource::choose(const QString& start_in)
{
    return dialogs_.choose_file(parent_, text(TITLE_CHOOSE_FILE), start_in,
                                text(FILTER_QUESTION_FILES));
}

void QuestionSource::open_question_file()
{
    // An empty path would resolve to the working directory, so it is checked for on its own.
    const QFileInfo current(question_file_);
    const QString start_in = !question_file_.isEmpty() && current.absoluteDir().exists()
                                 ? current.absolutePath()
                                 : QDir::homePath();
    const auto chosen = choose(start_in);
    if (!chosen) return;
    const QString path = QFileInfo(*chosen).absoluteFilePath();
    // A file that cannot be used does not become the one read again: that stays the file
    // whose questions are in use.
    if (!replace_bank_from(path, text(TITLE_OPEN_FILE))) return;
    question_file_ = path;
    if (file_changed_) file_changed_(question_file_);
}

bool QuestionSource::use_file(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // The file already in use is only read again: the path stays and file_changed_ is not called.
    if (absolute == question_file_) return replace_bank_from(absolute, text(TITLE_RELOAD_FILE));
    if (!replace_bank_from(absolute, text(TITLE_OPEN_FILE))) return false;
    question_file_ = absolute;
    if (file_changed_) file_changed_(question_file_);
    return true;
}

void QuestionSource::reload_question_file()
{
    replace_bank_from(question_file_, text(TITLE_RELOAD_FILE));
}

// A good bank is never replaced by a notice.
bool QuestionSource::replace_bank_from(const QString& path, const QString& title)
{
    const QuestionFile file = load_bank_file(path);
    if (file.ok()) {
        // Set before the callback below, which may ask for warnings() and must get those of the
        // new bank.
        warnings_ = file.warnings;
        quiz_.replace_questions(file.questions);
        // When another file is being opened, question_file() still names the old one here; the
        // caller sets the new path after this returns, then calls file_changed_.
        if (bank_replaced_) bank_replaced_();
        return true;
    }
    // The position is given only when the reader has one; a line of 0 means the notice stands
    // alone.
    const QString why = file.line > 0 ? text(TEXT_FILE_STOPPED_AT)
                                            .arg(file.notice, QString::number(file.line),
                                                 QString::number(file.column))
                                      : file.notice;
    // A sheet without a question may say why: its rows that were left out.
    QStringList lines{why};
    lines += file.warnings.mid(0, FILE_WARNING_LINES);
    // The list is cut at the limit and the rest counted: two warnings beyond it end in a line that
    // says 2.
    if (file.warnings.size() > FILE_WARNING_LINES)
        lines << text(TEXT_MORE_FILE_WARNINGS).arg(file.warnings.size() - FILE_WARNING_LINES);
    lines << text(TEXT_BANK_KEPT);
    dialogs_.warn(parent_, title, lines.join(QLatin1Char('\n')));
    return false;
}
