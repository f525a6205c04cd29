#!/usr/bin/env python3
"""The Windows Installer package under Wine's msiexec (run by run.sh msi):

    check_msi.py --loader WINE --out DIR --services-log FILE TOOL BOARD LIBRARY
                 --shipped MSI --shipped-stage DIR --build DIR --version 1.0.0.1

1. The shipped 32-bit package's tables, read back with msiinfo: product name, version
   and code, upgrade code, installer version (Windows Installer 3.1), code page, files
   (never the port-driver library), the service feature and its actions.
2. The shipped package installed (/qn) and removed (/x /qn): its files with the staged
   bytes, the Start-menu shortcut under its Chinese name, one uninstall entry; after the
   removal none of them. It starts none of its programs (32-bit, emulated where the
   kernel runs no 32-bit code).
3. Packages of the same description holding the test architecture's programs (BUILD's),
   at VERSION and the version after it, with the service feature: a start that fails
   rolls the whole installation back; the service runs and is scraped; the later version
   upgrades in place (one uninstall entry, the service running on the address given
   before); the removal leaves no file, shortcut, service, event source or uninstall
   entry, and the board's bank select as it was.
"""
import argparse
import os
import shutil
import socket
import subprocess
import sys
import time

from wine_services import (
    SharedBoard,
    Wine,
    answered_page,
    check,
    check_readings_left_bank_restored,
    finish,
    free_port,
    reg_query,
    sc_query,
    service_processes,
    windows_path,
)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "package"))
import make_msi  # noqa: E402  (the package's own version and product-code rules)

INSTALLED = "C:\\Program Files (x86)\\Vantoro"  # a 32-bit package in a 64-bit prefix
SHORTCUT = "Fenwyle 硬件监控与调压.lnk"
UNINSTALL_KEYS = [
    r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
    r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall",
]
SERVICE_KEY = r"HKLM\SYSTEM\CurrentControlSet\Services\VantoroSensors"
SOURCE_KEY = r"HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\VantoroSensors"
ALLOWED = "127.0.0.0/8"  # the networks the installed service serves: the test's scrapes come from loopback
ERROR_INSTALL_FAILURE_LOW = 1603 & 0xFF  # Wine gives the low 8 bits of an exit code
ERROR_FUNCTION_FAILED_LOW = 1627 & 0xFF
timings = []


def host_path(windows):
    """A path on the prefix's drive C: as the host sees it."""
    rest = windows[3:].replace("\\", "/") if windows[:3].upper() == "C:\\" else windows
    return os.path.join(os.environ["WINEPREFIX"], "drive_c", rest)


def table(msi, name):
    """A table's rows as dictionaries, as msiinfo exports them."""
    text = subprocess.run(["msiinfo", "export", msi, name], capture_output=True).stdout.decode("utf-8", "replace")
    lines = text.replace("\r\n", "\n").split("\n")
    return [dict(zip(lines[0].split("\t"), line.split("\t"))) for line in lines[3:] if line]


def rows_by(msi, name, key):
    return {row[key]: row for row in table(msi, name)}


def summary(msi):
    text = subprocess.run(["msiinfo", "suminfo", msi], capture_output=True).stdout.decode("utf-8", "replace")
    return dict(line.split(": ", 1) for line in text.split("\n") if ": " in line)


def msiexec(wine, what, *args):
    """One msiexec run with its verbose log (in out/, the locale's language); the result,
    with its log's text."""
    log = os.path.join(wine.out, f"msiexec-{len(timings) + 1:02d}.log")
    began = time.monotonic()
    r = wine.run("msiexec", *args, "/l*v", windows_path(log))
    timings.append((what, time.monotonic() - began))
    r.log = open(log, "rb").read().decode("gbk", "replace") if os.path.exists(log) else ""
    return r


def log_property(log, name):
    """A property's final value as the verbose log lists it."""
    for line in log.replace("\r\n", "\n").split("\n"):
        if line.startswith(f"Property(S): {name} = "):
            return line.split(" = ", 1)[1]
    return None


def uninstall_entries(wine):
    """The uninstall list's entries named Vantoro, both registry views: [(key, version)]."""
    found = []
    for n, key in enumerate(UNINSTALL_KEYS):
        exported = os.path.join(wine.out, f"uninstall-{n}.reg")
        if os.path.exists(exported):
            os.remove(exported)
        wine.run("reg", "export", key, windows_path(exported), "/y")
        text = open(exported, "rb").read().decode("utf-16", "replace") if os.path.exists(exported) else ""
        for block in text.split("\n[")[1:]:
            name = block.split("]")[0]
            values = dict(line.split("=", 1) for line in block.replace("\r", "").split("\n")[1:] if "=" in line)
            if values.get('"DisplayName"') == '"Vantoro"':
                found.append((name, values.get('"DisplayVersion"', "").strip('"')))
    return found


