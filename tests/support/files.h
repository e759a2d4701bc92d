// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// Written whole and closed; false when it could not be.
[[nodiscard]] bool write_file(const QString& path, const QByteArray& bytes);
// The file's bytes, or nothing when it cannot be read.
QByteArray read_file(const QString& path);
