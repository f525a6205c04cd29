// The installer's record of the service and its rollback, over a scripted service control
// manager and a record kept in memory: each state the service may have been in before the
// installer's action, and what the rollback does with it. And the installer's form of
// --install-service: the values it refuses, each as the raw command line shows it.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "service/InstallerCommand.h"
#include "service/ServiceRollback.h"
#include "tests/service/ScriptedServiceSystem.h"
#include "tool/ExitCodes.h"

namespace {

// Carries the record from the system as it was before the action to the one the rollback works on;
// the tests read its fields directly.
class MemoryStore : public ServiceRecordStore {
public:
    bool kept = false;
    ServiceRecord record;
    DWORD Save(const ServiceRecord& r) override
    {
        record = r;
        kept = true;
        return NO_ERROR;
    }
    DWORD Load(ServiceRecord& r) override
    {
        r = record;
        return kept ? NO_ERROR : ERROR_FILE_NOT_FOUND;
    }
    DWORD Forget() override
    {
        // Only the flag is cleared: the old record stays in the field, and Load answers
        // ERROR_FILE_NOT_FOUND from then on.
        kept = false;
        return NO_ERROR;
    }
};

using Steps = std::vector<std::string>;

const wchar_t kName[] = L"VantoroSensors";
const wchar_t kOld[] = L"\"C:\\Program Files\\Vantoro\\VantoroSensors.exe\" --service --serve 127.0.0.1:10410";
// Differs from kOld only in the port, 9100 against 10410, so the command line given back shows
// which configuration the rollback chose.
const wchar_t kNew[] = L"\"C:\\Program Files\\Vantoro\\VantoroSensors.exe\" --service --serve 127.0.0.1:9100";
const wchar_t kMessages[] = L"C:\\Program Files\\Vantoro\\VantoroSensors.exe";

ServiceDefinition Registered(const wchar_t* commandLine, DWORD startType = SERVICE_AUTO_START)
{
    ServiceDefinition d;
    d.name = kName;
    d.displayName = L"Vantoro 主板读数导出服务";
    d.commandLine = commandLine;
    d.startType = startType;
    return d;
}

// A service, as it is before the installer's action and as the action leaves it.
struct Service {
    bool there;
    const wchar_t* commandLine;
    DWORD startType;
    DWORD state;
    // Empty means that no event source is registered; recorded so, the rollback is expected to
    // remove the source and not to register one.
    const wchar_t* messages;
};
constexpr Service kNone {false, L"", SERVICE_AUTO_START, SERVICE_STOPPED, L""};

ScriptedSystem SystemWith(const Service& s)
{
    ScriptedSystem system;
    // Absence is an error from Open, which RecordService must take as a fact worth recording: it
    // returns NO_ERROR, and the rollback later removes whatever the installation made.
    if (!s.there)
        system.errors["Open"] = ERROR_SERVICE_DOES_NOT_EXIST;
    system.registered = Registered(s.commandLine, s.startType);
    system.eventMessageFile = s.messages;
    // A stopped service has no process, so its id is 0; any other state gets 40, the number that
    // comes back in "WaitForProcessEnd 40". With a single entry every look gives the same state.
    system.states = {State(s.state, s.state == SERVICE_STOPPED ? 0 : 40)};
    return system;
}

// Recorded before the action, restored after it: the rollback's steps and what the
// service is given back.
TEST(RestoreService, PutsBackExactlyTheServiceRecordedBeforeTheAction)
{
    const Service running {true, kOld, SERVICE_AUTO_START, SERVICE_RUNNING, kMessages};
    // Differs from the installation's service in program, start type and event source, so a value
    // of the installation's that stayed behind would show.
    const Service byHand {true, L"\"D:\\Tools\\own.exe\" --serve 80", SERVICE_DEMAND_START, SERVICE_STOPPED, L""};
    const Service failedStart {true, kNew, SERVICE_AUTO_START, SERVICE_STOPPED, kMessages};
    const struct {
        const char* what;
        Service before, after;
        // In the update case the service is seen stopped twice and then running as process 52, a
        // new number because the Start step makes a new process. When the list is empty, the state
        // from SystemWith stays.
        std::vector<ServiceState> looks;  // the states the rollback sees, one a look
        // Looks are not among them. A recorded service needs "Connect to create" even where Create
        // does not follow, because only Open tells whether the service is gone; with none recorded
        // a plain "Connect" does.
        Steps steps;
        // Null where the rollback neither creates nor configures: the installation's own service
        // is deleted, and an untouched one already matches the record.
        const wchar_t* givenBack;  // the definition's command line given back, if any
    } cases[] = {
        {"none before, the installation's own running: removed", kNone,
            {true, kNew, SERVICE_AUTO_START, SERVICE_RUNNING, kMessages},
            {State(SERVICE_RUNNING, 40), State(SERVICE_STOPPED)},
            {"Connect", "Open", "Stop", "WaitForProcessEnd 40", "Delete", "RemoveEventSource"}, nullptr},
        {"none before, none made (values refused): nothing but a stray source", kNone, kNone, {},
            {"Connect", "Open", "RemoveEventSource"}, nullptr},
        {"running before, updated and stopped at its start: old configuration, started", running, failedStart,
            {State(SERVICE_STOPPED), State(SERVICE_STOPPED), State(SERVICE_RUNNING, 52)},
            {"Connect to create", "Open", "Configure", "RegisterEventSource", "Start"}, kOld},
        {"running before, removed: registered again and started", running, kNone, {State(SERVICE_RUNNING, 52)},
            {"Connect to create", "Open", "Create", "RegisterEventSource", "Start"}, kOld},
        {"running before and untouched: left running", running, running, {State(SERVICE_RUNNING, 40)},
            {"Connect to create", "Open", "RegisterEventSource"}, nullptr},
        {"an administrator's own, stopped, with no source: its start type back, not started", byHand, failedStart,
            {State(SERVICE_STOPPED)}, {"Connect to create", "Open", "Configure", "RemoveEventSource"},
            byHand.commandLine},
    };
    for (const auto& c : cases) {
        ScriptedSystem before = SystemWith(c.before);
        MemoryStore store;
        ASSERT_EQ(DWORD(NO_ERROR), RecordService(before, store, kName)) << c.what;
        // A second system, so that its steps are the rollback's alone and everything known about
        // the earlier state must come through the store.
        ScriptedSystem after = SystemWith(c.after);
        if (!c.looks.empty())
            after.states = c.looks;
        StringOutput out, err;
        EXPECT_EQ(kExitDone, RestoreService(after, store, kName, out, err)) << c.what << ": " << err.str();
        EXPECT_EQ(c.steps, after.steps) << c.what;
        if (c.givenBack != nullptr) {
            EXPECT_EQ(std::wstring(c.givenBack), after.given.commandLine) << c.what;
            // For the service started by hand this is SERVICE_DEMAND_START, though the
            // installation left it at SERVICE_AUTO_START.
            EXPECT_EQ(c.before.startType, after.given.startType) << c.what;
            EXPECT_EQ(Registered(kOld).displayName, after.given.displayName) << c.what;
            EXPECT_EQ(L"", after.given.description) << c.what << ": the description is left as it is";
        }
        if (c.before.messages[0] != L'\0') {
            EXPECT_EQ(std::wstring(c.before.messages), after.registeredMessageFile) << c.what;
        }
        EXPECT_FALSE(store.kept) << c.what << ": the record is used once";
    }
}

TEST(RestoreService, NothingRecordedTouchesNothing)
{
    ScriptedSystem system;
    MemoryStore store;
    StringOutput out, err;
    EXPECT_EQ(kExitDone, RestoreService(system, store, kName, out, err));
    // Not even a Connect: with no record, the rollback must not go near the service control
    // manager, since it cannot tell whose service it would find there.
    EXPECT_EQ(Steps {}, system.steps);
    EXPECT_EQ("VantoroSensors: no record of the service before an installation: nothing to restore\n", out.str());
}

TEST(RestoreService, AServiceThatDoesNotRunAgainIsSaid)
{
    const Service running {true, kOld, SERVICE_AUTO_START, SERVICE_RUNNING, kMessages};
    ScriptedSystem before = SystemWith(running);
    MemoryStore store;
    ASSERT_EQ(DWORD(NO_ERROR), RecordService(before, store, kName));
    // The one STOPPED state is given for every look, also after Start, so the service never
    // appears to run. Waiting costs no time, since the scripted Pause only adds up the
    // milliseconds.
    ScriptedSystem after = SystemWith({true, kNew, SERVICE_AUTO_START, SERVICE_STOPPED, kMessages});
    StringOutput out, err;
    EXPECT_EQ(kExitServiceFailed, RestoreService(after, store, kName, out, err));
    EXPECT_NE(std::string::npos, err.str().find("did not run again")) << err.str();
}

TEST(RecordService, ARefusedLookKeepsNoRecord)
{
    // One refusal at a time. If a refused look were saved as "no service", the rollback would stop
    // and delete a service that was there all along.
    for (const char* step : {"Connect", "Open", "QueryConfig"}) {
        ScriptedSystem system;
        system.errors[step] = ERROR_ACCESS_DENIED;
        MemoryStore store;
        EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), RecordService(system, store, kName)) << step;
        EXPECT_FALSE(store.kept) << step;
    }
}

