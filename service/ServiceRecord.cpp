/*
 * Keeps one ServiceRecord as values of a single key under HKEY_LOCAL_MACHINE, so it outlives the
 * process that saved it. Save and Load share the value names and go through typed helpers that
 * return Windows error codes. Load's codes matter to RestoreService, which takes
 * ERROR_FILE_NOT_FOUND as nothing recorded and any other error as a failed restore.
 */
#include "service/ServiceRecord.h"
#include <vector>

const wchar_t* const RegistryServiceRecordStore::kKey = L"Software\\Quorvane\\Vantoro\\ServiceRollback";

namespace {

constexpr wchar_t kExisted[] = L"Existed";
constexpr wchar_t kCommandLine[] = L"CommandLine";
constexpr wchar_t kDisplayName[] = L"DisplayName";
constexpr wchar_t kStartType[] = L"StartType";
constexpr wchar_t kRunning[] = L"Running";
constexpr wchar_t kEventMessageFile[] = L"EventMessageFile";
constexpr DWORD kLongestText = 32768;  // characters: a command line's limit

DWORD SetText(HKEY key, const wchar_t* name, const std::wstring& text)
{
    // REG_SZ data is sized in bytes and includes the ending zero: "abc" is 4 characters, 8 bytes.
    // An empty text is still written, so Load finds the value.
    const DWORD bytes = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
}

DWORD SetNumber(HKEY key, const wchar_t* name, DWORD number)
{
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
}

DWORD GetText(HKEY key, const wchar_t* name, std::wstring& text)
{
    std::vector<wchar_t> buffer(kLongestText + 1, L'\0');  // one more for the ending the value may lack
    // The size offered leaves out the spare character, which therefore stays zero and ends the
    // text. A longer value fails with ERROR_MORE_DATA.
    DWORD type = 0, bytes = kLongestText * sizeof(wchar_t);
    const DWORD error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
    if (error != ERROR_SUCCESS)
        return error;
    if (type != REG_SZ)
        return ERROR_INVALID_DATA;
    text = buffer.data();
    return NO_ERROR;
}

DWORD GetNumber(HKEY key, const wchar_t* name, DWORD& number)
{
    DWORD type = 0, bytes = sizeof number;
    const DWORD error = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &bytes);
    // The type counts only after a successful query; a value of another type that fits is refused
    // here.
    return error == ERROR_SUCCESS && type != REG_DWORD ? ERROR_INVALID_DATA : error;
}

}  // namespace

DWORD RegistryServiceRecordStore::Save(const ServiceRecord& record)
{
    HKEY key = nullptr;
    DWORD error = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS)
        return error;
    // The list is evaluated left to right and in full: a failed write doesn't stop the later ones,
    // the key is closed once, and the first error is returned.
    const DWORD errors[] = {SetNumber(key, kExisted, record.existed), SetText(key, kCommandLine, record.commandLine),
        SetText(key, kDisplayName, record.displayName), SetNumber(key, kStartType, record.startType),
        SetNumber(key, kRunning, record.running), SetText(key, kEventMessageFile, record.eventMessageFile)};
    RegCloseKey(key);
    for (DWORD e : errors) {
        if (e != ERROR_SUCCESS)
            return e;
    }
    return NO_ERROR;
}

DWORD RegistryServiceRecordStore::Load(ServiceRecord& record)
{
    HKEY key = nullptr;
    DWORD error = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_QUERY_VALUE, &key);
    if (error != ERROR_SUCCESS)
        return error;
    DWORD existed = 0, running = 0;
    const DWORD errors[] = {GetNumber(key, kExisted, existed), GetText(key, kCommandLine, record.commandLine),
        GetText(key, kDisplayName, record.displayName), GetNumber(key, kStartType, record.startType),
        GetNumber(key, kRunning, running), GetText(key, kEventMessageFile, record.eventMessageFile)};
    RegCloseKey(key);
    for (DWORD e : errors) {
        if (e != ERROR_SUCCESS)
            return e == ERROR_FILE_NOT_FOUND ? ERROR_INVALID_DATA : e;  // a record cut short is no record
    }
    // The flags are set only once every value has been read; after an error the texts and start
    // type may already be changed, so the caller must not use the record.
    record.existed = existed != 0;
    record.running = running != 0;
    return NO_ERROR;
}

DWORD RegistryServiceRecordStore::Forget()
{
    const DWORD error = RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKey);
    return error == ERROR_FILE_NOT_FOUND ? NO_ERROR : error;
}
