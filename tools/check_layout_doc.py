#!/usr/bin/env python3
"""Holds the layout table of docs/developer.md to the include table of tools/check_includes.py
(tools/check-format.sh runs it, its own test first).

    check_layout_doc.py [ROOT]      (default: the repository above this tools/ folder)

The product folders' table in docs/developer.md is the one whose header starts with
"| folder | may include | Windows headers |". Each of its rows names a folder as `name/`,
the folders it may include (`a/`, `b/`; "nothing"; or "every product folder") and whether
it may reach the Windows headers ("yes", or "no, platform-free"). A folder that the include
table or the page names must be in both, with the same folders it may include and the same
headers. A folder that does not exist under ROOT is left out on both sides, and so is every
mention of it in a row: a folder not written yet is described ahead of its code.

Prints each difference and exits with status 1; else one line of summary and status 0.
Standard library only.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_includes import EVERY, FOLDERS, PLATFORM_FREE, WINDOWS  # noqa: E402

PAGE = "docs/developer.md"
HEADER = re.compile(r"^\|\s*folder\s*\|\s*may include\s*\|\s*Windows headers\s*\|")
FOLDER_CELL = re.compile(r"^`([a-z0-9_]+)/`$")
NAMED = re.compile(r"`([a-z0-9_]+)/`")
EVERY_TEXT = "every product folder"
NOTHING_TEXT = "nothing"
HEADERS_TEXT = {"yes": WINDOWS, "no, platform-free": PLATFORM_FREE}


def read_page_table(text):
    """The product folders' rows of the page: {folder: (may include, headers)}, and the
    lines it could not read."""
    rows, unread = {}, []
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if HEADER.match(line)), None)
    if start is None:
        return rows, ["no table whose header starts with '| folder | may include | Windows headers |'"]
    for line in lines[start + 2 :]:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        folder = FOLDER_CELL.match(cells[0]) if cells else None
        if len(cells) < 3 or not folder:
            unread.append("a row that does not start with `folder/`: %s" % line)
            continue
        if cells[1] == EVERY_TEXT:
            may_include = EVERY
        elif cells[1] == NOTHING_TEXT:
            may_include = ()
        else:
            may_include = tuple(NAMED.findall(cells[1]))
            if not may_include:
                unread.append("%s/: its 'may include' names no `folder/`: %s" % (folder.group(1), cells[1]))
                continue
        if cells[2] not in HEADERS_TEXT:
            unread.append("%s/: its 'Windows headers' is neither 'yes' nor 'no, platform-free'" % folder.group(1))
            continue
        rows[folder.group(1)] = (may_include, HEADERS_TEXT[cells[2]])
    return rows, unread


def described(row, present):
    """A row's 'may include' as text, without the folders that are not on disk."""
    if row == EVERY:
        return EVERY_TEXT
    kept = sorted(name for name in row if name in present)
    return ", ".join(name + "/" for name in kept) if kept else NOTHING_TEXT


def check(root, table=FOLDERS, page=PAGE):
    """Every difference between the include table and the page's layout, as lines of text;
    and the folders compared."""
    path = os.path.join(root, page)
    if not os.path.isfile(path):
        return ["%s is missing" % page], []
    with open(path, encoding="utf-8") as f:
        documented, problems = read_page_table(f.read())
    present = {name for name in os.listdir(root) if os.path.isdir(os.path.join(root, name))}
    layers = {folder: (row, headers) for folder, row, headers in table}
    compared = []
    for folder in [f for f, _, _ in table] + sorted(set(documented) - set(layers)):
        if folder not in present:
            continue  # not written yet: described ahead of its code, or gone from both
        if folder not in documented:
            problems.append("%s/: in the include table of tools/check_includes.py, not in %s" % (folder, page))
            continue
        if folder not in layers:
            problems.append(
                "%s/: in the layout of %s, not in the include table of tools/check_includes.py" % (folder, page)
            )
            continue
        compared.append(folder)
        table_includes, page_includes = described(layers[folder][0], present), described(documented[folder][0], present)
        if table_includes != page_includes:
            problems.append(
                "%s/: may include %s in tools/check_includes.py but %s in %s"
                % (folder, table_includes, page_includes, page)
            )
        if layers[folder][1] != documented[folder][1]:
            problems.append(
                "%s/: Windows headers %s in tools/check_includes.py but %s in %s"
                % (folder, layers[folder][1], documented[folder][1], page)
            )
    return problems, compared


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems, compared = check(root)
    for problem in problems:
        print("check-layout-doc: " + problem, file=sys.stderr)
    if problems:
        return 1
    print("check-layout-doc: %s agrees with the include table on %d folders" % (PAGE, len(compared)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
