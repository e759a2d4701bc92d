// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first table of an OpenDocument spreadsheet's content.xml. A cell's text is what its
// paragraphs show (the spreadsheet writes the displayed text there), joined by line breaks;
// repeated rows and columns are expanded within the sheet's bounds, and the empty ones that
// fill a sheet to its end cost nothing.

#include "sheets/container.h"
#include "sheets/rows.h"
#include "sheets/sheet.h"

#include <algorithm>

namespace sheets {

namespace {

// Streams content.xml out of the ZIP container and gathers cell texts into rows. read_ods checks
// the file's first bytes, OdsReader::read checks the container, and the XML walk then calls start,
// end and add_characters, which share the state of the open cell and paragraph. Finished cells go
// to the RowCollector. A callback that returns false ends the walk, both at the end of the first
// table and on an error, so read looks at the notices afterwards to tell which it was.
const QString TABLE_NS = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TEXT_NS = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString OFFICE_NS = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QByteArray MIMETYPE = "application/vnd.oasis.opendocument.spreadsheet";

// A count from number-rows-repeated or number-columns-repeated: 1 unless a positive number,
// held to a bound no sheet reaches.
qint64 repeats(const QXmlStreamAttributes& attributes, QLatin1StringView name)
{
    // A missing attribute fails to parse and so counts as 1. The upper bound keeps the later sums
    // of rows and columns far from overflow.
    bool ok = false;
    const qint64 n = attributes.value(TABLE_NS, name).toLongLong(&ok);
    return ok && n > 0 ? std::min<qint64>(n, 1LL << 40) : 1;
}

// The value a cell without paragraphs holds, as a writer that leaves them out means it.
QString office_value(const QXmlStreamAttributes& a)
{
    const QStringView type = a.value(OFFICE_NS, QLatin1String("value-type"));
    // Without a type the cell is empty. Dates and times come back in the file's own spelling, and
    // types not named here use the plain value attribute.
    if (type.isEmpty()) return {};
    if (type == QLatin1String("string"))
        return a.value(OFFICE_NS, QLatin1String("string-value")).toString();
    if (type == QLatin1String("date"))
        return a.value(OFFICE_NS, QLatin1String("date-value")).toString();
    if (type == QLatin1String("time"))
        return a.value(OFFICE_NS, QLatin1String("time-value")).toString();
    if (type == QLatin1String("boolean"))
        return a.value(OFFICE_NS, QLatin1String("boolean-value")) == QLatin1String("true")
                   ? QStringLiteral("TRUE")
                   : QStringLiteral("FALSE");
    return a.value(OFFICE_NS, QLatin1String("value")).toString();
}

// Serves one file and one call of read: the counters and flags are set at construction and not
// reset for a second walk.
class OdsReader {
public:
    OdsReader(const QByteArray& bytes, const QString& file_name)
        : container_(bytes)
        , file_name_(file_name)
        , rows_(file_name)
    {
    }

    Sheet read()
    {
        if (!container_.open()) return fail(broken(file_name_));
        QByteArray mimetype;
        const Part mime = container_.read(QStringLiteral("mimetype"), &mimetype);
        // A missing mimetype entry is accepted and the search for content.xml decides; one that
        // can be read must match.
        if (mime == Part::Read && mimetype.trimmed() != MIMETYPE)
            return fail(not_the_kind(file_name_, "ODS"));
        if (mime != Part::Read && mime != Part::Missing) return fail(notice_of(mime));
        if (!container_.contains(QStringLiteral("content.xml")))
            return fail(not_the_kind(file_name_, "ODS"));
        const Part content = read_content();
        // The walk's own result comes first, then the collector's error, then the reader's. The
        // missing table is tested last, so it is reported only when nothing else went wrong.
        if (content != Part::Read) return fail(notice_of(content));
        if (rows_.failed()) return fail(rows_.notice());
        if (!notice_.isEmpty()) return fail(notice_);
        if (!saw_table_) return fail(tr("File %1 tidak memuat lembar kerja!").arg(file_name_));
        return Sheet{rows_.take_rows(), {}};
    }

private:
    QString notice_of(Part part) const
    {
        switch (part) {
        case Part::TooBig:
            return inflates_too_far(file_name_);
        case Part::Doctype:
            return has_doctype(file_name_);
        default:
            return broken(file_name_);
        }
    }
    static Sheet fail(const QString& notice) { return Sheet{{}, notice}; }