def folder_holds(path):
    return sorted(os.listdir(path)) if os.path.isdir(path) else None


def check_tables(msi, stage, version):
    """The shipped package as its tables give it."""
    package_version = make_msi.package_version(version)
    properties = {name: row["Value"] for name, row in rows_by(msi, "Property", "Property").items()}
    check("ProductName Vantoro", properties.get("ProductName") == "Vantoro", properties.get("ProductName"))
    check(f"ProductVersion {package_version}", properties.get("ProductVersion") == package_version, properties)
    check(
        "the product code of that version",
        properties.get("ProductCode") == "{" + make_msi.product_code(package_version) + "}",
        properties.get("ProductCode"),
    )
    check(
        "the one upgrade code",
        properties.get("UpgradeCode") == "{" + str(make_msi.UPGRADE_CODE).upper() + "}",
        properties.get("UpgradeCode"),
    )
    secure = properties.get("SecureCustomProperties", "").split(";")
    check(
        "the service's properties pass to the system's side", {"VANTOROLISTEN", "VANTOROALLOW"} <= set(secure), secure
    )
    info = summary(msi)
    check("installer version 3.01 (Windows Installer 3.1, XP SP3)", info.get("Version", "").startswith("301 "), info)
    check("for 32-bit Windows, Simplified Chinese", info.get("Template") == "Intel;2052", info.get("Template"))
    codepage = subprocess.run(["msiinfo", "export", msi, "_ForceCodepage"], capture_output=True).stdout.decode()
    check("the code page 936", codepage.strip("\r\n\0").split() == ["936", "_ForceCodepage"], codepage)

    names = sorted(row["FileName"].split("|")[-1] for row in table(msi, "File"))
    expected = sorted(["Vantoro.exe", "VantoroSim.exe", "VantoroSensors.exe", make_msi.GUIDE])
    expected += [n for n in make_msi.OPTIONAL.values() if os.path.exists(os.path.join(stage, n))]
    check("the files: the programs, the guide and what the stage adds", names == sorted(expected), names)
    streams = subprocess.run(["msiinfo", "streams", msi], capture_output=True).stdout.decode()
    check("no port-driver library anywhere in it", "winio" not in (" ".join(names) + streams).lower(), streams)
    shortcut = rows_by(msi, "Shortcut", "Shortcut").get("DialogShortcut", {})
    check("the shortcut to the dialog, in Chinese", shortcut.get("Name", "").endswith("|" + SHORTCUT[:-4]), shortcut)

    features = rows_by(msi, "Feature", "Feature")
    service = features.get("ExporterService", {})
    check("the service feature: off by default (level over 1)", int(service.get("Level", "0")) > 1, service)
    check("inside the programs' feature", service.get("Feature_Parent") == "Programs", service)
    actions = rows_by(msi, "CustomAction", "Action")
    wanted = {
        "InstallExporterService": (
            "3090",
            "--install-service --serve [VANTOROLISTEN] [SERVEALLOW]",
        ),  # deferred, as the system
        "UninstallExporterService": ("3154", "--uninstall-service"),  # the same, its exit code ignored
        "RollbackExporterService": ("3394", "--uninstall-service"),  # rollback only, the tool from Binary
    }
    for name, (kind, target) in wanted.items():
        row = actions.get(name, {})
        check(f"{name}: type {kind}, {target}", (row.get("Type"), row.get("Target")) == (kind, target), row)
    sequence = {name: int(row["Sequence"]) for name, row in rows_by(msi, "InstallExecuteSequence", "Action").items()}
    check(
        "the service's removal before StopServices (1900), after InstallInitialize",
        sequence["InstallInitialize"] < sequence.get("UninstallExporterService", 0) < 1900,
        sequence,
    )
    check(
        "its rollback, then its install, after the files",
        sequence["InstallFiles"]
        < sequence.get("RollbackExporterService", 0)
        < sequence.get("InstallExporterService", 0)
        < sequence["InstallFinalize"],
        sequence,
    )
    check(
        "the older version removed before this one installs",
        sequence["InstallValidate"] < sequence.get("RemoveExistingProducts", 0) < sequence["InstallInitialize"],
        sequence,
    )


