#!/usr/bin/env python3
"""Exit status 0 when this kernel runs 32-bit x86 code itself, 1 when it does not.

Asks the kernel directly: a 64-bit process makes one 32-bit system call (getpid through
int 0x80). A kernel with 32-bit support answers with our process id; one without it
faults the call. The question goes to a child process, so the fault ends only the child.
Nothing here depends on binfmt_misc being mounted or on an emulator being registered,
which a chroot or a container may show differently from the kernel that runs it.
"""
import ctypes
import mmap
import os
import platform
import subprocess
import sys

SYS_GETPID_32 = 20  # getpid in the 32-bit system call table
# mov eax, SYS_GETPID_32; int 0x80; ret
PROBE = bytes([0xB8, SYS_GETPID_32, 0, 0, 0, 0xCD, 0x80, 0xC3])


def probe_in_this_process():
    page = mmap.mmap(-1, mmap.PAGESIZE, prot=mmap.PROT_READ | mmap.PROT_WRITE | mmap.PROT_EXEC)
    page.write(PROBE)
    call = ctypes.CFUNCTYPE(ctypes.c_long)(ctypes.addressof(ctypes.c_char.from_buffer(page)))
    return (call() & 0xFFFFFFFF) == os.getpid()


def main():
    if platform.machine() in ("i386", "i486", "i586", "i686"):
        return 0  # a 32-bit kernel
    if platform.machine() != "x86_64":
        return 1
    if len(sys.argv) > 1 and sys.argv[1] == "--child":
        return 0 if probe_in_this_process() else 1
    child = subprocess.run(
        [sys.executable, os.path.abspath(__file__), "--child"],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        timeout=30,
    )
    return 0 if child.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
