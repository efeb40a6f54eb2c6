#!/usr/bin/python3
"""A strict check of an OLE2 compound document (the container of an .xls file), written
independently of the project's own reader and writer, and olefile's strictest reading as a
second opinion.

Checks the header (signature, versions, sector sizes, counts, reserved fields), the DIFAT
and the FAT (every FAT and DIFAT sector marked as such, nothing past the end of the file),
every chain (in range, no loop, no sector in two chains, length that fits the size, no used
sector outside every chain), the mini FAT and the mini stream, the directory (entry types,
names, sizes, the red-black tree of each storage in the format's name order, every entry
reached once, unused entries empty) and the property-set streams' headers.

Findings are "problem" (a reader may refuse or misread the file) or "note" (a deviation
that the usual writers make and every reader tolerates: an all-red or unbalanced tree, an
old minor version, time stamps on streams).

Usage: /usr/bin/python3 cfb_strict.py [--quiet] FILE...
Exit: 0 clean, 1 not a compound document or olefile refused it, 2 problems, 4 only notes.
"""
import struct
import sys

import olefile

FREE, END, FATSECT, DIFSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC
MAXREG = 0xFFFFFFFA
NOSTREAM = 0xFFFFFFFF
SIGNATURE = bytes.fromhex("D0CF11E0A1B11AE1")
SUMMARY_FMTIDS = {
    "\x05SummaryInformation": "F29F85E0-4FF9-1068-AB91-08002B27B3D9",
    "\x05DocumentSummaryInformation": "D5CDD502-2E9C-101B-9397-08002B2CF9AE",
}


class Unreadable(Exception):
    pass


class Report:
    def __init__(self):
        self.problems, self.notes = [], []

    def problem(self, text):
        self.problems.append(text)

    def note(self, text):
        self.notes.append(text)


def guid(raw):
    a, b, c = struct.unpack_from("<IHH", raw)
    return "%08X-%04X-%04X-%s-%s" % (a, b, c, raw[8:10].hex().upper(), raw[10:16].hex().upper())


