/*
 * Runs the service commands meant for the installer package and keeps them stricter than the typed
 * ones. IsInstallerCommand picks them out, and RunInstallerCommand then handles each form. For an
 * installation the values are parsed first, then the present service is recorded, and only then is
 * anything changed; a removal is recorded first in the same way. The port check changes no
 * service: it tries to listen and, if the port is taken, asks whether the installed service may be
 * the one holding it.
 */
#include "service/InstallerCommand.h"
#include "server/ServeRun.h"
#include "service/ServiceCommand.h"
#include "service/ServiceNames.h"
#include "service/ServiceRollback.h"
#include "service/WindowsServiceSystem.h"
#include "tool/CommandLine.h"
#include "tool/ExitCodes.h"
#include "tool/ToolLine.h"

namespace {

// The options of these forms, by their rows of the tool's command-line table.
const std::string kFromInstaller = OptionName(Option::FromInstaller);
const std::string kInstall = OptionName(Option::InstallService);
const std::string kUninstall = OptionName(Option::UninstallService);
const std::string kCheck = OptionName(Option::CheckService);
const std::string kRestore = OptionName(Option::RestoreService);
const std::string kForget = OptionName(Option::ForgetServiceRecord);
constexpr size_t kInstallArguments = 4;  // --install-service --from-installer "LISTEN" "ALLOW"
constexpr size_t kQuotes = 4;            // around the two values

// The quotes after the program's name (quoted, or up to the first blank).
size_t QuotesAfterProgram(const std::wstring& commandLine)
{
    size_t start = 0;
    if (!commandLine.empty() && commandLine[0] == L'"') {
        const size_t closing = commandLine.find(L'"', 1);
        // An unclosed quote puts the start at the end, which counts 0 quotes and so fails the test
        // for four.
        start = closing == std::wstring::npos ? commandLine.size() : closing + 1;
    } else {
        start = commandLine.find_first_of(L" \t");
        start = start == std::wstring::npos ? commandLine.size() : start;
    }
    size_t quotes = 0;
    // Counts raw characters, escaped quotes included: after the program, --install-service
    // --from-installer "8080" "" gives four, while a value that closes its quotes and opens new
    // ones gives six.
    for (size_t i = start; i < commandLine.size(); ++i)
        quotes += commandLine[i] == L'"';
    return quotes;
}

int Refused(const std::string& problem, OutputSink& err)
{
    err.Write(ToolLine(problem));
    return kExitBadArguments;
}

int NotRecorded(DWORD error, OutputSink& err)
{
    err.Write(ToolLine("could not keep a record of the service for the installer's rollback (Windows error "
        + std::to_string(error) + "): nothing changed"));
    return error == ERROR_ACCESS_DENIED ? kExitNotAdministrator : kExitServiceFailed;
}

}  // namespace

bool IsInstallerCommand(const std::vector<std::string>& args)
{
    // These two match on the first word alone, so that extra arguments still come here and are
    // refused by RunInstallerCommand.
    if (!args.empty() && (args[0] == kRestore || args[0] == kForget))
        return true;
    return args.size() >= 2 && (args[0] == kInstall || args[0] == kCheck || args[0] == kUninstall)
        && args[1] == kFromInstaller;
}

bool ParseInstallerInstall(
    const std::vector<std::string>& args, const std::wstring& commandLine, ServeOptions& options, std::string& problem)
{
    const std::string form = (args.empty() ? kInstall : args[0]) + " " + kFromInstaller;
    // The two tests cover each other: the number of arguments shows a value that was split or
    // lost, the quotes show one that carried a quote and still left four arguments.
    if (args.size() != kInstallArguments || QuotesAfterProgram(commandLine) != kQuotes) {
        problem = form
            + " takes exactly two values, VANTOROLISTEN and VANTOROALLOW, each in quotes and neither with "
              "a quote in it";
        return false;
    }
    const std::string& listen = args[2];
    const std::string& allow = args[3];
    // address and networks serve only to test each value by itself, so that the message can name
    // the property at fault; the options are filled by ParseServeOptions at the end.
    exporter::ListenAddress address;
    if (!exporter::ParseListenAddress(listen, address, problem)) {
        problem = "the installer's VANTOROLISTEN is not [ADDRESS:]PORT: " + problem;
        return false;
    }
    std::vector<exporter::Ipv4Network> networks;
    // An empty value is allowed and leaves --allow out altogether.
    if (!allow.empty() && !exporter::ParseAllowList(allow, networks, problem)) {
        problem = "the installer's VANTOROALLOW is not CIDR[,CIDR...]: " + problem;
        return false;
    }
    // Checked whole: the options read as the typed form reads them.
    std::vector<std::string> typed = {kInstall, OptionName(Option::Serve), listen};
    if (!allow.empty())
        typed.insert(typed.end(), {OptionName(Option::Allow), allow});
    return ParseServeOptions(typed, options, problem);
}

