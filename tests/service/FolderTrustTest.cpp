// Which folders the service may run from, decided over descriptions of the folders as
// Windows XP and Windows 7 lay them out: the entries an unzipped copy inherits from a
// drive's root, a user's profile, a share, Program Files, a folder a user owns. Each case
// names the first file or folder that someone other than the system and the
// administrators could change, and who.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "service/FolderTrust.h"

namespace {

using namespace folder_trust;

// Accounts.
const std::string kSystem = kSystemSid;
const std::string kAdmins = kAdministratorsSid;
const std::string kInstaller = kTrustedInstallerSid;
const std::string kUsers = "S-1-5-32-545";
const std::string kAuthenticatedUsers = "S-1-5-11";
const std::string kEveryone = kEveryoneSid;
const std::string kCreatorOwner = kCreatorOwnerSid;
const std::string kBob = "S-1-5-21-1004336348-1177238915-682003330-1003";    // a user
const std::string kAlice = "S-1-5-21-1004336348-1177238915-682003330-1004";  // an administrator
// Nothing in kAlice's SID says administrator: its trust comes only from this list, which the tests
// hand to Judge and IsTrustedAccount.
const std::vector<std::string> kAdministratorAccounts = {kAlice};

// Rights as Windows shows them.
constexpr std::uint32_t kFull = 0x001F01FF;         // F
// Full control less three rights: 0x1F01FF minus 0x1301BF leaves 0xC0040, which is changing
// permissions, taking ownership and deleting children. Writing, appending and deleting stay, and
// those are the bits the cases expect for it.
constexpr std::uint32_t kModify = 0x001301BF;       // M
constexpr std::uint32_t kReadExecute = 0x001200A9;  // RX
// One bit has two meanings: on a file it appends, on a folder it creates subfolders. The same
// holds for kWriteData below, so a finding on a folder is expected under the file names.
constexpr std::uint32_t kAddFolder = kAppendData;   // AD: create folders
constexpr std::uint32_t kAddFile = kWriteData;      // WD: create files

AccessEntry Allow(const std::string& sid, std::uint32_t mask) { return {sid, mask, true, false}; }
// Denials are not subtracted in the expected results: with Deny(kUsers, kWriteData) ahead of
// Allow(kUsers, kModify), kWriteData is still among the rights found.
AccessEntry Deny(const std::string& sid, std::uint32_t mask) { return {sid, mask, false, false}; }
// The last value marks an entry that only passes to children. Win7Root has one with kModify, which
// includes delete; counted against the root itself, it would make the first case fail.
AccessEntry ForChildren(const std::string& sid, std::uint32_t mask) { return {sid, mask, true, true}; }

ObjectSecurity Object(const std::string& path, Role role, const std::string& owner, std::vector<AccessEntry> entries)
{
    ObjectSecurity object;
    object.path = path;
    object.role = role;
    object.ownerSid = owner;
    object.entries = std::move(entries);
    return object;
}

// Windows 7's C:\ and Program Files.
ObjectSecurity Win7Root()
{
    // Authenticated Users may add folders here directly, yet the first case is still Trusted: for
    // a folder above, adding does not count. Their Modify is for children only, so it shows up in
    // FromWin7Root instead.
    return Object("C:\\", Role::FolderAbove, kInstaller,
        {Allow(kAdmins, kFull), Allow(kSystem, kFull), Allow(kUsers, kReadExecute),
            ForChildren(kAuthenticatedUsers, kModify), Allow(kAuthenticatedUsers, kAddFolder)});
}
ObjectSecurity Win7ProgramFiles()
{
    return Object("C:\\Program Files", Role::FolderAbove, kInstaller,
        {Allow(kInstaller, kFull), Allow(kSystem, kModify), ForChildren(kSystem, kFull), Allow(kAdmins, kModify),
            ForChildren(kAdmins, kFull), Allow(kUsers, kReadExecute), ForChildren(kCreatorOwner, kFull)});
}
// What a folder the installer makes inherits from Program Files.
std::vector<AccessEntry> FromProgramFiles()
{
    return {Allow(kSystem, kFull), Allow(kAdmins, kFull), Allow(kUsers, kReadExecute)};
}
// What a folder an administrator makes in C:\ inherits from it on Windows 7.
std::vector<AccessEntry> FromWin7Root()
{
    // Here the children-only Modify of Win7Root has become a plain grant, which is the difference
    // from FromProgramFiles that decides the verdict.
    return {
        Allow(kAdmins, kFull), Allow(kSystem, kFull), Allow(kUsers, kReadExecute), Allow(kAuthenticatedUsers, kModify)};
}
// Windows XP's C:\: users may add folders to it, and files to what is below it.
ObjectSecurity XpRoot()
{
    return Object("C:\\", Role::FolderAbove, kAdmins,
        {Allow(kAdmins, kFull), Allow(kSystem, kFull), ForChildren(kCreatorOwner, kFull), Allow(kUsers, kReadExecute),
            Allow(kUsers, kAddFolder), ForChildren(kUsers, kAddFile), Allow(kEveryone, kReadExecute)});
}

// The program, its library and their folder, each with these entries and owner.
std::vector<ObjectSecurity> Installed(const std::string& folder, const std::string& owner,
    const std::vector<AccessEntry>& entries, std::vector<ObjectSecurity> above)
{
    // The order matters twice: Judge is expected to name the first object at fault, and Place
    // indexes into it. With shared entries a bad grant is met at the program first, so such cases
    // expect the .exe's path and not the folder's.
    std::vector<ObjectSecurity> chain = {Object(folder + "\\VantoroSensors.exe", Role::Program, owner, entries),
        Object(folder + "\\WinIo32.dll", Role::Library, owner, entries), Object(folder, Role::Folder, owner, entries)};
    chain.insert(chain.end(), above.begin(), above.end());
    return chain;
}

// The installer's folder under Program Files on Windows 7 (the program, the library,
// the folder, Program Files, C:\), with one change made to it.
enum Place { kProgram, kLibrary, kFolder, kProgramFiles, kRoot };
// Each call builds a new chain, so one case's change cannot reach another. Unchanged, this chain
// is that of the first case, which is Trusted; any other finding therefore comes from the change
// alone.
template <typename Change> std::vector<ObjectSecurity> ProgramFilesWith(Change change)
{
    std::vector<ObjectSecurity> chain
        = Installed("C:\\Program Files\\Vantoro", kAdmins, FromProgramFiles(), {Win7ProgramFiles(), Win7Root()});
    change(chain);
    return chain;
}

struct Case {
    const char* what;
    Drive drive;
    std::vector<ObjectSecurity> chain;
    Finding finding;
    std::string path;  // the object found
    std::string sid;   // the account found
    // Compared for equality, so it must hold exactly the bits that count and no others the entry
    // grants. For kFull on a file that leaves out kDeleteChild, which has a meaning only on
    // folders. Zero unless the finding is ChangeableBy.
    std::uint32_t rights;
};

std::vector<Case> Cases()
{
    const std::string pf = "C:\\Program Files\\Vantoro";
    // The share, mapped and removable cases carry FromProgramFiles entries that would pass on a
    // fixed disk, so OnDrive can only come from the drive; it names the first object, without an
    // account.
    std::vector<Case> cases = {
        {"the installer's folder under Program Files (Windows 7)", Drive::Fixed,
            Installed(pf, kAdmins, FromProgramFiles(), {Win7ProgramFiles(), Win7Root()}), Finding::Trusted, "", "", 0},
        {"a folder under C:\\ inherits Authenticated Users' Modify (Windows 7)", Drive::Fixed,
            Installed("C:\\Tools", kAdmins, FromWin7Root(), {Win7Root()}), Finding::ChangeableBy,
            "C:\\Tools\\VantoroSensors.exe", kAuthenticatedUsers, kWriteData | kAppendData | kDelete},
        {"a folder under C:\\ on Windows XP: users add files and folders", Drive::Fixed,
            [] {
                // The files get read and execute only, so the program and the library pass and the
                // search reaches the folder at index 2.
                std::vector<ObjectSecurity> chain = Installed("C:\\Tools", kAdmins,
                    {Allow(kAdmins, kFull), Allow(kSystem, kFull), Allow(kUsers, kReadExecute)}, {XpRoot()});
                chain[2].entries.push_back(Allow(kUsers, kAddFolder | kAddFile));  // inherited by the folder
                return chain;
            }(),
            Finding::ChangeableBy, "C:\\Tools", kUsers, kWriteData | kAppendData},
        {"a user's profile: the user owns the download", Drive::Fixed,
            Installed("C:\\Users\\bob\\Downloads\\Vantoro", kBob,
                {Allow(kSystem, kFull), Allow(kAdmins, kFull), Allow(kBob, kFull)},
                {Object("C:\\Users\\bob\\Downloads", Role::FolderAbove, kBob, {Allow(kBob, kFull)})}),
            Finding::OwnedBy, "C:\\Users\\bob\\Downloads\\Vantoro\\VantoroSensors.exe", kBob, 0},
        {"a user's profile, copied in by an administrator: the user still has full control", Drive::Fixed,
            Installed("C:\\Users\\bob\\Downloads\\Vantoro", kAdmins,
                {Allow(kSystem, kFull), Allow(kAdmins, kFull), Allow(kBob, kFull)}, {}),
            Finding::ChangeableBy, "C:\\Users\\bob\\Downloads\\Vantoro\\VantoroSensors.exe", kBob,
            kWriteData | kAppendData | kDelete | kWriteDac | kWriteOwner},
        {"a share", Drive::Network, Installed("\\\\server\\tools", kAdmins, FromProgramFiles(), {}), Finding::OnDrive,
            "\\\\server\\tools\\VantoroSensors.exe", "", 0},
        {"a mapped drive letter", Drive::Mapped, Installed("M:\\Vantoro", kAdmins, FromProgramFiles(), {}),
            Finding::OnDrive, "M:\\Vantoro\\VantoroSensors.exe", "", 0},
        {"a removable drive", Drive::Removable, Installed("E:\\Vantoro", kAdmins, FromProgramFiles(), {}),
            Finding::OnDrive, "E:\\Vantoro\\VantoroSensors.exe", "", 0},
        {"a folder whose owner is a user, with the right entries", Drive::Fixed,
            ProgramFilesWith([](std::vector<ObjectSecurity>& c) { c[kFolder].ownerSid = kBob; }), Finding::OwnedBy, pf,
            kBob, 0},
        {"a folder an administrator's account owns and has full control of", Drive::Fixed,
            Installed(pf, kAlice, {Allow(kAlice, kFull), Allow(kSystem, kFull), Allow(kUsers, kReadExecute)},
                {Win7ProgramFiles(), Win7Root()}),
            Finding::Trusted, "", "", 0},
        {"the library alone is writable by users", Drive::Fixed, ProgramFilesWith([](std::vector<ObjectSecurity>& c) {
             // A generic right is reported as it stands, not turned into the file rights it maps
             // to. The program ahead of it in the chain is untouched and passes, so the library is
             // named.
             c[kLibrary].entries.push_back(Allow(kUsers, kGenericWrite));
         }),
            Finding::ChangeableBy, pf + "\\WinIo32.dll", kUsers, kGenericWrite},
        {"a folder above lets users rename what it holds", Drive::Fixed,
            ProgramFilesWith([](std::vector<ObjectSecurity>& c) {
                // On Windows this right on a folder allows deleting or renaming its children
                // whatever their own entries say, so good entries on the folder below do not help.
                c[kProgramFiles].entries.push_back(Allow(kUsers, kDeleteChild));
            }),
            Finding::ChangeableBy, "C:\\Program Files", kUsers, kDeleteChild},
        {"a folder above lets everyone change its permissions", Drive::Fixed,
            ProgramFilesWith(
                [](std::vector<ObjectSecurity>& c) { c[kRoot].entries.push_back(Allow(kEveryone, kWriteDac)); }),
            Finding::ChangeableBy, "C:\\", kEveryone, kWriteDac},
        {"a folder with no access list at all", Drive::Fixed, ProgramFilesWith([](std::vector<ObjectSecurity>& c) {
             // Windows lets everyone do everything to an object without a DACL, whereas an empty
             // one lets nobody in; hence kEveryone as the account expected. The entries are
             // emptied too, so that no grant can produce the finding.
             c[kFolder].hasDacl = false;
             c[kFolder].entries.clear();
         }),
            Finding::NoAccessList, pf, kEveryone, 0},
        {"a descriptor that cannot be read is not trusted", Drive::Fixed,
            ProgramFilesWith([](std::vector<ObjectSecurity>& c) {
                // The entries still look right, so the case shows that a failed read decides by
                // itself: the object is refused and not judged by what was filled in.
                c[kProgram].readError = 5; /* ERROR_ACCESS_DENIED */
            }),
            Finding::UnreadableSecurity, pf + "\\VantoroSensors.exe", "", 0},
        {"deny entries, entries for children only and CREATOR OWNER are not counted on", Drive::Fixed,
            Installed(pf, kAdmins,
                {Allow(kSystem, kFull), Allow(kAdmins, kFull), Deny(kUsers, kFull), ForChildren(kUsers, kFull),
                    Allow(kCreatorOwner, kFull), Allow(kUsers, kReadExecute)},
                {Win7ProgramFiles(), Win7Root()}),
            Finding::Trusted, "", "", 0},
        {"a deny entry does not take back a grant", Drive::Fixed,
            Installed(pf, kAdmins, {Deny(kUsers, kWriteData), Allow(kUsers, kModify), Allow(kAdmins, kFull)}, {}),
            Finding::ChangeableBy, pf + "\\VantoroSensors.exe", kUsers, kWriteData | kAppendData | kDelete},
    };
    return cases;
}

TEST(FolderTrust, FindsTheFirstObjectSomeoneUntrustedCanChange)
{
    for (const Case& c : Cases()) {
        const Verdict verdict = Judge(c.drive, c.chain, kAdministratorAccounts);
        EXPECT_EQ(static_cast<int>(c.finding), static_cast<int>(verdict.finding)) << c.what;
        // The path of a trusted verdict is not held to anything; the account and the rights are
        // still compared and must be empty and zero.
        EXPECT_EQ(c.path, c.finding == Finding::Trusted ? std::string() : verdict.path) << c.what;
        EXPECT_EQ(c.sid, verdict.sid) << c.what;
        EXPECT_EQ(c.rights, verdict.rights) << c.what << ": " << RightsText(verdict.rights);
    }
}

// Above the program's folder only what replaces the folder counts: users who may create
// folders in a drive's root, or files below it, cannot replace one already there.
TEST(FolderTrust, FoldersAboveCountOnlyWhatDeletesRenamesOrRepermissions)
{
    const struct {
        // Granted to Users on the folder above alone. kGenericWrite does not count because on a
        // folder it maps to adding and to writing attributes, while kGenericAll also brings
        // deletion, permissions and ownership.
        std::uint32_t granted;
        bool counts;
    } rights[] = {
        {kWriteData, false},
        {kAppendData, false},
        {kGenericWrite, false},
        {kDeleteChild, true},
        {kDelete, true},
        {kWriteDac, true},
        {kWriteOwner, true},
        {kGenericAll, true},
    };
    for (const auto& r : rights) {
        const std::vector<ObjectSecurity> chain
            = {Object("C:\\Program Files\\Vantoro", Role::Folder, kAdmins, FromProgramFiles()),
                Object("C:\\Program Files", Role::FolderAbove, kInstaller, {Allow(kUsers, r.granted)})};
        // With no administrator accounts listed, kAdmins and kInstaller must still be trusted as
        // owners.
        const Verdict verdict = Judge(Drive::Fixed, chain, {});
        EXPECT_EQ(r.counts, !verdict.Trusted()) << RightsText(r.granted);
        // The program's own folder counts every one of them.
        const std::vector<ObjectSecurity> own
            = {Object("C:\\Program Files\\Vantoro", Role::Folder, kAdmins, {Allow(kUsers, r.granted)})};
        // Merely adding a file counts here: Windows looks for a program's libraries in the
        // program's own folder, so a file added beside it could be loaded.
        EXPECT_FALSE(Judge(Drive::Fixed, own, {}).Trusted()) << RightsText(r.granted);
    }
}

TEST(FolderTrust, TrustsTheSystemTheAdministratorsTrustedInstallerAndAdministratorAccounts)
{
    for (const std::string& sid : {kSystem, kAdmins, kInstaller, kAlice})
        EXPECT_TRUE(IsTrustedAccount(sid, kAdministratorAccounts)) << sid;
    for (const std::string& sid : {kUsers, kAuthenticatedUsers, kEveryone, kBob, std::string()})
        EXPECT_FALSE(IsTrustedAccount(sid, kAdministratorAccounts)) << sid;
}

TEST(FolderTrust, RightsAreNamedForTheRefusal)
{
    // The wording gives both senses of a shared bit, file and folder, because the text is made
    // from the mask alone and cannot know which kind of object was found.
    EXPECT_EQ(
        "write or add files, append or add folders, delete or rename", RightsText(kWriteData | kAppendData | kDelete));
    EXPECT_EQ("change permissions, take ownership", RightsText(kWriteDac | kWriteOwner));
}

}  // namespace
