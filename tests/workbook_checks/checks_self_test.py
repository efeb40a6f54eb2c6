#!/usr/bin/python3
"""Shows that our workbook checks find what they are meant to find: a clean file of ours
passes every check, and each kind of damage, made in a copy, is reported by the check that
looks for it (with the exit code it gives for that kind of finding).

Usage: /usr/bin/python3 checks_self_test.py NUMBERS.xls TEXTS.xls
  NUMBERS.xls: a workbook written by "Save" (numbers only); TEXTS.xls: one with texts.
Exit: 0 every case as expected, 1 otherwise (each failing case is printed).
"""
import contextlib
import importlib
import io
import os
import shutil
import struct
import sys
import tempfile
import traceback

import olefile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
NOSTREAM = 0xFFFFFFFF


def run(script, path):
    """The exit status and output of `script` on `path`, run in this process: one Python
    for every case, since starting one costs more than a check. An exception that escapes
    the check counts as Python's exit status 1 for an uncaught exception."""
    checker = importlib.import_module(os.path.splitext(script)[0])
    out = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(out):
        try:
            code = checker.main([path])
        except Exception:  # noqa: BLE001 - reported like an uncaught exception
            traceback.print_exc()
            code = 1
    return code, out.getvalue()


# -- the compound document, edited in place -------------------------------------------------
def directory(data):
    """(offset of each 128-byte directory entry) for a version 3 file with a one-sector FAT."""
    fat_sector = struct.unpack_from("<I", data, 76)[0]
    fat = struct.unpack_from("<128I", data, 512 + fat_sector * 512)
    out, s = [], struct.unpack_from("<I", data, 48)[0]
    while s != 0xFFFFFFFE:
        out += [512 + s * 512 + k * 128 for k in range(4)]
        s = fat[s]
    return out


def entry_named(data, name):
    raw = (name + "\0").encode("utf-16-le")
    for at in directory(data):
        if data[at:at + len(raw)] == raw:
            return at
    raise KeyError(name)


def cut_file(data):
    del data[-100:]


def workbook_chain_freed(data):
    start = struct.unpack_from("<I", data, entry_named(data, "Workbook") + 116)[0]
    fat_sector = struct.unpack_from("<I", data, 76)[0]
    struct.pack_into("<I", data, 512 + fat_sector * 512 + 4 * start, 0xFFFFFFFF)


def workbook_size_plus_4096(data):
    at = entry_named(data, "Workbook") + 120
    struct.pack_into("<I", data, at, struct.unpack_from("<I", data, at)[0] + 4096)


def siblings_swapped(data):
    for at in directory(data):
        left, right = struct.unpack_from("<II", data, at + 68)
        if left != NOSTREAM and right != NOSTREAM:
            struct.pack_into("<II", data, at + 68, right, left)
            return
    raise ValueError("no entry with two siblings")


def every_entry_red(data):
    for at in directory(data)[1:]:
        if data[at + 66] in (1, 2):
            data[at + 67] = 0


def minor_version_3b(data):
    struct.pack_into("<H", data, 24, 0x3B)


def byte_order_wrong(data):
    struct.pack_into("<H", data, 28, 0xFEFF)


def unused_sector_in_use(data):
    # A sector marked as the end of a chain that no chain reaches: append one to the file.
    fat_sector = struct.unpack_from("<I", data, 76)[0]
    sectors = (len(data) - 512) // 512
    struct.pack_into("<I", data, 512 + fat_sector * 512 + 4 * sectors, 0xFFFFFFFE)
    data += bytes(512)


# -- the Workbook stream, edited in place -----------------------------------------------------
def records(stream):
    out, at = [], 0
    while at + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, at)
        out.append((at, rid, size))
        at += 4 + size
    return out


def first(stream, rid, nth=0):
    return [r for r in records(stream) if r[1] == rid][nth][0]


def font_length_plus_1(s):
    at = first(s, 0x0031)
    struct.pack_into("<H", s, at + 2, struct.unpack_from("<H", s, at + 2)[0] + 1)


def second_sheet_position_plus_4(s):
    at = first(s, 0x0085, 1)
    struct.pack_into("<I", s, at + 4, struct.unpack_from("<I", s, at + 4)[0] + 4)