// ---------------------------------------------------------------- the installer's form

const wchar_t kProgram[] = L"\"C:\\Program Files\\Vantoro\\VantoroSensors.exe\" ";

// The command line the installer gives for these property values, and the arguments the
// C runtime reads from it.
struct Given {
    std::wstring commandLine;
    std::vector<std::string> args;
};

TEST(InstallerInstall, TakesAnAddressAndANetworkListWhole)
{
    const struct {
        const char *listen, *allow, *serves;
    } cases[] = {
        {"10410", "", "--serve 127.0.0.1:10410"},
        {"0.0.0.0:10410", "192.168.1.0/24,10.0.0.5", "--serve 0.0.0.0:10410 --allow 192.168.1.0/24,10.0.0.5/32"},
        {"127.0.0.1:9100", "127.0.0.0/8", "--serve 127.0.0.1:9100 --allow 127.0.0.0/8"},
    };
    for (const auto& c : cases) {
        // The texts are widened one character at a time, which holds for ASCII only. The quotes go
        // on even around an empty list, since each value must have its own pair.
        const std::wstring line = std::wstring(kProgram) + L"--install-service --from-installer \""
            + std::wstring(c.listen, c.listen + strlen(c.listen)) + L"\" \""
            + std::wstring(c.allow, c.allow + strlen(c.allow)) + L"\"";
        ServeOptions options;
        std::string problem;
        ASSERT_TRUE(
            ParseInstallerInstall({"--install-service", "--from-installer", c.listen, c.allow}, line, options, problem))
            << c.listen << ": " << problem;
        EXPECT_EQ(ServeMode::InstallService, options.mode);
        EXPECT_EQ(c.serves, ServeArguments(options));
        EXPECT_FALSE(options.simulated);
    }
}

