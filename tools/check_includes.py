#!/usr/bin/env python3
"""Holds every product folder to its include rules (tools/check-format.sh runs it).

    check_includes.py [ROOT]        (default: the repository above this tools/ folder)

The table FOLDERS below is the one place that says which folders of ours each product
folder may include. For every folder of the table that exists under ROOT, each
`#include "FOLDER/Name.h"` of its C++ and resource files must name the folder itself or
one of its row; a folder marked platform-free must not reach a Windows or Winsock header,
neither itself nor through a header of ours that it includes; and no folder's components
may include one another in a circle (tools/include_layers.py shows one folder's layers).
A folder of the table that does not exist yet is skipped; a folder with C++ sources that
the table does not know is refused. tests/, bench/ and tools/ are not checked.

Prints each breach as FILE:LINE: the include, the folder and its rule, and exits with
status 1; else one line of summary and status 0. Standard library only.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from include_layers import components, find_circle  # noqa: E402

EVERY = "every product folder"  # the top: may include any folder of this table
WINDOWS = "Windows headers"  # may include the system's Windows and Winsock headers
PLATFORM_FREE = "platform-free"  # builds anywhere: no Windows or Winsock header, even through ours

# The product folders, lowest first: each one, the folders of ours it may include, and
# whether it may reach the Windows headers.
# fmt: off
FOLDERS = [
    ("platform",  (),                                                                    WINDOWS),
    ("hw",        ("platform",),                                                         WINDOWS),
    ("sim",       ("hw", "platform"),                                                    WINDOWS),
    ("framework", ("platform",),                                                         WINDOWS),
    ("res",       (),                                                                    WINDOWS),
    ("ui",        ("framework", "hw", "res"),                                            WINDOWS),
    ("readings",  ("hw",),                                                               PLATFORM_FREE),
    ("exporter",  ("readings", "hw"),                                                    PLATFORM_FREE),
    ("tool",      ("exporter", "readings", "hw", "sim", "platform"),                     WINDOWS),
    ("sensors",   ("tool", "readings", "hw", "sim", "platform"),                         WINDOWS),
    ("server",    ("exporter", "tool", "readings", "hw", "sim", "platform"),             WINDOWS),
    ("service",   ("server", "exporter", "tool", "readings", "hw", "sim", "platform"),   WINDOWS),
    ("app",       EVERY,                                                                 WINDOWS),
]
# fmt: on
NOT_CHECKED = ("tests", "bench", "tools")  # test code, benchmarks, build-time tools
NOT_SOURCES = ("build",)  # build output

SOURCE_EXTENSIONS = (".h", ".hpp", ".c", ".cpp", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
# Headers of the Windows SDK and Winsock; besides these, every header named win*.h or ws2*.h.
WINDOWS_NAMED = {
    "shellapi.h",
    "mswsock.h",
    "iphlpapi.h",
    "commctrl.h",
    "shlobj.h",
    "shlwapi.h",
    "objbase.h",
    "ole2.h",
    "mmsystem.h",
    "tchar.h",
    "psapi.h",
    "tlhelp32.h",
}


def is_windows_header(name):
    base = os.path.basename(name).lower()
    return base.startswith(("win", "ws2")) or base in WINDOWS_NAMED


def allowed_of(folder, table):
    """The folders of ours that folder may include, itself first."""
    row = table[folder][0]
    others = [name for name in table if name != folder] if row == EVERY else list(row)
    return [folder] + others


def sources(root, folder):
    """The C++ and resource files under ROOT/folder, as paths relative to ROOT."""
    found = []
    for directory, subdirectories, names in os.walk(os.path.join(root, folder)):
        subdirectories.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_EXTENSIONS):
                found.append(os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/"))
    return found


def includes(root, path):
    """Each include of the file: (line number, as written, target path of ours or None for a
    system header, system header's name or None)."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(2)
            if match.group(1) == "<":
                found.append((number, "#include <%s>" % name, None, name))
                continue
            if name.startswith(("./", "../")) or "/" not in name:
                name = os.path.normpath(os.path.join(os.path.dirname(path), name)).replace(os.sep, "/")
            found.append((number, '#include "%s"' % match.group(2), name, None))
    return found


def folder_of(target):
    return target.split("/", 1)[0] if "/" in target else ""


def windows_reached(root, path, seen):
    """The first Windows header that path reaches, itself or through the headers of ours
    it includes: (chain of 'file:line' steps, header name), or None."""
    if path in seen or not os.path.isfile(os.path.join(root, path)):
        return None
    seen.add(path)
    for number, _, target, system in includes(root, path):
        if system is not None and is_windows_header(system):
            return ["%s:%d" % (path, number)], system
        if target is not None:
            deeper = windows_reached(root, target, seen)
            if deeper:
                return ["%s:%d" % (path, number)] + deeper[0], deeper[1]
    return None


def check(root, table=FOLDERS):
    """Every breach of the table's rules under root, as lines of text; and the folders checked."""
    rows = {folder: (row, headers) for folder, row, headers in table}
    problems, checked = [], []
    ours = {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name))}
    for name in sorted(ours - set(rows) - set(NOT_CHECKED) - set(NOT_SOURCES)):
        if not name.startswith(".") and sources(root, name):
            problems.append(
                "%s/: a folder with C++ sources that the include table of tools/check_includes.py does not know; "
                "give it a row" % name
            )
    for folder in rows:
        if folder not in ours:
            continue  # not written yet
        checked.append(folder)
        allowed = allowed_of(folder, rows)
        allowed_text = ", ".join(a + "/" for a in allowed)
        for path in sources(root, folder):
            for number, written, target, _ in includes(root, path):
                if target is None or folder_of(target) not in ours:
                    continue  # a system or outside header
                if folder_of(target) not in allowed:
                    problems.append(
                        "%s:%d: %s: %s/ may include only %s (tools/check_includes.py)"
                        % (path, number, written, folder, allowed_text)
                    )
            if rows[folder][1] == PLATFORM_FREE:
                reached = windows_reached(root, path, set())
                if reached:
                    chain, header = reached
                    problems.append(
                        "%s: reaches <%s> (%s): %s/ is platform-free, no Windows or Winsock header "
                        "even through a header of ours (tools/check_includes.py)"
                        % (chain[0], header, " -> ".join(chain), folder)
                    )
        circle = find_circle(components(os.path.join(root, folder)))
        if circle:
            problems.append(
                "%s/: include circle %s: a folder's components include one another in layers, "
                "never in a circle (tools/include_layers.py %s shows them)" % (folder, " -> ".join(circle), folder)
            )
    return problems, checked


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems, checked = check(root)
    for problem in problems:
        print("check-includes: " + problem, file=sys.stderr)
    if problems:
        return 1
    print("check-includes: %s hold to their include rules, with no circle" % ", ".join(f + "/" for f in checked))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
