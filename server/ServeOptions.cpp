#include "server/ServeOptions.h"

namespace {

const char* const kServingFlags[]
    = {"--serve", "--allow", "--install-service", "--uninstall-service", "--service", "--drill"};

// "--name=value" split, or the name alone.
void SplitValue(const std::string& arg, std::string& name, std::string& value, bool& hasValue)
{
    const std::string::size_type equals = arg.find('=');
    hasValue = arg.compare(0, 2, "--") == 0 && equals != std::string::npos;
    name = hasValue ? arg.substr(0, equals) : arg;
    value = hasValue ? arg.substr(equals + 1) : std::string();
}

int Bits(std::uint32_t mask)
{
    int bits = 0;
    for (; mask != 0; mask <<= 1)
        ++bits;
    return bits;
}

}  // namespace

bool AsksToServe(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        std::string name, value;
        bool hasValue = false;
        SplitValue(arg, name, value, hasValue);
        for (const char* flag : kServingFlags) {
            if (name == flag)
                return true;
        }
    }
    return false;
}

bool ParseServeOptions(const std::vector<std::string>& args, ServeOptions& options, std::string& problem)
{
    options = ServeOptions();
    bool serve = false, install = false, uninstall = false, service = false, allow = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name, value;
        bool hasValue = false;
        SplitValue(args[i], name, value, hasValue);
        const bool flagOnly = name == "--simulated" || name == "--install-service" || name == "--uninstall-service"
            || name == "--service";
        if (flagOnly && hasValue) {
            problem = name + " takes no value: " + args[i];
            return false;
        }
        if (name == "--simulated") {
            options.simulated = true;
        } else if (name == "--install-service") {
            install = true;
        } else if (name == "--uninstall-service") {
            uninstall = true;
        } else if (name == "--service") {
            service = true;
        } else if (name == "--serve") {
            serve = true;
            // The address is optional: the next argument is it unless it is another option.
            if (!hasValue && i + 1 < args.size() && args[i + 1].compare(0, 1, "-") != 0) {
                value = args[++i];
                hasValue = true;
            }
            if (hasValue && !exporter::ParseListenAddress(value, options.settings.listen, problem)) {
                problem = "--serve takes [ADDRESS:]PORT: " + problem;
                return false;
            }
        } else if (name == "--allow") {
            allow = true;
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    problem = "--allow needs a list of networks, e.g. 192.168.1.0/24,10.0.0.5";
                    return false;
                }
                value = args[++i];
            }
            if (!exporter::ParseAllowList(value, options.settings.allow, problem)) {
                problem = "--allow takes CIDR[,CIDR...]: " + problem;
                return false;
            }
        } else if (name == "--drill") {
            if (!hasValue && i + 1 < args.size())
                value = args[++i];
            if (!ParseDrill(value, options.drill, problem)) {
                problem = "--drill takes NAME[:SECONDS]: " + problem;
                return false;
            }
        } else if (name == "--count" || name == "--interval" || name == "--format") {
            problem = name + " goes with the readings on the console, not with --serve or the service";
            return false;
        } else {
            problem = "unknown argument: " + args[i];
            return false;
        }
    }
    if (install + uninstall + service > 1) {
        problem = "--install-service, --uninstall-service and --service go one at a time";
        return false;
    }
    if (uninstall && (serve || allow || options.simulated)) {
        problem = "--uninstall-service takes no other option";
        return false;
    }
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
    options.mode = install ? ServeMode::InstallService
        : uninstall        ? ServeMode::UninstallService
        : service          ? ServeMode::RunService
                           : ServeMode::Serve;
    return true;
}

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
    if (settings.listen.address != 0 || !settings.allow.empty())
        return std::string();
    return "VantoroSensors: warning: --serve 0.0.0.0:" + std::to_string(settings.listen.port)
        + " listens on every interface and serves any client that reaches it; limit it with --allow "
          "CIDR[,CIDR...], e.g. --allow 192.168.1.0/24\n";
}
