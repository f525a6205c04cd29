// Whether the service may run from a folder: it runs as LocalSystem, so whoever can
// change the program it starts, the port-driver library it loads, their folder, or a
// folder above it through which that folder could be deleted, renamed or given other
// permissions, would become the system. The decision is made here, over a description of
// those files and folders (their owners and access entries, SIDs as text), with no
// Windows header; service/FolderSecurity.h reads the description from the real
// descriptors.
//
// Trusted are SYSTEM, the Administrators group, TrustedInstaller and the accounts of
// administrators (who can become the system anyway). Any other owner, or any other
// account granted a right that changes the object, makes the folder untrusted. Deny
// entries are not counted on (a grant stays a grant), and an entry that is only inherited
// by children is not the object's own.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace folder_trust {

// Access rights of a file or folder's access entries (winnt.h's values).
constexpr std::uint32_t kWriteData = 0x00000002;     // a file's content; a folder: add a file
constexpr std::uint32_t kAppendData = 0x00000004;    // a file: append; a folder: add a subfolder
constexpr std::uint32_t kDeleteChild = 0x00000040;   // a folder: delete or rename what it holds
constexpr std::uint32_t kDelete = 0x00010000;        // delete or rename the object itself
constexpr std::uint32_t kWriteDac = 0x00040000;      // change its permissions
constexpr std::uint32_t kWriteOwner = 0x00080000;    // take its ownership
constexpr std::uint32_t kGenericAll = 0x10000000;    // every right (in entries not yet mapped)
constexpr std::uint32_t kGenericWrite = 0x40000000;  // the write rights (in entries not yet mapped)

// The rights that change what the service runs, by the object's place in the chain. A
// folder above the program's lets no one replace the folder by adding to it (users may
// create folders in a drive's root): only deleting, renaming and re-permissioning count.
constexpr std::uint32_t kChangesFile
    = kWriteData | kAppendData | kDelete | kWriteDac | kWriteOwner | kGenericAll | kGenericWrite;
constexpr std::uint32_t kChangesFolder = kChangesFile | kDeleteChild;
constexpr std::uint32_t kChangesFolderAbove = kDeleteChild | kDelete | kWriteDac | kWriteOwner | kGenericAll;

// Accounts by their SIDs.
constexpr char kSystemSid[] = "S-1-5-18";
constexpr char kAdministratorsSid[] = "S-1-5-32-544";
constexpr char kTrustedInstallerSid[] = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
constexpr char kEveryoneSid[] = "S-1-1-0";
// CREATOR OWNER and CREATOR GROUP stand for whoever creates a child, and OWNER RIGHTS for
// the owner, judged as owner: no process runs as them.
constexpr char kCreatorOwnerSid[] = "S-1-3-0";
constexpr char kCreatorGroupSid[] = "S-1-3-1";
constexpr char kOwnerRightsSid[] = "S-1-3-4";

enum class Role {
    Program,      // the program the service starts
    Library,      // the port-driver library it loads
    Folder,       // their folder
    FolderAbove,  // a folder above it, up to the drive's root
};

// Where the folder lies. Only a fixed drive holds the same thing for the system account
// as for the administrator who installs: a network path can change under it, a mapped
// drive letter does not exist for the system, a removable one can be swapped.
enum class Drive { Fixed, Network, Mapped, Removable, Unknown };

struct AccessEntry {
    std::string sid;
    std::uint32_t mask = 0;
    bool allows = true;        // an allow entry (deny entries are not counted on)
    bool inheritOnly = false;  // applies to children only, not to the object
};

struct ObjectSecurity {
    std::string path;  // as shown to the user
    Role role = Role::Folder;
    std::uint32_t readError = 0;  // not 0: the descriptor could not be read (the system's error)
    std::string ownerSid;
    bool hasDacl = true;  // false: no access list at all, anyone may do anything
    std::vector<AccessEntry> entries;
};

enum class Finding {
    Trusted,
    OnDrive,  // the drive is not a fixed one
    UnreadableSecurity,
    OwnedBy,       // its owner is not trusted
    NoAccessList,  // it has no access list: everyone may change it
    ChangeableBy,  // an entry grants an untrusted account a right that changes it
};

struct Verdict {
    Finding finding = Finding::Trusted;
    std::string path;          // the file or folder found
    std::string sid;           // the account (OwnedBy, ChangeableBy)
    std::uint32_t rights = 0;  // the rights granted that count (ChangeableBy)
    std::uint32_t error = 0;   // UnreadableSecurity
    bool Trusted() const { return finding == Finding::Trusted; }
};

// administrators: the SIDs of accounts that are administrators, beside the three
// well-known trusted ones.
bool IsTrustedAccount(const std::string& sid, const std::vector<std::string>& administrators);

// The first object of the chain, in its order, that someone untrusted could change; or
// Trusted.
Verdict Judge(Drive drive, const std::vector<ObjectSecurity>& chain, const std::vector<std::string>& administrators);

// The rights of a mask that count, as words for the refusal's line ("write, delete").
std::string RightsText(std::uint32_t rights);

}  // namespace folder_trust
