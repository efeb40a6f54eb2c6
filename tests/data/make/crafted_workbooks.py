#!/usr/bin/python3
"""Makes the crafted workbooks of tests/data/xls from two workbooks written by programs:

  ours.xls, written by arvelle-calc (saved to twice: sheets Sheet1 and Sheet), becomes
    header_*.ours.xls: its compound-document header with one field that readers ignore set
    to what some writers leave there (byte-order mark stored reversed, minor version 0,
    reserved bytes, class id, directory-sector count in version 3, transaction signature),
    or all of them at once. Everything else, the Workbook stream included, is unchanged.

  two_sheets.lo.xls (LibreOffice) becomes
    cut_*.lo.xls: one record of its Workbook stream cut short or otherwise not what its
    layout says (shared strings, XF, FONT, SUPBOOK, EXTERNSHEET, a sheet name that is no
    valid UTF-16). A record is cut short without moving any other byte: its size field
    shrinks by k and the k bytes it gave up become an empty record of id 0 (a 4-byte header
    and k - 4 bytes of data), so that every position the stream holds stays right and the
    damage is the cut record alone. The stream is rewritten in place, where it lies in the
    file (mini stream or sectors), with the same length.

Usage: /usr/bin/python3 crafted_workbooks.py OURS.xls TWO_SHEETS_LO.xls OUT_FOLDER
"""
import os
import struct
import sys

import olefile

SST, XF, FONT, SUPBOOK, EXTERNSHEET, BOUNDSHEET = 0x00FC, 0x00E0, 0x0031, 0x01AE, 0x0017, 0x0085


# -- header fields ------------------------------------------------------------------------
def set_u16(data, at, value):
    struct.pack_into("<H", data, at, value)


def set_u32(data, at, value):
    struct.pack_into("<I", data, at, value)


HEADER_CASES = {
    # FE FF stored as FF FE, as in a workbook of a public test corpus.
    "byte_order_reversed": lambda h: h.__setitem__(slice(0x1C, 0x1E), b"\xFF\xFE"),
    "minor_version_0": lambda h: set_u16(h, 0x18, 0x0000),
    "reserved_bytes_set": lambda h: h.__setitem__(slice(0x22, 0x28), b"\x01\x02\x03\x04\x05\x06"),
    "class_id_set": lambda h: h.__setitem__(slice(0x08, 0x18), bytes(range(1, 17))),
    "directory_sectors_counted_in_version_3": lambda h: set_u32(h, 0x28, 1),
    "transaction_signature_set": lambda h: set_u32(h, 0x34, 7),
}


def header_cases(ours, out):
    with open(ours, "rb") as f:
        original = f.read()
    assert struct.unpack_from("<H", original, 0x1A)[0] == 3, "ours.xls is version 3"
    every = bytearray(original)
    for name, change in HEADER_CASES.items():
        data = bytearray(original)
        change(data)
        change(every)
        write(out, "header_%s.ours.xls" % name, data)
    write(out, "header_every_ignored_field.ours.xls", every)


