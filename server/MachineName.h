// What the machine is, as Windows reports it, for the exporter's node_uname_info: read
// once at the start of a run, with calls that Windows XP SP3 has.
//   nodename    the computer's DNS host name (GetComputerNameExW), else its NetBIOS name
//   release     the version number, "5.1" (ntdll's RtlGetVersion, which no compatibility
//               setting bends, unlike GetVersionEx on Windows 8.1 and later)
//   version     "5.1.2600 Service Pack 3": version, build and service pack
//   machine     the processor architecture as Windows names it (PROCESSOR_ARCHITECTURE):
//               "x86", "AMD64", "IA64", "ARM64"; that of the system, not of this 32-bit
//               program (GetNativeSystemInfo)
//   domainname  the workgroup or the domain the machine is in (netapi32's
//               NetWkstaGetInfo, loaded from the system folder by its full path); "(none)"
//               as Linux says it when the system names none
// A name Windows cannot give is left empty, never guessed.
#pragma once
#include "exporter/ServedReading.h"

exporter::MachineName ReadMachineName();
