// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first worksheet of an Office Open XML workbook: xl/workbook.xml names it, its
// relationships give its part, the shared strings and the styles' number formats give its
// cells' texts.

#include "sheets/container.h"
#include "sheets/number_format.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"

#include <QHash>
#include <QStringList>

#include <optional>

namespace sheets {

namespace {

// Finds the first sheet of an XLSX file and turns its cells into texts. read_xlsx looks at the
// leading bytes, then XlsxReader::read walks the workbook, its relationships, the shared strings,
// the styles and at last the sheet. That order matters: cell_text looks things up in strings_,
// formats_ and date1904_, which must be filled before the first cell. Each walk gives a Part that
// check turns into a notice, and a callback may return false to stop its walk early. The cells'
// texts go to rows_, which applies the bounds.
const QString WORKBOOK = QStringLiteral("xl/workbook.xml");

// name() leaves out the namespace prefix, so an element matches whether or not the file writes
// one.
bool is(const QXmlStreamReader& xml, QLatin1StringView name)
{
    return xml.name() == name;
}

// Excel writes characters that XML cannot hold, and sometimes line ends, as _xHHHH_; a literal
// "_x" before four hex digits is itself written _x005F_x.
QString unescape(const QString& text)
{
    // Text with neither an escape nor a carriage return comes back as it is, without a copy being
    // built.
    if (!text.contains(QLatin1String("_x")) && !text.contains(QLatin1Char('\r'))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() &&
            text.at(i + 1) == QLatin1Char('x') && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(static_cast<char16_t>(code));
                // With the loop's own step this passes all seven characters. "_x005F_x0041_" gives
                // "_" and goes on at "x0041_", which no longer starts with an underscore, so the
                // literal "_x0041_" comes out and is not decoded a second time.
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    // A line break of the cell is "\n"; Windows' "\r\n" and a lone "\r" become one.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Must follow the replacement of "\r\n", or each pair would become two line breaks. Both run
    // after the decoding, so a carriage return written as _x000D_ is covered too.
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

// "C12" -> column 2 (from 0), row 12; -1 where the reference has none or is malformed.
void split_reference(QStringView ref, qint64* column, qint64* row)
{
    qint64 c = 0;
    qsizetype i = 0;
    // At most four letters are read, which keeps c small; a fifth is left to the row's digits,
    // which then do not parse.
    while (i < ref.size() && ref.at(i).isLetter() && i < 4) {
        const char16_t u = ref.at(i).toUpper().unicode();
        if (u < 'A' || u > 'Z') break;
        // Letters are digits from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28, and one less is
        // column 27 from 0.
        c = c * 26 + (u - 'A' + 1);
        ++i;
    }
    *column = i > 0 ? c - 1 : -1;
    bool ok = false;
    const qint64 r = ref.mid(i).toLongLong(&ok);
    *row = ok && r >= 1 ? r : -1;
}

// Target of a relationship, as a part name of the container: relative to xl/ unless absolute.
QString part_of(const QString& target)
{
    // Names in the container have no leading slash, so "/xl/styles.xml" becomes "xl/styles.xml".
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    QStringList parts = QStringLiteral("xl/").append(target).split(QLatin1Char('/'));
    QStringList kept;
    for (const QString& part : parts) {
        if (part == QLatin1String("..")) {
            // Takes back the folder before it: "../custom/a.xml" starts as "xl/../custom/a.xml"
            // and ends as "custom/a.xml". A step above the root is ignored.
            if (!kept.isEmpty()) kept.removeLast();
        } else if (!part.isEmpty() && part != QLatin1String(".")) {
            kept << part;
        }
    }
    return kept.join(QLatin1Char('/'));
}

// What xl/workbook.xml tells: sheet_id is the relationship id of the first sheet, not its sheetId
// number, and date1904 says that dates count from 1904 instead of 1900.
struct Workbook {
    QString sheet_id;
    bool date1904 = false;
};

// The targets are part names already resolved by part_of. shared_strings and styles are found by
// type, and stay empty when no relationship names them.
struct Relations {
    QHash<QString, QString> by_id;
    QString shared_strings;
    QString styles;
};

// Good for one read: strings_, formats_ and notice_ fill up along the way, and the rows are moved
// out at the end.
class XlsxReader {
public:
    XlsxReader(const QByteArray& bytes, const QString& file_name)
        : container_(bytes)
        , file_name_(file_name)
        , rows_(file_name)
    {
    }

    Sheet read()
    {
        if (!container_.open()) return fail(broken(file_name_));
        // A ZIP of another kind, such as an ODS file under the wrong name, opens well and is told
        // apart here.
        if (!container_.contains(WORKBOOK)) return fail(not_the_kind(file_name_, "XLSX"));
        Workbook workbook;
        if (!check(read_workbook(&workbook))) return fail();
        Relations relations;
        const Part rels = read_relations(&relations);
        // The relationships may be missing but not damaged. Without them relations stays empty,
        // and the usual part names are tried below.
        if (rels != Part::Missing && !check(rels)) return fail();

        // An unknown id gives an empty string, the same as no relationship at all.
        QString sheet_part = relations.by_id.value(workbook.sheet_id);
        if (sheet_part.isEmpty()) sheet_part = QStringLiteral("xl/worksheets/sheet1.xml");
        if (!container_.contains(sheet_part))
            return fail(tr("File %1 tidak memuat lembar kerja!").arg(file_name_));

        const Part strings = read_shared_strings(relations.shared_strings.isEmpty()
                                                     ? QStringLiteral("xl/sharedStrings.xml")
                                                     : relations.shared_strings);
        // A sheet of numbers or inline texts alone needs no shared strings, so a missing part is
        // no failure.
        if (strings != Part::Missing && !check(strings)) return fail();
        const Part styles = read_styles(relations.styles.isEmpty() ? QStringLiteral("xl/styles.xml")
                                                                   : relations.styles);
        if (styles != Part::Missing && !check(styles)) return fail();
        date1904_ = workbook.date1904;
        // The text bound inside the sheet's walk sets notice_ without rows_ having failed, so
        // notice_ is asked as well.
        if (!check(read_sheet(sheet_part)) || !notice_.isEmpty()) return fail();
        if (rows_.failed()) return fail(rows_.notice());
        return Sheet{rows_.take_rows(), {}};
    }

private:
    // False, with the notice set, unless the part was read.
    bool check(Part part)
    {
        switch (part) {
        case Part::Read:
            // A part that was read may still have passed a bound of rows_; the comma expression
            // then takes over that notice and yields false.
            return !rows_.failed() || (notice_ = rows_.notice(), false);
        case Part::Missing:
        case Part::Broken:
            // Keeps a more exact notice set earlier, such as the one read_shared_strings leaves
            // before it returns Broken.
            if (notice_.isEmpty()) notice_ = broken(file_name_);
            return false;
        case Part::TooBig:
            notice_ = inflates_too_far(file_name_);
            return false;
        case Part::Doctype:
            notice_ = has_doctype(file_name_);
            return false;
        }
        return false;
    }
    // Prefers the notice given, then notice_, then the general one for a broken file, so the Sheet
    // is never ok() by accident.
    Sheet fail(const QString& notice = {})
    {
        return Sheet{
            {}, notice.isEmpty() ? (notice_.isEmpty() ? broken(file_name_) : notice_) : notice};
    }

    Part read_workbook(Workbook* workbook)
    {
        bool found = false;
        return container_.walk_xml(WORKBOOK, [&](QXmlStreamReader& xml) {
            if (!xml.isStartElement()) return true;
            if (is(xml, QLatin1StringView("workbookPr"))) {
                const QStringView value = xml.attributes().value(QLatin1String("date1904"));
                // XML Schema lets a true boolean be written either way.
                workbook->date1904 = value == QLatin1String("1") || value == QLatin1String("true");
            } else if (is(xml, QLatin1StringView("sheet")) && !found) {
                found = true;
                // The id is known by its namespace, not by the prefix r, which a file may choose
                // freely. Comparing the end alone accepts both the transitional and the strict
                // form of the format.
                for (const QXmlStreamAttribute& attribute : xml.attributes())
                    if (attribute.name() == QLatin1String("id") &&
                        attribute.namespaceUri().endsWith(QLatin1String("relationships")))
                        workbook->sheet_id = attribute.value().toString();
                // The sheets come after the workbook's properties: nothing more is needed.
                return false;
            }
            return true;
        });
    }

    Part read_relations(Relations* relations)
    {
        return container_.walk_xml(
            QStringLiteral("xl/_rels/workbook.xml.rels"), [&](QXmlStreamReader& xml) {
                if (!xml.isStartElement() || !is(xml, QLatin1StringView("Relationship")))
                    return true;
                const QXmlStreamAttributes attributes = xml.attributes();
                const QString target =
                    part_of(attributes.value(QLatin1String("Target")).toString());
                const QStringView type = attributes.value(QLatin1String("Type"));
                // Bounds the memory a long list can take; entries past it are left out without a
                // notice.
                if (relations->by_id.size() < 10'000)
                    relations->by_id.insert(attributes.value(QLatin1String("Id")).toString(),
                                            target);
                // Only the end of the type is compared, as what stands before it differs between
                // the transitional and the strict form.
                if (type.endsWith(QLatin1String("/sharedStrings")))
                    relations->shared_strings = target;
                if (type.endsWith(QLatin1String("/styles"))) relations->styles = target;
                return true;
            });
    }

    // Each <si>: its text, the runs of rich text joined; phonetic guides (<rPh>) left out.
    Part read_shared_strings(const QString& part)
    {
        QString current;
        int depth_in_t = 0;
        int phonetic = 0;
        qint64 characters = 0;
        bool over = false;
        const Part outcome = container_.walk_xml(part, [&](QXmlStreamReader& xml) {
            if (xml.isStartElement()) {
                // Cleared per item and not per run, so the runs "Ku" and "is" of one item join to
                // "Kuis".
                if (is(xml, QLatin1StringView("si")))
                    current.clear();
                else if (is(xml, QLatin1StringView("rPh")))
                    ++phonetic;
                else if (is(xml, QLatin1StringView("t")))
                    ++depth_in_t;
            } else if (xml.isEndElement()) {
                if (is(xml, QLatin1StringView("si"))) {
                    characters += current.size();
                    if (strings_.size() >= SHEET_MAX_CELLS || characters > SHEET_MAX_TEXT) {
                        over = true;
                        return false;
                    }
                    // An empty item is added too: cells refer to strings by position, and leaving
                    // one out would shift all that follow.
                    strings_.append(unescape(current));
                } else if (is(xml, QLatin1StringView("rPh"))) {
                    --phonetic;
                } else if (is(xml, QLatin1StringView("t"))) {
                    --depth_in_t;
                }
            } else if (xml.isCharacters() && depth_in_t > 0 && phonetic == 0) {
                current += xml.text();
                // Checked while the item grows, so that a single huge one is stopped before its
                // end.
                if (current.size() > SHEET_MAX_TEXT) {
                    over = true;
                    return false;
                }
            }
            return true;
        });
        // Broken makes check fail, and check leaves the notice set here in place.
        if (over) {
            notice_ = tr("File %1 memuat terlalu banyak teks!").arg(file_name_);
            return Part::Broken;
        }
        return outcome;
    }

    // The number format of each cell style (cellXfs), by its code.
    Part read_styles(const QString& part)
    {
        QHash<int, QString> custom;
        // Only the ids are gathered during the walk and resolved after it, so it does not matter
        // where in the part the custom formats stand.
        QList<int> ids;
        bool in_cell_xfs = false;
        const Part outcome = container_.walk_xml(part, [&](QXmlStreamReader& xml) {
            if (xml.isStartElement()) {
                if (is(xml, QLatin1StringView("numFmt")) && custom.size() < 10'000) {
                    const QXmlStreamAttributes a = xml.attributes();
                    custom.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                  a.value(QLatin1String("formatCode")).toString());
                } else if (is(xml, QLatin1StringView("cellXfs"))) {
                    // Entries named xf also occur under cellStyleXfs, which the cells' style
                    // numbers do not count; only those inside cellXfs are taken.
                    in_cell_xfs = true;
                } else if (in_cell_xfs && is(xml, QLatin1StringView("xf")) &&
                           ids.size() < 100'000) {
                    ids.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
                }
            } else if (xml.isEndElement() && is(xml, QLatin1StringView("cellXfs"))) {
                in_cell_xfs = false;
            }
            return true;
        });
        // One format per id, in order, makes a cell's style number the index into formats_. A
        // format the file defines goes before the built-in one of the same id.
        for (const int id : ids)
            formats_.append(custom.contains(id) ? custom.value(id) : builtin_number_format(id));
        return outcome;
    }

    // type is the cell's t attribute and decides which of value and inline_text is read.
    QString cell_text(const QString& type, int style, const QString& value,
                      const QString& inline_text)
    {
        if (type == QLatin1String("s")) {
            bool ok = false;
            const qsizetype index = value.trimmed().toLongLong(&ok);
            // A number that does not parse or lies outside the list gives an empty cell: with 3
            // strings only 0 to 2 are taken.
            return ok && index >= 0 && index < strings_.size() ? strings_.at(index) : QString();
        }
        if (type == QLatin1String("inlineStr")) return unescape(inline_text);
        // A formula's text, an error such as #N/A and an ISO 8601 date already stand as text in
        // the value.
        if (type == QLatin1String("str") || type == QLatin1String("e") ||
            type == QLatin1String("d"))
            return unescape(value);
        if (type == QLatin1String("b"))
            return value.trimmed() == QLatin1String("1")
                       ? QStringLiteral("TRUE")
                       : (value.isEmpty() ? QString() : QStringLiteral("FALSE"));
        if (value.isEmpty()) return {};
        // A cell without a style, or with one past the list, is formatted with an empty code.
        const QString code = style >= 0 && style < formats_.size() ? formats_.at(style) : QString();
        return format_number(value, code, date1904_);
    }

    Part read_sheet(const QString& part)
    {
        qint64 row_number = 0;
        qint64 column = -1;
        bool in_row = false;
        bool in_cell = false;
        QString type;
        int style = -1;
        QString value;
        QString inline_text;
        int in_value = 0;
        int in_inline_t = 0;
        int in_inline = 0;
        int phonetic = 0;
        return container_.walk_xml(part, [&](QXmlStreamReader& xml) {
            if (xml.isStartElement()) {
                const QStringView name = xml.name();
                if (name == QLatin1String("row")) {
                    const QStringView r = xml.attributes().value(QLatin1String("r"));
                    bool ok = false;
                    const qint64 n = r.toLongLong(&ok);
                    // Numbers only rise: after row 5, a row without a number, or one that says 3,
                    // becomes 6.
                    row_number = ok && n > row_number ? n : row_number + 1;
                    column = -1;
                    in_row = true;
                    rows_.start_row(row_number);
                } else if (name == QLatin1String("c") && in_row) {
                    const QXmlStreamAttributes a = xml.attributes();
                    qint64 c = -1;
                    qint64 r = -1;
                    split_reference(a.value(QLatin1String("r")), &c, &r);
                    // A cell without a usable reference stands right of the one before it; the
                    // first of a row then lands in column 0.
                    column = c >= 0 ? c : column + 1;
                    type = a.value(QLatin1String("t")).toString();
                    bool ok = false;
                    style = a.value(QLatin1String("s")).toInt(&ok);
                    if (!ok) style = -1;
                    // The buffers are shared by all cells, so what the last one left must go
                    // before this one's text arrives.
                    value.clear();
                    inline_text.clear();
                    in_cell = true;
                } else if (in_cell && name == QLatin1String("v")) {
                    ++in_value;
                } else if (in_cell && name == QLatin1String("is")) {
                    ++in_inline;
                } else if (in_inline && name == QLatin1String("rPh")) {
                    ++phonetic;
                } else if (in_inline && name == QLatin1String("t")) {
                    ++in_inline_t;
                }
            } else if (xml.isEndElement()) {
                const QStringView name = xml.name();
                if (name == QLatin1String("c") && in_cell) {
                    in_cell = false;
                    // Done at the cell's end, when its text is complete, since the reader may hand
                    // it over in several pieces. False means a bound was passed, and rows_ holds
                    // the notice.
                    if (!rows_.put(column, cell_text(type, style, value, inline_text)))
                        return false;
                } else if (name == QLatin1String("row") && in_row) {
                    in_row = false;
                    if (!rows_.end_row()) return false;
                } else if (name == QLatin1String("v")) {
                    --in_value;
                } else if (name == QLatin1String("is")) {
                    --in_inline;
                } else if (name == QLatin1String("rPh")) {
                    --phonetic;
                } else if (name == QLatin1String("t") && in_inline_t > 0) {
                    --in_inline_t;
                } else if (name == QLatin1String("sheetData")) {
                    // The cells all lie inside sheetData, so the rest of the part is not walked.
                    return false;
                }
            } else if (xml.isCharacters() && in_cell) {
                // A formula's own text lies outside both elements and is dropped; only its stored
                // result is kept.
                if (in_value > 0)
                    value += xml.text();
                else if (in_inline_t > 0 && phonetic == 0)
                    inline_text += xml.text();
                // rows_ counts a text only once the cell ends, so a single cell is bounded here
                // while it grows.
                if (value.size() + inline_text.size() > SHEET_MAX_TEXT) {
                    notice_ = tr("File %1 memuat terlalu banyak teks!").arg(file_name_);
                    return false;
                }
            }
            return true;
        });
    }

    Container container_;
    QString file_name_;
    RowCollector rows_;
    QString notice_;
    QStringList strings_;
    QStringList formats_;
    bool date1904_ = false;
};

} // namespace

} // namespace sheets

using namespace sheets;

// The four bytes begin the header of a ZIP entry. A file without them is refused before a reader
// is made; one that has them but holds no workbook gets the same notice from read.
Sheet read_xlsx(const QByteArray& bytes, const QString& file_name)
{
    // Not a ZIP at all: some other file under the name.
    if (!bytes.startsWith("PK\x03\x04")) return Sheet{{}, not_the_kind(file_name, "XLSX")};
    return XlsxReader(bytes, file_name).read();
}
