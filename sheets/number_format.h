// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// A number cell's text as a spreadsheet shows it under the cell's number format, in the format
// codes of XLSX ("0.00", "#,##0", "0%", "d/m/yyyy", "[$-421]d mmmm yyyy", sections for negative
// numbers and zero, quoted text, colours and conditions skipped). Dates and times are the
// serial numbers of the 1900 or 1904 date system. Month and day names are English, Indonesian
// under the locale tag 421 (id-ID). What the codes cannot say (fractions, text sections) falls
// back to the general form.
namespace sheets {

// The code of a built-in format number (styles.xml names them by number only); empty for
// General and for numbers with no fixed code. The locale's short date (14) and date and time
// (22) are written as an Indonesian spreadsheet shows them: dd/mm/yyyy.
QString builtin_number_format(int id);

// raw: the number as the file writes it ("0.1", "1945", "4.5E-3"); returned unchanged when it
// is no number.
QString format_number(const QString& raw, const QString& code, bool date1904 = false);

// The general form: up to 15 significant digits, no trailing zeros, 1945 as "1945" and 0.1 as
// "0.1" however the file spells it.
QString general_number(double value);

} // namespace sheets