# -- records ------------------------------------------------------------------------------
def stream_offsets(ole, name):
    """The file offset of every byte of stream `name`, following its chain."""
    entry = ole.direntries[ole._find(name)]
    size = ole.sectorsize

    def chain(start, table):
        sectors, s = [], start
        while s not in (olefile.ENDOFCHAIN, olefile.FREESECT):
            sectors.append(s)
            s = table[s]
        return sectors

    def sector_offset(sector, within):
        return (sector + 1) * size + within

    if entry.size < ole.minisectorcutoff:
        ole.loadminifat()
        mini = ole.minisectorsize
        root = chain(ole.root.isectStart, ole.fat)
        offsets = []
        for m in chain(entry.isectStart, ole.minifat):
            for i in range(mini):
                at = m * mini + i
                offsets.append(sector_offset(root[at // size], at % size))
        return offsets[:entry.size]
    return [sector_offset(s, i) for s in chain(entry.isectStart, ole.fat)
            for i in range(size)][:entry.size]


def records(stream):
    """(id, position of the header, data size) of every record."""
    found, at = [], 0
    while at + 4 <= len(stream):
        rid, size = struct.unpack_from("<HH", stream, at)
        found.append((rid, at, size))
        at += 4 + size
    return found


def first(stream, rid):
    for record in records(stream):
        if record[0] == rid:
            return record
    raise ValueError("no record 0x%04X" % rid)


def cut(stream, rid, keep):
    """The first record `rid` keeps `keep` bytes of its data; the rest becomes a record of
    id 0."""
    _, at, size = first(stream, rid)
    given_up = size - keep
    assert given_up >= 4, "room for the header of the record that takes the rest"
    set_u16(stream, at + 2, keep)
    set_u16(stream, at + 4 + keep, 0)
    set_u16(stream, at + 4 + keep + 2, given_up - 4)


def patch(stream, rid, offset, raw):
    _, at, size = first(stream, rid)
    assert offset + len(raw) <= size
    stream[at + 4 + offset:at + 4 + offset + len(raw)] = raw


def rename_first_sheet(stream, units):
    """The first sheet's name becomes the UTF-16 code units `units`, stored wide in the
    bytes of its compressed name (which must be twice as long)."""
    _, at, size = first(stream, BOUNDSHEET)
    count = stream[at + 4 + 6]
    assert stream[at + 4 + 7] == 0 and count == 2 * len(units) and size == 8 + count
    stream[at + 4 + 6] = len(units)
    stream[at + 4 + 7] = 1
    stream[at + 4 + 8:at + 4 + 8 + count] = b"".join(struct.pack("<H", u) for u in units)


def sst_unique(stream):
    _, at, _ = first(stream, SST)
    return struct.unpack_from("<I", stream, at + 4 + 4)[0]


def font_size(stream):
    return first(stream, FONT)[2]


RECORD_CASES = {
    # The shared string table counts one string more than it holds.
    "sst_counts_more_strings": lambda s: patch(s, SST, 4, struct.pack("<I", sst_unique(s) + 1)),
    # It counts one string fewer than it holds: the last one lies beyond what it counts.
    "sst_counts_fewer_strings": lambda s: patch(s, SST, 4, struct.pack("<I", sst_unique(s) - 1)),
    # Its last string's characters run past the end of the table.
    "sst_last_string_cut": lambda s: cut(s, SST, first(s, SST)[2] - 4),
    # An XF of 16 bytes instead of 20.
    "xf_cut_to_16_bytes": lambda s: cut(s, XF, 16),
    # A FONT that ends before its name.
    "font_cut_before_its_name": lambda s: cut(s, FONT, 12),
    # A FONT whose name runs past its record.
    "font_name_cut": lambda s: cut(s, FONT, font_size(s) - 4),
    # The SUPBOOK, 4 bytes long, cut to nothing.
    "supbook_cut_to_nothing": lambda s: cut(s, SUPBOOK, 0),
    # The SUPBOOK names a file of 5 characters (no longer itself) and holds none.
    "supbook_file_name_missing": lambda s: patch(s, SUPBOOK, 2, struct.pack("<H", 5)),
    # EXTERNSHEET counts two references and holds one.
    "externsheet_counts_more_references": lambda s: patch(s, EXTERNSHEET, 0, struct.pack("<H", 2)),
    # The first sheet's name ("Data", 4 bytes) becomes a lone high surrogate and "a".
    "sheet_name_lone_high_surrogate": lambda s: rename_first_sheet(s, [0xD800, 0x61]),
    # The same with a low surrogate that no high one precedes.
    "sheet_name_lone_low_surrogate": lambda s: rename_first_sheet(s, [0x61, 0xDC00]),
}


def record_cases(source, out):
    with open(source, "rb") as f:
        original = f.read()
    ole = olefile.OleFileIO(source)
    stream = ole.openstream("Workbook").read()
    offsets = stream_offsets(ole, "Workbook")
    ole.close()
    assert bytes(original[o] for o in offsets) == stream, "the stream's bytes were found"
    for name, change in RECORD_CASES.items():
        changed = bytearray(stream)
        change(changed)
        assert len(changed) == len(stream)
        data = bytearray(original)
        for at, byte in zip(offsets, changed):
            data[at] = byte
        write(out, "cut_%s.lo.xls" % name, data)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    print(name)


def main(ours, two_sheets, out):
    header_cases(ours, out)
    record_cases(two_sheets, out)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
