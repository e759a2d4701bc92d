// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/types.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The question file that the bank's editor writes, which parse_question_file reads back to the
// same questions. A JSON array, pretty-printed in UTF-8 with two-space indents, one object per
// question with its members always in this order: "tanya", "jawab", then where the question has
// them "jenis", "pilihan", "jawab_lain" (each list on one line), "poin", "waktu", "gambar",
// "gambar_jawaban", "suara". Only the members the reader knows
// are written: what a hand-written file held besides them is not kept, and neither is a member
// the reader left out (a "poin" of 0, a "gambar" that was not a text). The same questions always
// give the same bytes.
//
// Media paths are written relative to folder, the file's own, with '/', where they lie under
// it; any other stays as it is.
QByteArray question_file_bytes(const QList<Question>& questions, const QString& folder);

// A media path as a file in folder names it: relative with '/' where it lies under folder,
// else the path as given. Empty for an empty path.
QString media_path_in(const QString& folder, const QString& path);
