// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"
#include "support/files.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A fresh directory that is the working directory while it lives, since the program reads
// soal.json from wherever it was started. Without bytes it holds no soal.json at all. A test
// cannot go on without it, so a directory that cannot be made, entered or written stops the run.
class WorkDir {
public:
    explicit WorkDir(const std::optional<QByteArray>& bank = std::nullopt);
    explicit WorkDir(const QList<Question>& questions);
    ~WorkDir();
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    QString path() const { return dir_.path(); }
    QString bank_path() const;
    // Replaces soal.json; false when it could not be written whole.
    [[nodiscard]] bool write(const QByteArray& bank) const;

private:
    QTemporaryDir dir_;
    QString previous_;
};

// The questions as a soal.json holds them, with the paths of their media as given.
QByteArray bank_of(const QList<Question>& questions);

// One line per question, so that a failing comparison shows the whole list.
QStringList lines_of(const QList<Question>& questions);

// "Team 1" to "Team <count>", as a test names the teams it sets up.
QStringList team_names(int count);

inline const QList<Question> THREE{
    {QStringLiteral("Apa ibu kota Jepang?"), QStringLiteral("Tokyo")},
    {QStringLiteral("Berapa hasil 7 × 8?"), QStringLiteral("56")},
    {QStringLiteral("Siapa penulis novel Laskar Pelangi?"), QStringLiteral("Andrea Hirata")},
};
