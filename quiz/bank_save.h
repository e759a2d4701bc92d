// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/disk.h"
#include "quiz/types.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Saving a question bank from the editor: its pictures and clips gathered beside it, then the
// file itself, each through the careful writer (whole or not at all).

// The calls a save makes to the disk; tests fill it up.
using BankDisk = store::Disk;

// Puts bytes at path whole or not at all: why not, or nothing.
QString write_bank_file(const QString& path, const QByteArray& bytes, BankDisk& disk);

// A picture or clip larger than this is not copied: neither window takes one.
inline constexpr qint64 MEDIA_COPY_LIMIT = 50 * 1024 * 1024;

// Where a medium from outside the bank's folder is copied to: media/<its name> beside the bank.
// A name already taken by other bytes is not overwritten: the copy is named peta-2.png,
// peta-3.png, and so on; a file there with the same bytes is the copy already.
struct MediaCopy {
    QString path;    // the file now in media/, absolute; empty when the copy failed
    QString problem; // why it failed
    bool written = false;
};
MediaCopy copy_into_media(const QString& source, const QString& bank_folder, BankDisk& disk);

struct SavedBank {
    // The questions as saved: every medium from outside now names its copy.
    QList<Question> questions;
    // Why the bank could not be saved; empty when it was. The file at path is then as it was.
    QString problem;
    // The copies made in media/, for the editor to say.
    QStringList copied;
};

// Copies what lies outside the bank's folder into media/ (a medium that cannot be read stays
// named where it is), then writes the question file at path. Nothing is written over the bank
// unless every copy it names was made.
SavedBank save_bank(const QString& path, const QList<Question>& questions, BankDisk& disk);
