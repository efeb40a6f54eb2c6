#!/usr/bin/python3
"""Walks the BIFF8 records of the "Workbook" stream of an .xls file and checks its structure:
record lengths inside the stream and within 8224 bytes, the globals first, every substream
from BOF to EOF (charts nested inside a sheet), nothing after the last EOF, each BOUNDSHEET
pointing at the BOF of a substream of its kind and one per substream, the shared string
table's counts against the strings it holds (CONTINUE records included), EXTSST right after
it and the records that follow the two (BOOKEXT, THEME, ...) after them, every cell's
cell-format index inside the XF table and every LABELSST index inside the SST.

Usage: /usr/bin/python3 biff_walk.py [--quiet] FILE...
Exit: 0 sound, 2 problems found, 1 no Workbook stream or not a compound document.
"""
import struct
import sys

import olefile

BOF, EOF, BOUNDSHEET, CONTINUE, SST, EXTSST, XF, FILEPASS = (
    0x0809, 0x000A, 0x0085, 0x003C, 0x00FC, 0x00FF, 0x00E0, 0x002F)
# Cell records: their XF index is at offset 4.
CELLS = {0x0203: "NUMBER", 0x027E: "RK", 0x00FD: "LABELSST", 0x0201: "BLANK",
         0x0006: "FORMULA", 0x0205: "BOOLERR", 0x0204: "LABEL"}
MULRK, MULBLANK = 0x00BD, 0x00BE
SUBSTREAM_KIND = {0x0005: "globals", 0x0010: "worksheet", 0x0020: "chart",
                  0x0040: "macro sheet", 0x0100: "workspace"}
SHEET_KIND = {0: 0x0010, 1: 0x0040, 2: 0x0020, 6: 0x0006}  # BOUNDSHEET dt -> BOF dt
# The globals' records that come after the shared string table (and its EXTSST) when it is
# there: WEBPUB, WOPT, CRERR, BOOKEXT, FEATHDR, DCONN, THEME, COMPAT12, GUIDTYPELIB,
# COMPRESSPICTURES.
AFTER_SST = {0x0801, 0x080B, 0x0865, 0x0863, 0x0867, 0x0876, 0x0896, 0x088C, 0x0897, 0x089B}


def records(stream, problems):
    out, at = [], 0
    while at < len(stream):
        if at + 4 > len(stream):
            problems.append("stream ends inside a record header at %d" % at)
            break
        rid, size = struct.unpack_from("<HH", stream, at)
        if size > 8224:
            problems.append("record 0x%04X at %d is %d bytes long, more than 8224" % (rid, at, size))
        if at + 4 + size > len(stream):
            problems.append("record 0x%04X at %d runs past the stream's end" % (rid, at))
            break
        out.append((at, rid, stream[at + 4:at + 4 + size]))
        at += 4 + size
    return out


def sst_strings(body, continues, problems):
    """Counts the strings of an SST record and its CONTINUE records."""
    pieces = [body] + continues
    total, unique = struct.unpack_from("<II", body)
    piece, at, count = 0, 8, 0

    def take(n):
        nonlocal piece, at
        if at + n > len(pieces[piece]):
            raise ValueError("a string field is split across records")
        raw = pieces[piece][at:at + n]
        at += n
        return raw

    def next_piece():
        nonlocal piece, at
        piece, at = piece + 1, 0
        if piece >= len(pieces):
            raise ValueError("the strings run past the last CONTINUE")

    try:
        while count < unique:
            if at == len(pieces[piece]):
                next_piece()
            chars, flags = struct.unpack("<HB", take(3))
            runs = struct.unpack("<H", take(2))[0] if flags & 0x08 else 0
            ext = struct.unpack("<I", take(4))[0] if flags & 0x04 else 0
            wide = flags & 0x01
            left = chars
            while left:
                room = (len(pieces[piece]) - at) // (2 if wide else 1)
                n = min(left, room)
                take(n * (2 if wide else 1))
                left -= n
                if left:
                    next_piece()
                    wide = take(1)[0] & 0x01  # each continued part restates its width
            for extra in (4 * runs, ext):
                while extra:
                    if at == len(pieces[piece]):
                        next_piece()
                    n = min(extra, len(pieces[piece]) - at)
                    take(n)
                    extra -= n
            count += 1
    except (ValueError, struct.error) as e:
        problems.append("SST: string %d of %d: %s" % (count, unique, e))
        return unique
    if piece != len(pieces) - 1 or at != len(pieces[piece]):
        problems.append("SST: bytes left after its %d strings" % unique)
    if total < unique:
        problems.append("SST: %d uses fewer than its %d strings" % (total, unique))
    return unique


