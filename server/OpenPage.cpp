/*
 * Turns the optional address argument into a URL and hands it to the shell to open. Arguments are
 * checked before anything is started, and each way of failing writes one line and returns its own
 * kind of exit code.
 */
#include "server/OpenPage.h"
#include <windows.h>
#include <shellapi.h>
#include "exporter/PageAddress.h"
#include "tool/CommandLine.h"
#include "tool/ExitCodes.h"
#include "tool/ToolLine.h"

namespace {
// ShellExecute reports success with a value above this (its older return convention).
constexpr INT_PTR kShellExecuteFailedAtMost = 32;
}  // namespace

bool AsksToOpenPage(const std::vector<std::string>& args) { return ModeOf(args) == ToolMode::OpenPage; }

int OpenPage(const std::vector<std::string>& args, OutputSink& err)
{
    // The option itself counts as one entry, so three entries mean two addresses.
    if (args.size() > 2) {
        err.Write(ToolLine("--open-page takes at most one [ADDRESS:]PORT"));
        return kExitBadArguments;
    }
    std::string url, problem;
    if (!exporter::PageAddress(args.size() == 2 ? args[1] : std::string(), url, problem)) {
        err.Write(ToolLine("--open-page: " + problem));
        return kExitBadArguments;
    }
    const INT_PTR started
        = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // A result of 2 is an error code and is reported as such; 33 counts as started.
    if (started <= kShellExecuteFailedAtMost) {
        err.Write(ToolLine("no browser could be started for " + url + " (ShellExecute error "
            + std::to_string(static_cast<long long>(started)) + ")"));
        return kExitNoBrowser;
    }
    return kExitDone;
}
