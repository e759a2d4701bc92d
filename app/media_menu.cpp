// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/media_menu.h"

#include "quiz/quiz.h"
#include "screens/control_panel.h"
#include "screens/dialogs.h"
#include "screens/question_group.h"
#include "screens/question_media.h"
#include "screens/style.h"
#include "sound/clip_player.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace style;

namespace {

// Plays, stops and reports the sound clip of the current question, driven by two menu actions and
// by the quiz's signals. Playing, stopping and loading each end in show_clip_line, which works out
// the panel's line afresh from the quiz and the player and decides whether the timer goes on. The
// clip's path is looked up from the quiz each time and not stored here. bank_loaded reads the
// quiz's questions, so the quiz must already hold the new bank when it is called.
QString minutes(double seconds)
{
    // A negative length or position means that it is not known.
    if (seconds < 0) return text(TEXT_CLIP_UNKNOWN_LENGTH);
    // Part seconds are dropped: 125.9 gives 2:05. Hours are not split off, so 3725 gives 62:05.
    const auto whole = static_cast<long long>(std::floor(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

MediaMenu::MediaMenu(Quiz& quiz, QuestionMedia& media, ClipPlayer& clips, ControlPanel& panel,
                     Dialogs& dialogs)
    : QObject(&panel)
    , quiz_(quiz)
    , media_(media)
    , clips_(clips)
    , panel_(panel)
    , dialogs_(dialogs)
{
    QMenu* menu = panel.menu(ControlPanel::Menu::Soal);
    QAction* play = menu->addAction(text(TEXT_PLAY_CLIP));
    play->setObjectName(QStringLiteral("action_play_clip"));
    play->setShortcut(QKeySequence(Qt::Key_F7));
    QAction* stop = menu->addAction(text(TEXT_STOP_CLIP));
    stop->setObjectName(QStringLiteral("action_stop_clip"));
    stop->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F7));
    connect(play, &QAction::triggered, this, &MediaMenu::play_clip);
    connect(stop, &QAction::triggered, this, &MediaMenu::stop_clip);

    // The line is redrawn four times a second while a clip plays; show_clip_line starts and stops
    // this timer itself.
    ticker_ = new QTimer(this);
    ticker_->setInterval(250);
    connect(ticker_, &QTimer::timeout, this, &MediaMenu::show_clip_line);

    connect(&quiz, &Quiz::questionShown, this, &MediaMenu::play_clip);
    // A new question, Prev and Next, and a bank read again, all change the question.
    connect(&quiz, &Quiz::questionChanged, this, &MediaMenu::stop_clip);
    connect(&quiz, &Quiz::buzzedIn, this, &MediaMenu::stop_clip);
}

QString MediaMenu::clip_of_current() const
{
    // An empty bank has no current question to ask for, so it counts as a question without a clip.
    if (quiz_.questions().isEmpty()) return {};
    return quiz_.current_question().suara.path;
}

void MediaMenu::bank_loaded(const QStringList& file_warnings)
{
    stop_clip();
    // The media are read before the clips are checked below, and the faulty questions are
    // collected only after both, so that the warning covers either kind of fault.
    media_.load_bank();
    panel_.question_group().update_media();
    const QList<Question>& bank = quiz_.questions();
    for (qsizetype i = 0; i < bank.size(); ++i) {
        const QString& clip = bank.at(i).suara.path;
        if (!clip.isEmpty() && !ClipPlayer::looks_playable(clip))
            media_.add_fault(static_cast<int>(i),
                             text(TEXT_CLIP_UNPLAYABLE).arg(QFileInfo(clip).fileName()));
    }
    const QList<int> faulty = media_.faulty_questions();
    if (!faulty.isEmpty() || !file_warnings.isEmpty()) {
        // The narrower title and heading are used only when the file's reader noted nothing and no
        // question carries faults of its own; then the media alone are to blame.
        const bool media_only = file_warnings.isEmpty() &&
                                std::all_of(bank.cbegin(), bank.cend(),
                                            [](const Question& q) { return q.faults.isEmpty(); });
        QStringList lines;
        if (!file_warnings.isEmpty()) {
            lines << text(TEXT_FILE_WARNINGS) << file_warnings.mid(0, FILE_WARNING_LINES);
            if (file_warnings.size() > FILE_WARNING_LINES)
                lines
                    << text(TEXT_MORE_FILE_WARNINGS).arg(file_warnings.size() - FILE_WARNING_LINES);
        }
        if (!faulty.isEmpty()) lines << text(media_only ? TEXT_BAD_MEDIA : TEXT_BAD_MEMBERS);
        // The numbers listed count from 1 while faults() takes an index from 0: question 4 is
        // looked up as 3.
        for (int number : faulty)
            lines << text(TEXT_BAD_MEDIA_LINE)
                         .arg(number)
                         .arg(media_.faults(number - 1).join(QStringLiteral("; ")));
        dialogs_.warn(&panel_, text(media_only ? TITLE_BAD_MEDIA : TITLE_BAD_MEMBERS),
                      lines.join(QLatin1Char('\n')));
        panel_.give_keys_back();
    }
    show_clip_line();
}

void MediaMenu::play_clip()
{
    const QString clip = clip_of_current();
    if (clip.isEmpty()) return;
    // A clip that passed the check at load can still fail here. The fault is noted against the
    // current question without a dialog, and the line is redrawn either way.
    if (clips_.play(clip) == ClipPlayer::Outcome::CannotPlay)
        media_.add_fault(quiz_.current_q_index(),
                         text(TEXT_CLIP_UNPLAYABLE).arg(QFileInfo(clip).fileName()));
    show_clip_line();
}

void MediaMenu::stop_clip()
{
    clips_.stop();
    show_clip_line();
}

void MediaMenu::show_clip_line()
{
    const QString clip = clip_of_current();
    QString line;
    if (!clip.isEmpty()) {
        const QString name = QFileInfo(clip).fileName();
        // The player may still hold another question's clip. Its position and length are shown
        // only when its path is the current question's; otherwise the name stands alone.
        const bool ours = clips_.path() == clip;
        if (ours && clips_.playing())
            line = text(TEXT_CLIP_PLAYING)
                       .arg(name, minutes(clips_.position()), minutes(clips_.duration()));
        else if (ours && clips_.duration() >= 0)
            line = text(TEXT_CLIP_STOPPED_LENGTH).arg(name, minutes(clips_.duration()));
        else
            line = text(TEXT_CLIP_STOPPED).arg(name);
    }
    panel_.question_group().show_clip(line);
    // A tick that finds the clip at its end stops the timer here, after the line has changed to
    // its stopped form.
    if (clips_.playing())
        ticker_->start();
    else
        ticker_->stop();
}
