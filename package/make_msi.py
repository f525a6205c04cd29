#!/usr/bin/env python3
"""Builds the Windows Installer package from the package's staged files:

    make_msi.py STAGE OUT.msi --version 1.0.0.1

STAGE (package/Stage.cmake lays it out) holds Vantoro.exe, VantoroSim.exe,
VantoroSensors.exe and the guide 使用说明.txt (code page 936); when it also holds the alert
rules (vantoro-alerts.yml), the scrape configuration (prometheus.yml), the Alertmanager
configuration (alertmanager.yml) or the Grafana dashboard (vantoro-dashboard.json), the
package installs them too. Debian's wixl builds the package from package/Vantoro.wxs;
msibuild then writes what wixl cannot:
  - the database's code page, 936 (a _ForceCodepage table), then the Chinese names: the
    guide's file name and the Start-menu shortcuts' (wixl writes such names empty);
  - the actions that run the copy of the tool in the Binary table (wixl writes no such
    rows): the check before anything changes, the rollback ones (--restore-service, after
    a failed install of the service and after a failed removal) and the commit one; and
    the service's public properties among those passed to the system's side (the private
    ones the package sets itself never are);
  - the Windows Firewall exception's actions, netsh from the system folder (wixl writes
    no row for an exe in a folder);
  - the service feature's condition: installed by default when the version before had it;
  - the summary information: the template (Intel, Simplified Chinese) and the package
    code, which follows the files' bytes (wixl draws a random one).
Then it reads the tables back and stops with a message when one is not as written.

The programs' version has four fields; Windows Installer compares only three. The package
version is A.B.(C*1000+D) for the programs' A.B.C.D (1.0.0.1 gives 1.0.1), so that every
later build of the programs is a later package (D up to 999, C up to 64). The product code
follows the package version, so each version is a major upgrade of the one before: one
upgrade code, the older version removed first.
"""
import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
UPGRADE_CODE = uuid.UUID("5E0B7C44-2D8A-4F36-9C1E-7A3F2B6D9E10")  # as in Vantoro.wxs: never changes
# Tables wixl cannot write, in msibuild's import format: the code page, and the service
# feature's condition (installed by default when the version before had it).
TABLES = {
    "_ForceCodepage": "\r\n\r\n936\t_ForceCodepage\r\n",
    "Condition": "Feature_\tLevel\tCondition\r\ns38\ti2\tS255\r\nCondition\tFeature_\tLevel\r\n"
    "ExporterService\t1\tSERVICEBEFORE\r\n",
}
PROGRAMS = ["Vantoro.exe", "VantoroSim.exe", "VantoroSensors.exe"]
GUIDE = "使用说明.txt"
OPTIONAL = {"Alerts": "vantoro-alerts.yml", "Scrape": "prometheus.yml", "Routing": "alertmanager.yml"}
OPTIONAL["Dashboard"] = "vantoro-dashboard.json"  # the room's Grafana dashboard, beside the rules
GUIDE_NAME = "GUIDE.TXT|" + GUIDE  # short|long
SHORTCUT_NAME = "Vantoro|Fenwyle 硬件监控与调压"  # the dialog, as its version block describes it
PAGE_SHORTCUT_NAME = "Curves|传感器曲线"  # the service feature's: the board's page in the browser
SHOW_MINIMIZED = "7"  # SW_SHOWMINNOACTIVE: the tool's console stays out of the way while it opens the page
# The actions that run the copy of the tool in the Binary table (2; wixl writes no such
# rows): the check of the service's values and port before anything is changed
# (immediate, its exit code checked); the rollback ones, which put the recorded service
# back (only on rollback 256, from the script 1024, as the system 2048, the exit code
# ignored 64); and the one that forgets the record once the installation has gone through
# (on commit 512).
TOOL_TYPE = 2
ROLLBACK_TYPE = 2 + 64 + 256 + 1024 + 2048
COMMIT_TYPE = 2 + 64 + 512 + 1024 + 2048
TOOL_ACTIONS = {
    "CheckExporterService": (TOOL_TYPE, '--check-service --from-installer "[VANTOROLISTEN]" "[VANTOROALLOW]"'),
    "RollbackExporterService": (ROLLBACK_TYPE, "--restore-service"),  # the install's
    "RestoreExporterService": (ROLLBACK_TYPE, "--restore-service"),  # the removal's
    "ForgetServiceRecord": (COMMIT_TYPE, "--forget-service-record"),
}
SECURE_PROPERTIES = "WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED;VANTOROLISTEN;VANTOROALLOW"
# The Windows Firewall exception's actions (their sequence and conditions are Vantoro.wxs's):
# netsh from the system folder (34), deferred (1024), as the system (2048), its exit code
# ignored (64); the rollback ones run only on rollback (256).
FIREWALL_TYPE = 34 + 64 + 1024 + 2048
FIREWALL_ROLLBACK_TYPE = FIREWALL_TYPE + 256
NETSH = '"[SystemFolder]netsh.exe"'
PROGRAM = '"[INSTALLFOLDER]VantoroSensors.exe"'
FIREWALL_NAME = '"Vantoro exporter"'
RULE_ADD = (
    f"{NETSH} advfirewall firewall add rule name={FIREWALL_NAME} dir=in action=allow program={PROGRAM} enable=yes"
)
RULE_DELETE = f"{NETSH} advfirewall firewall delete rule name={FIREWALL_NAME} program={PROGRAM}"
PROGRAM_ADD = f"{NETSH} firewall add allowedprogram program={PROGRAM} name={FIREWALL_NAME} mode=ENABLE profile=ALL"
PROGRAM_DELETE = f"{NETSH} firewall delete allowedprogram program={PROGRAM} profile=ALL"
FIREWALL_ACTIONS = {  # Windows Vista and later: a rule; Windows XP SP3: an allowed program
    "FirewallRuleOpen": (FIREWALL_TYPE, RULE_ADD),
    "FirewallRuleClose": (FIREWALL_TYPE, RULE_DELETE),
    "FirewallRuleOpenRollback": (FIREWALL_ROLLBACK_TYPE, RULE_ADD),
    "FirewallRuleCloseRollback": (FIREWALL_ROLLBACK_TYPE, RULE_DELETE),
    "FirewallProgramOpen": (FIREWALL_TYPE, PROGRAM_ADD),
    "FirewallProgramClose": (FIREWALL_TYPE, PROGRAM_DELETE),
    "FirewallProgramOpenRollback": (FIREWALL_ROLLBACK_TYPE, PROGRAM_ADD),
    "FirewallProgramCloseRollback": (FIREWALL_ROLLBACK_TYPE, PROGRAM_DELETE),
}


