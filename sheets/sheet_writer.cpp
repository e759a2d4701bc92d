// SPDX-FileCopyrightText: 2026 The Velundra developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sheets/sheet_writer.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QBuffer>
#include <QDateTime>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

// Turns table rows into the bytes of a CSV text or an XLSX workbook, all in memory. write_csv
// joins the fields into one string and quotes those that needs_quotes picks. write_xlsx has each
// part built as a byte array, then stores the parts one by one in a ZIP. The parts lean on each
// other: paths in the content types and relationships must match the names in the ZIP, the
// workbook finds its sheet by relationship id, and the worksheet picks styles by their position.
bool needs_quotes(const QString& field, QChar separator)
{
    return field.contains(separator) || field.contains(QLatin1Char('"')) ||
           field.contains(QLatin1Char('\n')) || field.contains(QLatin1Char('\r')) ||
           (!field.isEmpty() && (field.front().isSpace() || field.back().isSpace()));
}

// XML 1.0 holds no control character but tab and line feed: the others, and a carriage return
// (which XML would turn into a line feed), are written _xHHHH_ as Excel does, and a text that
// already reads like one is kept by escaping its underscore.
QString escape_cell(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0xFFFE || u == 0xFFFF) {
            // toUpper also raises the x, which the last replace lowers again: a carriage return
            // goes from "_x000d_" over "_X000D_" to "_x000D_".
            out += QStringLiteral("_x%1_")
                       .arg(u, 4, 16, QLatin1Char('0'))
                       .toUpper()
                       .replace(QLatin1String("_X"), QLatin1String("_x"));
            continue;
        }
        // The pattern is seven characters long, so its closing underscore lies at i + 6.
        if (c == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x') &&
            text.at(i + 6) == QLatin1Char('_')) {
            bool hex = false;
            text.mid(i + 2, 4).toUInt(&hex, 16);
            if (hex) {
                // Only the underscore is replaced; the loop copies the rest, so "_x0041_" becomes
                // "_x005F_x0041_". The closing underscore is tested in its turn, since it may open
                // another such pattern.
                out += QLatin1String("_x005F_");
                continue;
            }
        }
        out += c;
    }
    return out;
}

bool is_whole_number(const QString& text)
{
    // A spreadsheet holds numbers as doubles, which keep 15 decimal digits exactly; a longer one
    // could come back changed.
    if (text.isEmpty() || text.size() > 15) return false;
    // As a number "007" would lose its zeros; a single "0" may pass.
    if (text.size() > 1 && text.front() == QLatin1Char('0')) return false;
    // QChar::isDigit would also take the digits of other scripts, which are no number in a cell's
    // XML.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

QString column_name(qsizetype column)
{
    QString name;
    // Letters count from 1 with no zero digit, hence the n - 1. Column 27 starts with n = 28: 27 %
    // 26 gives B, then n = 1 gives A, so the name is "AB".
    for (qsizetype n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + static_cast<char16_t>((n - 1) % 26)));
    return name;
}

// Runs body at once, between the start and the end of the document, so a body may capture its
// caller's arguments by reference.
QByteArray xml_of(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    body(xml);
    xml.writeEndDocument();
    return bytes;
}

const QString MAIN_NS = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
// Serves twice: as the namespace of the sheet's id in the workbook, and as the front of each
// relationship's type.
const QString REL_NS =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString PACKAGE_REL_NS =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

