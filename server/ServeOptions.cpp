/*
 * Turns the command line into ServeOptions and, the other way, writes options back as arguments.
 * Parsing has two stages: a loop takes in each argument and notes which options came, then checks
 * on the combinations reject those that do not go together. The mode is chosen only after those
 * checks, so the order of the options does not affect it.
 */
#include "server/ServeOptions.h"
#include "tool/CommandLine.h"
#include "tool/ToolLine.h"

namespace {

int Bits(std::uint32_t mask)
{
    int bits = 0;
    for (; mask != 0; mask <<= 1)
        ++bits;
    return bits;
}

}  // namespace

bool AsksToServe(const std::vector<std::string>& args) { return ModeOf(args) == ToolMode::Serving; }

bool ParseServeOptions(const std::vector<std::string>& args, ServeOptions& options, std::string& problem)
{
    // Starts from the defaults, so nothing from an earlier parse survives in options.
    options = ServeOptions();
    std::vector<Argument> arguments;
    if (!ReadArguments(args, arguments, problem))
        return false;
    bool serve = false, install = false, uninstall = false, service = false, allow = false;
    for (const Argument& argument : arguments) {
        const std::string& value = argument.value;
        switch (argument.option->id) {
        case Option::Simulated:
            options.simulated = true;
            break;
        case Option::InstallService:
            install = true;
            break;
        case Option::UninstallService:
            uninstall = true;
            break;
        case Option::Service:
            service = true;
            break;
        case Option::Serve:
            serve = true;
            // Without a value, --serve keeps the default address and port already in settings.
            if (argument.hasValue && !exporter::ParseListenAddress(value, options.settings.listen, problem)) {
                problem = "--serve takes [ADDRESS:]PORT: " + problem;
                return false;
            }
            break;
        case Option::Allow:
            allow = true;
            if (!exporter::ParseAllowList(value, options.settings.allow, problem)) {
                problem = "--allow takes CIDR[,CIDR...]: " + problem;
                return false;
            }
            break;
        case Option::Drill:
            if (!ParseDrill(value, options.drill, problem)) {
                problem = "--drill takes NAME[:SECONDS]: " + problem;
                return false;
            }
            break;
        default:
            // An option that exists but belongs to the console readings gets a message saying so,
            // instead of being called unknown.
            if (argument.option->mode == ToolMode::Readings)
                problem = std::string(argument.option->name)
                    + " goes with the readings on the console, not with --serve or the service";
            else
                problem = "unknown argument: " + argument.word;
            return false;
        }
    }
    // Each bool adds as 0 or 1, so a sum of 2 or 3 means that several were given.
    if (install + uninstall + service > 1) {
        problem = "--install-service, --uninstall-service and --service go one at a time";
        return false;
    }
    if (uninstall && (serve || allow || options.simulated)) {
        problem = "--uninstall-service takes no other option";
        return false;
    }
    // A drill needs both --serve and --simulated, so it can never reach an installed service.
    if (options.drill.fault != DrillFault::None && (!serve || !options.simulated || install || service)) {
        problem = "--drill goes only with --serve and --simulated, on the console: it makes the simulated board fail";
        return false;
    }
    if (allow && !serve && !install && !service) {
        problem = "--allow goes with --serve or --install-service";
        return false;
    }
    options.settings.identity.simulated = options.simulated;
    options.settings.identity.version = VANTORO_VERSION;
    // At most one of the three flags is set by now; with none of them the run serves on the
    // console.
    options.mode = install ? ServeMode::InstallService
        : uninstall        ? ServeMode::UninstallService
        : service          ? ServeMode::RunService
                           : ServeMode::Serve;
    return true;
}

// Neither the mode nor the drill is written out. Nothing is lost for a service, as parsing refuses
// a drill together with one.
std::string ServeArguments(const ServeOptions& options)
{
    const ServerSettings& s = options.settings;
    std::string text = "--serve " + exporter::Ipv4Text(s.listen.address) + ":" + std::to_string(s.listen.port);
    if (!s.allow.empty()) {
        text += " --allow ";
        for (size_t i = 0; i < s.allow.size(); ++i)
            text += (i > 0 ? "," : "") + exporter::Ipv4Text(s.allow[i].address) + "/"
                + std::to_string(Bits(s.allow[i].mask));
    }
    if (options.simulated)
        text += " --simulated";
    return text;
}

std::string OpenToEveryClientWarning(const ServerSettings& settings)
{
    // Address 0 is 0.0.0.0. A specific address or any allowed network is enough to silence the
    // warning.
    if (settings.listen.address != 0 || !settings.allow.empty())
        return std::string();
    return ToolLine("warning: --serve 0.0.0.0:" + std::to_string(settings.listen.port)
        + " listens on every interface and serves any client that reaches it; limit it with --allow "
          "CIDR[,CIDR...], e.g. --allow 192.168.1.0/24");
}
