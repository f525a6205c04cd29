#!/usr/bin/env python3
"""The exit-code page's check on made-up texts: the codes it reads from the header and the
page, and each kind of difference it names (tools/check-format.sh runs this first).

    check_exit_codes_doc_test.py

Standard library only.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_exit_codes_doc import differences, page_codes, tool_codes  # noqa: E402

HEADER = """constexpr int kExitDone = 0;  // done
constexpr int kExitBadArguments = 64;
constexpr int kExitUnused = 99;  // a constant with no row is not the table's
inline constexpr ExitCodeRow kExitCodes[] = {
    {kExitDone, "done", nullptr},
    {kExitBadArguments, "bad arguments",
        "its command line was not understood"},
};
"""
PAGE = """# Operator

| code | meaning |
|---|---|
| 7 | a table of another section |

## Exit codes

| code | readings |
|---|---|
| 0 | done |
| 64 | bad arguments |

## Next

| 5 | not this table |
"""


class ExitCodesDocTest(unittest.TestCase):
    def test_reads_the_rows_of_both_tables_only(self):
        self.assertEqual([0, 64], tool_codes(HEADER))
        self.assertEqual([0, 64], page_codes(PAGE))

    def test_names_each_kind_of_difference(self):
        cases = [
            ([0, 64], [0, 64], []),
            ([0, 64, 78], [0, 64], ["exit code 78 is in tool/ExitCodes.h but has no row"]),
            ([0], [0, 64], ["exit code 64 has a row in docs/operator.md but is not in"]),
            ([0], [0, 0], ["exit code 0 has more than one row"]),
        ]
        for tool, page, expected in cases:
            with self.subTest(tool=tool, page=page):
                found = differences(tool, page)
                self.assertEqual(len(expected), len(found), found)
                for start, line in zip(expected, found):
                    self.assertIn(start, line)


if __name__ == "__main__":
    unittest.main(verbosity=1)
