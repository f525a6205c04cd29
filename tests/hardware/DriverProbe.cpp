// A program the driver-bus tests copy into folders of awkward names: it asks the driver
// bus of its own folder for port access and writes, as UTF-8 lines to the file named
// by its one argument, whether access was granted, which library gave it, and the
// application name the framework takes from the program's file name.
#include <windows.h>
#include <shellapi.h>
#include <cstdio>
#include <string>
#include "framework/WinApp.h"
#include "hw/DriverBus.h"
#include "platform/CodePageText.h"
#include "tests/support/Gbk.h"

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 2)
        return 64;
    DriverBus bus;
    const bool granted = bus.Grant();
    const std::string report = std::string("granted=") + (granted ? "1" : "0") + "\nlibrary="
        + Utf8(bus.LoadedLibrary()) + "\napp=" + Utf8(FromCodePage(AfxModuleAppName().GetString())) + "\n";
    HANDLE out = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    WriteFile(out, report.data(), static_cast<DWORD>(report.size()), &written, nullptr);
    CloseHandle(out);
    return 0;
}
