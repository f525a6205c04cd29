#!/usr/bin/env python3
"""The import check refuses a program that Windows XP could not load, and names each fault.

    check_imports_test.py CHECK_DIR VISTA_ONLY.exe VISTA_ONLY.map

VISTA_ONLY.exe imports GetTickCount64, delay-loads dwmapi.dll and asks for subsystem 6.0.
GNU ld does not fill in the delay-load directory entry, so a copy gets it from the link
map's delay-import descriptor, as another linker would have written it.
"""

import os
import re
import shutil
import struct
import sys
import tempfile

sys.path.insert(0, sys.argv[1])
import check_imports  # noqa: E402
import pe_image  # noqa: E402

EXPECTED = [
    "KERNEL32.dll!GetTickCount64: not exported by Windows XP SP3",
    "dwmapi.dll: Windows XP does not have this library (delay-loaded)",
    "subsystem version 6.00 in the header; Windows XP loads at most 5.01",
]


def with_delay_directory(program, link_map, copy):
    with open(link_map, encoding="utf-8", errors="replace") as f:
        match = re.search(r"0x([0-9a-f]+)\s+_+DELAY_IMPORT_DESCRIPTOR_\w+", f.read())
    if not match:
        sys.exit("no delay-import descriptor in %s" % link_map)
    shutil.copyfile(program, copy)
    with open(copy, "r+b") as f:
        data = f.read()
        image = pe_image.PeImage(data)
        optional = struct.unpack_from("<I", data, 0x3C)[0] + 24
        entry = optional + 96 + 8 * pe_image.IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT
        f.seek(entry)
        f.write(struct.pack("<II", int(match.group(1), 16) - image.image_base, 32))


def main():
    lists = check_imports.ExportLists(os.path.join(sys.argv[1], "xp-sp3"))
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "vista_only.exe")
        with_delay_directory(sys.argv[2], sys.argv[3], copy)
        _, failures = check_imports.check(copy, lists)
        status = 0 if sorted(failures) == sorted(EXPECTED) else 1
        print("expected:")
        for line in EXPECTED:
            print("    " + line)
        print("found:")
        for line in failures:
            print("    " + line)
        print("refused as expected" if status == 0 else "the check did not find exactly the expected faults")
        return status


if __name__ == "__main__":
    sys.exit(main())