bool ServiceMayHold(ServiceSystem& system, const std::wstring& name, const exporter::ListenAddress& address)
{
    DWORD error = system.Connect(false);
    if (error == NO_ERROR)
        error = system.Open(name);
    if (error == ERROR_SERVICE_DOES_NOT_EXIST)
        return false;
    ServiceDefinition service;
    ServiceState state;
    // Each step runs only if those before it succeeded, so error keeps the first failure.
    if (error == NO_ERROR)
        error = system.QueryConfig(service);
    if (error == NO_ERROR)
        error = system.Query(state);
    if (error != NO_ERROR)
        return true;  // cannot be told: the installation's own start says
    if (state.state == SERVICE_STOPPED)
        return false;
    // Its serving options, after the program's quoted path and --service.
    std::vector<std::string> words;
    // The search starts at 1 to pass over the opening quote of the program's path.
    const size_t closing = service.commandLine.find(L'"', 1);
    std::string word;
    // Runs one step past the end, where a blank is supplied, so that the last word is stored too.
    // "C:\p\x.exe" --service --serve 8080, with the path quoted, gives the words --service,
    // --serve and 8080.
    for (size_t i = closing == std::wstring::npos ? 0 : closing + 1; i <= service.commandLine.size(); ++i) {
        const wchar_t c = i < service.commandLine.size() ? service.commandLine[i] : L' ';
        if (c != L' ') {
            // A character outside ASCII becomes '?', since cutting it to one byte could turn it
            // into a different, valid character.
            word += static_cast<char>(c < 0x80 ? c : '?');
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    ServeOptions serving;
    std::string problem;
    // A command line that does not parse counts as not holding the address.
    return ParseServeOptions(words, serving, problem) && serving.settings.listen.address == address.address
        && serving.settings.listen.port == address.port;
}

int CheckPortBeforeInstall(const ServeOptions& options, ServiceSystem& system, const Listener& listen, OutputSink& err)
{
    const exporter::ListenAddress& address = options.settings.listen;
    // If the attempt succeeds, result owns the listening socket and closes it on return, leaving
    // the port free for the service.
    const ListenResult result = listen(address);
    // Windows can answer with WSAEACCES as well when another program holds the port exclusively,
    // so both failures count as taken.
    const bool taken = result.failure == ListenFailure::PortTaken || result.failure == ListenFailure::AccessDenied;
    if (!taken || ServiceMayHold(system, kServiceName, address))
        return kExitDone;  // an address that is not this machine's, or another failure: the service's start says
    std::string line;
    const int exitCode
        = ListenFailureExit(result, exporter::Ipv4Text(address.address) + ":" + std::to_string(address.port), line);
    err.Write(line);
    return exitCode;
}

// Call only after IsInstallerCommand has returned true: args[0] is read without a test, and a
// first word that matches no other form ends in the removal of the service.
int RunInstallerCommand(
    const std::vector<std::string>& args, const std::wstring& commandLine, OutputSink& out, OutputSink& err)
{
    RegistryServiceRecordStore store;
    if (args[0] == kForget) {
        if (args.size() != 1)
            return Refused(kForget + " takes no other argument", err);
        const DWORD error = store.Forget();
        if (error != NO_ERROR)
            err.Write(
                ToolLine("could not forget the record of the service (Windows error " + std::to_string(error) + ")"));
        return error == NO_ERROR ? kExitDone : kExitServiceFailed;
    }
    if (args[0] == kRestore) {
        if (args.size() != 1)
            return Refused(kRestore + " takes no other argument", err);
        WindowsServiceSystem system;
        return RestoreService(system, store, kServiceName, out, err);
    }
    ServeOptions options;
    std::string problem;
    // Comes before the record, so a refused value leaves both the record and the service as they
    // were.
    if ((args[0] == kInstall || args[0] == kCheck) && !ParseInstallerInstall(args, commandLine, options, problem))
        return Refused(problem, err);
    if (args[0] == kCheck) {
        // Must be running before OpenListener is called and must outlast its socket, which is
        // closed inside CheckPortBeforeInstall.
        const WinsockSession winsock;
        WindowsServiceSystem system;
        return CheckPortBeforeInstall(
            options, system, [](const exporter::ListenAddress& a) { return OpenListener(a); }, err);
    }
    if (args[0] == kUninstall && args.size() != 2)
        return Refused(kUninstall + " " + kFromInstaller + " takes no other argument", err);
    {
        // The braces end this object's life before the installation or removal starts.
        WindowsServiceSystem system;
        const DWORD error = RecordService(system, store, kServiceName);
        // Without a record a rollback would have nothing to put back, so a failure here stops the
        // command while the service is still unchanged.
        if (error != NO_ERROR)
            return NotRecorded(error, err);
    }
    return args[0] == kInstall ? InstallExporterService(options, out, err) : UninstallExporterService(out, err);
}
