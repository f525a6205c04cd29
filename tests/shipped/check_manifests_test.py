#!/usr/bin/env python3
"""The manifest check refuses what would start wrongly, and says why.

    check_manifests_test.py CHECK_DIR VANTORO_SIM.exe VISTA_ONLY.exe

Cases: the simulated-board program under the shipped program's name (asks for the user's
own rights where an administrator is needed), and a program without a manifest.
"""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, sys.argv[1])
import check_manifests  # noqa: E402


def main():
    status = 0
    with tempfile.TemporaryDirectory() as folder:
        as_shipped = os.path.join(folder, "Vantoro.exe")
        shutil.copyfile(sys.argv[2], as_shipped)
        no_manifest = os.path.join(folder, "VantoroSensors.exe")
        shutil.copyfile(sys.argv[3], no_manifest)
        cases = [
            (as_shipped, ["execution level asInvoker, expected requireAdministrator"]),
            (no_manifest, ["manifest resources [], expected exactly one numbered 1"]),
        ]
        for program, expected in cases:
            found = check_manifests.problems(program, "i686")
            verdict = "ok" if found == expected else "WRONG"
            if found != expected:
                status = 1
            print("%s %s\n    expected %s\n    found    %s" % (verdict, os.path.basename(program), expected, found))
    return status


if __name__ == "__main__":
    sys.exit(main())
