#!/usr/bin/env python3
"""The layout page's check against small made-up trees and pages: what it lets pass, and what
it refuses, naming the folder and the difference (tools/check-format.sh runs this first).

    check_layout_doc_test.py

Standard library only.
"""
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layout_doc  # noqa: E402
from check_includes import EVERY, PLATFORM_FREE, WINDOWS  # noqa: E402

TABLE = [
    ("platform", (), WINDOWS),
    ("hw", ("platform",), WINDOWS),
    ("readings", (), PLATFORM_FREE),  # not on disk in some trees below
    ("exporter", ("readings", "hw"), PLATFORM_FREE),
    ("app", EVERY, WINDOWS),
]
HEAD = "# Developer\n\n| folder | may include | Windows headers | its one job |\n|---|---|---|---|\n"
ROWS = {
    "platform": "| `platform/` | nothing | yes | routines |\n",
    "hw": "| `hw/` | `platform/` | yes | ports |\n",
    "readings": "| `readings/` | nothing | no, platform-free | the reading |\n",
    "exporter": "| `exporter/` | `readings/`, `hw/` | no, platform-free | pages |\n",
    "app": "| `app/` | every product folder | yes | programs |\n",
}
EVERY_FOLDER = ["platform", "hw", "readings", "exporter", "app"]


def page(*replacements, leave_out=()):
    """The page with every row, less those left out, each (old, new) replaced once."""
    text = HEAD + "".join(ROWS[f] for f in EVERY_FOLDER if f not in leave_out) + "\nThe rest.\n"
    for old, new in replacements:
        assert old in text, old
        text = text.replace(old, new, 1)
    return text


# name, folders on disk, the page, the lines the check prints (each as parts it holds; none
# when page and table agree).
CASES = [
    ("page and table agree", EVERY_FOLDER, page(), None),
    (
        "a folder not on disk is left out of both, and of the rows naming it",
        ["platform", "hw", "exporter", "app"],
        page(leave_out=("readings",)),
        None,
    ),
    (
        "a folder in the table, not on the page",
        EVERY_FOLDER,
        page(leave_out=("hw",)),
        [["hw/: in the include table of tools/check_includes.py, not in docs/developer.md"]],
    ),
    (
        "a folder on the page, not in the table",
        EVERY_FOLDER + ["tool"],
        page(("| `app/`", "| `tool/` | `hw/` | yes | the tool |\n| `app/`")),
        [["tool/: in the layout of docs/developer.md, not in the include table"]],
    ),
    (
        "a folder that may include another on the page than in the table",
        EVERY_FOLDER,
        page(("| `exporter/` | `readings/`, `hw/`", "| `exporter/` | `readings/`, `hw/`, `platform/`")),
        [["exporter/: may include hw/, readings/ in tools/check_includes.py but hw/, platform/, readings/ in"]],
    ),
    (
        "the top folder written as a list",
        EVERY_FOLDER,
        page(("every product folder", "`hw/`")),
        [["app/: may include every product folder in tools/check_includes.py but hw/ in"]],
    ),
    (
        "a platform-free folder written as one that has the Windows headers",
        EVERY_FOLDER,
        page(("| `readings/` | nothing | no, platform-free", "| `readings/` | nothing | yes")),
        [["readings/: Windows headers platform-free in tools/check_includes.py but Windows headers in"]],
    ),
    (
        "a row the check cannot read",
        EVERY_FOLDER,
        page(("| `hw/` | `platform/` | yes", "| hw | platform | yes")),
        [["a row that does not start with `folder/`"], ["hw/: in the include table"]],
    ),
    (
        "no layout table",
        EVERY_FOLDER,
        "# Developer\n\nNothing yet.\n",
        [["no table whose header starts with"]] + [["in the include table"]] * 5,
    ),
]


class CheckLayoutDocTest(unittest.TestCase):
    def test_cases(self):
        for name, folders, text, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for folder in folders + ["docs"]:
                    os.makedirs(os.path.join(root, folder))
                with open(os.path.join(root, "docs", "developer.md"), "w", encoding="utf-8") as f:
                    f.write(text)
                problems, _ = check_layout_doc.check(root, TABLE)
                self.assertEqual(len(problems), len(expected or []), "\n".join(problems))
                for problem, parts in zip(problems, expected or []):
                    for part in parts:
                        self.assertIn(part, problem)

    def test_a_missing_page_is_named(self):
        with tempfile.TemporaryDirectory() as root:
            problems, _ = check_layout_doc.check(root, TABLE)
            self.assertEqual(problems, ["docs/developer.md is missing"])


def main():
    report = io.StringIO()
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(CheckLayoutDocTest)
    result = unittest.TextTestRunner(stream=report, verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.stderr.write(report.getvalue())
        return 1
    print("check-layout-doc: its own test passes on %d made-up trees" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