def package_version(program_version):
    """A.B.C.D -> A.B.(C*1000+D)."""
    fields = [int(f) for f in program_version.split(".")]
    if len(fields) != 4 or not (0 <= fields[3] <= 999 and 0 <= fields[2] <= 64):
        raise ValueError(f"program version {program_version}: four fields, the third up to 64, the fourth to 999")
    return f"{fields[0]}.{fields[1]}.{fields[2] * 1000 + fields[3]}"


def product_code(version):
    return str(uuid.uuid5(UPGRADE_CODE, "Vantoro product " + version)).upper()


def package_code(stage, names, version):
    digest = hashlib.sha256(version.encode())
    for name in sorted(names):
        digest.update(name.encode())
        with open(os.path.join(stage, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    return "{" + str(uuid.uuid5(UPGRADE_CODE, digest.hexdigest())).upper() + "}"


def run(*command, cwd=None):
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, cwd=cwd)
    if done.returncode != 0:
        sys.exit(f"make_msi: {' '.join(command)} failed ({done.returncode}):\n{done.stdout.decode(errors='replace')}")
    return done.stdout.decode("utf-8", errors="replace")


def field(msi, table, key, column):
    """One field of the row whose first column is key, as msiinfo exports the table (its
    first line names the columns, two more describe them), or None."""
    lines = run("msiinfo", "export", msi, table).replace("\r\n", "\n").split("\n")
    header = lines[0].split("\t")
    for row in (line.split("\t") for line in lines[3:] if line):
        if row[0] == key:
            return row[header.index(column)]
    return None


def build(stage, out, program_version):
    version = package_version(program_version)
    names = PROGRAMS + [GUIDE]
    missing = [n for n in names if not os.path.isfile(os.path.join(stage, n))]
    if missing:
        sys.exit(f"make_msi: {stage} lacks {', '.join(missing)}")
    present = {v: n for v, n in OPTIONAL.items() if os.path.isfile(os.path.join(stage, n))}
    names += present.values()
    defines = ["-D", f"Version={version}", "-D", f"ProductCode={product_code(version)}"]
    for variable in present:
        defines += ["-D", f"{variable}=1"]
    with tempfile.TemporaryDirectory() as work:
        # wixl takes plain names only, relative to the folder it runs in.
        for name in names:
            shutil.copyfile(os.path.join(stage, name), os.path.join(work, "guide.txt" if name == GUIDE else name))
        msi = os.path.join(work, "Vantoro.msi")
        run("wixl", "-a", "x86", *defines, "-o", msi, os.path.join(HERE, "Vantoro.wxs"), cwd=work)
        for table, text in TABLES.items():
            idt = os.path.join(work, table + ".idt")
            with open(idt, "w", newline="") as f:
                f.write(text)
            run("msibuild", msi, "-i", idt)
        updates = [
            f"UPDATE `File` SET `FileName` = '{GUIDE_NAME}' WHERE `File` = 'Guide'",
            f"UPDATE `Shortcut` SET `Name` = '{SHORTCUT_NAME}' WHERE `Shortcut` = 'DialogShortcut'",
            f"UPDATE `Shortcut` SET `Name` = '{PAGE_SHORTCUT_NAME}' WHERE `Shortcut` = 'PageShortcut'",
            f"UPDATE `Shortcut` SET `ShowCmd` = {SHOW_MINIMIZED} WHERE `Shortcut` = 'PageShortcut'",
            *(
                "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
                f"('{action}', {kind}, 'ServiceTool', '{target}')"
                for action, (kind, target) in TOOL_ACTIONS.items()
            ),
            f"UPDATE `Property` SET `Value` = '{SECURE_PROPERTIES}' WHERE `Property` = 'SecureCustomProperties'",
            *(
                "INSERT INTO `CustomAction` (`Action`, `Type`, `Source`, `Target`) VALUES "
                f"('{action}', {kind}, 'SystemFolder', '{target}')"
                for action, (kind, target) in FIREWALL_ACTIONS.items()
            ),
        ]
        for update in updates:
            run("msibuild", msi, "-q", update)
        run("msibuild", msi, "-s", "Vantoro", "Quorvane", "Intel;2052", package_code(stage, names, version))
        expected = [
            ("File", "Guide", "FileName", GUIDE_NAME),
            ("Shortcut", "DialogShortcut", "Name", SHORTCUT_NAME),
            ("Shortcut", "PageShortcut", "Name", PAGE_SHORTCUT_NAME),
            ("Shortcut", "PageShortcut", "ShowCmd", SHOW_MINIMIZED),
            *(("CustomAction", action, "Target", target) for action, (_, target) in TOOL_ACTIONS.items()),
            ("Property", "SecureCustomProperties", "Value", SECURE_PROPERTIES),
            *(("CustomAction", action, "Target", target) for action, (_, target) in FIREWALL_ACTIONS.items()),
            ("Property", "ProductVersion", "Value", version),
        ]
        for table, key, column, value in expected:
            got = field(msi, table, key, column)
            if got != value:
                sys.exit(f"make_msi: {table} {key} {column} reads back {got!r}, not {value!r}")
        with open(msi, "rb") as source, open(out, "wb") as target:
            target.write(source.read())
    return version


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("stage")
    parser.add_argument("out")
    parser.add_argument("--version", required=True, help="the programs' version, four fields")
    args = parser.parse_args()
    version = build(os.path.abspath(args.stage), args.out, args.version)
    print(f"{args.out} (package version {version})")


if __name__ == "__main__":
    main()
