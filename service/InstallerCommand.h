// The forms of the service's options that only the Windows Installer package runs (as the
// system, from its deferred and rollback actions):
//   --install-service --from-installer "LISTEN" "ALLOW"  records the service, checks the
//       two values (VANTOROLISTEN: [ADDRESS:]PORT; VANTOROALLOW: CIDR[,CIDR...] or empty),
//       then installs it as --install-service --serve LISTEN [--allow ALLOW] does;
//   --uninstall-service --from-installer                  records the service, then removes it;
//   --restore-service                                     puts the recorded service back.
// The values come from the installer's properties, so the check is strict: exactly those
// two arguments, exactly four quotes on the raw command line after the program's name (a
// value with a quote in it, or one that splits into two, cannot pass), each value whole.
// A refused value is exit code 64 and one line, before anything is recorded or registered.
#pragma once
#include <string>
#include <vector>
#include "sensors/SensorsRun.h"
#include "server/ServeOptions.h"

// Whether the arguments are one of these forms.
bool IsInstallerCommand(const std::vector<std::string>& args);

// Reads --install-service --from-installer's values; on a refused one false, and the line
// that says why in problem.
bool ParseInstallerInstall(
    const std::vector<std::string>& args, const std::wstring& commandLine, ServeOptions& options, std::string& problem);

// Runs the form; commandLine is the process's raw command line (GetCommandLineW).
int RunInstallerCommand(
    const std::vector<std::string>& args, const std::wstring& commandLine, SensorsOutput& out, SensorsOutput& err);