    // A paragraph's text: runs of white space are one space, text:s and text:tab are written
    // out, text:line-break is a line break.
    void add_characters(QStringView text)
    {
        // Collapsing works across calls, since collapsed_ outlives each piece of characters: "a "
        // followed by a span with " b" gives "a b". White space at the start of a paragraph is
        // dropped.
        for (const QChar c : text) {
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
                c == QLatin1Char('\r')) {
                if (!paragraph_.isEmpty() && !paragraph_.endsWith(QLatin1Char(' ')) && !collapsed_)
                    paragraph_ += QLatin1Char(' ');
                collapsed_ = true;
            } else {
                paragraph_ += c;
                collapsed_ = false;
            }
        }
    }

    bool too_long()
    {
        // Measures the current cell alone: its closed paragraphs plus the open one.
        if (cell_.size() + paragraph_.size() <= SHEET_MAX_TEXT) return false;
        notice_ = tr("File %1 memuat terlalu banyak teks!").arg(file_name_);
        return true;
    }

    Part read_content()
    {
        return container_.walk_xml(QStringLiteral("content.xml"), [this](QXmlStreamReader& xml) {
            if (xml.isStartElement()) return start(xml);
            if (xml.isEndElement()) return end(xml);
            // Characters between elements, such as the indentation of the XML, lie outside a
            // paragraph and are ignored.
            if (xml.isCharacters() && paragraphs_ > 0 && skipped_ == 0) {
                add_characters(xml.text());
                if (too_long()) return false;
            }
            return true;
        });
    }

    bool start(QXmlStreamReader& xml)
    {
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        // skipped_ is a depth. It starts at 1 on the skipped element, rises with each start tag
        // inside and falls with each end tag, so reading resumes once that element has closed.
        if (skipped_ > 0) {
            ++skipped_;
            return true;
        }
        if (in_cell_) {
            // Comments, shapes and anything else in a cell show nothing in it.
            if (ns == OFFICE_NS && name == QLatin1String("annotation")) {
                skipped_ = 1;
            } else if (ns == TEXT_NS &&
                       (name == QLatin1String("p") || name == QLatin1String("h"))) {
                // Only the outermost paragraph starts a new text; one nested in it adds to the
                // same text.
                if (paragraphs_ == 0) {
                    // Depends on an earlier paragraph and not on its text, so empty paragraphs
                    // keep their lines.
                    if (has_paragraph_) cell_ += QLatin1Char('\n');
                    has_paragraph_ = true;
                    paragraph_.clear();
                    collapsed_ = false;
                }
                ++paragraphs_;
            } else if (paragraphs_ > 0 && ns == TEXT_NS) {
                if (name == QLatin1String("s")) {
                    bool ok = false;
                    const qint64 c =
                        xml.attributes().value(TEXT_NS, QLatin1String("c")).toLongLong(&ok);
                    const qint64 spaces = ok && c > 0 ? c : 1;
                    // Tested before the spaces are built, so that a huge count costs no memory.
                    if (cell_.size() + paragraph_.size() + spaces > SHEET_MAX_TEXT) {
                        notice_ = tr("File %1 memuat terlalu banyak teks!").arg(file_name_);
                        return false;
                    }
                    paragraph_ += QString(spaces, QLatin1Char(' '));
                    collapsed_ = false;
                } else if (name == QLatin1String("tab")) {
                    paragraph_ += QLatin1Char('\t');
                    collapsed_ = false;
                } else if (name == QLatin1String("line-break")) {
                    paragraph_ += QLatin1Char('\n');
                    // Counts as white space already seen, so blanks right after the break are
                    // dropped.
                    collapsed_ = true;
                } else if (name == QLatin1String("note")) {
                    skipped_ = 1;
                }
                // text:span, text:a and the like only carry their characters.
            } else if (paragraphs_ == 0 && ns != TEXT_NS) {
                // Passes over the whole element, so a table nested in it cannot end this cell.
                skipped_ = 1;
            }
            return true;
        }
        if (ns != TABLE_NS) return true;
        if (name == QLatin1String("table")) {
            // Counted for every table, so that the end of a nested one is not taken for the end of
            // the sheet.
            ++table_depth_;
            if (table_depth_ == 1 && !saw_table_) {
                saw_table_ = true;
                in_first_ = true;
            }
        } else if (!in_first_ || table_depth_ != 1) {
            return true;
        } else if (name == QLatin1String("table-row")) {
            row_repeats_ = repeats(xml.attributes(), QLatin1StringView("number-rows-repeated"));
            // The collector is given row numbers that start at 1, while row_number_ counts the
            // rows already finished.
            rows_.start_row(row_number_ + 1);
            column_ = 0;
        } else if (name == QLatin1String("table-cell") ||
                   name == QLatin1String("covered-table-cell")) {
            // Covered cells are read like others because they too hold a column; without them the
            // cells to their right would shift left.
            const QXmlStreamAttributes a = xml.attributes();
            cell_repeats_ = repeats(a, QLatin1StringView("number-columns-repeated"));
            cell_.clear();
            // Taken now because the attributes are gone by the time the end tag shows whether a
            // paragraph came.
            fallback_ = office_value(a);
            has_paragraph_ = false;
            in_cell_ = true;
        }
        return true;
    }