// Each way a property's value could add an option or split into two values: refused, with
// the line that names the property.
TEST(InstallerInstall, RefusesWhatCouldAddAnOptionOrSplit)
{
    const struct {
        const char* what;
        // The parser gets the raw line as well because the split arguments can hide the fault:
        // values without quotes split into the same four arguments as a correct call. A doubled
        // quote inside quotes is read by the C runtime as one quote character, so the quote pair
        // case also arrives as four arguments and not as an extra option.
        const wchar_t* tail;  // after the program's name
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {"an option appended to the address", LR"(--install-service --from-installer "127.0.0.1:80 --simulated" "")",
            {"--install-service", "--from-installer", "127.0.0.1:80 --simulated", ""}, "VANTOROLISTEN is not"},
        {"a quote that closes the value early",
            LR"(--install-service --from-installer "127.0.0.1:80" --simulated "" "")",
            {"--install-service", "--from-installer", "127.0.0.1:80", "--simulated", "", ""}, "exactly two values"},
        {"a quote pair inside the value", LR"(--install-service --from-installer "80"" --simulated """ "")",
            {"--install-service", "--from-installer", "80\" --simulated \"", ""}, "exactly two values"},
        {"a second address", LR"(--install-service --from-installer "127.0.0.1:80 127.0.0.1:81" "")",
            {"--install-service", "--from-installer", "127.0.0.1:80 127.0.0.1:81", ""}, "VANTOROLISTEN is not"},
        {"a backslash that escapes the closing quote", LR"(--install-service --from-installer "80\" "")",
            {"--install-service", "--from-installer", "80\" "}, "exactly two values"},
        {"a list with an option in it", LR"(--install-service --from-installer "80" "10.0.0.0/8 --simulated")",
            {"--install-service", "--from-installer", "80", "10.0.0.0/8 --simulated"}, "VANTOROALLOW is not"},
        {"no address", LR"(--install-service --from-installer "" "")",
            {"--install-service", "--from-installer", "", ""}, "VANTOROLISTEN is not"},
        {"the values without quotes", L"--install-service --from-installer 80 10.0.0.0/8",
            {"--install-service", "--from-installer", "80", "10.0.0.0/8"}, "each in quotes"},
    };
    for (const auto& c : cases) {
        ServeOptions options;
        std::string problem;
        EXPECT_FALSE(ParseInstallerInstall(c.args, std::wstring(kProgram) + c.tail, options, problem)) << c.what;
        EXPECT_NE(std::string::npos, problem.find(c.says)) << c.what << ": " << problem;
    }
}

// Before the installation changes anything: a port another program holds refuses it, a
// port the service being replaced holds does not.
TEST(CheckPortBeforeInstall, RefusesOnlyAPortAnotherProgramHolds)
{
    // Has the address asked for, followed by an --allow list: the match has to be made on the
    // address inside the command line, not on the whole line.
    const wchar_t kServing9100[]
        = L"\"C:\\Vantoro\\VantoroSensors.exe\" --service --serve 127.0.0.1:9100 --allow 10.0.0.0/8";
    const struct {
        const char* what;
        ListenFailure probe;
        Service service;
        // Replaces what SystemWith sets, so that "not there" and "there, but access denied" can be
        // told apart. They end differently: with the port taken, the first gives kExitPortTaken,
        // the second kExitDone.
        DWORD openError;
        int exitCode;
    } cases[] = {
        {"the port free", ListenFailure::None, kNone, ERROR_SERVICE_DOES_NOT_EXIST, kExitDone},
        {"taken, no service", ListenFailure::PortTaken, kNone, ERROR_SERVICE_DOES_NOT_EXIST, kExitPortTaken},
        {"taken by the running service", ListenFailure::PortTaken,
            {true, kServing9100, SERVICE_AUTO_START, SERVICE_RUNNING, L""}, NO_ERROR, kExitDone},
        {"taken, the service serves elsewhere", ListenFailure::PortTaken,
            {true, kOld, SERVICE_AUTO_START, SERVICE_RUNNING, L""}, NO_ERROR, kExitPortTaken},
        {"taken, the service stopped", ListenFailure::PortTaken,
            {true, kServing9100, SERVICE_AUTO_START, SERVICE_STOPPED, L""}, NO_ERROR, kExitPortTaken},
        {"taken, the service cannot be looked at", ListenFailure::PortTaken, kNone, ERROR_ACCESS_DENIED, kExitDone},
        {"kept by the system", ListenFailure::AccessDenied, kNone, ERROR_SERVICE_DOES_NOT_EXIST, kExitPortTaken},
        {"not this machine's: the start says", ListenFailure::AddressNotLocal, kNone, ERROR_SERVICE_DOES_NOT_EXIST,
            kExitDone},
    };
    for (const auto& c : cases) {
        ServeOptions options;
        std::string problem;
        ASSERT_TRUE(ParseServeOptions({"--install-service", "--serve", "127.0.0.1:9100"}, options, problem));
        ScriptedSystem system = SystemWith(c.service);
        system.errors["Open"] = c.openError;
        // Zeroed, so that port 9100 below proves the listener was called, also in the cases that
        // pass.
        exporter::ListenAddress probed {};
        const Listener listen = [&](const exporter::ListenAddress& a) {
            probed = a;
            ListenResult r;
            r.failure = c.probe;
            return r;
        };
        StringOutput err;
        EXPECT_EQ(c.exitCode, CheckPortBeforeInstall(options, system, listen, err)) << c.what;
        EXPECT_EQ(9100, probed.port) << c.what;
        // Checked both ways: the message must be there when the port refuses the installation and
        // must be absent when it does not.
        EXPECT_EQ(c.exitCode == kExitPortTaken, err.str().find("cannot listen on 127.0.0.1:9100") != std::string::npos)
            << c.what << ": " << err.str();
        // Holds the check to having no effect: Stop, Configure or Delete would each appear here as
        // a step. Query and QueryConfig are not entered in steps, so looking stays allowed.
        for (const std::string& step : system.steps)
            EXPECT_TRUE(step == "Connect" || step == "Open") << c.what << ": only looked at, not " << step;
    }
}

TEST(InstallerInstall, OnlyTheInstallersFormsAreTakenForIt)
{
    EXPECT_TRUE(IsInstallerCommand({"--install-service", "--from-installer", "80", ""}));
    EXPECT_TRUE(IsInstallerCommand({"--uninstall-service", "--from-installer"}));
    EXPECT_TRUE(IsInstallerCommand({"--restore-service"}));
    EXPECT_TRUE(IsInstallerCommand({"--forget-service-record"}));
    EXPECT_TRUE(IsInstallerCommand({"--check-service", "--from-installer", "80", ""}));
    EXPECT_FALSE(IsInstallerCommand({"--install-service", "--serve", "80"}));
    // The option alone is not enough: here it follows an ordinary --serve, and the command is not
    // taken for the installer's.
    EXPECT_FALSE(IsInstallerCommand({"--serve", "80", "--from-installer"}));
}

}  // namespace