def check_shipped(wine, msi, stage, version):
    """Installed without the service, and removed: files, shortcut, uninstall entry."""
    r = msiexec(wine, "install of the shipped package", "/i", windows_path(msi), "/qn")
    check("the shipped package installs (/qn)", r.rc == 0, r)
    folder = host_path(INSTALLED)
    expected = sorted(
        n
        for n in os.listdir(stage)
        if n in ("Vantoro.exe", "VantoroSim.exe", "VantoroSensors.exe", make_msi.GUIDE)
        or n in make_msi.OPTIONAL.values()
    )
    check("its files under Program Files\\Vantoro", folder_holds(folder) == expected, folder_holds(folder))
    for name in expected:
        same = (
            os.path.exists(os.path.join(folder, name))
            and open(os.path.join(folder, name), "rb").read() == open(os.path.join(stage, name), "rb").read()
        )
        check(f"{name}: the staged bytes", same)
    menu = log_property(r.log, "ProgramMenuFolder") or ""
    shortcut = os.path.join(host_path(menu), SHORTCUT)
    check(
        "the Start-menu shortcut, in Chinese",
        os.path.exists(shortcut),
        (menu, os.listdir(host_path(menu)) if os.path.isdir(host_path(menu)) else None),
    )
    if os.path.exists(shortcut):
        check("it starts Vantoro.exe", b"Vantoro.exe" in open(shortcut, "rb").read())
    entries = uninstall_entries(wine)
    check("one uninstall entry", [v for _, v in entries] == [make_msi.package_version(version)], entries)
    check("no service without the feature", sc_query(wine)["exit"] == 1)

    r = msiexec(wine, "removal of the shipped package", "/x", windows_path(msi), "/qn")
    check("the shipped package is removed (/x /qn)", r.rc == 0, r)
    check("no file or folder left", folder_holds(folder) is None, folder_holds(folder))
    check("no shortcut left", not os.path.exists(shortcut), shortcut)
    check("no uninstall entry left", uninstall_entries(wine) == [], uninstall_entries(wine))


def build_packages(build, out, version):
    """The test architecture's programs, staged as the shipped ones are, in packages of
    this version and the one after it."""
    stage = os.path.join(out, "stage")
    programs = [
        os.path.join(build, "app", "Vantoro.exe"),
        os.path.join(build, "app", "VantoroSim.exe"),
        os.path.join(build, "sensors", "VantoroSensors.exe"),
    ]
    with open(os.path.join(out, "stage.log"), "wb") as log:
        subprocess.run(
            [
                "cmake",
                f"-DSTAGE={stage}",
                "-DPROGRAMS=" + ";".join(programs),
                f"-DGUIDE={os.path.join(ROOT, 'package', 'guide-zh_CN.txt')}",
                f"-DGUIDE_NAME={make_msi.GUIDE}",
                "-P",
                os.path.join(ROOT, "package", "Stage.cmake"),
            ],
            stdout=log,
            stderr=log,
            check=True,
        )
    # The alert rules and the scrape configuration, where the package's stage holds none
    # yet: a package takes what its stage holds.
    for name in make_msi.OPTIONAL.values():
        if not os.path.exists(os.path.join(stage, name)):
            with open(os.path.join(stage, name), "w") as f:
                f.write(f"# {name}: the installer test's own\n")
    fields = version.split(".")
    later = ".".join(fields[:3] + [str(int(fields[3]) + 1)])
    packages = []
    for v in (version, later):
        msi = os.path.join(out, f"Vantoro-{v}-test.msi")
        make_msi.build(stage, msi, v)
        packages.append((v, msi))
    names = [row["FileName"].split("|")[-1] for row in table(packages[0][1], "File")]
    check(
        "a package takes the alert rules and scrape configuration staged",
        set(make_msi.OPTIONAL.values()) <= set(names),
        names,
    )
    return packages


def install_with_service(wine, what, msi, listen, *more):
    """A first installation with the service feature, silent."""
    return msiexec(
        wine,
        what,
        "/i",
        windows_path(msi),
        "/qn",
        "ADDLOCAL=Programs,ExporterService",
        f"VANTOROLISTEN={listen}",
        *more,
    )


