// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The directory under which the program's shipped files (the cues) are looked up: the program's
// own directory when it holds assets/sounds (the build tree), else ../share/velundra beside it
// when that holds them (an installed copy), else the current working directory.
QString resource_base_dir();

// The same choice for a given program directory and working directory.
QString resource_base_dir_for(const QString& program_dir, const QString& working_dir);

// resource_base_dir() joined with a relative path.
QString resource_path(const QString& relative_path);
