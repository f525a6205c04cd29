#!/usr/bin/env python3
"""Holds 32-bit Windows programs to what Windows XP SP3 can load.

    check_imports.py LISTS_DIR PROGRAM.exe...

For each program, reads the import table and the delay-load import table from the PE
file itself and checks that:
  - every imported library has an export list in LISTS_DIR and is not one XP lacks;
  - every function imported by name from it is on that list (imports by ordinal cannot
    be checked, and are refused);
  - the header's subsystem version is at most 5.01, the highest XP's loader accepts.
Prints one line per program and, on failure, each missing import with the reason the
lists give. Exit status 0 when every program passes, 1 otherwise, 2 on a file that is not
a PE image.
"""

import fnmatch
import os
import struct
import sys

MAX_SUBSYSTEM_VERSION = (5, 1)  # Windows XP is NT 5.1

IMAGE_DIRECTORY_ENTRY_IMPORT = 1
IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT = 13
PE32_MAGIC, PE32_PLUS_MAGIC = 0x10B, 0x20B


class NotAnImage(Exception):
    pass


class PeImage:
    """The parts of a PE file the check needs: header fields, sections, RVA reads."""

    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise NotAnImage("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe : pe + 4] != b"PE\0\0":
            raise NotAnImage("no PE signature")
        coff = pe + 4
        _, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, coff)
        optional = coff + 20
        magic = struct.unpack_from("<H", data, optional)[0]
        if magic not in (PE32_MAGIC, PE32_PLUS_MAGIC):
            raise NotAnImage("unknown optional header 0x%x" % magic)
        self.pe32_plus = magic == PE32_PLUS_MAGIC
        # PE32 has BaseOfData before ImageBase; PE32+ has a 64-bit ImageBase in its place.
        self.image_base = struct.unpack_from("<Q", data, optional + 24)[0] if self.pe32_plus \
            else struct.unpack_from("<I", data, optional + 28)[0]
        self.subsystem_version = struct.unpack_from("<HH", data, optional + 48)
        directories = optional + (112 if self.pe32_plus else 96)
        count = struct.unpack_from("<I", data, directories - 4)[0]
        self.directories = [struct.unpack_from("<II", data, directories + 8 * i) for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            virtual_size, address, raw_size, raw_pointer = struct.unpack_from("<IIII", data, table + 40 * i + 8)
            self.sections.append((address, max(virtual_size, raw_size), raw_pointer, raw_size))

    def offset(self, rva):
        for address, size, raw_pointer, raw_size in self.sections:
            if address <= rva < address + size:
                if rva - address >= raw_size:
                    raise NotAnImage("RVA 0x%x lies in uninitialised data" % rva)
                return raw_pointer + rva - address
        raise NotAnImage("RVA 0x%x lies in no section" % rva)

    def string(self, rva):
        start = self.offset(rva)
        return self.data[start : self.data.index(b"\0", start)].decode("ascii")

    def directory(self, entry):
        return self.directories[entry] if entry < len(self.directories) else (0, 0)

    def thunks(self, rva):
        """The names (or ordinals, as ints) of a null-ended import lookup table."""
        size, ordinal_flag = (8, 1 << 63) if self.pe32_plus else (4, 1 << 31)
        position = self.offset(rva)
        while True:
            value = struct.unpack_from("<Q" if self.pe32_plus else "<I", self.data, position)[0]
            if value == 0:
                return
            if value & ordinal_flag:
                yield value & 0xFFFF
            else:
                yield self.string(value + 2)  # after the two-byte hint
            position += size

    def imports(self):
        """(library, function or ordinal, delay-loaded) for every import."""
        rva, size = self.directory(IMAGE_DIRECTORY_ENTRY_IMPORT)
        end = rva + size
        while rva and rva + 20 <= end:
            lookup, _, _, name, address_table = struct.unpack_from("<IIIII", self.data, self.offset(rva))
            if name == 0:
                break
            for function in self.thunks(lookup or address_table):
                yield self.string(name), function, False
            rva += 20
        # Walked to a null descriptor or the end the directory entry gives, whichever comes first.
        rva, size = self.directory(IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT)
        end = rva + size
        while rva and rva + 32 <= end:
            fields = struct.unpack_from("<8I", self.data, self.offset(rva))
            attributes, name, names_table = fields[0], fields[1], fields[4]
            if name == 0:
                break
            # Attribute bit 0 clear: an old-style table of addresses rather than RVAs.
            base = 0 if attributes & 1 else self.image_base
            for function in self.thunks(names_table - base):
                yield self.string(name - base), function, True
            rva += 32


class ExportLists:
    def __init__(self, folder):
        self.folder = folder
        self.lists = {}
        for entry in os.listdir(folder):
            if entry.endswith(".txt") and not entry.startswith("_"):
                with open(os.path.join(folder, entry), encoding="ascii") as f:
                    self.lists[entry[:-4]] = set(line.strip() for line in f if line.strip())
        self.absent = []
        with open(os.path.join(folder, "_not-on-xp-dlls.txt"), encoding="utf-8") as f:
            for line in f:
                pattern = line.split("#", 1)[0].strip()
                if pattern:
                    self.absent.append(pattern)
        self.reasons = {}
        with open(os.path.join(folder, "_corrections.tsv"), encoding="utf-8") as f:
            for line in f:
                if line.startswith("#") or "\t" not in line:
                    continue
                key, why = line.rstrip("\n").split("\t", 1)
                self.reasons[key.lower()] = why

    def problems(self, library, function):
        """What keeps XP from resolving this import, or nothing."""
        base = library.lower()
        if base.endswith(".dll"):
            base = base[:-4]
        if any(fnmatch.fnmatchcase(base, pattern) for pattern in self.absent):
            return "%s: Windows XP does not have this library" % library
        if base not in self.lists:
            return "%s: no export list for this library in %s" % (library, self.folder)
        if isinstance(function, int):
            return "%s!#%d: imported by ordinal, which cannot be checked" % (library, function)
        if function not in self.lists[base]:
            why = self.reasons.get(("%s!%s" % (base, function)).lower(), "not exported by Windows XP SP3")
            return "%s!%s: %s" % (library, function, why)
        return None


def check(program, lists):
    with open(program, "rb") as f:
        image = PeImage(f.read())
    failures = []
    count = 0
    for library, function, delayed in image.imports():
        count += 1
        problem = lists.problems(library, function)
        if problem:
            failures.append(problem + (" (delay-loaded)" if delayed else ""))
    if tuple(image.subsystem_version) > MAX_SUBSYSTEM_VERSION:
        failures.append("subsystem version %d.%02d in the header; Windows XP loads at most %d.%02d" %
                        (tuple(image.subsystem_version) + MAX_SUBSYSTEM_VERSION))
    return count, failures


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    lists = ExportLists(argv[1])
    status = 0
    for program in argv[2:]:
        try:
            count, failures = check(program, lists)
        except (NotAnImage, struct.error, ValueError, OSError) as error:
            print("%s: not a readable PE image: %s" % (program, error))
            return 2
        name = os.path.basename(program)
        if failures:
            status = 1
            print("%s: %d of %d imports or header fields keep it from starting on Windows XP SP3:" %
                  (name, len(failures), count))
            for failure in sorted(set(failures)):
                print("    " + failure)
        else:
            print("%s: all %d imports are on Windows XP SP3's export lists" % (name, count))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
