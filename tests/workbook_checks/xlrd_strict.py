#!/usr/bin/python3
"""Reads each workbook with xlrd (formatting information on) down to every cell, its cell
format, font and number format, every column and row size and every defined name; any
warning xlrd prints on the way counts as a failure.

Usage: /usr/bin/python3 xlrd_strict.py FILE...
Exit: 0 read cleanly, 1 xlrd refused a file, 3 xlrd warned.
"""
import io
import sys

import xlrd


def read(path, log):
    book = xlrd.open_workbook(path, formatting_info=True, logfile=log, verbosity=0)
    cells = 0
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for c in range(sheet.row_len(r)):
                cell = sheet.cell(r, c)
                xf = book.xf_list[cell.xf_index]
                book.font_list[xf.font_index]
                book.format_map[xf.format_key]
                cells += 1
        list(sheet.colinfo_map.items()) + list(sheet.rowinfo_map.items())
    for name in book.name_obj_list:
        name.result if hasattr(name, "result") else None
    return len(book.sheets()), cells


def main(files):
    worst = 0
    for path in files:
        log = io.StringIO()
        try:
            sheets, cells = read(path, log)
        except Exception as e:  # xlrd refused the file
            print("%s: REFUSED: %s: %s" % (path, type(e).__name__, e))
            worst = 1
            continue
        warnings = [line for line in log.getvalue().splitlines() if line.strip()]
        if warnings:
            print("%s: %d sheets, %d cells, with warnings:" % (path, sheets, cells))
            for line in warnings[:10]:
                print("  WARNING " + line)
            worst = worst or 3
        else:
            print("%s: %d sheets, %d cells" % (path, sheets, cells))
    return worst


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
