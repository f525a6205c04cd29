// What the service was before the installer changed or removed it, kept where the
// installer's rollback finds it: whether it was there, its command line, display name and
// start type, whether it ran, and its event source's message file. The installer's
// actions write it before they touch the service; its rollback puts exactly that back
// (service/ServiceRollback.h) and forgets it.
#pragma once
#include <windows.h>
#include <string>

struct ServiceRecord {
    bool existed = false;  // false: a service there afterwards is the installer's own
    std::wstring commandLine;
    std::wstring displayName;
    DWORD startType = SERVICE_AUTO_START;
    bool running = false;
    std::wstring eventMessageFile;  // empty: no event source
};

class ServiceRecordStore {
public:
    virtual ~ServiceRecordStore() = default;
    virtual DWORD Save(const ServiceRecord& record) = 0;
    // ERROR_FILE_NOT_FOUND when none is kept.
    virtual DWORD Load(ServiceRecord& record) = 0;
    // NO_ERROR when none is kept.
    virtual DWORD Forget() = 0;
};

// The record in the registry, HKLM\Software\Quorvane\Vantoro\ServiceRollback (the 32-bit
// view, as the package's own values).
class RegistryServiceRecordStore : public ServiceRecordStore {
public:
    DWORD Save(const ServiceRecord& record) override;
    DWORD Load(ServiceRecord& record) override;
    DWORD Forget() override;

    static const wchar_t* const kKey;
};
