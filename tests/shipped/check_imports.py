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

from pe_image import NotAnImage, PeImage

MAX_SUBSYSTEM_VERSION = (5, 1)  # Windows XP is NT 5.1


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
        failures.append(
            "subsystem version %d.%02d in the header; Windows XP loads at most %d.%02d"
            % (tuple(image.subsystem_version) + MAX_SUBSYSTEM_VERSION)
        )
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
            print(
                "%s: %d of %d imports or header fields keep it from starting on Windows XP SP3:"
                % (name, len(failures), count)
            )
            for failure in sorted(set(failures)):
                print("    " + failure)
        else:
            print("%s: all %d imports are on Windows XP SP3's export lists" % (name, count))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
