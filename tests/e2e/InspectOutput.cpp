/*
 * Handles the start and the end of a helper program's run: StartInDesktop reads the arguments and
 * moves the calling thread to the desktop, and WriteOutput delivers the text assembled from the
 * JSON pieces. The start must come before the thread creates any window, because SetThreadDesktop
 * fails for a thread that has one.
 */
#include "tests/e2e/InspectOutput.h"

#include <shellapi.h>

#include <cstdio>

#include "tests/support/Gbk.h"

namespace {

// The product's desktop appears some time after its explorer starts: retry for a while.
bool JoinDesktop(const wchar_t* name)
{
    // 200 attempts with 50 ms between them give the desktop about 10 seconds.
    for (int attempt = 0; attempt < 200; ++attempt) {
        HDESK desk = OpenDesktopW(name, 0, FALSE, GENERIC_ALL);
        if (desk && SetThreadDesktop(desk))
            return true;
        if (desk)
            CloseDesktop(desk);
        Sleep(50);
    }
    return false;
}

}  // namespace

int StartInDesktop(const char* usage, int minimum, std::vector<std::wstring>* args, std::string* out)
{
    int argc = 0;
    wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
    args->assign(wargv, wargv + argc);
    // The count includes the program's name, so `minimum` must be at least 3 for the two arguments
    // read below.
    if (argc < minimum) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return 2;
    }
    *out = Utf8((*args)[1]);
    if (!JoinDesktop((*args)[2].c_str())) {
        WriteOutput(out->c_str(), "{\"kind\":\"error\",\"text\":\"no such desktop\"}\n");
        return 1;
    }
    return 0;
}

std::string Quoted(const std::wstring& text)
{
    std::string in = Utf8(text), out = "\"";
    for (unsigned char c : in) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Handle(HWND hwnd)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "\"0x%llx\"", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
    return buf;
}

std::string JsonRect(const RECT& r)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right, r.bottom);
    return buf;
}

bool WriteOutput(const char* path, const std::string& text)
{
    std::string temp = std::string(path) + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(text.data(), 1, text.size(), f);
    // Closed before the move, since Windows refuses to rename a file that is open this way.
    std::fclose(f);
    return MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING) != 0;
}