def walk(stream):
    problems = []
    recs = records(stream, problems)
    if not recs or recs[0][1] != BOF:
        return problems + ["the stream does not begin with BOF"]
    version, kind = struct.unpack_from("<HH", recs[0][2])
    if version != 0x0600 or kind != 0x0005:
        problems.append("first BOF is version 0x%04X type 0x%04X, not BIFF8 globals" % (version, kind))
    stack, substreams, sheets, xfs, unique = [], [], [], 0, None
    encrypted = False
    last_eof = None
    after_sst_seen = []  # the records of AFTER_SST met in the globals so far
    for i, (at, rid, body) in enumerate(recs):
        if rid == BOF:
            v, k = struct.unpack_from("<HH", body)
            if v != 0x0600:
                problems.append("BOF at %d has version 0x%04X" % (at, v))
            if k not in SUBSTREAM_KIND:
                problems.append("BOF at %d has type 0x%04X" % (at, k))
            if not stack:
                substreams.append((at, k))
            elif k != 0x0020 or stack[-1] != 0x0010:
                # Only a chart sits inside another substream, and only inside a worksheet.
                problems.append("BOF at %d of type 0x%04X inside a substream of type 0x%04X"
                                % (at, k, stack[-1]))
            stack.append(k)
        elif rid == EOF:
            if not stack:
                problems.append("EOF at %d without a BOF" % at)
            else:
                stack.pop()
            if not stack:
                last_eof = i
        elif not stack:
            problems.append("record 0x%04X at %d lies outside every substream" % (rid, at))
        elif rid == FILEPASS:
            encrypted = True
        elif encrypted:
            continue  # the bodies are encrypted from here on
        elif rid == BOUNDSHEET and len(substreams) == 1:
            pos, hidden, dt = struct.unpack_from("<IBB", body)
            sheets.append((at, pos, dt))
        elif rid == XF and len(substreams) == 1:
            xfs += 1
        elif rid in AFTER_SST and len(substreams) == 1:
            after_sst_seen.append((at, rid))
        elif rid == SST and len(substreams) == 1:
            for before_at, before_id in after_sst_seen:
                problems.append("record 0x%04X at %d comes before the SST at %d, not after it"
                                % (before_id, before_at, at))
            continues = []
            for _, cid, cbody in recs[i + 1:]:
                if cid != CONTINUE:
                    break
                continues.append(cbody)
            unique = sst_strings(body, continues, problems)
            after = recs[i + 1 + len(continues)][1] if i + 1 + len(continues) < len(recs) else None
            if after != EXTSST:
                problems.append("SST is not followed by EXTSST")
        elif rid in CELLS or rid in (MULRK, MULBLANK):
            if len(body) < 6:
                problems.append("cell record 0x%04X at %d is too short" % (rid, at))
                continue
            if rid in CELLS:
                indexes = [struct.unpack_from("<H", body, 4)[0]]
            elif rid == MULRK:
                indexes = [struct.unpack_from("<H", body, 4 + 6 * k)[0]
                           for k in range((len(body) - 6) // 6)]
            else:
                indexes = list(struct.unpack_from("<%dH" % ((len(body) - 6) // 2), body, 4))
            for x in indexes:
                if x >= xfs:
                    problems.append("cell record 0x%04X at %d uses XF %d of %d" % (rid, at, x, xfs))
            if rid == 0x00FD:
                s = struct.unpack_from("<I", body, 6)[0]
                if unique is None or s >= unique:
                    problems.append("LABELSST at %d uses string %d of %s" % (at, s, unique))
    if stack:
        problems.append("the stream ends inside a substream (no EOF)")
    if last_eof is not None and last_eof != len(recs) - 1:
        problems.append("records after the last EOF")
    if recs and recs[-1][0] + 4 + len(recs[-1][2]) != len(stream):
        problems.append("bytes after the last record")
    kinds = dict(substreams)
    for at, pos, dt in sheets:
        if pos not in kinds:
            problems.append("BOUNDSHEET at %d points at %d, not at the BOF of a substream" % (at, pos))
        elif dt in SHEET_KIND and kinds[pos] != SHEET_KIND[dt]:
            problems.append("BOUNDSHEET at %d is of kind %d, its substream of type 0x%04X"
                            % (at, dt, kinds[pos]))
    if not encrypted and len(sheets) != len(substreams) - 1:
        problems.append("%d BOUNDSHEET records for %d substreams after the globals"
                        % (len(sheets), len(substreams) - 1))
    return problems


def check(path):
    try:
        ole = olefile.OleFileIO(path)
    except Exception as e:  # not a compound document
        return 1, ["REFUSED: %s" % e]
    if not ole.exists("Workbook"):
        return 1, ["REFUSED: no Workbook stream"]
    problems = walk(ole.openstream("Workbook").read())
    return (2 if problems else 0), problems


def main(args):
    quiet = "--quiet" in args
    codes = set()
    for path in (a for a in args if a != "--quiet"):
        code, lines = check(path)
        codes.add(code)
        if not quiet or code:
            print("%s: %s" % (path, {0: "sound", 1: "refused", 2: "problems"}[code]))
        for line in lines:
            print("  problem: " + line if code == 2 else "  " + line)
    return next((c for c in (1, 2) if c in codes), 0)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
