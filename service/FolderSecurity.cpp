/*
 * Gathers from Windows what the folder decision needs, and words its outcome. CheckProgramFolder
 * takes the program's path without its extended prefix, classes the drive, then builds a chain of
 * owners and access entries in a fixed order: program, the libraries found beside it, their
 * folder, the folders above. The chain and the administrators' SIDs go to folder_trust::Judge, and
 * FolderFindingText turns its verdict into one line. Accounts travel as SID text and are looked up
 * by name only for that line. A failed read is carried in the data: an error number in the object,
 * an empty string for a SID.
 */
#include "service/FolderSecurity.h"
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#include <vector>
#include "hw/DriverBus.h"
#include "platform/CodePageText.h"
#include "platform/SystemLibrary.h"

namespace {

using folder_trust::AccessEntry;
using folder_trust::Drive;
using folder_trust::ObjectSecurity;
using folder_trust::Role;

constexpr wchar_t kExtendedPrefix[] = L"\\\\?\\";
constexpr wchar_t kExtendedUncPrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix)
{
    // compare cuts the count to the text's length, so a text shorter than the prefix is simply
    // unequal.
    return text.compare(0, wcslen(prefix), prefix) == 0;
}

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// A path as the user knows it: without the extended prefix.
std::wstring Plain(const std::wstring& path)
{
    // The longer prefix goes first because it begins with the shorter one: tested the other way
    // round, "\\?\UNC\server\share" would come out as "UNC\server\share" instead of
    // "\\server\share".
    if (StartsWith(path, kExtendedUncPrefix))
        return L"\\\\" + path.substr(wcslen(kExtendedUncPrefix));
    if (StartsWith(path, kExtendedPrefix))
        return path.substr(wcslen(kExtendedPrefix));
    return path;
}

// A path the wide functions take at any length.
std::wstring Extended(const std::wstring& plain)
{
    // MAX_PATH (260) counts the terminating null: a path of 259 characters goes as it is, one of
    // 260 gets the prefix.
    if (plain.size() < MAX_PATH)
        return plain;
    return kExtendedPrefix + plain;
}

std::string SidText(PSID sid)
{
    wchar_t* text = nullptr;
    // A null SID never reaches the conversion. On success the text is allocated by the system, so
    // it is copied before LocalFree.
    if (sid == nullptr || !ConvertSidToStringSidW(sid, &text))
        return std::string();
    const std::string result = ToCodePage(std::wstring(text));
    LocalFree(text);
    return result;
}

// The owner and access entries of one file or folder.
ObjectSecurity ReadSecurity(const std::wstring& plain, Role role)
{
    ObjectSecurity object;
    object.path = ToCodePage(plain);
    object.role = role;
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A copy, because the call takes a writable pointer to the name.
    std::wstring path = Extended(plain);
    const DWORD error = GetNamedSecurityInfoW(&path[0], SE_FILE_OBJECT,
        OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &dacl, nullptr, &descriptor);
    // Only path, role and readError are filled here; hasDacl keeps its default of true, which does
    // no harm because Judge looks at readError first.
    if (error != ERROR_SUCCESS) {
        object.readError = error;
        return object;
    }
    object.ownerSid = SidText(owner);
    // No list and an empty list are opposites in Windows: a null DACL lets everyone in, one
    // without entries grants nobody anything. That is why the flag is kept apart from the entries.
    object.hasDacl = dacl != nullptr;
    ACL_SIZE_INFORMATION size {};
    if (dacl != nullptr && GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) {
        for (DWORD i = 0; i < size.AceCount; ++i) {
            void* ace = nullptr;
            if (!GetAce(dacl, i, &ace))
                continue;
            // The header opens an entry of whatever type, so the type can be read before the rest
            // is taken for a mask and a SID.
            const ACE_HEADER* header = static_cast<const ACE_HEADER*>(ace);
            // Allow and deny entries share their layout: the header, the mask, the SID.
            if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
                continue;
            const ACCESS_ALLOWED_ACE* entry = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
            AccessEntry read;
            // SidStart is only the first four bytes of the SID, which runs on behind the
            // structure; its address is the SID's address.
            read.sid = SidText(const_cast<DWORD*>(&entry->SidStart));
            read.mask = entry->Mask;
            read.allows = header->AceType == ACCESS_ALLOWED_ACE_TYPE;
            read.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
            object.entries.push_back(read);
        }
    }
    // owner and dacl point into the descriptor, so it is freed only after the last entry has been
    // copied out.
    LocalFree(descriptor);
    return object;
}

