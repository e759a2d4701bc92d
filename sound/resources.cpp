// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sound/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Picks the directory that relative resource paths are resolved against, by testing candidates for
// an assets/sounds directory. resource_path() repeats the whole search on each call, so a changed
// working directory can change the next result.
bool holds_sounds(const QString& dir)
{
    return QFileInfo(QDir(dir).filePath(QStringLiteral("assets/sounds"))).isDir();
}

} // namespace

QString resource_base_dir_for(const QString& program_dir, const QString& working_dir)
{
    if (!program_dir.isEmpty()) {
        const QDir program(program_dir);
        if (holds_sounds(program.path())) return QDir::cleanPath(program.absolutePath());
        // For /usr/bin this is /usr/bin/../share/velundra, which cleanPath() folds to
        // /usr/share/velundra.
        const QString installed = program.filePath(QStringLiteral("../share/velundra"));
        if (holds_sounds(installed)) return QDir::cleanPath(QDir(installed).absolutePath());
    }
    // Not tested with holds_sounds(), so the result may lack the cues.
    return QDir::cleanPath(QDir(working_dir).absolutePath());
}

QString resource_base_dir()
{
    // The program's directory is only known once the application object exists.
    const QString program_dir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return resource_base_dir_for(program_dir, QDir::currentPath());
}

QString resource_path(const QString& relative_path)
{
    // filePath() returns an absolute argument unchanged; the base applies to relative ones only.
    return QDir::cleanPath(QDir(resource_base_dir()).filePath(relative_path));
}
