#!/usr/bin/env python3
"""Holds the operator's one table of exit codes to the tool's own table of them
(tools/check-format.sh runs it, after its own test, check_exit_codes_doc_test.py).

    check_exit_codes_doc.py [ROOT]   (default: the repository above this tools/ folder)

The codes are read from tool/ExitCodes.h (the constants, and the rows of kExitCodes) and
from the rows of the table under the heading "Exit codes" in docs/operator.md. Each code
the tool has must have its one row in the page, and the page no row for a code the tool
does not have. Prints each difference and exits with status 1; else one line of summary.
Standard library only.
"""
import os
import re
import sys

CONSTANT = re.compile(r"constexpr int (kExit\w+) = (\d+);")
ROW = re.compile(r"^\s*\{(kExit\w+),", re.M)
PAGE_ROW = re.compile(r"^\|\s*(\d+)\s*\|", re.M)
HEADING = re.compile(r"^#+\s*Exit codes\s*$", re.M | re.I)


def tool_codes(header):
    """The codes of kExitCodes's rows in the header's text."""
    values = {name: int(value) for name, value in CONSTANT.findall(header)}
    table = header[header.index("kExitCodes[]") :] if "kExitCodes[]" in header else ""
    return [values[name] for name in ROW.findall(table) if name in values]


def page_codes(page):
    """The codes of the table's rows under the page's "Exit codes" heading (to the next heading)."""
    heading = HEADING.search(page)
    if heading is None:
        return []
    section = page[heading.end() :]
    following = re.search(r"^#", section, re.M)
    section = section[: following.start()] if following else section
    return [int(code) for code in PAGE_ROW.findall(section)]


def differences(tool, page):
    """What keeps the two apart: a line each."""
    lines = []
    for code in sorted(set(tool) - set(page)):
        lines.append("exit code %d is in tool/ExitCodes.h but has no row in docs/operator.md" % code)
    for code in sorted(set(page) - set(tool)):
        lines.append("exit code %d has a row in docs/operator.md but is not in tool/ExitCodes.h" % code)
    for code in sorted({c for c in page if page.count(c) > 1}):
        lines.append("exit code %d has more than one row in docs/operator.md" % code)
    return lines


def main(root):
    with open(os.path.join(root, "tool", "ExitCodes.h"), encoding="utf-8") as f:
        tool = tool_codes(f.read())
    with open(os.path.join(root, "docs", "operator.md"), encoding="utf-8") as f:
        page = page_codes(f.read())
    problems = differences(tool, page) if tool else ["no exit codes found in tool/ExitCodes.h"]
    for line in problems:
        print("check-exit-codes-doc: " + line, file=sys.stderr)
    if problems:
        return 1
    print("check-exit-codes-doc: docs/operator.md has one row for each of the tool's %d exit codes" % len(tool))
    return 0


if __name__ == "__main__":
    default = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else default))
