// The service control manager as a script, for the in-process tests of installing,
// removing and restoring the service: the steps a run takes, by name,
// without the looks at the state, the configuration and the event source; each step gives the error the script names
// for it (NO_ERROR by default). The state goes through the scripted list, one entry per look, the last one staying.
#pragma once
#include <map>
#include <string>
#include <vector>
#include "service/ServiceSystem.h"
#include "tests/support/StringOutput.h"

inline ServiceState State(DWORD state, DWORD processId = 0, DWORD win32ExitCode = NO_ERROR, DWORD specificExitCode = 0)
{
    ServiceState s;
    s.state = state;
    s.processId = processId;
    s.win32ExitCode = win32ExitCode;
    s.specificExitCode = specificExitCode;
    return s;
}

class ScriptedSystem : public ServiceSystem {
public:
    std::map<std::string, DWORD> errors;
    std::vector<ServiceState> states {State(SERVICE_STOPPED)};
    DWORD processEnd = NO_ERROR;
    std::vector<std::string> steps;
    DWORD pausedMs = 0;
    std::wstring registeredMessageFile;
    ServiceDefinition given;        // by the last Create or Configure
    ServiceDefinition registered;   // what QueryConfig gives
    std::wstring eventMessageFile;  // what QueryEventSource gives; empty: no source
    RecoveryPlan recovery;          // by the last SetRecovery

    DWORD Connect(bool toCreate) override { return Step(toCreate ? "Connect to create" : "Connect"); }
    DWORD Create(const ServiceDefinition& service) override
    {
        given = service;
        return Step("Create");
    }
    DWORD Open(const std::wstring&) override { return Step("Open"); }
    DWORD Configure(const ServiceDefinition& service) override
    {
        given = service;
        return Step("Configure");
    }
    DWORD SetRecovery(const RecoveryPlan& plan) override
    {
        recovery = plan;
        return Step("SetRecovery");
    }
    DWORD QueryConfig(ServiceDefinition& service) override
    {
        const DWORD error = Error("QueryConfig");
        if (error == NO_ERROR)
            service = registered;
        return error;
    }
    DWORD QueryEventSource(const std::wstring&, std::wstring& messageFile) override
    {
        messageFile = eventMessageFile;
        return eventMessageFile.empty() ? ERROR_FILE_NOT_FOUND : Error("QueryEventSource");
    }
    DWORD Query(ServiceState& state) override
    {
        const DWORD error = Error("Query");
        if (error == NO_ERROR)
            state = states[m_looks < states.size() ? m_looks++ : states.size() - 1];
        return error;
    }
    DWORD Start() override { return Step("Start"); }
    DWORD Stop() override { return Step("Stop"); }
    DWORD Delete() override { return Step("Delete"); }
    DWORD RegisterEventSource(const std::wstring&, const std::wstring& messageFile) override
    {
        registeredMessageFile = messageFile;
        return Step("RegisterEventSource");
    }
    DWORD RemoveEventSource(const std::wstring&) override { return Step("RemoveEventSource"); }
    DWORD WaitForProcessEnd(DWORD processId, DWORD) override
    {
        steps.push_back("WaitForProcessEnd " + std::to_string(processId));
        return processEnd;
    }
    void Pause(DWORD ms) override { pausedMs += ms; }

private:
    DWORD Error(const std::string& step) const
    {
        const auto found = errors.find(step);
        return found == errors.end() ? NO_ERROR : found->second;
    }
    DWORD Step(const std::string& step)
    {
        steps.push_back(step);
        return Error(step);
    }
    size_t m_looks = 0;
};