// The folder above a path ("C:\a\b" gives "C:\a", "C:\a" gives "C:\",
// "\\server\share\a" gives "\\server\share"); empty at a drive's root or a share's.
std::wstring Above(std::wstring path)
{
    // "C:\" and "C:" have nothing above them. This ends the loop in CheckProgramFolder.
    if (path.size() <= 3 && path.size() >= 2 && path[1] == L':')
        return std::wstring();
    // Trailing separators would otherwise be found as the last one: "C:\a\" is cut to "C:\a"
    // first. The limit of three characters keeps the separator of "C:\".
    while (path.size() > 3 && IsSeparator(path.back()))
        path.pop_back();
    const std::size_t separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos)
        return std::wstring();
    // For "C:\a" the separator is at 2, and the first three characters give "C:\". "C:" alone
    // would mean the current folder of that drive.
    if (separator == 2 && path[1] == L':')
        return path.substr(0, 3);
    const std::wstring above = path.substr(0, separator);
    // For "\\server\share" the part above is "\\server", with no separator from index 2 on, so the
    // walk ends. For "\\server\share\a" it is "\\server\share", which has one and is returned.
    if (StartsWith(above, L"\\\\") && above.find_first_of(L"\\/", 2) == std::wstring::npos)
        return std::wstring();  // "\\server" is no folder
    return above;
}

// The SID of a well-known account, as text.
std::string WellKnownSid(WELL_KNOWN_SID_TYPE type, std::vector<BYTE>& sid)
{
    // Room for the longest SID, so one call is enough. The caller gets both forms: the binary one
    // in sid, the text as the result, empty on failure.
    sid.assign(SECURITY_MAX_SID_SIZE, 0);
    DWORD size = SECURITY_MAX_SID_SIZE;
    if (!CreateWellKnownSid(type, nullptr, sid.data(), &size))
        return std::string();
    return SidText(sid.data());
}

// netapi32's members of a local group, by level 0 (their SIDs); netapi32 is loaded from
// the system folder (platform/SystemLibrary.h).
struct LocalGroupMember {
    PSID sid;
};
// The functions are found by name at run time, so nothing checks these types: convention and
// parameters must match netapi32's own.
typedef DWORD(WINAPI* NetLocalGroupGetMembersFn)(LPCWSTR server, LPCWSTR group, DWORD level, LPBYTE* buffer,
    DWORD wanted, LPDWORD read, LPDWORD total, PDWORD_PTR resume);
typedef DWORD(WINAPI* NetApiBufferFreeFn)(LPVOID buffer);
constexpr DWORD kNetLevelSids = 0;
// Asks for the whole list in one call, which is why no resume handle is passed.
constexpr DWORD kNetAllEntries = 0xFFFFFFFF;  // MAX_PREFERRED_LENGTH

// Adds to accounts, or leaves it as it was when a step fails; fewer accounts then count as
// administrators, which makes the check stricter. A member that is itself a group is added by its
// own SID and not opened up into its members.
void AddAdministratorsGroupMembers(PSID administrators, std::vector<std::string>& accounts)
{
    wchar_t name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use;
    if (!LookupAccountSidW(nullptr, administrators, name, &nameLength, domain, &domainLength, &use))
        return;  // the group's name in this system's language
    HMODULE netapi = LoadSystemLibrary(L"netapi32.dll");
    if (netapi == nullptr)
        return;
    const auto getMembers = LibraryFunction<NetLocalGroupGetMembersFn>(netapi, "NetLocalGroupGetMembers");
    const auto freeBuffer = LibraryFunction<NetApiBufferFreeFn>(netapi, "NetApiBufferFree");
    LPBYTE buffer = nullptr;
    DWORD read = 0, total = 0;
    if (getMembers != nullptr && freeBuffer != nullptr
        && getMembers(nullptr, name, kNetLevelSids, &buffer, kNetAllEntries, &read, &total, nullptr) == NO_ERROR) {
        const LocalGroupMember* members = reinterpret_cast<const LocalGroupMember*>(buffer);
        for (DWORD i = 0; i < read; ++i)
            accounts.push_back(SidText(members[i].sid));
    }
    // Stands outside the success branch so that a buffer handed over together with an error is
    // freed too, and before FreeLibrary, since freeBuffer points into netapi32.
    if (buffer != nullptr && freeBuffer != nullptr)
        freeBuffer(buffer);
    FreeLibrary(netapi);
}

// The accounts of administrators: the members of the Administrators group, and the
// account this program runs as when it runs as an administrator.
std::vector<std::string> AdministratorAccounts()
{
    std::vector<std::string> accounts;
    std::vector<BYTE> administrators;
    if (WellKnownSid(WinBuiltinAdministratorsSid, administrators).empty())
        return accounts;
    AddAdministratorsGroupMembers(administrators.data(), accounts);
    BOOL member = FALSE;
    HANDLE token = nullptr;
    // The null token means the caller's own. Under User Account Control a process that is not
    // elevated holds the group for denying only, which does not count as membership, so its
    // account is not added here.
    if (CheckTokenMembership(nullptr, administrators.data(), &member) && member
        && OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        // TOKEN_USER holds only a pointer; the SID itself is written behind it in the same buffer,
        // hence the room for both.
        BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
            accounts.push_back(SidText(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid));
        CloseHandle(token);
    }
    return accounts;
}