    bool end(QXmlStreamReader& xml)
    {
        if (skipped_ > 0) {
            --skipped_;
            return true;
        }
        const QStringView ns = xml.namespaceUri();
        const QStringView name = xml.name();
        if (in_cell_ && paragraphs_ > 0 && ns == TEXT_NS &&
            (name == QLatin1String("p") || name == QLatin1String("h"))) {
            // The text joins the cell when the outermost paragraph closes.
            if (--paragraphs_ == 0) {
                // Trailing white space of a paragraph is not shown.
                if (collapsed_ && paragraph_.endsWith(QLatin1Char(' '))) paragraph_.chop(1);
                cell_ += paragraph_;
                paragraph_.clear();
            }
            return true;
        }
        if (ns != TABLE_NS) return true;
        if (in_cell_ &&
            (name == QLatin1String("table-cell") || name == QLatin1String("covered-table-cell"))) {
            in_cell_ = false;
            // A cell with an empty paragraph stays empty; the fallback is for cells with no
            // paragraph at all.
            const QString text = has_paragraph_ ? cell_ : fallback_;
            // The position is saved before column_ moves on: a cell at column 4 repeated 3 times
            // is put at 4, and the next one lands at 7.
            const qint64 at = column_;
            column_ = std::min<qint64>(column_ + cell_repeats_, 1LL << 50);
            if (!rows_.put(at, text, cell_repeats_)) return false;
        } else if (name == QLatin1String("table-row") && in_first_ && table_depth_ == 1) {
            if (!rows_.end_row(row_repeats_)) return false;
            // Row 5 repeated 3 times moves the count from 4 to 7, so the next row starts as 8.
            row_number_ = std::min<qint64>(row_number_ + row_repeats_, 1LL << 50);
        } else if (name == QLatin1String("table")) {
            --table_depth_;
            // The first table is the sheet: the rest of the file is not read.
            if (table_depth_ == 0 && in_first_) return false;
        }
        return true;
    }

    Container container_;
    QString file_name_;
    RowCollector rows_;
    // Set by the reader's own checks; the collector keeps its errors itself.
    QString notice_;
    bool saw_table_ = false;
    bool in_first_ = false;
    int table_depth_ = 0;
    qint64 row_number_ = 0;
    qint64 row_repeats_ = 1;
    // The column of the next cell, counted from 0 and started again with each row.
    qint64 column_ = 0;
    qint64 cell_repeats_ = 1;
    bool in_cell_ = false;
    bool has_paragraph_ = false;
    // Depth of open paragraphs and headings; above 0, characters belong to the cell.
    int paragraphs_ = 0;
    int skipped_ = 0;
    bool collapsed_ = false;
    QString cell_;
    QString paragraph_;
    QString fallback_;
};

} // namespace

} // namespace sheets

using namespace sheets;

Sheet read_ods(const QByteArray& bytes, const QString& file_name)
{
    // ZIP files with entries begin with this signature. Testing it first reports another kind of
    // file as not ODS, while a damaged archive is reported as broken by read.
    if (!bytes.startsWith("PK\x03\x04")) return Sheet{{}, not_the_kind(file_name, "ODS")};
    return OdsReader(bytes, file_name).read();
}
