#!/usr/bin/env python3
"""The include check against small made-up trees: what it lets pass, and what it refuses
with the file, the line, the folder and its rule (tools/check-format.sh runs this first).

    check_includes_test.py

Standard library only.
"""
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402
from check_includes import EVERY, PLATFORM_FREE, WINDOWS  # noqa: E402

# A table of the real one's shape: a bottom, layers on it, a platform-free folder, a folder
# not written yet, the top.
TABLE = [
    ("platform", (), WINDOWS),
    ("hw", ("platform",), WINDOWS),
    ("framework", ("platform",), WINDOWS),
    ("exporter", ("hw",), PLATFORM_FREE),
    ("service", ("hw",), WINDOWS),  # in none of the trees: not written yet
    ("app", EVERY, WINDOWS),
]
PLATFORM_H = "#include <windows.h>\n"
PURE_H = "#include <cstdint>\nstruct Reading {};\n"

# name, files of the tree, the lines the check prints (each as a list of parts it holds; none
# when the tree holds to the table).
CASES = [
    (
        "includes its own folder and the folders of its row",
        {
            "platform/Clock.h": PLATFORM_H,
            "hw/Chip.h": '#include "hw/Readings.h"\n#include "platform/Clock.h"\n',
            "hw/Readings.h": PURE_H,
            "framework/Wnd.h": '#include <windows.h>\n#include "platform/Clock.h"\n#include "gtest/gtest.h"\n',
            "exporter/Page.cpp": '#include "exporter/Page.h"\n#include "hw/Readings.h"\n#include <string>\n',
            "exporter/Page.h": PURE_H,
            "app/Main.cpp": '#include "framework/Wnd.h"\n#include "exporter/Page.h"\n#include "hw/Chip.h"\n',
            "tests/HwTest.cpp": '#include "framework/Wnd.h"\n#include "app/Main.h"\n',
        },
        None,
    ),
    (
        "a folder including one outside its row",
        {"framework/CString.h": "", "hw/Chip.cpp": '#include "hw/Chip.h"\n\n#include "framework/CString.h"\n'},
        [['hw/Chip.cpp:3: #include "framework/CString.h": hw/ may include only hw/, platform/']],
    ),
    (
        "a platform-free folder including a Windows header",
        {"exporter/Http.cpp": "#include <string>\n#include <winsock2.h>\n"},
        [["exporter/Http.cpp:2", "<winsock2.h>", "exporter/ is platform-free"]],
    ),
    (
        "a platform-free folder reaching a Windows header through one of ours",
        {"exporter/Page.cpp": '#include "hw/Lock.h"\n', "hw/Lock.h": '#include "hw/Win.h"\n', "hw/Win.h": PLATFORM_H},
        [["exporter/Page.cpp:1", "exporter/Page.cpp:1 -> hw/Lock.h:1 -> hw/Win.h:1", "<windows.h>", "platform-free"]],
    ),
    (
        "components of a folder that include one another in a circle",
        {"hw/A.h": '#include "hw/B.h"\n', "hw/B.cpp": '#include "hw/C.h"\n', "hw/C.h": '#include "hw/B.h"\n'},
        [["hw/: include circle B -> C -> B"]],
    ),
    (
        "a folder of sources that the table does not know",
        {"net/Socket.cpp": "#include <winsock2.h>\n"},
        [["net/: a folder with C++ sources that the include table", "does not know"]],
    ),
]


class CheckIncludesTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in files.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                        f.write(text)
                problems, _ = check_includes.check(root, TABLE)
                self.assertEqual(len(problems), len(expected or []), "\n".join(problems))
                for problem, parts in zip(problems, expected or []):
                    for part in parts:
                        self.assertIn(part, problem)

    def test_the_real_table_names_known_folders(self):
        names = [folder for folder, _, _ in check_includes.FOLDERS]
        for folder, row, _ in check_includes.FOLDERS:
            with self.subTest(folder):
                self.assertTrue(row == EVERY or set(row) <= set(names), "%s/ names %s" % (folder, row))


def main():
    report = io.StringIO()
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(CheckIncludesTest)
    result = unittest.TextTestRunner(stream=report, verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.stderr.write(report.getvalue())
        return 1
    print("check-includes: its own test passes on %d made-up trees" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
