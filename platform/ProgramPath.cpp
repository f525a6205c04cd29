#include "platform/ProgramPath.h"
#include <windows.h>
#include <vector>

namespace {
// The longest path the wide file functions take, in characters.
constexpr DWORD kLongestPath = 32768;
}  // namespace

std::wstring RunningProgramPath()
{
    // A path that fills the buffer may have been cut short: try again with twice the room.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return std::wstring();
        if (n < path.size())
            return std::wstring(path.data(), n);
        if (path.size() >= kLongestPath)
            return std::wstring();
        path.resize(path.size() * 2);
    }
}