def check_service_feature(wine, packages, board_program, library):
    (first, first_msi), (later, later_msi) = packages
    folder = host_path(INSTALLED)
    # The port-driver library goes into the program's folder before the service is installed,
    # as the guide says: here the shared stand-in, whose board a program of the test keeps.
    os.makedirs(folder, exist_ok=True)
    shutil.copy(library, folder)
    board = SharedBoard(wine, board_program, folder, wine.out)
    if not board.ready:
        return
    users_files = sorted([os.path.basename(library), SharedBoard.NAME_FILE])

    taken = socket.socket()
    taken.bind(("127.0.0.1", 0))
    taken.listen()
    listen = f"127.0.0.1:{taken.getsockname()[1]}"
    r = install_with_service(wine, "install with a start that fails", first_msi, listen)
    taken.close()
    check(
        "a service that cannot start fails the installation",
        r.rc in (ERROR_INSTALL_FAILURE_LOW, ERROR_FUNCTION_FAILED_LOW),
        r,
    )
    check("rolled back: no service", sc_query(wine)["exit"] == 1, sc_query(wine))
    check("rolled back: no event source", reg_query(wine, SOURCE_KEY)["exit"] == 1)
    check(
        "rolled back: only the user's own files in the folder",
        folder_holds(folder) == users_files,
        folder_holds(folder),
    )
    check("rolled back: no uninstall entry", uninstall_entries(wine) == [], uninstall_entries(wine))

    port = free_port()
    listen = f"127.0.0.1:{port}"
    r = install_with_service(wine, "install with the service", first_msi, listen, f"VANTOROALLOW={ALLOWED}")
    check("installed with the service feature", r.rc == 0, r)
    optional = [n for n in make_msi.OPTIONAL.values() if os.path.exists(os.path.join(folder, n))]
    check(
        "the Prometheus and Alertmanager files installed", len(optional) == len(make_msi.OPTIONAL), folder_holds(folder)
    )
    program = INSTALLED + "\\VantoroSensors.exe"
    state = sc_query(wine)
    check("the service runs", state.get("STATE") == "RUNNING", state.get("text"))
    command = f'"{program}" --service --serve {listen} --allow {ALLOWED}'
    image = reg_query(wine, SERVICE_KEY).get("ImagePath")
    check("it runs the installed tool with the address and networks given", image == command, image)
    status, body = answered_page(port, 30)
    check("it is scraped", status == 200 and "\nvantoro_simulated 0\n" in body, (status, body[-300:]))
    before = service_processes(program)

    r = msiexec(wine, "upgrade to the later version", "/i", windows_path(later_msi), "/qn")
    check("the later version installs over it", r.rc == 0, r)
    entries = uninstall_entries(wine)
    check(
        "one uninstall entry, the later version", [v for _, v in entries] == [make_msi.package_version(later)], entries
    )
    state = sc_query(wine)
    check("the service runs after the upgrade", state.get("STATE") == "RUNNING", state.get("text"))
    after = service_processes(program)
    check("in a process of the later version", after and after != before, (before, after))
    image = reg_query(wine, SERVICE_KEY).get("ImagePath")
    check("with the address and networks given before", image == command, image)
    status, body = answered_page(port, 30)
    check("scraped after the upgrade", status == 200, (status, body[-300:]))

    r = msiexec(wine, "removal with the service", "/x", windows_path(later_msi), "/qn")
    check("the removal goes through", r.rc == 0, r)
    check("no service left", sc_query(wine)["exit"] == 1, sc_query(wine))
    check("no process of it left", service_processes(program) == [], service_processes(program))
    check("no event source left", reg_query(wine, SOURCE_KEY)["exit"] == 1)
    check("no file of the package left", folder_holds(folder) == users_files, folder_holds(folder))
    menu = log_property(r.log, "ProgramMenuFolder") or ""
    check("no shortcut left", not os.path.exists(os.path.join(host_path(menu), SHORTCUT)), menu)
    check("no uninstall entry left", uninstall_entries(wine) == [], uninstall_entries(wine))
    readers = check_readings_left_bank_restored(board.stop())
    check("the service's two runs read the board", readers >= 2, readers)
    shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--loader", "--out", "--services-log", "--shipped", "--shipped-stage", "--build", "--version"):
        parser.add_argument(option, required=True)
    parser.add_argument("tool")
    parser.add_argument("board")
    parser.add_argument("library")
    args = parser.parse_args()
    wine = Wine(args.loader, args.out)
    if not check("the shipped package is built (tools/package.sh)", os.path.exists(args.shipped), args.shipped):
        return finish("the installer under Wine")

    # Whatever an earlier run that was cut short left installed goes first.
    fields = args.version.split(".")
    for v in (args.version, ".".join(fields[:3] + [str(int(fields[3]) + 1)])):
        wine.run("msiexec", "/x", "{" + make_msi.product_code(make_msi.package_version(v)) + "}", "/qn")
    shutil.rmtree(host_path(INSTALLED), ignore_errors=True)

    check_tables(args.shipped, args.shipped_stage, args.version)
    check_shipped(wine, args.shipped, args.shipped_stage, args.version)
    check_service_feature(wine, build_packages(args.build, args.out, args.version), args.board, args.library)
    for what, seconds in timings:
        print(f"msiexec, {what}: {seconds:.1f} s")
    print(f"the shipped package: {os.path.getsize(args.shipped)} bytes")
    return finish("the installer under Wine")


if __name__ == "__main__":
    sys.exit(main())
