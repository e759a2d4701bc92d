// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/question_files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Gives a test a soal.json of its own and makes its directory the current one. The old directory
// is noted before anything changes, and the bank is written before the directory is entered.
// Questions given as a list pass through bank_of first and then take the same path as raw bytes.
WorkDir::WorkDir(const std::optional<QByteArray>& bank)
    : previous_(QDir::currentPath())
{
    if (!dir_.isValid()) qFatal("cannot make a working directory");
    if (bank && !write(*bank)) qFatal("cannot write soal.json");
    if (!QDir::setCurrent(dir_.path())) qFatal("cannot enter %s", qPrintable(dir_.path()));
}

WorkDir::WorkDir(const QList<Question>& questions)
    : WorkDir(bank_of(questions))
{
}

WorkDir::~WorkDir()
{
    // Goes back before the members are destroyed, so the temporary directory is no longer the
    // current one when it is removed.
    QDir::setCurrent(previous_);
}

QString WorkDir::bank_path() const
{
    return dir_.filePath(QStringLiteral("soal.json"));
}

bool WorkDir::write(const QByteArray& bank) const
{
    return write_file(bank_path(), bank);
}

// An optional key is written only when it has a value, so a plain question gives just "tanya" and
// "jawab". "jenis" appears only for the written and choice kinds.
QByteArray bank_of(const QList<Question>& questions)
{
    QJsonArray entries;
    for (const Question& q : questions) {
        QJsonObject entry{{QStringLiteral("tanya"), q.tanya}, {QStringLiteral("jawab"), q.jawab}};
        if (!q.gambar.path.isEmpty()) entry.insert(QStringLiteral("gambar"), q.gambar.path);
        if (!q.gambar_jawaban.path.isEmpty())
            entry.insert(QStringLiteral("gambar_jawaban"), q.gambar_jawaban.path);
        if (!q.suara.path.isEmpty()) entry.insert(QStringLiteral("suara"), q.suara.path);
        if (q.kind == AnswerKind::Written) entry.insert(QStringLiteral("jenis"), QStringLiteral("tulis"));
        if (q.kind == AnswerKind::Choice) {
            entry.insert(QStringLiteral("jenis"), QStringLiteral("pilihan"));
            entry.insert(QStringLiteral("pilihan"), QJsonArray::fromStringList(q.pilihan));
        }
        if (!q.jawab_lain.isEmpty())
            entry.insert(QStringLiteral("jawab_lain"), QJsonArray::fromStringList(q.jawab_lain));
        entries.append(entry);
    }
    return QJsonDocument(entries).toJson();
}

QStringList lines_of(const QList<Question>& questions)
{
    // A line reads like "Berapa hasil 7 × 8? => 56"; media, kind and other answers are left out of
    // it.
    QStringList lines;
    for (const Question& q : questions)
        lines << q.tanya + QStringLiteral(" => ") + q.jawab;
    return lines;
}

QStringList team_names(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("Team %1").arg(i);
    return names;
}
