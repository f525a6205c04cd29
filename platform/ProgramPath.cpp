#include "platform/ProgramPath.h"

DWORD RunningProgramPath(wchar_t* buffer, DWORD capacity)
{
    // A path that fills the buffer may have been cut short, and is not terminated on
    // Windows XP.
    const DWORD n = GetModuleFileNameW(nullptr, buffer, capacity);
    return n < capacity ? n : 0;
}

PathParts SplitPath(const wchar_t* path, size_t length)
{
    size_t separator = length, nameStart = 0;  // the last '\' or '/'; after the last of them or ':'
    for (size_t i = 0; i < length; ++i) {
        if (path[i] == L'\\' || path[i] == L'/')
            separator = i;
        if (path[i] == L'\\' || path[i] == L'/' || path[i] == L':')
            nameStart = i + 1;
    }
    if (separator == length)
        return {0, nameStart};
    const bool extended = length >= 4 && path[0] == L'\\' && path[1] == L'\\' && path[2] == L'?' && path[3] == L'\\';
    const bool driveRoot = separator >= 2 && path[separator - 1] == L':' && (separator == 2 || extended);
    return {driveRoot ? separator + 1 : separator, nameStart};
}
