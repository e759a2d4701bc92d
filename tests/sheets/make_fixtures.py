#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Velundra developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the spreadsheet fixtures of test_sheets into this folder, the same bytes at every run.

Typical files are made as spreadsheets save them, by openpyxl (XLSX) and odfpy (ODS), then packed
again with fixed times; what those libraries cannot write (rich text runs, inline strings, cached
formula values, and the hostile files) is written as XML by hand.
Run: /usr/bin/python3 tests/sheets/make_fixtures.py
"""

import datetime
import io
import os
import re
import struct
import zipfile

import openpyxl
from odf import teletype
from odf.opendocument import OpenDocumentSpreadsheet
from odf.office import Annotation
from odf.table import CoveredTableCell, Table, TableCell, TableRow
from odf.text import LineBreak, P, S, Tab

HERE = os.path.dirname(os.path.abspath(__file__))
FIXED = (2026, 1, 1, 0, 0, 0)


def repack(data, out_name=None, order_first=None):
    """The entries of a ZIP again, in their order, with a fixed time and no extra fields."""
    source = zipfile.ZipFile(io.BytesIO(data))
    names = source.namelist()
    if order_first:
        names = [n for n in order_first if n in names] + [n for n in names if n not in order_first]
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as target:
        for name in names:
            body = source.read(name)
            if name == "docProps/core.xml":
                body = re.sub(rb"<dcterms:(created|modified)([^>]*)>[^<]*<",
                              rb"<dcterms:\1\2>2026-01-01T00:00:00Z<", body)
            if name == "meta.xml":
                body = re.sub(rb"<meta:generator>[^<]*<", b"<meta:generator>velundra<", body)
                body = re.sub(rb"<dc:date>[^<]*<", b"<dc:date>2026-01-01T00:00:00<", body)
                body = re.sub(rb"<meta:creation-date>[^<]*<",
                              b"<meta:creation-date>2026-01-01T00:00:00<", body)
            info = zipfile.ZipInfo(name, FIXED)
            info.compress_type = zipfile.ZIP_STORED if name == "mimetype" else zipfile.ZIP_DEFLATED
            info.external_attr = 0o644 << 16
            target.writestr(info, body)
    if out_name:
        write(out_name, out.getvalue())
    return out.getvalue()


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def zip_of(entries, compress=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as target:
        for name, body in entries:
            info = zipfile.ZipInfo(name, FIXED)
            info.compress_type = zipfile.ZIP_STORED if name == "mimetype" else compress
            info.external_attr = 0o644 << 16
            target.writestr(info, body.encode("utf-8") if isinstance(body, str) else body)
    return out.getvalue()


# --- XLSX by openpyxl ------------------------------------------------------------------------

def openpyxl_bytes(workbook):
    workbook.properties.creator = "velundra"
    workbook.properties.created = datetime.datetime(2026, 1, 1)
    workbook.properties.modified = datetime.datetime(2026, 1, 1)
    out = io.BytesIO()
    workbook.save(out)
    return out.getvalue()


def cells_xlsx():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Soal"
    ws.append(["Pertanyaan", "Jawaban", "Nilai", "Detik", "Gambar", "Catatan"])
    ws.append(["Tahun proklamasi?", 1945, 100, 30, "gambar/merdeka.png", "diabaikan"])
    ws.append(["Sepersepuluh?", 0.1])
    ws.append(["Seperempat dalam persen?", 0.25])
    ws["B4"].number_format = "0%"
    ws.append(["Dua desimal?", 0.5])
    ws["B5"].number_format = "0.00"
    ws.append(["Satu juta lebih?", 1234567])
    ws["B6"].number_format = "#,##0"
    ws.append(["Tanggal (kode sendiri)?", datetime.datetime(2027, 1, 3)])
    ws["B7"].number_format = "d mmmm yyyy"
    ws.append(["Tanggal Indonesia?", datetime.datetime(2027, 1, 3)])
    ws["B8"].number_format = "[$-421]d mmmm yyyy"
    ws.append(["Tanggal ISO?", datetime.datetime(2027, 1, 3)])
    ws["B9"].number_format = "yyyy-mm-dd"
    ws.append(["Tanggal bawaan?", datetime.datetime(2027, 1, 3)])
    ws["B10"].number_format = "mm-dd-yy"  # built-in 14, the locale's short date
    ws.append(["Benar?", True])
    ws.append([])
    ws.append(["Baris satu\nBaris dua", "Dua baris"])
    ws.append(["Tanpa jawaban?"])
    ws.append(["Poin salah?", "x", "banyak", 0])
    ws.append(["Jam?", datetime.time(14, 30)])
    ws["B16"].number_format = "h:mm"
    return openpyxl_bytes(wb)


def english_xlsx():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["No", "  answer ", "QUESTION", "Points", "time", "Picture", "gambar jawaban",
               "Audio"])
    ws.append([1, "Tokyo", "Capital of Japan?", 200, 15, "a.png", "b.png", "c.ogg"])
    ws.append([2, "Jupiter", "Largest planet?"])
    return openpyxl_bytes(wb)


def no_header_xlsx():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append(["Ibu kota Jepang?", "Tokyo"])
    ws.append(["7 x 8?", 56])
    # A second sheet is never read.
    wb.create_sheet("Lain").append(["Soal", "Jawaban"])
    return openpyxl_bytes(wb)


# --- XLSX by hand: what openpyxl does not write --------------------------------------------

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
</Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""


def workbook_xml(date1904=False, sheets=("sheet1",)):
    pr = '<workbookPr date1904="1"/>' if date1904 else "<workbookPr/>"
    entries = "".join('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (s, i + 1, i + 3)
                      for i, s in enumerate(sheets))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
            + pr + "<sheets>" + entries + "</sheets></workbook>")


def workbook_rels(targets):
    rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    parts = ['<Relationship Id="rId1" Type="%ssharedStrings" Target="sharedStrings.xml"/>' % rel,
             '<Relationship Id="rId2" Type="%sstyles" Target="/xl/styles.xml"/>' % rel]
    for i, target in enumerate(targets):
        parts.append('<Relationship Id="rId%d" Type="%sworksheet" Target="%s"/>'
                     % (i + 3, rel, target))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
            '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            + "".join(parts) + "</Relationships>")


STYLES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="&quot;Rp&quot;\\ #,##0.00"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="0"/></cellStyleXfs>
<cellXfs count="4"><xf numFmtId="0"/><xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="10" applyNumberFormat="1"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs>
</styleSheet>"""