def first_sheet_position_plus_4(s):
    at = first(s, 0x0085)
    struct.pack_into("<I", s, at + 4, struct.unpack_from("<I", s, at + 4)[0] + 4)


def sst_count_plus_5(s):
    at = first(s, 0x00FC)
    struct.pack_into("<I", s, at + 8, struct.unpack_from("<I", s, at + 8)[0] + 5)


def cell_xf_out_of_range(s):
    at = next(r[0] for r in records(s) if r[1] in (0x0203, 0x027E, 0x0201))
    struct.pack_into("<H", s, at + 8, 0x0FFF)


def last_eof_lost(s):
    struct.pack_into("<H", s, records(s)[-1][0], 0x0012)  # EOF becomes a PROTECT record


def bookext_before_sst(s):
    struct.pack_into("<H", s, first(s, 0x008C), 0x0863)  # COUNTRY, right before the SST


def sheet_bof_of_globals(s):
    at = first(s, 0x0809, 1)
    struct.pack_into("<H", s, at + 6, 0x0005)


def damaged_copy(folder, base, name, container=None, stream=None):
    path = os.path.join(folder, name + ".xls")
    shutil.copy(base, path)
    if container:
        with open(path, "rb") as f:
            data = bytearray(f.read())
        container(data)
        with open(path, "wb") as f:
            f.write(data)
    if stream:
        ole = olefile.OleFileIO(path, write_mode=True)
        data = bytearray(ole.openstream("Workbook").read())
        stream(data)
        ole.write_stream("Workbook", bytes(data))
        ole.close()
    return path


def main(numbers, texts):
    # (base, name, container damage, stream damage, {script: accepted exit codes})
    cfb, biff, xlrd_ = "cfb_strict.py", "biff_walk.py", "xlrd_strict.py"
    cases = [
        (numbers, "clean", None, None, {cfb: {0}, biff: {0}, xlrd_: {0}}),
        (texts, "clean_with_texts", None, None, {cfb: {0}, biff: {0}, xlrd_: {0}}),
        (numbers, "file_cut_short", cut_file, None, {cfb: {1, 2}}),
        (numbers, "workbook_chain_freed", workbook_chain_freed, None, {cfb: {1, 2}}),
        (numbers, "workbook_size_plus_4096", workbook_size_plus_4096, None, {cfb: {1, 2}}),
        (numbers, "siblings_swapped", siblings_swapped, None, {cfb: {2}}),
        (numbers, "every_entry_red", every_entry_red, None, {cfb: {4}}),
        (numbers, "minor_version_3b", minor_version_3b, None, {cfb: {4}}),
        (numbers, "byte_order_wrong", byte_order_wrong, None, {cfb: {1, 2}}),
        (numbers, "unused_sector_in_use", unused_sector_in_use, None, {cfb: {2}}),
        (numbers, "font_length_plus_1", None, font_length_plus_1, {biff: {2}, xlrd_: {1, 3}}),
        (numbers, "first_sheet_position_plus_4", None, first_sheet_position_plus_4,
         {biff: {2}, xlrd_: {1, 3}}),
        (texts, "sst_count_plus_5", None, sst_count_plus_5, {biff: {2}, xlrd_: {1, 3}}),
        (numbers, "cell_xf_out_of_range", None, cell_xf_out_of_range, {biff: {2}, xlrd_: {1, 3}}),
        (numbers, "last_eof_lost", None, last_eof_lost, {biff: {2}, xlrd_: {1, 3}}),
        (numbers, "sheet_bof_of_globals", None, sheet_bof_of_globals, {biff: {2}}),
        (texts, "bookext_before_sst", None, bookext_before_sst, {biff: {2}}),
    ]
    failures = 0
    folder = tempfile.mkdtemp(prefix="arvelle-checks-")
    try:
        for base, name, container, stream, expected in cases:
            path = damaged_copy(folder, base, name, container, stream)
            for script, accepted in expected.items():
                code, out = run(script, path)
                verdict = "ok  " if code in accepted else "FAIL"
                failures += code not in accepted
                print("%s %-28s %-15s exit %d (expected %s)"
                      % (verdict, name, script, code, sorted(accepted)))
                if code not in accepted:
                    print("     " + out.strip().replace("\n", "\n     "))
    finally:
        shutil.rmtree(folder)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
