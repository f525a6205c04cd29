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
   rolls the whole installation back, and so does each property value that would add an
   option to the service's command line or split into two (the tool refuses it), with
   nothing left behind; the service runs and is scraped, its command line untouched by
   the package's internal properties given on the command line; the firewall exception's
   actions give Wine's netsh the command lines they should; the later version with its
   port held fails and leaves the earlier one as it was (files, service, configuration,
   uninstall entry), serving again; the later version then upgrades in place (one
   uninstall entry, the service running on the address given before); the removal leaves
   no file, shortcut, service, event source, record or uninstall entry, and the board's
   bank select as it was.
"""
import argparse
import contextlib
import os
import re
import shutil
import socket
import subprocess
import sys
import time

from wine_services import (
    SERVICE,
    SharedBoard,
    answered_page,
    check,
    check_readings_left_bank_restored,
    reg_query,
    sc_query,
    service_processes,
    wait_for_state,
)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "python"))
from vantoro_test import Wine, free_port, windows_path  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "package"))
import make_msi  # noqa: E402  (the package's own version and product-code rules)

INSTALLED = "C:\\Program Files (x86)\\Vantoro"  # a 32-bit package in a 64-bit prefix
SHORTCUT = "Fenwyle 硬件监控与调压.lnk"
PAGE_SHORTCUT = "传感器曲线.lnk"  # the service feature's: the board's page in the default browser
PAGE_ARGUMENTS = '--open-page "[VANTOROLISTEN]"'  # the tool opens the page where the service listens
UNINSTALL_KEYS = [
    r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall",
    r"HKLM\Software\Wow6432Node\Microsoft\Windows\CurrentVersion\Uninstall",
]
SERVICE_KEY = r"HKLM\SYSTEM\CurrentControlSet\Services\VantoroSensors"
SOURCE_KEY = r"HKLM\SYSTEM\CurrentControlSet\Services\EventLog\Application\VantoroSensors"
PRODUCT_KEY = r"HKLM\Software\Wow6432Node\Quorvane\Vantoro"  # the 32-bit package's and tool's values
RECORD_KEY = PRODUCT_KEY + r"\ServiceRollback"  # the tool's record of the service for a rollback
# A service of the package's name made by hand, stopped, started on demand only.
BY_HAND = '"C:\\Tools\\VantoroSensors.exe" --service --serve 127.0.0.1:9'
NOT_LOCAL = "192.0.2.1"  # an address of no machine (TEST-NET-1): the service cannot listen there
ALLOWED = "127.0.0.0/8"  # the networks the installed service serves: the test's scrapes come from loopback
ERROR_INSTALL_FAILURE_LOW = 1603 & 0xFF  # Wine gives the low 8 bits of an exit code
ERROR_FUNCTION_FAILED_LOW = 1627 & 0xFF
FAILED = (ERROR_INSTALL_FAILURE_LOW, ERROR_FUNCTION_FAILED_LOW)  # Wine's msiexec gives either for a failed action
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


def msiexec(wine, what, *args, debug=None):
    """One msiexec run with its verbose log (in out/, the locale's language); the result,
    with its log's text. debug: Wine's debug channels for the run and what it starts."""
    log = os.path.join(wine.out, f"msiexec-{len(timings) + 1:02d}.log")
    began = time.monotonic()
    r = wine.run("msiexec", *args, "/l*v", windows_path(log), debug=debug)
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
    check("ProductName Vantoro", properties.get("ProductName") == "Vantoro", seen=properties.get("ProductName"))
    check(f"ProductVersion {package_version}", properties.get("ProductVersion") == package_version, seen=properties)
    check(
        "the product code of that version",
        properties.get("ProductCode") == "{" + make_msi.product_code(package_version) + "}",
        seen=properties.get("ProductCode"),
    )
    check(
        "the one upgrade code",
        properties.get("UpgradeCode") == "{" + str(make_msi.UPGRADE_CODE).upper() + "}",
        seen=properties.get("UpgradeCode"),
    )
    secure = properties.get("SecureCustomProperties", "").split(";")
    check(
        "the service's public properties, and no other of its own, pass to the system's side",
        {p for p in secure if not p.startswith("WIX_")} == {"VANTOROLISTEN", "VANTOROALLOW"},
        seen=secure,
    )
    info = summary(msi)
    check(
        "installer version 3.01 (Windows Installer 3.1, XP SP3)", info.get("Version", "").startswith("301 "), seen=info
    )
    check("for 32-bit Windows, Simplified Chinese", info.get("Template") == "Intel;2052", seen=info.get("Template"))
    codepage = subprocess.run(["msiinfo", "export", msi, "_ForceCodepage"], capture_output=True).stdout.decode()
    check("the code page 936", codepage.strip("\r\n\0").split() == ["936", "_ForceCodepage"], seen=codepage)

    names = sorted(row["FileName"].split("|")[-1] for row in table(msi, "File"))
    expected = sorted(["Vantoro.exe", "VantoroSim.exe", "VantoroSensors.exe", make_msi.GUIDE])
    expected += [n for n in make_msi.OPTIONAL.values() if os.path.exists(os.path.join(stage, n))]
    check("the files: the programs, the guide and what the stage adds", names == sorted(expected), seen=names)
    streams = subprocess.run(["msiinfo", "streams", msi], capture_output=True).stdout.decode()
    check("no port-driver library anywhere in it", "winio" not in (" ".join(names) + streams).lower(), seen=streams)
    shortcut = rows_by(msi, "Shortcut", "Shortcut").get("DialogShortcut", {})
    check(
        "the shortcut to the dialog, in Chinese", shortcut.get("Name", "").endswith("|" + SHORTCUT[:-4]), seen=shortcut
    )
    check_page_shortcut_table(msi)

    features = rows_by(msi, "Feature", "Feature")
    service = features.get("ExporterService", {})
    check("the service feature: off by default (level over 1)", int(service.get("Level", "0")) > 1, seen=service)
    check("inside the programs' feature", service.get("Feature_Parent") == "Programs", seen=service)
    actions = rows_by(msi, "CustomAction", "Action")
    wanted = {
        # deferred, as the system; the two values in quotes, checked whole by the tool
        "InstallExporterService": ("3090", '--install-service --from-installer "[VANTOROLISTEN]" "[VANTOROALLOW]"'),
        "UninstallExporterService": ("3154", "--uninstall-service --from-installer"),  # its exit code ignored
        "RollbackExporterService": ("3394", "--restore-service"),  # rollback only, the tool from Binary
        "RestoreExporterService": ("3394", "--restore-service"),
        # before anything changes: immediate, its exit code checked, the tool from Binary
        "CheckExporterService": ("2", '--check-service --from-installer "[VANTOROLISTEN]" "[VANTOROALLOW]"'),
        "ForgetServiceRecord": ("3650", "--forget-service-record"),  # on commit
    }
    for name, (kind, target) in wanted.items():
        row = actions.get(name, {})
        check(f"{name}: type {kind}, {target}", (row.get("Type"), row.get("Target")) == (kind, target), seen=row)
    derived = [n for n, row in actions.items() if row["Type"] == "2099" and row["Source"].isupper()]
    check(
        "the package derives only the public properties' own defaults",
        sorted(derived) == ["AllowAsBefore", "ListenAsBefore", "ListenByDefault"],
        seen=derived,
    )
    sequence = {name: int(row["Sequence"]) for name, row in rows_by(msi, "InstallExecuteSequence", "Action").items()}
    conditions = {name: row["Condition"] for name, row in rows_by(msi, "InstallExecuteSequence", "Action").items()}
    check(
        "the service's removal, its rollback first, before StopServices (1900), after InstallInitialize",
        sequence["InstallInitialize"]
        < sequence.get("RestoreExporterService", 0)
        < sequence.get("UninstallExporterService", 0)
        < 1900,
        seen=sequence,
    )
    removal = conditions.get("UninstallExporterService", "")
    check(
        "the removal of the service: not by an upgrade, only of its own product's service",
        "NOT UPGRADINGPRODUCTCODE" in removal
        and "ServiceProductBefore=ProductCode" in removal
        and conditions.get("RestoreExporterService") == removal,
        seen=conditions,
    )
    check(
        "its rollback, then its install, then the record's end on commit, after the files",
        sequence["InstallFiles"]
        < sequence.get("RollbackExporterService", 0)
        < sequence.get("InstallExporterService", 0)
        < sequence.get("ForgetServiceRecord", 0)
        < sequence["InstallFinalize"],
        seen=sequence,
    )
    check(
        "the check of the values and the port before anything changes",
        sequence["InstallValidate"] < sequence.get("CheckExporterService", 0) < sequence["InstallInitialize"]
        and conditions.get("CheckExporterService") == "&ExporterService=3",
        seen=(sequence, conditions),
    )
    check(
        "the older version removed after this one is installed, so that a failure rolls back to it",
        sequence["InstallFinalize"] < sequence.get("RemoveExistingProducts", 0),
        seen=sequence,
    )
    check_firewall_tables(actions, sequence, conditions)


# The firewall exception's actions: (Windows Vista and later, Windows XP SP3) their command
# lines, each forward action after the rollback actions that undo it.
NETSH = '"[SystemFolder]netsh.exe" '
PROGRAM = 'program="[INSTALLFOLDER]VantoroSensors.exe"'
FIREWALL = {
    "Rule": (
        "VersionNT >= 600",
        f'advfirewall firewall add rule name="Vantoro exporter" dir=in action=allow {PROGRAM} enable=yes',
        f'advfirewall firewall delete rule name="Vantoro exporter" {PROGRAM}',
    ),
    "Program": (
        "VersionNT < 600",
        f'firewall add allowedprogram {PROGRAM} name="Vantoro exporter" mode=ENABLE profile=ALL',
        f"firewall delete allowedprogram {PROGRAM} profile=ALL",
    ),
}
FIREWALL_TYPE, FIREWALL_ROLLBACK_TYPE = "3170", "3426"  # netsh from a folder, deferred, as the system, ignored


def check_firewall_tables(actions, sequence, conditions):
    for kind, (windows, add, delete) in FIREWALL.items():
        rows = {
            f"Firewall{kind}OpenRollback": (FIREWALL_ROLLBACK_TYPE, add, 'ExposedBefore="1"'),
            f"Firewall{kind}CloseRollback": (FIREWALL_ROLLBACK_TYPE, delete, None),
            f"Firewall{kind}Close": (FIREWALL_TYPE, delete, None),
            f"Firewall{kind}Open": (FIREWALL_TYPE, add, 'ExposedListen="1"'),
        }
        for name, (type_, target, when) in rows.items():
            row = actions.get(name, {})
            check(
                f"{name}: type {type_}, netsh {target}",
                (row.get("Type"), row.get("Source"), row.get("Target")) == (type_, "SystemFolder", NETSH + target),
                seen=row,
            )
            condition = conditions.get(name, "")
            check(
                f"{name}: when the service feature changes, on {windows}" + (f", {when}" if when else ""),
                'ServiceChanges="1"' in condition and windows in condition and (when is None or when in condition),
                seen=condition,
            )
        order = [sequence.get(name, 0) for name in rows]
        check(
            f"the {kind} actions: the rollbacks first, then close, then open",
            order == sorted(order) and order[0] > 0,
            seen=order,
        )
        check(
            f"the {kind} actions: after the files, before the service's install",
            sequence["InstallFiles"] < order[0] and order[-1] < sequence.get("InstallExporterService", 0),
            seen=order,
        )
    set_by = {name: (row["Source"], row["Target"]) for name, row in actions.items() if row["Type"] == "2099"}
    for private in ("ExposedListen", "ExposedBefore", "ServiceChanges"):
        values = sorted(target for source, target in set_by.values() if source == private)
        unconditioned = [n for n, (source, target) in set_by.items() if source == private and not conditions.get(n)]
        check(f"{private}: set to 0 always, then to 1 when so", values == ["0", "1"] and unconditioned, seen=set_by)
    exposed = [
        conditions.get(n, "") for n, (source, target) in set_by.items() if (source, target) == ("ExposedListen", "1")
    ]
    check(
        "beyond loopback: an address given (a bare port is 127.0.0.1), outside 127.0.0.0/8",
        exposed == ['VANTOROLISTEN >< ":" AND NOT (VANTOROLISTEN << "127.")'],
        seen=exposed,
    )


def check_shipped(wine, msi, stage, version):
    """Installed without the service, and removed: files, shortcut, uninstall entry."""
    r = msiexec(wine, "install of the shipped package", "/i", windows_path(msi), "/qn")
    check("the shipped package installs (/qn)", r.rc == 0, seen=r)
    folder = host_path(INSTALLED)
    expected = sorted(
        n
        for n in os.listdir(stage)
        if n in ("Vantoro.exe", "VantoroSim.exe", "VantoroSensors.exe", make_msi.GUIDE)
        or n in make_msi.OPTIONAL.values()
    )
    check("its files under Program Files\\Vantoro", folder_holds(folder) == expected, seen=folder_holds(folder))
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
        seen=(menu, os.listdir(host_path(menu)) if os.path.isdir(host_path(menu)) else None),
    )
    if os.path.exists(shortcut):
        check("it starts Vantoro.exe", b"Vantoro.exe" in open(shortcut, "rb").read())
    entries = uninstall_entries(wine)
    check("one uninstall entry", [v for _, v in entries] == [make_msi.package_version(version)], seen=entries)
    check("no service without the feature", sc_query(wine)["exit"] == 1)

    r = msiexec(wine, "removal of the shipped package", "/x", windows_path(msi), "/qn")
    check("the shipped package is removed (/x /qn)", r.rc == 0, seen=r)
    check("no file or folder left", folder_holds(folder) is None, seen=folder_holds(folder))
    check("no shortcut left", not os.path.exists(shortcut), seen=shortcut)
    check("no uninstall entry left", uninstall_entries(wine) == [], seen=uninstall_entries(wine))


def check_page_shortcut_table(msi):
    """The page's shortcut: in Chinese, the tool with the service's own listen value, in the
    service feature only."""
    row = rows_by(msi, "Shortcut", "Shortcut").get("PageShortcut", {})
    check("the page's shortcut, in Chinese", row.get("Name", "").endswith("|" + PAGE_SHORTCUT[:-4]), seen=row)
    check("it runs the tool with the service's address", row.get("Arguments") == PAGE_ARGUMENTS, seen=row)
    features = [r["Feature_"] for r in table(msi, "FeatureComponents") if r["Component_"] == row.get("Component_")]
    check("it comes with the service feature alone", features == ["ExporterService"], seen=features)


def check_page_shortcut(r, listen):
    """After an installation with the service: the shortcut in the Start menu, read back,
    opens the page where the service listens."""
    menu = host_path(log_property(r.log, "ProgramMenuFolder") or "")
    path = os.path.join(menu, PAGE_SHORTCUT)
    check(
        "the page's shortcut in the Start menu",
        os.path.exists(path),
        seen=os.listdir(menu) if os.path.isdir(menu) else menu,
    )
    if not os.path.exists(path):
        return
    data = open(path, "rb").read()
    wanted = f'--open-page "{listen}"'
    found = [
        text for text in ("VantoroSensors.exe", wanted) if text.encode("utf-16-le") in data or text.encode() in data
    ]
    check(f"it runs VantoroSensors.exe {wanted}", len(found) == 2, seen=(found, data[:600]))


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
        seen=names,
    )
    return packages


def install_with_service(wine, what, msi, listen, *more, debug=None):
    """An installation with the service feature, silent."""
    return msiexec(
        wine,
        what,
        "/i",
        windows_path(msi),
        "/qn",
        "ADDLOCAL=Programs,ExporterService",
        f"VANTOROLISTEN={listen}",
        *more,
        debug=debug,
    )


@contextlib.contextmanager
def held_port():
    """A loopback address whose port another program holds: "127.0.0.1:PORT"."""
    taken = socket.socket()
    taken.bind(("127.0.0.1", 0))
    taken.listen()
    try:
        yield f"127.0.0.1:{taken.getsockname()[1]}"
    finally:
        taken.close()


def product_values(wine):
    """The package's values under its registry key (the 32-bit view), by name."""
    values = reg_query(wine, PRODUCT_KEY)
    return {name: text for name, text in values.items() if name != "exit"}


def check_nothing_left(wine, folder, users_files, what):
    service, entries = sc_query(wine), uninstall_entries(wine)
    check(f"{what}: no service", service["exit"] == 1, seen=service)
    check(f"{what}: no event source", reg_query(wine, SOURCE_KEY)["exit"] == 1)
    check(f"{what}: no record of the service", reg_query(wine, RECORD_KEY)["exit"] == 1)
    check(
        f"{what}: only the user's own files in the folder",
        folder_holds(folder) == users_files,
        seen=folder_holds(folder),
    )
    check(f"{what}: no uninstall entry", entries == [], seen=entries)


def install_typed(wine, what, msi, properties):
    """An installation with the service feature as typed at a Windows prompt: the
    properties exactly as written (a batch file run by cmd), for the quotes that the
    host's argument lists would escape on their way to msiexec."""
    log = os.path.join(wine.out, f"msiexec-{len(timings) + 1:02d}.log")
    batch = os.path.join(wine.out, f"typed-{len(timings) + 1:02d}.bat")
    with open(batch, "w", newline="\r\n") as f:
        f.write(f"msiexec /l*v {windows_path(log)} /i {windows_path(msi)} /qn ADDLOCAL=Programs,ExporterService ")
        f.write(properties + "\n")
    began = time.monotonic()
    r = wine.run("cmd", "/c", windows_path(batch))
    timings.append((what, time.monotonic() - began))
    r.log = open(log, "rb").read().decode("gbk", "replace") if os.path.exists(log) else ""
    return r


def check_refused_values(wine, msi, folder, users_files):
    """Each way a property's value could add an option to the service's command line or
    split into two values: the tool refuses it before anything is installed, and the
    installation fails with nothing left behind."""
    port, other = free_port(), free_port()
    listen = f"127.0.0.1:{port}"
    cases = [  # what, the properties as typed, what reaches the package's property
        ("an option appended to the address", f'VANTOROLISTEN="{listen} --simulated"', f"{listen} --simulated"),
        # Wine's msiexec takes quotes out of a value (no quote reaches a property: the
        # in-process tests give the tool one), and keeps the backslash before this one,
        # which would escape the closing quote of the service action's argument.
        ("a quote in the address", f'VANTOROLISTEN="{listen}\\" --simulated \\""', f"{listen}\\"),
        ("a second address", f'VANTOROLISTEN="{listen} 127.0.0.1:{other}"', f"{listen} 127.0.0.1:{other}"),
        (
            "an option appended to the networks",
            f'VANTOROLISTEN={listen} VANTOROALLOW="{ALLOWED} --simulated"',
            f"{ALLOWED} --simulated",
        ),
    ]
    for what, properties, arrives in cases:
        r = install_typed(wine, f"install with {what}", msi, properties)
        name = "VANTOROALLOW" if "VANTOROALLOW" in properties else "VANTOROLISTEN"
        given = log_property(r.log, name)
        check(f"{what}: the value reaches the package as {arrives!r}", given == arrives, seen=given)
        check(f"{what}: the installation fails", r.rc in FAILED, seen=r)
        check(f"{what}: the tool refuses it with one line", r.err.count("VantoroSensors: ") == 1, seen=r.err)
        check(f"{what}: refused before anything is installed", "InstallFiles" not in r.log, seen=r.log[-2000:])
        check_nothing_left(wine, folder, users_files, what)


# What Wine's netsh is given: it is a stub that changes nothing, exits 0 and names its
# arguments on its fixme channel, one line a run.
NETSH_DEBUG = "-all,fixme+netsh"
RULE_ADD = [
    "advfirewall",
    "firewall",
    "add",
    "rule",
    "name=Vantoro exporter",
    "dir=in",
    "action=allow",
    f"program={INSTALLED}\\VantoroSensors.exe",
    "enable=yes",
]
RULE_DELETE = [
    "advfirewall",
    "firewall",
    "delete",
    "rule",
    "name=Vantoro exporter",
    f"program={INSTALLED}\\VantoroSensors.exe",
]


def netsh_calls(r):
    """The argument lists Wine's netsh was run with, in order, from an msiexec run's
    standard error (NETSH_DEBUG)."""
    calls = []
    for line in r.err.split("\n"):
        if "fixme:netsh:" in line and "stub:" in line:
            words = re.findall(r'L"((?:[^"\\]|\\.)*)"', line.split("stub:", 1)[1])
            calls.append([w.replace("\\\\", "\\") for w in words[1:]])  # after netsh's own path
    return calls


def check_firewall_under_wine(wine, msi, folder, users_files):
    """The exception's actions as Wine's msiexec runs them (Windows 7 here: the rule): the
    service asked to listen beyond loopback, on an address of no machine, so that it
    cannot start and nothing listens beyond loopback (the check before the installation
    leaves such an address to the service's start): the old exception taken away, the new
    one added, and the installation's failure taking it away again."""
    r = install_with_service(
        wine, "install beyond loopback, failing", msi, f"{NOT_LOCAL}:{free_port()}", debug=NETSH_DEBUG
    )
    check("beyond loopback, on no machine's address: the installation fails", r.rc != 0, seen=r)
    calls = netsh_calls(r)
    check(
        "netsh: the exception taken away, added, taken away by the rollback",
        calls == [RULE_DELETE, RULE_ADD, RULE_DELETE],
        seen=calls,
    )
    check_nothing_left(wine, folder, users_files, "beyond loopback")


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

    with held_port() as held:
        r = install_with_service(wine, "install with its port held", first_msi, held)
    check("a port another program holds fails the installation", r.rc in FAILED, seen=r)
    check("refused before anything is installed", "InstallFiles" not in r.log, seen=r.log[-2000:])
    check_nothing_left(wine, folder, users_files, "the port held")
    check_refused_values(wine, first_msi, folder, users_files)

    # A start that fails once everything is in place (the port-driver library missing): the
    # rollback removes the service the installation made, and every file; a service of the
    # same name that an administrator made by hand is put back as it was, not removed.
    for what, by_hand in (("a start that fails", None), ("a start that fails over one made by hand", BY_HAND)):
        if by_hand:
            wine.run("sc", "create", SERVICE, "binPath=", by_hand, "start=", "demand")
        before = reg_query(wine, SERVICE_KEY)
        check(f"{what}: the service before", before.get("ImagePath") == by_hand, seen=before)
        library_aside = os.path.join(wine.out, os.path.basename(library))
        shutil.move(os.path.join(folder, os.path.basename(library)), library_aside)
        r = install_with_service(wine, f"install with {what}", first_msi, f"127.0.0.1:{free_port()}")
        shutil.move(library_aside, folder)
        check(f"{what}: the installation fails", r.rc in FAILED, seen=r)
        check(
            f"{what}: the service was installed and started", "stopped at its start with exit code 2" in r.err, seen=r
        )
        if by_hand:
            after = reg_query(wine, SERVICE_KEY)
            kept = [after.get(n) for n in ("ImagePath", "Start", "DisplayName")]
            check(
                f"{what}: it is back as it was",
                kept == [before.get(n) for n in ("ImagePath", "Start", "DisplayName")],
                seen=(before, after),
            )
            check(f"{what}: stopped, as it was", sc_query(wine).get("STATE") == "STOPPED", seen=sc_query(wine))
            wine.run("sc", "delete", SERVICE)
        check_nothing_left(wine, folder, users_files, what)
    check_firewall_under_wine(wine, first_msi, folder, users_files)

    port = free_port()
    listen = f"127.0.0.1:{port}"
    # The package's internal properties given on the command line change nothing: the service's
    # command line is exactly the one asked for, and no firewall exception is added for loopback.
    r = install_with_service(
        wine,
        "install with the service",
        first_msi,
        listen,
        f"VANTOROALLOW={ALLOWED}",
        "SERVEALLOW=--simulated",
        "ExposedListen=1",
        "ExposedBefore=1",
        debug=NETSH_DEBUG,
    )
    check("installed with the service feature", r.rc == 0, seen=r)
    calls = netsh_calls(r)
    check("for loopback: the firewall exception only taken away, never added", calls == [RULE_DELETE], seen=calls)
    optional = [n for n in make_msi.OPTIONAL.values() if os.path.exists(os.path.join(folder, n))]
    check(
        "the Prometheus, Alertmanager and Grafana files installed",
        len(optional) == len(make_msi.OPTIONAL),
        seen=folder_holds(folder),
    )
    check_page_shortcut(r, listen)
    installed_files = folder_holds(folder)
    program = INSTALLED + "\\VantoroSensors.exe"
    state = sc_query(wine)
    check("the service runs", state.get("STATE") == "RUNNING", seen=state.get("text"))
    command = f'"{program}" --service --serve {listen} --allow {ALLOWED}'
    image = reg_query(wine, SERVICE_KEY).get("ImagePath")
    check("it runs the installed tool with the address and networks given, nothing else", image == command, seen=image)
    status, body = answered_page(port, 30)
    check("it is scraped", status == 200 and "\nvantoro_simulated 0\n" in body, seen=(status, body[-300:]))
    configuration = product_values(wine)
    check(
        "its configuration: the address, the networks, the product that installed the service",
        [configuration.get(n) for n in ("Listen", "Allow", "ServiceProduct")]
        == [listen, ALLOWED, "{" + make_msi.product_code(make_msi.package_version(first)) + "}"],
        seen=configuration,
    )

    # The later version, its port held: it fails, and the earlier one is as it was.
    with held_port() as held:
        r = install_with_service(wine, "upgrade with its port held", later_msi, held)
    check("the later version with its port held fails", r.rc in FAILED, seen=r)
    check(
        "the earlier version's files are all there", folder_holds(folder) == installed_files, seen=folder_holds(folder)
    )
    state = wait_for_state(wine, "RUNNING", 60)
    check("its service runs again", state.get("STATE") == "RUNNING", seen=state.get("text"))
    image = reg_query(wine, SERVICE_KEY).get("ImagePath")
    check("with its own command line", image == command, seen=image)
    check("its configuration as it was", product_values(wine) == configuration, seen=product_values(wine))
    entries = uninstall_entries(wine)
    check("its uninstall entry, alone", [v for _, v in entries] == [make_msi.package_version(first)], seen=entries)
    status, body = answered_page(port, 30)
    check("it is scraped again", status == 200, seen=(status, body[-300:]))
    check("no record of the service", reg_query(wine, RECORD_KEY)["exit"] == 1)
    before = service_processes(program)

    r = msiexec(wine, "upgrade to the later version", "/i", windows_path(later_msi), "/qn")
    check("the later version installs over it", r.rc == 0, seen=r)
    entries = uninstall_entries(wine)
    check(
        "one uninstall entry, the later version",
        [v for _, v in entries] == [make_msi.package_version(later)],
        seen=entries,
    )
    state = sc_query(wine)
    check("the service runs after the upgrade", state.get("STATE") == "RUNNING", seen=state.get("text"))
    after = service_processes(program)
    check("in a process of the later version", after and after != before, seen=(before, after))
    image = reg_query(wine, SERVICE_KEY).get("ImagePath")
    check("with the address and networks given before", image == command, seen=image)
    status, body = answered_page(port, 30)
    check("scraped after the upgrade", status == 200, seen=(status, body[-300:]))

    r = msiexec(wine, "removal with the service", "/x", windows_path(later_msi), "/qn")
    check("the removal goes through", r.rc == 0, seen=r)
    check("no service left", sc_query(wine)["exit"] == 1, seen=sc_query(wine))
    check("no process of it left", service_processes(program) == [], seen=service_processes(program))
    check("no event source left", reg_query(wine, SOURCE_KEY)["exit"] == 1)
    check("no record of the service left", reg_query(wine, RECORD_KEY)["exit"] == 1)
    check("no file of the package left", folder_holds(folder) == users_files, seen=folder_holds(folder))
    menu = log_property(r.log, "ProgramMenuFolder") or ""
    check("no shortcut left", not os.path.exists(os.path.join(host_path(menu), SHORTCUT)), seen=menu)
    check("no page shortcut left", not os.path.exists(os.path.join(host_path(menu), PAGE_SHORTCUT)), seen=menu)
    check("no uninstall entry left", uninstall_entries(wine) == [], seen=uninstall_entries(wine))
    readers = check_readings_left_bank_restored(board.stop())
    check("the service's two runs read the board", readers >= 2, seen=readers)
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
    if not check("the shipped package is built (tools/package.sh)", os.path.exists(args.shipped), seen=args.shipped):
        return check.finish("the installer under Wine: every check passed")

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
    return check.finish("the installer under Wine: every check passed")


if __name__ == "__main__":
    sys.exit(main())
