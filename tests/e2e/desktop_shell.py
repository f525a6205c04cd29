#!/usr/bin/env python3
"""The taskbar and notification area of the scenarios' virtual desktop. Wine's explorer
shows them when EnableShell (DWORD 1) is set under
HKCU\\Software\\Wine\\Explorer\\Desktops\\<the desktop's name>. Written once per prefix:
the value is looked for in the prefix's user.reg first, and only a prefix without it gets
a `reg add` (a Wine process start: about a minute where 32-bit code is emulated).

    desktop_shell.py LOADER    sets it in $WINEPREFIX with the Wine loader LOADER
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_names import DESKTOP  # noqa: E402


def shell_enabled():
    """Whether the prefix's saved registry already has the value."""
    header = "[Software\\\\Wine\\\\Explorer\\\\Desktops\\\\%s]" % DESKTOP
    try:
        with open(os.path.join(os.environ["WINEPREFIX"], "user.reg"), encoding="utf-8", errors="replace") as f:
            lines = f.read().splitlines()
    except OSError:
        return False
    inside = False
    for line in lines:
        if line.startswith("["):
            inside = line.split("]")[0] + "]" == header
        elif inside and line.strip() == '"EnableShell"=dword:00000001':
            return True
    return False


def enable_shell(loader, log_path):
    if shell_enabled():
        return
    with open(log_path, "ab") as log:
        subprocess.call(
            [
                loader,
                "reg",
                "add",
                "HKCU\\Software\\Wine\\Explorer\\Desktops\\" + DESKTOP,
                "/v",
                "EnableShell",
                "/t",
                "REG_DWORD",
                "/d",
                "1",
                "/f",
            ],
            stdin=subprocess.DEVNULL,
            stdout=log,
            stderr=subprocess.STDOUT,
            timeout=600,
        )


if __name__ == "__main__":
    enable_shell(sys.argv[1], os.path.join(os.environ["WINEPREFIX"], "desktop-shell.log"))
