#!/usr/bin/env python3
"""Writes the small workbooks the table reader's tests open.

studies.xlsx: two sheets. "Studies" (first) holds a header on row 1 and three
studies with a shared-string label, numbers, an empty cell that only the cell
references reveal (B3 is missing), an inline string, a boolean and a rich
text; "Notes" (second) holds one text cell. Its relations give the second
sheet's target as an absolute path. no_workbook.zip is an archive without a
workbook. classic.xlsx holds the classic fields of two studies with labels
(numbers as a spreadsheet stores them, one in scientific notation) for the
legacy analyses.

Run from this folder: python3 make_workbooks.py
"""
import zipfile

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
</Types>"""

ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""

WORKBOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Studies" sheetId="1" r:id="rId1"/><sheet name="Notes" sheetId="2" r:id="rId2"/></sheets>
</workbook>"""

WORKBOOK_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="/xl/worksheets/sheet2.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>"""

SHARED_STRINGS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="6" uniqueCount="6">
<si><t>study</t></si><si><t>yi</t></si><si><t>vi</t></si><si><t>included</t></si>
<si><t xml:space="preserve">  Smith &amp; Jones 2001 </t></si>
<si><r><t>M\u00fcller</t></r><r><rPr><b/></rPr><t xml:space="preserve"> 2003</t></r></si>
</sst>"""

SHEET1 = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="s"><v>3</v></c></row>
<row r="2"><c r="A2" t="s"><v>4</v></c><c r="B2"><v>-0.25</v></c><c r="C2"><v>1.2345678901234501E-2</v></c><c r="D2" t="b"><v>1</v></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>Wu 2010</t></is></c><c r="C3"><v>0.04</v></c><c r="D3" t="b"><v>0</v></c></row>
<row r="5"><c r="A5" t="s"><v>5</v></c><c r="B5" t="str"><f>1/4</f><v>0.25</v></c><c r="C5"><v>3</v></c><c r="F5"><v>99</v></c></row>
</sheetData>
</worksheet>"""

SHEET2 = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>note</t></is></c></row></sheetData>
</worksheet>"""


def write(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in parts:
            info = zipfile.ZipInfo(name, date_time=(2020, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, text.encode("utf-8"))


write("fixtures/studies.xlsx", [
    ("[Content_Types].xml", CONTENT_TYPES),
    ("_rels/.rels", ROOT_RELS),
    ("xl/workbook.xml", WORKBOOK),
    ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
    ("xl/sharedStrings.xml", SHARED_STRINGS),
    ("xl/worksheets/sheet1.xml", SHEET1),
    ("xl/worksheets/sheet2.xml", SHEET2),
])
CLASSIC_SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Study</t></is></c><c r="B1" t="inlineStr"><is><t>Mean1</t></is></c><c r="C1" t="inlineStr"><is><t>Mean2</t></is></c><c r="D1" t="inlineStr"><is><t>SD1</t></is></c><c r="E1" t="inlineStr"><is><t>SD2</t></is></c><c r="F1" t="inlineStr"><is><t>N1</t></is></c><c r="G1" t="inlineStr"><is><t>N2</t></is></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><t>Lee 1999</t></is></c><c r="B2"><v>10.5</v></c><c r="C2"><v>9</v></c><c r="D2"><v>2.25</v></c><c r="E2"><v>2</v></c><c r="F2"><v>20</v></c><c r="G2"><v>21</v></c></row>
<row r="3"><c r="A3" t="inlineStr"><is><t>Ode 2004</t></is></c><c r="B3"><v>1.2E-2</v></c><c r="C3"><v>0.5</v></c><c r="D3"><v>1</v></c><c r="E3"><v>1.5</v></c><c r="F3"><v>12</v></c><c r="G3"><v>15</v></c></row>
</sheetData>
</worksheet>"""

write("fixtures/classic.xlsx", [
    ("[Content_Types].xml", CONTENT_TYPES),
    ("_rels/.rels", ROOT_RELS),
    ("xl/workbook.xml", WORKBOOK.replace('<sheet name="Notes" sheetId="2" r:id="rId2"/>', "")),
    ("xl/_rels/workbook.xml.rels", WORKBOOK_RELS),
    ("xl/sharedStrings.xml", SHARED_STRINGS),
    ("xl/worksheets/sheet1.xml", CLASSIC_SHEET),
])
write("fixtures/no_workbook.zip", [("readme.txt", "not a workbook\n")])