class Document:
    """The parsed container; every finding goes to `report`."""

    def __init__(self, data, report):
        self.data, self.r = data, report
        if len(data) < 512 or data[:8] != SIGNATURE:
            raise Unreadable("not a compound document (no OLE2 signature)")
        self.header()
        self.sectors = (len(data) - self.size) // self.size
        if (len(data) - self.size) % self.size:
            report.problem("file length %d is not the header plus whole %d-byte sectors"
                           % (len(data), self.size))
        self.owner = {}  # sector -> the chain that uses it
        self.fat_and_difat()
        self.directory()
        self.mini()
        self.streams()
        self.unreached_sectors()

    # -- header ---------------------------------------------------------------------------
    def header(self):
        d, r = self.data, self.r
        if any(d[8:24]):
            r.problem("header CLSID is not zero")
        minor, major, order, shift, mini_shift = struct.unpack_from("<HHHHH", d, 24)
        if major not in (3, 4):
            raise Unreadable("major version %d is neither 3 nor 4" % major)
        if minor != 0x3E:
            r.note("minor version 0x%04X, not 0x003E" % minor)
        if order != 0xFFFE:
            r.problem("byte order mark 0x%04X, not 0xFFFE" % order)
        if shift != (9 if major == 3 else 12):
            raise Unreadable("sector shift %d does not fit version %d" % (shift, major))
        if mini_shift != 6:
            r.problem("mini sector shift %d, not 6" % mini_shift)
        if any(d[34:40]):
            r.problem("reserved header bytes 34..39 are not zero")
        (self.dir_sector_count, self.fat_count, self.dir_start, txn, cutoff, self.minifat_start,
         self.minifat_count, self.difat_start, self.difat_count) = struct.unpack_from("<9I", d, 40)
        if major == 3 and self.dir_sector_count != 0:
            r.problem("number of directory sectors is %d; version 3 requires 0"
                      % self.dir_sector_count)
        if txn != 0:
            r.note("transaction signature %d, not 0" % txn)
        if cutoff != 4096:
            r.problem("mini stream cutoff %d, not 4096" % cutoff)
        self.major, self.size, self.mini_size = major, 1 << shift, 1 << mini_shift
        if major == 4 and any(d[512:4096]):
            r.problem("the rest of the 4096-byte header sector is not zero")

    def sector(self, n):
        at = self.size + n * self.size
        return self.data[at:at + self.size]

    def ids(self, raw):
        return list(struct.unpack("<%dI" % (len(raw) // 4), raw))

    # -- FAT and DIFAT --------------------------------------------------------------------
    def fat_and_difat(self):
        r = self.r
        difat = self.ids(self.data[76:512])
        fat_sectors = []
        seen_free = False
        for i, s in enumerate(difat):
            if s == FREE:
                seen_free = True
            elif seen_free:
                r.problem("header DIFAT entry %d follows a free entry" % i)
            else:
                fat_sectors.append(s)
        self.difat_sectors = []
        s, guard = self.difat_start, 0
        if self.difat_count == 0 and s not in (END, FREE):
            r.problem("no DIFAT sectors, but the first DIFAT sector is %d" % s)
        while self.difat_count and s not in (END, FREE):
            if s >= self.sectors or guard > self.difat_count:
                raise Unreadable("DIFAT chain leaves the file or loops at %d" % s)
            self.difat_sectors.append(s)
            entries = self.ids(self.sector(s))
            fat_sectors += [e for e in entries[:-1] if e != FREE]
            s, guard = entries[-1], guard + 1
        if self.difat_count and s == FREE:
            # olefile takes FREESECT for the end too, as some files have it.
            r.note("the last DIFAT sector ends the chain with FREESECT, not ENDOFCHAIN")
        if len(self.difat_sectors) != self.difat_count:
            r.problem("header counts %d DIFAT sectors, the chain has %d"
                      % (self.difat_count, len(self.difat_sectors)))
        if len(fat_sectors) != self.fat_count:
            r.problem("header counts %d FAT sectors, the DIFAT lists %d"
                      % (self.fat_count, len(fat_sectors)))
        for s in fat_sectors:
            if s >= self.sectors:
                raise Unreadable("FAT sector %d is past the end of the file" % s)
        self.fat = []
        for s in fat_sectors:
            self.fat += self.ids(self.sector(s))
        if len(self.fat) < self.sectors:
            raise Unreadable("the FAT covers %d sectors, the file has %d"
                             % (len(self.fat), self.sectors))
        for s in fat_sectors:
            if self.fat[s] != FATSECT:
                r.problem("FAT sector %d is not marked FATSECT in the FAT" % s)
        for s in self.difat_sectors:
            if self.fat[s] != DIFSECT:
                r.problem("DIFAT sector %d is not marked DIFSECT in the FAT" % s)
        for n, e in enumerate(self.fat):
            if e in (FATSECT, DIFSECT) and n not in fat_sectors + self.difat_sectors:
                r.problem("FAT entry %d is marked %s but is not listed as one"
                          % (n, "FATSECT" if e == FATSECT else "DIFSECT"))
            if n >= self.sectors and e != FREE:
                r.problem("FAT entry %d, past the end of the file, is 0x%08X, not FREESECT"
                          % (n, e))
            if e < MAXREG + 1 and e >= self.sectors and n < self.sectors:
                r.problem("FAT entry %d points past the end of the file (%d)" % (n, e))
        for s in fat_sectors + self.difat_sectors:
            self.owner[s] = "FAT/DIFAT"

    def chain(self, start, table, what, limit, owner=None):
        """The sectors of a chain; problems for loops, range and shared sectors."""
        out, s = [], start
        while s != END:
            if s >= limit:
                raise Unreadable("%s: chain goes to sector 0x%08X, outside the %d there are"
                                 % (what, s, limit))
            if owner is not None:
                if s in owner:
                    raise Unreadable("%s: sector %d is already used by %s" % (what, s, owner[s]))
                owner[s] = what
            elif s in out:
                raise Unreadable("%s: chain loops at sector %d" % (what, s))
            out.append(s)
            s = table[s]
        return out

    # -- directory ------------------------------------------------------------------------
    def directory(self):
        r = self.r
        chain = self.chain(self.dir_start, self.fat, "directory", self.sectors, self.owner)
        if self.major == 4 and self.dir_sector_count != len(chain):
            r.problem("header counts %d directory sectors, the chain has %d"
                      % (self.dir_sector_count, len(chain)))
        raw = b"".join(self.sector(s) for s in chain)
        self.entries = []
        for i in range(len(raw) // 128):
            self.entries.append(self.entry(i, raw[i * 128:(i + 1) * 128]))
        root = self.entries[0] if self.entries else None
        if root is None or root["type"] != 5:
            raise Unreadable("directory entry 0 is not the root storage")
        if root["name"] != "Root Entry":
            r.note("root entry is named %r, not 'Root Entry'" % root["name"])
        if root["left"] != NOSTREAM or root["right"] != NOSTREAM:
            r.problem("the root entry has siblings")
        self.reached = {0}
        self.walk_storage(0, "")
        for i, e in enumerate(self.entries):
            if e["type"] != 0 and i not in self.reached:
                r.problem("directory entry %d (%r) is in no storage's tree" % (i, e["name"]))

    def entry(self, i, raw):
        r = self.r
        name_len, kind, colour, left, right, child = struct.unpack_from("<HBBIII", raw, 64)
        size_low, size_high = struct.unpack_from("<II", raw, 120)
        e = {"index": i, "type": kind, "colour": colour, "left": left, "right": right,
             "child": child, "start": struct.unpack_from("<I", raw, 116)[0],
             "size": size_low | (size_high << 32), "name": ""}
        if kind == 0:
            # Empty means no name, no size, no links; LibreOffice leaves ENDOFCHAIN as the
            # start and gnumeric zeros as the links, which no reader looks at.
            links = {left, right, child}
            if any(raw[:64]) or name_len or e["size"] or any(raw[66:68]) or any(raw[80:116]) \
                    or not links <= {NOSTREAM, 0}:
                r.problem("unused directory entry %d is not empty" % i)
            elif links != {NOSTREAM} or e["start"] not in (0, FREE):
                r.note("unused directory entry %d carries links or a start sector" % i)
            return e
        if kind not in (1, 2, 5):
            r.problem("directory entry %d has type %d" % (i, kind))
        if kind == 5 and i != 0:
            r.problem("directory entry %d is a second root" % i)
        if name_len < 2 or name_len > 64 or name_len % 2:
            r.problem("directory entry %d: name length %d" % (i, name_len))
            name_len = max(2, min(64, name_len - name_len % 2))
        name = raw[:name_len - 2].decode("utf-16-le", "replace")
        e["name"] = name
        if raw[name_len - 2:name_len] != b"\0\0":
            r.problem("directory entry %d: name %r is not ended by a zero" % (i, name))
        if any(raw[name_len:64]):
            r.problem("directory entry %d: bytes after the name are not zero" % i)
        if "\0" in name or any(c in name for c in "/\\:!"):
            r.problem("directory entry %d: name %r holds a forbidden character" % (i, name))
        if colour not in (0, 1):
            r.problem("directory entry %d: colour %d" % (i, colour))
        for field, value in (("left", left), ("right", right), ("child", child)):
            if value != NOSTREAM and value > MAXREG:
                r.problem("directory entry %d: %s id 0x%08X" % (i, field, value))
        if kind == 2 and child != NOSTREAM:
            r.problem("stream %r has a child" % name)
        if self.major == 3 and size_high:
            r.problem("stream %r: size above 4 GiB in a version 3 file" % name)
        if kind == 1:
            if e["start"] != 0 or e["size"] != 0:
                r.problem("storage %r has a start sector or a size" % name)
        if kind == 2:
            if any(raw[80:96]):
                r.problem("stream %r has a CLSID" % name)
            if any(raw[100:116]):
                r.note("stream %r carries time stamps" % name)
        return e

    def walk_storage(self, index, path):
        """The tree of the children of storage `index`: every child once, in name order,
        with the properties of a red-black tree."""
        r = self.r
        storage = self.entries[index]
        top = storage["child"]
        if top == NOSTREAM:
            return
        where = path + "/" + storage["name"] if index else "the root"
        children = []

        def visit(i, depth):
            if i == NOSTREAM:
                return 1  # the black height of an empty leaf
            if i >= len(self.entries) or self.entries[i]["type"] == 0:
                raise Unreadable("tree of %s points at entry %d, which is not in use" % (where, i))
            if i in self.reached:
                raise Unreadable("entry %d is reached twice (tree of %s)" % (i, where))
            if depth > len(self.entries):
                raise Unreadable("tree of %s is too deep" % where)
            self.reached.add(i)
            e = self.entries[i]
            left_height = visit(e["left"], depth + 1)
            children.append(e)
            right_height = visit(e["right"], depth + 1)
            if e["colour"] == 0:  # red
                for side in (e["left"], e["right"]):
                    if side != NOSTREAM and self.entries[side]["colour"] == 0:
                        self.red_red = True
            if left_height != right_height:
                self.unbalanced = True
            return max(left_height, right_height) + (1 if e["colour"] == 1 else 0)

        self.red_red = self.unbalanced = False
        visit(top, 0)
        if self.red_red:
            r.note("tree of %s: a red entry has a red child" % where)
        if self.unbalanced:
            r.note("tree of %s: paths with unequal black heights" % where)
        if self.entries[top]["colour"] == 0:
            r.note("tree of %s: its top entry is red" % where)
        # The format's order: shorter names first, then by code unit after a simple
        # one-to-one upper-casing (a letter whose upper case is longer stays as it is).
        def key(name):
            return len(name), "".join(c.upper() if len(c.upper()) == 1 else c for c in name)
        keys = [key(e["name"]) for e in children]
        for a, b in zip(keys, keys[1:]):
            if a == b:
                r.problem("%s holds two entries named %r" % (where, a[1]))
            elif a > b:
                r.problem("tree of %s is not in name order (%r before %r)" % (where, a[1], b[1]))
        for e in children:
            if e["type"] == 1:
                self.walk_storage(e["index"], where)

    # -- mini stream and streams ----------------------------------------------------------
    def mini(self):
        r, root = self.r, self.entries[0]
        if self.minifat_count == 0:
            if self.minifat_start not in (END, FREE):
                r.problem("no mini FAT sectors, but the mini FAT starts at %d" % self.minifat_start)
            self.minifat = []
        else:
            chain = self.chain(self.minifat_start, self.fat, "mini FAT", self.sectors, self.owner)
            if len(chain) != self.minifat_count:
                r.problem("header counts %d mini FAT sectors, the chain has %d"
                          % (self.minifat_count, len(chain)))
            self.minifat = self.ids(b"".join(self.sector(s) for s in chain))
        if root["size"] == 0:
            self.mini_chain = []
            if root["start"] not in (END, FREE, 0):
                r.note("empty mini stream, but the root entry starts at sector %d" % root["start"])
        else:
            self.mini_chain = self.chain(root["start"], self.fat, "mini stream", self.sectors,
                                         self.owner)
            need = -(-root["size"] // self.size)
            if len(self.mini_chain) != need:
                r.problem("mini stream of %d bytes takes %d sectors, not %d"
                          % (root["size"], len(self.mini_chain), need))
        self.mini_count = root["size"] // self.mini_size
        if root["size"] % self.mini_size:
            r.problem("mini stream size %d is not whole 64-byte mini sectors" % root["size"])
        for n, e in enumerate(self.minifat):
            if n >= self.mini_count and e != FREE:
                r.problem("mini FAT entry %d, past the mini stream, is 0x%08X" % (n, e))

    def streams(self):
        r = self.r
        mini_owner = {}
        for e in self.entries:
            if e["type"] != 2:
                continue
            name, size = e["name"], e["size"]
            if size < 4096:
                if size == 0:
                    if e["start"] not in (END, FREE, 0):
                        r.note("empty stream %r has start sector %d" % (name, e["start"]))
                    continue
                chain = self.chain(e["start"], self.minifat, "stream %r" % name,
                                   self.mini_count, mini_owner)
                unit = self.mini_size
            else:
                chain = self.chain(e["start"], self.fat, "stream %r" % name, self.sectors,
                                   self.owner)
                unit = self.size
            need = -(-size // unit)
            if len(chain) != need:
                r.problem("stream %r of %d bytes has %d sectors in its chain, not %d"
                          % (name, size, len(chain), need))
            if name in SUMMARY_FMTIDS and len(chain) >= need:
                self.property_set(name, self.read(e, chain, unit))
        for n in range(len(self.minifat)):
            if n < self.mini_count and self.minifat[n] != FREE and n not in mini_owner:
                r.problem("mini sector %d is in use but in no stream" % n)

    def read(self, e, chain, unit):
        if unit == self.size:
            raw = b"".join(self.sector(s) for s in chain)
        else:
            ministream = b"".join(self.sector(s) for s in self.mini_chain)
            raw = b"".join(ministream[m * unit:(m + 1) * unit] for m in chain)
        return raw[:e["size"]]

    def property_set(self, name, raw):
        r = self.r
        if len(raw) < 48:
            r.problem("%r is too short for a property set" % name)
            return
        order, version, _, _, count = struct.unpack_from("<HHI16sI", raw)
        if order != 0xFFFE or version not in (0, 1) or count < 1:
            r.problem("%r: property set header (byte order 0x%04X, version %d, %d sections)"
                      % (name, order, version, count))
            return
        if len(raw) < 28 + 20 * count:
            r.problem("%r: section list past its end" % name)
            return
        if guid(raw[28:44]) != SUMMARY_FMTIDS[name]:
            r.problem("%r: first section has FMTID %s" % (name, guid(raw[28:44])))
        for k in range(count):
            offset = struct.unpack_from("<I", raw, 44 + 20 * k)[0]
            if offset + 8 > len(raw):
                r.problem("%r: section %d starts past the stream" % (name, k))
                continue
            size, props = struct.unpack_from("<II", raw, offset)
            if offset + size > len(raw) or 8 + 8 * props > size:
                r.problem("%r: section %d (%d bytes, %d properties) does not fit"
                          % (name, k, size, props))
                continue
            ids = {}
            for p in range(props):
                pid, poff = struct.unpack_from("<II", raw, offset + 8 + 8 * p)
                if poff + 4 > size:
                    r.problem("%r: property %d lies outside its section" % (name, pid))
                ids[pid] = poff
            if k == 0 and 1 in ids:
                vt = struct.unpack_from("<H", raw, offset + ids[1])[0]
                if vt != 2:
                    r.problem("%r: the code page property has type %d, not VT_I2" % (name, vt))

    def unreached_sectors(self):
        for n in range(self.sectors):
            if self.fat[n] != FREE and n not in self.owner:
                self.r.problem("sector %d is in use in the FAT but in no chain" % n)


def check(path):
    report = Report()
    with open(path, "rb") as f:
        data = f.read()
    try:
        Document(data, report)
    except Unreadable as e:
        return 1, ["REFUSED: %s" % e]
    try:
        ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
        for entry in ole.listdir(streams=True, storages=False):
            ole.openstream(entry).read()
        ole.close()
    except Exception as e:  # olefile's strictest reading refused the file
        return 1, ["REFUSED by olefile: %s: %s" % (type(e).__name__, e)]
    lines = ["problem: " + p for p in report.problems] + ["note: " + n for n in report.notes]
    return (2 if report.problems else 4 if report.notes else 0), lines


def main(args):
    quiet = "--quiet" in args
    files = [a for a in args if a != "--quiet"]
    codes = set()
    for path in files:
        code, lines = check(path)
        codes.add(code)
        if not quiet or code:
            print("%s: %s" % (path, {0: "clean", 1: "refused", 2: "problems", 4: "notes"}[code]))
        for line in lines:
            print("  " + line)
    return next((c for c in (1, 2, 4) if c in codes), 0)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
