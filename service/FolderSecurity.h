// The Windows side of the folder check (service/FolderTrust.h): what kind of drive a
// program lies on, the owners and access entries of the program, the port-driver
// libraries beside it, its folder and every folder above it, and which accounts are
// administrators; and the one line that refuses a folder. Only functions that Windows XP
// SP3 exports; the list of administrators comes from netapi32, loaded by its full path in
// the system folder.
#pragma once
#include <string>
#include "service/FolderTrust.h"

struct FolderCheck {
    folder_trust::Drive drive = folder_trust::Drive::Unknown;
    folder_trust::Verdict verdict;
    bool Trusted() const { return verdict.Trusted(); }
};

// Judges the folder of the program at programPath, as the service runs it.
FolderCheck CheckProgramFolder(const std::wstring& programPath);

// What was found, for a person: "C:\Tools can be changed by NT AUTHORITY\Authenticated
// Users (write or add files, delete or rename)", in the program's code page.
std::string FolderFindingText(const FolderCheck& check);

// Where a drive path or network path lies, by its form and the drive's type.
folder_trust::Drive DriveOf(const std::wstring& path);
