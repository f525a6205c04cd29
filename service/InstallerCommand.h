// The forms of the service's options that only the Windows Installer package runs (as the
// system, from its deferred and rollback actions):
//   --install-service --from-installer "LISTEN" "ALLOW"  records the service, checks the
//       two values (VANTOROLISTEN: [ADDRESS:]PORT; VANTOROALLOW: CIDR[,CIDR...] or empty),
//       then installs it as --install-service --serve LISTEN [--allow ALLOW] does;
//   --uninstall-service --from-installer                  records the service, then removes it;
//   --check-service --from-installer "LISTEN" "ALLOW"    checks the two values the same way
//       and, when another program holds the port (not the service this installation
//       replaces), refuses them with the service's own exit code 69: run by the package
//       before it changes anything, so that a failure leaves what is installed untouched;
//   --restore-service                                     puts the recorded service back;
//   --forget-service-record                               forgets the record once the
//       installation has gone through.
// The values come from the installer's properties, so the check is strict: exactly those
// two arguments, exactly four quotes on the raw command line after the program's name (a
// value with a quote in it, or one that splits into two, cannot pass), each value whole.
// A refused value is exit code 64 and one line, before anything is recorded or registered.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "server/ServeOptions.h"
#include "server/Winsock.h"
#include "service/ServiceSystem.h"
#include "tool/OutputSink.h"

// Whether the arguments are one of these forms.
bool IsInstallerCommand(const std::vector<std::string>& args);

// Reads the values of --install-service or --check-service --from-installer; on a refused
// one false, and the line that says why in problem.
bool ParseInstallerInstall(
    const std::vector<std::string>& args, const std::wstring& commandLine, ServeOptions& options, std::string& problem);

// Whether the service of that name may be what holds the address: it runs and its command
// line serves there, or it cannot be looked at (no administrator's rights). False when
// there is no such service, or it is stopped, or it serves elsewhere.
bool ServiceMayHold(ServiceSystem& system, const std::wstring& name, const exporter::ListenAddress& address);

// The check before the installation: 0, or kExitPortTaken with the line that says so.
using Listener = std::function<ListenResult(const exporter::ListenAddress&)>;
int CheckPortBeforeInstall(const ServeOptions& options, ServiceSystem& system, const Listener& listen, OutputSink& err);

// Runs the form; commandLine is the process's raw command line (GetCommandLineW).
int RunInstallerCommand(
    const std::vector<std::string>& args, const std::wstring& commandLine, OutputSink& out, OutputSink& err);
