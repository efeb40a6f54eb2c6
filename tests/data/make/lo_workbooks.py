#!/usr/bin/python3
"""Writes the test workbooks that come from LibreOffice Calc, through its UNO API, with the
"MS Excel 97" export filter, and an HTML export named .xls (a "fake xls" as web pages give).

Usage: /usr/bin/python3 lo_workbooks.py OUT_FOLDER
Needs: libreoffice-calc (or -nogui) and python3-uno. Starts its own headless soffice with a
profile in a temporary folder and ends it when done.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue
from com.sun.star.table import CellRangeAddress, CellAddress
from com.sun.star.awt import Rectangle


def props(**values):
    out = []
    for name, value in values.items():
        p = PropertyValue()
        p.Name, p.Value = name, value
        out.append(p)
    return tuple(out)


def connect(profile):
    pipe = "arvelle_fixtures_%d" % os.getpid()
    office = subprocess.Popen(
        ["soffice", "-env:UserInstallation=file://" + profile, "--headless", "--invisible",
         "--norestore", "--nologo", "--accept=pipe,name=%s;urp;" % pipe],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(120):
        try:
            ctx = resolver.resolve(
                "uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
            desktop = ctx.ServiceManager.createInstanceWithContext(
                "com.sun.star.frame.Desktop", ctx)
            return office, desktop
        except Exception:  # soffice is still starting
            time.sleep(0.5)
    office.kill()
    raise RuntimeError("soffice did not answer")


def new_book(desktop, names):
    doc = desktop.loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                       props(Hidden=True))
    sheets = doc.Sheets
    sheets.getByIndex(0).Name = names[0]
    for i, name in enumerate(names[1:], start=1):
        sheets.insertNewByName(name, i)
    return doc


def put(sheet, ref, value):
    cell = sheet.getCellRangeByName(ref)
    if isinstance(value, str) and value.startswith("="):
        # The API reads formulas in the ODF form: a sheet is "$Sheet." before its cells.
        cell.Formula = re.sub(r"(\w+)!", r"$\1.", value)
    elif isinstance(value, str):
        cell.String = value
    else:
        cell.Value = value
    return cell


def save(doc, path, filter_name="MS Excel 97"):
    doc.storeToURL(uno.systemPathToFileUrl(os.path.abspath(path)),
                   props(FilterName=filter_name, Overwrite=True))
    doc.close(True)


def number_format(doc, code):
    formats = doc.NumberFormats
    locale = uno.createUnoStruct("com.sun.star.lang.Locale")
    key = formats.queryKey(code, locale, False)
    return key if key != -1 else formats.addNew(code, locale)


def two_sheets(desktop, out):
    doc = new_book(desktop, ["Data", "Summary"])
    data, summary = doc.Sheets.getByName("Data"), doc.Sheets.getByName("Summary")
    for ref, v in zip(["A1", "B1", "C1", "D1"], ["Item", "Qty", "Price", "Cost"]):
        put(data, ref, v)
    rows = [("Bolt M8", 12, 0.35), ("Nut M8", 12, 0.12), ("Washer 8", 24, 0.03)]
    for r, (item, qty, price) in enumerate(rows, start=2):
        put(data, "A%d" % r, item)
        put(data, "B%d" % r, qty)
        put(data, "C%d" % r, price)
        put(data, "D%d" % r, "=B%d*C%d" % (r, r))
    put(summary, "A1", "Total cost")
    put(summary, "B1", "=SUM(Data!D2:D4)")
    put(summary, "B2", 3)
    save(doc, os.path.join(out, "two_sheets.lo.xls"))
    # The same workbook exported as an HTML table, named .xls.
    doc = desktop.loadComponentFromURL(
        uno.systemPathToFileUrl(os.path.abspath(os.path.join(out, "two_sheets.lo.xls"))),
        "_blank", 0, props(Hidden=True))
    save(doc, os.path.join(out, "html_table.xls"), "HTML (StarCalc)")


def single_sheet(desktop, out):
    doc = new_book(desktop, ["Sheet"])
    sheet = doc.Sheets.getByIndex(0)
    put(sheet, "A1", 1.5)
    put(sheet, "B1", "text")
    put(sheet, "A2", -2)
    save(doc, os.path.join(out, "single_sheet.lo.xls"))


def numbers_only(desktop, out):
    # No text anywhere: LibreOffice then writes no shared string table at all.
    doc = new_book(desktop, ["Sheet1", "Sheet", "Sheet2"])
    for i in range(3):
        sheet = doc.Sheets.getByIndex(i)
        for r in range(4):
            for c in range(6):
                sheet.getCellByPosition(c, r).Value = (i + 1) * 100 + (r + 1) * 10 + c + 1
    save(doc, os.path.join(out, "sheet1_sheet_sheet2.lo.xls"))


def many_sheets(desktop, out):
    names = ["Data", "Summary", "Formats", "Merged", "Strings", "Notes", "Names", "Empty",
             "Hidden", "Sheet10", "Sheet11", "Last"]
    doc = new_book(desktop, names)
    s = doc.Sheets.getByName
    data = s("Data")
    for ref, v in zip(["A1", "B1", "C1", "D1"], ["Angle", "X", "Y", "Label"]):
        cell = put(data, ref, v)
        cell.CharWeight = 150.0  # bold
        cell.CellBackColor = 0xFFFF00
    data.Rows.getByIndex(0).Height = 800  # 1/100 mm
    data.Columns.getByIndex(3).Width = 4000
    for k in range(10):
        r = k + 2
        put(data, "A%d" % r, 36 * (k + 1))
        put(data, "B%d" % r, round(100 * (1 + k) ** 0.5, 4))
        put(data, "C%d" % r, -2.5 + k * 0.75)
        put(data, "D%d" % r, "Hole %d" % (k + 1))

    summary = s("Summary")
    put(summary, "A1", "Sum of X")
    put(summary, "B1", "=SUM(Data!B2:B11)")
    put(summary, "B2", 0.19)
    put(summary, "B3", "=B1*TaxRate")
    put(summary, "B4", "=MAX(Data!C2:C11)")
    put(summary, "B5", "=COUNTA(Data!D2:D11)")
    put(summary, "B6", "=1/0")

    ranges = doc.NamedRanges
    ranges.addNewByName("TaxRate", "$Summary.$B$2", CellAddress(1, 0, 0), 0)
    ranges.addNewByName("DataBlock", "$Data.$A$1:$D$11", CellAddress(0, 0, 0), 0)

    formats = s("Formats")
    cell = put(formats, "A1", "bold red Tahoma")
    cell.CharWeight, cell.CharColor, cell.CharFontName, cell.CharHeight = 150.0, 0xFF0000, "Tahoma", 8.25
    for ref, value, code in [("A2", 1.5e16, "0.00E+00"), ("A3", 1234.5678, "#,##0.00"),
                             ("A4", 0.256, "0.0%"), ("A5", 45000, "YYYY-MM-DD"),
                             ("A6", 3.14159, "0.000")]:
        put(formats, ref, value).NumberFormat = number_format(doc, code)
    cell = put(formats, "A7", "italic, underlined, centred, top")
    cell.CharPosture, cell.CharUnderline = uno.Enum("com.sun.star.awt.FontSlant", "ITALIC"), 1
    cell.HoriJustify = uno.Enum("com.sun.star.table.CellHoriJustify", "CENTER")
    cell.VertJustify = uno.Enum("com.sun.star.table.CellVertJustify", "TOP")
    cell = put(formats, "A8", "white on blue")
    cell.CharColor, cell.CellBackColor = 0xFFFFFF, 0x0000FF
    cell = put(formats, "A9", "a long text that wraps inside its cell, in a taller row")
    cell.IsTextWrapped = True
    formats.Rows.getByIndex(8).Height = 1500
    put(formats, "A10", "=TRUE()")
    formats.getCellRangeByName("B1:B10").CellBackColor = 0xC0C0C0  # blank cells with a look
    formats.Columns.getByIndex(0).Width = 6000

    merged = s("Merged")
    put(merged, "A1", "merged A1:D1")
    merged.getCellRangeByName("A1:D1").merge(True)
    put(merged, "A3", "merged A3:B6")
    merged.getCellRangeByName("A3:B6").merge(True)
    put(merged, "D3", 42)

    strings = s("Strings")
    for k in range(40):
        put(strings, "A%d" % (k + 1),
            ("String %02d: " % k) + " ".join("word%d-%d" % (k, w) for w in range(40)))
    put(strings, "B1", "".join(chr(ord("a") + (i * 7) % 26) for i in range(9000)))
    put(strings, "B2", "".join(chr(0x0410 + i % 32) for i in range(3000)))
    put(strings, "B3", "Greek αβγδε and English, " * 20)

    notes = s("Notes")
    put(notes, "A1", "has a note")
    put(notes, "B3", 3)
    notes.Annotations.insertNew(CellAddress(notes.RangeAddress.Sheet, 0, 0), "A note on A1")
    notes.Annotations.insertNew(CellAddress(notes.RangeAddress.Sheet, 1, 2), "Second note, on B3")

    put(s("Names"), "A1", "=TaxRate*100")
    put(s("Names"), "A2", "=ROWS(DataBlock)")
    put(s("Hidden"), "A1", "hidden sheet")
    s("Hidden").IsVisible = False
    for name in ["Sheet10", "Sheet11", "Last"]:
        put(s(name), "A1", name)
    doc.CurrentController.setActiveSheet(data)
    save(doc, os.path.join(out, "many_sheets.lo.xls"))


def chart(desktop, out):
    doc = new_book(desktop, ["ChartData"])
    sheet = doc.Sheets.getByIndex(0)
    put(sheet, "A1", "Bolt")
    put(sheet, "B1", "X")
    for k in range(6):
        put(sheet, "A%d" % (k + 2), "B%d" % (k + 1))
        put(sheet, "B%d" % (k + 2), (k + 1) ** 2)
    source = CellRangeAddress(0, 0, 0, 1, 6)
    sheet.Charts.addNewByName("Squares", Rectangle(5000, 1000, 12000, 8000), (source,),
                              True, True)
    save(doc, os.path.join(out, "chart.lo.xls"))


def main(out):
    profile = tempfile.mkdtemp(prefix="arvelle-lo-profile-")
    office = None
    try:
        office, desktop = connect(profile)
        for make in (two_sheets, single_sheet, numbers_only, many_sheets, chart):
            make(desktop, out)
        try:
            desktop.terminate()
        except Exception:  # the bridge goes down with the office
            pass
        office.wait(timeout=60)
    finally:
        if office is not None and office.poll() is None:
            office.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main(sys.argv[1])