SHARED = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="5" uniqueCount="5">
<si><t>Soal</t></si>
<si><t>Jawaban</t></si>
<si><r><rPr><b/></rPr><t>Ibu kota </t></r><r><rPr><i/></rPr><t xml:space="preserve">Jepang</t></r><r><t>?</t></r></si>
<si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh></si>
<si><t>Baris_x000D_
dua &amp; &lt;tiga&gt;</t></si>
</sst>"""


def sheet_xml(rows_xml, head=""):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + head +
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            "<sheetData>" + rows_xml + "</sheetData></worksheet>")


def hand_xlsx(rows_xml, date1904=False, sheet_head="", shared=SHARED, extra=()):
    entries = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", ROOT_RELS),
               ("xl/workbook.xml", workbook_xml(date1904)),
               ("xl/_rels/workbook.xml.rels", workbook_rels(["worksheets/sheet1.xml"])),
               ("xl/styles.xml", STYLES), ("xl/sharedStrings.xml", shared),
               ("xl/worksheets/sheet1.xml", sheet_xml(rows_xml, sheet_head))]
    return zip_of(list(entries) + list(extra))


RICH_ROWS = (
    '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c></row>'
    '<row r="2"><c r="A2" t="s"><v>2</v></c><c r="B2" t="s"><v>3</v></c></row>'
    '<row r="3"><c r="A3" t="inlineStr"><is><r><t>Teks </t></r><r><t>sebaris</t></r></is></c>'
    '<c r="B3" t="inlineStr"><is><t>langsung</t></is></c></row>'
    '<row r="4"><c r="A4" t="s"><v>4</v></c><c r="B4" t="str"><f>A1&amp;"!"</f><v>Soal!</v></c></row>'
    '<row r="5"><c r="A5" t="inlineStr"><is><t>Rumus angka?</t></is></c>'
    '<c r="B5"><f>1/3</f><v>0.33333333333333331</v></c></row>'
    '<row r="6"><c r="A6" t="inlineStr"><is><t>Galat?</t></is></c><c r="B6" t="e"><v>#DIV/0!</v></c></row>'
    '<row r="8"><c t="inlineStr"><is><t>Tanpa alamat sel?</t></is></c><c><v>12</v></c></row>'
    '<row r="9"><c r="B9"><v>2</v></c><c r="A9" t="inlineStr"><is><t>Urutan terbalik?</t></is></c></row>'
    '<row r="10"><c r="A10" t="inlineStr"><is><t>Rupiah?</t></is></c><c r="B10" s="1"><v>1500</v></c></row>'
    '<row r="11"><c r="A11" t="inlineStr"><is><t>Persen dua desimal?</t></is></c><c r="B11" s="2"><v>0.1234</v></c></row>'
    '<row r="12"><c r="A12" t="inlineStr"><is><t>Tanggal 1904?</t></is></c><c r="B12" s="3"><v>44928</v></c></row>'
    '<row r="13" spans="1:3"><c r="A13" s="2"/><c r="B13" t="s"/></row>'
    '<row r="14"><c r="A14" t="inlineStr"><is><t>Besar sekali?</t></is></c><c r="B14"><v>1.2345678901234567E+20</v></c></row>'
)


# --- ODS by odfpy -----------------------------------------------------------------------------

def ods_cell(text=None, repeat=None, **attributes):
    cell = TableCell(**attributes)
    if repeat:
        cell.setAttribute("numbercolumnsrepeated", str(repeat))
    if text is not None:
        paragraphs = text if isinstance(text, list) else [text]
        for paragraph in paragraphs:
            p = P()
            teletype.addTextToElement(p, paragraph)
            cell.addElement(p)
    return cell


def ods_bytes(rows, name="Soal"):
    doc = OpenDocumentSpreadsheet()
    table = Table(name=name)
    for row in rows:
        table.addElement(row)
    doc.spreadsheet.addElement(table)
    other = Table(name="Lain")
    r = TableRow()
    r.addElement(ods_cell("Soal"))
    r.addElement(ods_cell("Jawaban"))
    other.addElement(r)
    doc.spreadsheet.addElement(other)
    out = io.BytesIO()
    doc.save(out)
    return out.getvalue()


def row(*cells, repeat=None):
    r = TableRow()
    if repeat:
        r.setAttribute("numberrowsrepeated", str(repeat))
    for cell in cells:
        r.addElement(cell)
    return r


def cells_ods():
    note = ods_cell("Dengan catatan?")
    annotation = Annotation()
    annotation.addElement(P(text="catatan yang tidak tampil"))
    with_note = ods_cell("Tampil")
    with_note.insertBefore(annotation, with_note.firstChild)
    spaced = TableCell()
    p = P()
    p.addText("tiga")
    p.addElement(S(c=3))
    p.addText("spasi")
    p.addElement(Tab())
    p.addText("tab")
    p.addElement(LineBreak())
    p.addText("patah")
    spaced.addElement(p)
    rows = [
        row(ods_cell("Soal"), ods_cell("Jawaban"), ods_cell("Poin"), ods_cell("Waktu")),
        row(ods_cell("Tahun proklamasi?"),
            ods_cell("1945", valuetype="float", value="1945"),
            ods_cell("100", valuetype="float", value="100"), ods_cell()),
        row(ods_cell("Persen?"), ods_cell("25%", valuetype="percentage", value="0.25")),
        row(ods_cell("Tanggal?"), ods_cell("03/01/27", valuetype="date", datevalue="2027-01-03")),
        row(ods_cell("Dua paragraf?"), ods_cell(["Baris satu", "Baris dua"])),
        row(ods_cell("Spasi?"), spaced),
        row(ods_cell(), ods_cell(), repeat=3),
        row(note, with_note),
        row(ods_cell("Tanpa paragraf?"), ods_cell(None, valuetype="float", value="0.1")),
        row(ods_cell("Ulang?"), ods_cell("sama", repeat=2), ods_cell(repeat=16000)),
        row(ods_cell("Gabung?"), CoveredTableCell(), ods_cell("kolom C")),
        row(ods_cell("Tanpa jawaban?")),
        row(ods_cell(repeat=1024), repeat=1048560),
    ]
    return ods_bytes(rows)


def english_ods():
    rows = [row(ods_cell("Question"), ods_cell("Answer"), ods_cell("Time")),
            row(ods_cell("Capital of Japan?"), ods_cell("Tokyo"), ods_cell("20"))]
    return ods_bytes(rows)


def no_header_ods():
    rows = [row(ods_cell("Ibu kota Jepang?"), ods_cell("Tokyo"))]
    return ods_bytes(rows)


# --- Hostile containers -----------------------------------------------------------------------

def set_sizes(data, name, compressed=None, uncompressed=None):
    """Rewrites the sizes a ZIP declares for one entry, in its local and central headers."""
    data = bytearray(data)
    encoded = name.encode()
    for signature, offset_sizes in ((b"PK\x03\x04", 18), (b"PK\x01\x02", 20)):
        start = 0
        while True:
            at = data.find(signature, start)
            if at < 0:
                break
            start = at + 4
            name_offset = 30 if signature == b"PK\x03\x04" else 46
            length = struct.unpack_from("<H", data, at + (26 if signature == b"PK\x03\x04" else 28))[0]
            if bytes(data[at + name_offset:at + name_offset + length]) != encoded:
                continue
            if compressed is not None:
                struct.pack_into("<I", data, at + offset_sizes, compressed)
            if uncompressed is not None:
                struct.pack_into("<I", data, at + offset_sizes + 4, uncompressed)
    return bytes(data)


def hostile():
    plain = hand_xlsx(RICH_ROWS)
    # Five megabytes of blanks in the sheet: a few kilobytes packed, a ratio near a thousand.
    bomb_rows = RICH_ROWS + '<row r="20"><c r="A20" t="inlineStr"><is><t>x</t></is></c></row>'
    bomb = hand_xlsx(bomb_rows.replace("<row r=\"20\">", " " * (5 * 1024 * 1024) + "<row r=\"20\">"))
    write("bomb_ratio.xlsx", bomb)
    # The same sheet declaring a size within the ratio: the inflation itself must stop.
    compressed = zipfile.ZipFile(io.BytesIO(bomb)).getinfo("xl/worksheets/sheet1.xml").compress_size
    write("bomb_lying.xlsx", set_sizes(bomb, "xl/worksheets/sheet1.xml",
                                       uncompressed=compressed * 2))
    # A small sheet that declares 300 MB: refused from the declaration alone.
    write("bomb_declared.xlsx", set_sizes(plain, "xl/worksheets/sheet1.xml",
                                          uncompressed=300 * 1024 * 1024))
    write("truncated.xlsx", plain[: len(plain) // 2])
    # The sheet's packed bytes changed in the middle: inflating fails or the checksum differs.
    info = zipfile.ZipFile(io.BytesIO(plain)).getinfo("xl/worksheets/sheet1.xml")
    start = info.header_offset + 30 + len(info.filename) + info.compress_size // 2
    corrupt = bytearray(plain)
    for i in range(start, start + 16):
        corrupt[i] ^= 0x5A
    write("corrupt.xlsx", bytes(corrupt))
    laughs = ('<!DOCTYPE worksheet [<!ENTITY a "hahahahahahahahahaha">'
              '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>')
    write("doctype.xlsx", hand_xlsx('<row r="1"><c r="A1" t="inlineStr"><is><t>&c;</t></is></c>'
                                    '<c r="B1" t="inlineStr"><is><t>b</t></is></c></row>',
                                    sheet_head=laughs))
    write("entity.xlsx", hand_xlsx('<row r="1"><c r="A1" t="inlineStr"><is><t>&ext;</t></is></c></row>'))
    write("wide.xlsx", hand_xlsx('<row r="1"><c r="A1" t="inlineStr"><is><t>Soal</t></is></c>'
                                 '<c r="ALM1" t="inlineStr"><is><t>terlalu jauh</t></is></c></row>'))
    write("not_xlsx.xlsx", b'[{"tanya": "a", "jawab": "b"}]')
    write("ods_as.xlsx", repack(no_header_ods(), order_first=["mimetype"]))
    write("no_workbook.xlsx", zip_of([("hello.txt", "halo")]))
    write("encrypted.xlsx", b"\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1" + b"\x00" * 504)

    content = ('<?xml version="1.0" encoding="UTF-8"?>%s<office:document-content '
               'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
               'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
               'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0">'
               '<office:body><office:spreadsheet><table:table table:name="A">%s'
               '</table:table></office:spreadsheet></office:body></office:document-content>')
    mimetype = ("mimetype", "application/vnd.oasis.opendocument.spreadsheet")

    def ods(rows, head=""):
        return zip_of([mimetype, ("content.xml", content % (head, rows))])

    cell = '<table:table-cell%s><text:p>%s</text:p></table:table-cell>'
    write("doctype.ods", ods('<table:table-row>%s%s</table:table-row>'
                             % (cell % ("", "&c;"), cell % ("", "b")), head=laughs))
    write("million_columns.ods", ods('<table:table-row>%s</table:table-row>'
                                     % (cell % (' table:number-columns-repeated="1000000"', "x"))))
    write("million_rows.ods", ods('<table:table-row table:number-rows-repeated="1000000">%s%s'
                                  '</table:table-row>' % (cell % ("", "a"), cell % ("", "b"))))
    write("many_spaces.ods", ods('<table:table-row>%s</table:table-row>'
                                 % (cell % ("", '<text:s text:c="2000000000"/>'))))
    write("odt_as.ods", zip_of([("mimetype", "application/vnd.oasis.opendocument.text"),
                                ("content.xml", content % ("", ""))]))
    write("truncated.ods", repack(no_header_ods(), order_first=["mimetype"])[:300])
    write("bomb_ratio.ods", ods('<table:table-row>%s</table:table-row>' % (cell % ("", "x"))
                                + " " * (5 * 1024 * 1024)))


# --- CSV ---------------------------------------------------------------------------------------

def csv_files():
    write("utf8_bom_semicolon.csv",
          "\ufeffSoal;Jawaban;Poin\r\nApa ibu kota Jepang?;Tokyo;100\r\n"
          "\"Kutip \"\"ganda\"\"; dan titik koma\";\"Baris satu\r\nBaris dua\";\r\n".encode())
    write("utf8_comma.csv",
          "Question,Answer\nCafé?,Kopi ☕\n\"Dengan, koma\",ya\n\n,\nTanpa jawaban?,\n".encode())
    write("cp1252_semicolon.csv",
          "Soal;Jawaban\r\nCaf\xe9?;\x80 5\r\n\x93Kutip\x94?;na\xefve\r\n".encode("latin-1"))
    write("tab.csv", "Soal\tJawaban\tWaktu\nSatu, dua?\tTiga; empat\t45\n".encode())
    write("comma_in_numbers.csv", "Berapa 1,5 + 2?;3,5\nSiapa presiden pertama?;Soekarno\n".encode())
    write("quote_in_field.csv", "Soal,Jawaban\nLayar 5\" disket?,\"ya\"tidak\n".encode())
    write("unterminated.csv", "Soal;Jawaban\nSatu;dua\nTiga;\"empat\nlima;enam\n".encode())
    write("garbage.csv", bytes((i * 37 + 11) % 256 for i in range(512)))
    write("empty.csv", b"")


def main():
    repack(cells_xlsx(), "cells.xlsx")
    repack(english_xlsx(), "english.xlsx")
    repack(no_header_xlsx(), "no_header.xlsx")
    write("rich.xlsx", hand_xlsx(RICH_ROWS))
    write("date1904.xlsx", hand_xlsx('<row r="1"><c r="A1" t="inlineStr"><is><t>Tanggal?</t></is></c>'
                                     '<c r="B1" s="3"><v>44928</v></c></row>', date1904=True))
    repack(cells_ods(), "cells.ods", order_first=["mimetype"])
    repack(english_ods(), "english.ods", order_first=["mimetype"])
    repack(no_header_ods(), "no_header.ods", order_first=["mimetype"])
    hostile()
    csv_files()


if __name__ == "__main__":
    main()
