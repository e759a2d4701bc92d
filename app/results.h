// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz/history.h"
#include "store/disk.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

class Quiz;

// The contest's results: a PDF for the jury to sign (name, time of saving, ranked standings,
// history, and the lines where the jury and the organiser sign) and a CSV of the whole history
// for the organiser's spreadsheet.
namespace results {

// Past this many events the PDF's history holds only the judgements and the edits; the CSV
// always holds every event.
inline constexpr qsizetype PDF_FULL_HISTORY_LIMIT = 500;

// UTF-8 with a byte-order mark, comma-separated, CRLF, one header row, quoted as RFC 4180 does.
// A cell that a spreadsheet would run as a formula (one starting with = + - @, a tab or a
// carriage return, unless it is a plain number such as -50) starts with an apostrophe instead.
QByteArray csv(const Quiz& quiz, const QList<HistoryEvent>& events);
// The PDF's document as HTML: every name and caption escaped. The history is one table whose
// header the PDF repeats at the top of every page.
QString html(const Quiz& quiz, const QList<HistoryEvent>& events, const QDateTime& when,
             const QString& csv_name);
// The PDF itself, A4, laid out from html().
QByteArray pdf(const Quiz& quiz, const QList<HistoryEvent>& events, const QDateTime& when,
               const QString& csv_name);
// "3 Januari 2027".
QString date_text(const QDate& date);
// A file name (without its extension) from the contest's name and the date, holding no
// character that a path or a file system would take for something else.
QString base_name(const QString& contest_name, const QDateTime& when);
// The CSV that goes with a PDF: the same path ending in .csv.
QString csv_path(const QString& pdf_path);
// Where the results go, for "Simpan Hasil…" to start in and for the end to save into: Velundra/
// in the documents folder, or in the home folder when there is no documents folder (a fresh
// account, a system without XDG's folders), rather than a folder made for it.
QString folder(const QString& documents, const QString& home);
// Writes the PDF at pdf_path and the CSV beside it, each whole or not at all
// (store::write_whole_file), on the caller's thread: the operator waits for the answer, and the
// end waits for it before the program goes. Returns what went wrong, or nothing. when: the time
// the page says they were saved. disk: the calls the writes make.
QString save(const QString& pdf_path, const Quiz& quiz, const QList<HistoryEvent>& events,
             const QDateTime& when, store::Disk& disk = store::Disk::real());

} // namespace results
