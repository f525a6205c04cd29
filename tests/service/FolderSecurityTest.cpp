// The Windows side of the folder check: the drive a path lies on, the descriptors read
// from a real folder (in the test's prefix, a folder an administrator made under C:\),
// and the line that names what was found.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "service/FolderSecurity.h"

namespace {

using folder_trust::Drive;
using folder_trust::Finding;

TEST(FolderSecurity, NetworkPathsAreTold)
{
    const struct {
        const wchar_t* path;
        Drive drive;
    } cases[] = {
        {L"\\\\server\\tools\\VantoroSensors.exe", Drive::Network},
        {L"\\\\?\\UNC\\server\\tools\\VantoroSensors.exe", Drive::Network},
        {L"C:\\Program Files\\Vantoro\\VantoroSensors.exe", Drive::Fixed},
        {L"\\\\?\\C:\\Program Files\\Vantoro\\VantoroSensors.exe", Drive::Fixed},
        {L"Vantoro\\VantoroSensors.exe", Drive::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(c.drive), static_cast<int>(DriveOf(c.path))) << c.path;
}

// A folder made under C:\ by this process (which runs as an administrator here, as the
// installation does) holding a program: its descriptors are read, and nobody else can
// change it. A program that is not there cannot be vouched for.
TEST(FolderSecurity, ReadsTheDescriptorsOfTheProgramAndEveryFolderAbove)
{
    const std::wstring folder = L"C:\\VantoroFolderCheck";
    const std::wstring program = folder + L"\\VantoroSensors.exe";
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW(program.c_str());

    const FolderCheck missing = CheckProgramFolder(program);
    EXPECT_EQ(static_cast<int>(Finding::UnreadableSecurity), static_cast<int>(missing.verdict.finding))
        << FolderFindingText(missing);
    EXPECT_EQ("C:\\VantoroFolderCheck\\VantoroSensors.exe", missing.verdict.path);

    HANDLE file = CreateFileW(program.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    const FolderCheck present = CheckProgramFolder(program);
    EXPECT_TRUE(present.Trusted()) << FolderFindingText(present);
    EXPECT_EQ(static_cast<int>(Drive::Fixed), static_cast<int>(present.drive));

    DeleteFileW(program.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(FolderSecurity, TheLineNamesTheFolderAndTheAccount)
{
    const struct {
        Finding finding;
        Drive drive;
        const char* sid;
        std::uint32_t rights;
        const char* line;
    } cases[] = {
        {Finding::ChangeableBy, Drive::Fixed, "S-1-1-0", folder_trust::kWriteData | folder_trust::kDelete,
            "C:\\Tools can be changed by Everyone (write or add files, delete or rename)"},
        {Finding::OwnedBy, Drive::Fixed, "S-1-5-32-545", 0,
            "C:\\Tools is owned by BUILTIN\\Users, who can change its permissions"},
        {Finding::OwnedBy, Drive::Fixed, "S-1-5-21-1-2-3-4321", 0,
            "C:\\Tools is owned by S-1-5-21-1-2-3-4321, who can change its permissions"},
        {Finding::OnDrive, Drive::Mapped, "", 0,
            "C:\\Tools is on a mapped network drive, which does not exist for the system account"},
        {Finding::NoAccessList, Drive::Fixed, "S-1-1-0", 0, "C:\\Tools has no access list: anyone can change it"},
    };
    for (const auto& c : cases) {
        FolderCheck check;
        check.drive = c.drive;
        check.verdict.finding = c.finding;
        check.verdict.path = "C:\\Tools";
        check.verdict.sid = c.sid;
        check.verdict.rights = c.rights;
        EXPECT_EQ(c.line, FolderFindingText(check));
    }
}

}  // namespace