// Gives the parts their types: by extension for the general case, by an override for the workbook,
// the sheet and the styles. A part added to write_xlsx needs its override here unless one of the
// two defaults fits it.
QByteArray content_types()
{
    return xml_of([](QXmlStreamWriter& xml) {
        xml.writeDefaultNamespace(
            QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
        xml.writeStartElement(QStringLiteral("Types"));
        // Attributes written after writeEmptyElement belong to that element until the next one
        // begins.
        xml.writeEmptyElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
        xml.writeAttribute(
            QStringLiteral("ContentType"),
            QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
        xml.writeEmptyElement(QStringLiteral("Default"));
        xml.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
        xml.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
        const auto part = [&xml](const char* name, const char* type) {
            xml.writeEmptyElement(QStringLiteral("Override"));
            xml.writeAttribute(QStringLiteral("PartName"), QString::fromLatin1(name));
            xml.writeAttribute(QStringLiteral("ContentType"),
                               QStringLiteral("application/vnd.openxmlformats-officedocument.") +
                                   QString::fromLatin1(type));
        };
        part("/xl/workbook.xml", "spreadsheetml.sheet.main+xml");
        part("/xl/worksheets/sheet1.xml", "spreadsheetml.worksheet+xml");
        part("/xl/styles.xml", "spreadsheetml.styles+xml");
        xml.writeEndElement();
    });
}

// Numbers the entries rId1, rId2 and so on in the list's order. The workbook refers to its sheet
// as rId1, so the worksheet must stay first in the list given for xl/workbook.xml.
QByteArray relationships(const QList<std::pair<QString, QString>>& targets)
{
    return xml_of([&targets](QXmlStreamWriter& xml) {
        xml.writeDefaultNamespace(PACKAGE_REL_NS);
        xml.writeStartElement(QStringLiteral("Relationships"));
        int id = 0;
        for (const auto& [type, target] : targets) {
            xml.writeEmptyElement(QStringLiteral("Relationship"));
            xml.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId%1").arg(++id));
            xml.writeAttribute(QStringLiteral("Type"), REL_NS + QLatin1Char('/') + type);
            xml.writeAttribute(QStringLiteral("Target"), target);
        }
        xml.writeEndElement();
    });
}

QByteArray workbook(const QString& sheet_name)
{
    return xml_of([&sheet_name](QXmlStreamWriter& xml) {
        xml.writeDefaultNamespace(MAIN_NS);
        xml.writeNamespace(REL_NS, QStringLiteral("r"));
        xml.writeStartElement(QStringLiteral("workbook"));
        xml.writeStartElement(QStringLiteral("sheets"));
        xml.writeEmptyElement(QStringLiteral("sheet"));
        // A sheet's name has at most 31 characters and none of []:*?/\ .
        QString name = sheet_name.left(31);
        // One character replaces one, so the name stays within the 31 it was cut to.
        for (const QChar bad : QStringLiteral("[]:*?/\\"))
            name.replace(bad, QLatin1Char('_'));
        // A sheet must have a name, so an empty one gives way to "Soal".
        xml.writeAttribute(QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Soal") : name);
        xml.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
        // Written with the prefix r declared above; it leads to the worksheet's entry in
        // xl/_rels/workbook.xml.rels.
        xml.writeAttribute(REL_NS, QStringLiteral("id"), QStringLiteral("rId1"));
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

// Style 1: text wrapped at its line breaks; style 2: the same, bold, for the header.
QByteArray styles()
{
    // Cells name an entry of cellXfs by its position from 0, so a new style goes at the end, or
    // the numbers 1 and 2 in worksheet would point elsewhere. fontId counts from 0 too: 1 is the
    // bold font. Each count must be kept equal to the entries it stands for.
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
        "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
        "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
        "</cellStyleXfs>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
        "xfId=\"0\"/>"
        "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
        "applyAlignment=\"1\">"
        "<alignment vertical=\"top\" wrapText=\"1\"/></xf>"
        "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\" "
        "applyAlignment=\"1\"><alignment vertical=\"top\" wrapText=\"1\"/></xf></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" "
        "builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
}

// The views, the columns and the data must come in this order, which the format's schema
// prescribes; Excel takes a sheet with them swapped for damaged.
QByteArray worksheet(const QList<TableRow>& rows)
{
    return xml_of([&rows](QXmlStreamWriter& xml) {
        xml.writeDefaultNamespace(MAIN_NS);
        xml.writeStartElement(QStringLiteral("worksheet"));
        xml.writeStartElement(QStringLiteral("sheetViews"));
        xml.writeStartElement(QStringLiteral("sheetView"));
        xml.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
        xml.writeEmptyElement(QStringLiteral("pane"));
        // One row stays above the split, so the part that scrolls begins at A2.
        xml.writeAttribute(QStringLiteral("ySplit"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("topLeftCell"), QStringLiteral("A2"));
        xml.writeAttribute(QStringLiteral("activePane"), QStringLiteral("bottomLeft"));
        xml.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
        xml.writeEndElement();
        xml.writeEndElement();
        // The question and the answer get room; the numbers and file names less.
        xml.writeStartElement(QStringLiteral("cols"));
        const std::array<int, 7> widths{60, 30, 8, 8, 20, 20, 20};
        // min and max count columns from 1, hence c + 1. Columns past the seventh get no entry and
        // keep the default width.
        for (std::size_t c = 0; c < widths.size(); ++c) {
            xml.writeEmptyElement(QStringLiteral("col"));
            xml.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
            xml.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
            xml.writeAttribute(QStringLiteral("width"), QString::number(widths[c]));
            xml.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
        }
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("sheetData"));
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QString number = QString::number(r + 1);
            const QString style = r == 0 ? QStringLiteral("2") : QStringLiteral("1");
            xml.writeStartElement(QStringLiteral("row"));
            xml.writeAttribute(QStringLiteral("r"), number);
            const QStringList& cells = rows.at(r).cells;
            for (qsizetype c = 0; c < cells.size(); ++c) {
                const QString& text = cells.at(c);
                // An empty cell can be left out because the others carry their own reference: "a",
                // "", "c" in the first row give A1 and C1.
                if (text.isEmpty()) continue;
                xml.writeStartElement(QStringLiteral("c"));
                xml.writeAttribute(QStringLiteral("r"), column_name(c) + number);
                xml.writeAttribute(QStringLiteral("s"), style);
                if (is_whole_number(text)) {
                    xml.writeTextElement(QStringLiteral("v"), text);
                } else {
                    // The type has to be written before the child element begins, as an attribute
                    // cannot follow it. A number cell needs none, numbers being the default.
                    xml.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                    xml.writeStartElement(QStringLiteral("is"));
                    xml.writeStartElement(QStringLiteral("t"));
                    // Without this a spreadsheet may drop the blanks at either end of the text.
                    xml.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    // writeCharacters takes care of & and < itself; escape_cell deals with what
                    // XML cannot hold in any form.
                    xml.writeCharacters(escape_cell(text));
                    xml.writeEndElement();
                    xml.writeEndElement();
                }
                xml.writeEndElement();
            }
            xml.writeEndElement();
        }
        xml.writeEndElement();
        xml.writeEndElement();
    });
}

} // namespace

QByteArray write_csv(const QList<TableRow>& rows, QChar separator)
{
    QString text;
    for (const TableRow& row : rows) {
        for (qsizetype c = 0; c < row.cells.size(); ++c) {
            if (c > 0) text += separator;
            const QString& field = row.cells.at(c);
            if (needs_quotes(field, separator)) {
                QString quoted = field;
                // Quotes inside the field are doubled before the outer pair is added: a"b becomes
                // "a""b".
                quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
                text += QLatin1Char('"') + quoted + QLatin1Char('"');
            } else {
                text += field;
            }
        }
        // The last row gets its line end too, and a row without cells becomes an empty line.
        text += QLatin1String("\r\n");
    }
    // The three bytes are the UTF-8 byte-order mark, put before the text once that is encoded.
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

// Any step that fails gives nullopt, so a caller never gets part of an archive.
std::optional<QByteArray> write_xlsx(const QList<TableRow>& rows, const QString& sheet_name)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The archive writes through buffer into bytes, so both are declared before it and outlive it.
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) return std::nullopt;
    const QList<std::pair<QString, QByteArray>> parts{
        {QStringLiteral("[Content_Types].xml"), content_types()},
        {QStringLiteral("_rels/.rels"),
         relationships({{QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml")}})},
        {QStringLiteral("xl/workbook.xml"), workbook(sheet_name)},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         relationships({{QStringLiteral("worksheet"), QStringLiteral("worksheets/sheet1.xml")},
                        {QStringLiteral("styles"), QStringLiteral("styles.xml")}})},
        {QStringLiteral("xl/styles.xml"), styles()},
        {QStringLiteral("xl/worksheets/sheet1.xml"), worksheet(rows)},
    };
    // Taken once, so that all entries bear the same time.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [name, body] : parts) {
        QuaZipFile part(&zip);
        QuaZipNewInfo info(name);
        info.dateTime = now;
        // The upper 16 bits hold the Unix mode: readable by all, writable by the owner.
        info.externalAttr = 0644u << 16;
        // A write that takes fewer bytes than the body has counts as a failure.
        if (!part.open(QIODevice::WriteOnly, info) || part.write(body) != body.size())
            return std::nullopt;
        // One entry is written at a time, so this one is closed before the next opens; the error
        // is asked for afterwards because closing finishes the entry.
        part.close();
        if (part.getZipError() != UNZ_OK) return std::nullopt;
    }
    // Closing writes the ZIP's central directory, without which the entries cannot be found: bytes
    // is complete only from here on.
    zip.close();
    if (zip.getZipError() != UNZ_OK) return std::nullopt;
    return bytes;
}
