#!/usr/bin/env python3
"""Reads each program's application manifest out of its resources and checks it as XML.

    check_manifests.py ARCH PROGRAM.exe...

Each program holds exactly one manifest, resource 1 of type 24, which Windows reads at
start-up. It must be well-formed XML with:
  - the execution level in the asm.v2 namespace (the form Windows XP SP3's loader takes):
    requireAdministrator for Vantoro.exe, which installs the port driver, asInvoker for
    the simulated-board program and the console tool, never uiAccess;
  - the supported Windows versions, Vista to 10/11, each listed once;
  - an identity for the program's architecture.
Prints each program's findings; exit status 0 when all pass.
"""

import os
import sys
import xml.etree.ElementTree as ElementTree

from pe_image import PeImage

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V2 = "{urn:schemas-microsoft-com:asm.v2}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"

EXECUTION_LEVEL = {
    "Vantoro.exe": "requireAdministrator",
    "VantoroSim.exe": "asInvoker",
    "VantoroSensors.exe": "asInvoker",
}
SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Windows Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
ARCHITECTURE = {"i686": "x86", "x86_64": "amd64"}


def problems(program, arch):
    name = os.path.basename(program)
    with open(program, "rb") as f:
        manifests = PeImage(f.read()).resources(RT_MANIFEST)
    numbers = sorted(number for number, _ in manifests)
    if numbers != [CREATEPROCESS_MANIFEST_RESOURCE_ID]:
        return [
            "manifest resources %s, expected exactly one numbered %d" % (numbers, CREATEPROCESS_MANIFEST_RESOURCE_ID)
        ]
    try:
        root = ElementTree.fromstring(next(iter(manifests.values())))
    except ElementTree.ParseError as error:
        return ["the manifest is not well-formed XML: %s" % error]

    found = []
    if root.tag != ASM_V1 + "assembly" or root.get("manifestVersion") != "1.0":
        found.append(
            "root %s manifestVersion %s, expected asm.v1 assembly 1.0" % (root.tag, root.get("manifestVersion"))
        )
    identity = root.find(ASM_V1 + "assemblyIdentity")
    if identity is None or identity.get("processorArchitecture") != ARCHITECTURE[arch]:
        found.append("assemblyIdentity's processorArchitecture is not %s" % ARCHITECTURE[arch])

    levels = root.findall("./%strustInfo/%ssecurity/%srequestedPrivileges/%srequestedExecutionLevel" % ((ASM_V2,) * 4))
    other = [e.tag for e in root.iter() if e.tag.endswith("}trustInfo") and e.tag != ASM_V2 + "trustInfo"]
    if other:
        found.append("trustInfo in another namespace (%s); Windows XP SP3 takes only asm.v2" % ", ".join(other))
    if len(levels) != 1:
        found.append("%d execution levels in the asm.v2 trustInfo, expected 1" % len(levels))
    else:
        level = levels[0]
        if level.get("level") != EXECUTION_LEVEL[name]:
            found.append("execution level %s, expected %s" % (level.get("level"), EXECUTION_LEVEL[name]))
        if level.get("uiAccess") != "false":
            found.append("uiAccess %s, expected false" % level.get("uiAccess"))

    listed = [
        e.get("Id") for e in root.findall("./%scompatibility/%sapplication/%ssupportedOS" % ((COMPATIBILITY,) * 3))
    ]
    if sorted(listed) != sorted(SUPPORTED_OS):
        missing = [SUPPORTED_OS[i] for i in SUPPORTED_OS if i not in listed]
        extra = [i for i in listed if i not in SUPPORTED_OS or listed.count(i) > 1]
        found.append("supportedOS entries: missing %s, unknown or repeated %s" % (missing, extra))
    return found


def main(argv):
    if len(argv) < 3 or argv[1] not in ARCHITECTURE:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    status = 0
    for program in argv[2:]:
        found = problems(program, argv[1])
        name = os.path.basename(program)
        if found:
            status = 1
            print("%s: the manifest is wrong:" % name)
            for line in found:
                print("    " + line)
        else:
            print("%s: manifest asks for %s and supports Vista to 10/11" % (name, EXECUTION_LEVEL[name]))
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
