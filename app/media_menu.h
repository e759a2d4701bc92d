// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class ClipPlayer;
class ControlPanel;
class Dialogs;
class QAction;
class QTimer;
class QuestionMedia;
class Quiz;

// The question's media in the running quiz: the menu "Soal" with "Putar Suara" (F7) and
// "Hentikan Suara" (Shift+F7), the clip that "TAMPILKAN SOAL" starts and that a new question or a
// buzz stops, its line on the control panel, and the warning at every load that lists the
// questions whose media cannot be used.
class MediaMenu final : public QObject {
    Q_OBJECT

public:
    MediaMenu(Quiz& quiz, QuestionMedia& media, ClipPlayer& clips, ControlPanel& panel,
              Dialogs& dialogs);

    // The bank was loaded or read again: its media are checked anew, and the operator told once
    // of every question whose media cannot be used, after what the file's reader noted.
    void bank_loaded(const QStringList& file_warnings = {});

    void play_clip();
    void stop_clip();

private:
    QString clip_of_current() const;
    void show_clip_line();

    Quiz& quiz_;
    QuestionMedia& media_;
    ClipPlayer& clips_;
    ControlPanel& panel_;
    Dialogs& dialogs_;
    QTimer* ticker_ = nullptr;
};