// "DOMAIN\name" of an account, or its SID when it has no name here.
std::string AccountName(const std::string& sidText)
{
    PSID sid = nullptr;
    const std::wstring wide = FromCodePage(sidText);
    // A text that is no SID comes back unchanged, so the finding still has something to show.
    if (!ConvertStringSidToSidW(wide.c_str(), &sid))
        return sidText;
    wchar_t name[256], domain[256];
    DWORD nameLength = 256, domainLength = 256;
    SID_NAME_USE use;
    std::string result = sidText;
    // Some accounts have no domain, such as Everyone; the length test keeps a lone backslash from
    // standing before their name.
    if (LookupAccountSidW(nullptr, sid, name, &nameLength, domain, &domainLength, &use))
        result = ToCodePage(domainLength > 0 ? std::wstring(domain) + L"\\" + name : std::wstring(name));
    LocalFree(sid);
    return result;
}

// Judge reports a drive only when it is not fixed, so Fixed needs no words of its own here.
const char* DriveText(Drive drive)
{
    switch (drive) {
    case Drive::Network:
        return "a network path";
    case Drive::Mapped:
        return "a mapped network drive, which does not exist for the system account";
    case Drive::Removable:
        return "a removable drive";
    default:
        return "a drive of unknown type";
    }
}

}  // namespace

Drive DriveOf(const std::wstring& path)
{
    // Without this, "\\?\C:\a" would begin like a network path and be classed as one.
    const std::wstring plain = Plain(path);
    if (StartsWith(plain, L"\\\\") || StartsWith(plain, L"//"))
        return Drive::Network;
    // A relative path and "C:a.exe", which hangs on the drive's current folder, do not say where
    // they lie.
    if (plain.size() < 3 || plain[1] != L':' || !IsSeparator(plain[2]))
        return Drive::Unknown;
    const wchar_t root[] = {plain[0], L':', L'\\', 0};
    switch (GetDriveTypeW(root)) {
    case DRIVE_FIXED:
        return Drive::Fixed;
    case DRIVE_REMOTE:
        return Drive::Mapped;
    case DRIVE_REMOVABLE:
    case DRIVE_CDROM:
    case DRIVE_RAMDISK:
        return Drive::Removable;
    default:
        return Drive::Unknown;
    }
}

FolderCheck CheckProgramFolder(const std::wstring& programPath)
{
    FolderCheck check;
    const std::wstring program = Plain(programPath);
    check.drive = DriveOf(program);
    std::vector<ObjectSecurity> chain;
    // Judge reports the first object that fails, so the order of these pushes decides which one
    // the user is told about.
    chain.push_back(ReadSecurity(program, Role::Program));
    const std::wstring folder = DriverBus::FolderOf(program);
    std::wstring inFolder = folder;
    if (!inFolder.empty() && !IsSeparator(inFolder.back()))
        inFolder += L'\\';
    for (const wchar_t* name : DriverBus::kLibraryNames) {
        const std::wstring library = inFolder + name;
        // A library that is not there is left out: its security could not be read, and Judge would
        // refuse the folder for that.
        if (GetFileAttributesW(Extended(library).c_str()) != INVALID_FILE_ATTRIBUTES)
            chain.push_back(ReadSecurity(library, Role::Library));
    }
    if (!folder.empty())
        chain.push_back(ReadSecurity(folder, Role::Folder));
    // For the folder "C:\a\b" this reads "C:\a", then "C:\", and stops there.
    for (std::wstring above = Above(folder); !above.empty(); above = Above(above))
        chain.push_back(ReadSecurity(above, Role::FolderAbove));
    check.verdict = folder_trust::Judge(check.drive, chain, AdministratorAccounts());
    // A trusted verdict names no object, so the program itself stands in the line.
    if (check.verdict.path.empty())
        check.verdict.path = ToCodePage(program);
    return check;
}

std::string FolderFindingText(const FolderCheck& check)
{
    const folder_trust::Verdict& verdict = check.verdict;
    switch (verdict.finding) {
    case folder_trust::Finding::Trusted:
        return verdict.path + " can be changed only by the system and administrators";
    case folder_trust::Finding::OnDrive:
        return verdict.path + " is on " + DriveText(check.drive);
    case folder_trust::Finding::UnreadableSecurity:
        return "the permissions of " + verdict.path + " could not be read (Windows error "
            + std::to_string(verdict.error) + ")";
    case folder_trust::Finding::OwnedBy:
        return verdict.path + " is owned by " + AccountName(verdict.sid) + ", who can change its permissions";
    case folder_trust::Finding::NoAccessList:
        return verdict.path + " has no access list: anyone can change it";
    case folder_trust::Finding::ChangeableBy:
        return verdict.path + " can be changed by " + AccountName(verdict.sid) + " ("
            + folder_trust::RightsText(verdict.rights) + ")";
    }
    // Reached only with a value outside the enum; each finding returns above.
    return verdict.path;
}
