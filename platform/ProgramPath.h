// The running program's full path, in wide characters so that a folder whose name the
// ANSI code page cannot spell comes back as it is; and a path's folder and file name.
#pragma once
#include <windows.h>
#include <cstddef>

// The longest path the wide file functions take, in characters, with its terminating zero.
constexpr DWORD kLongestPath = 32768;

// The program file's full path into the caller's buffer of capacity characters, with its
// terminating zero; returns its length, or 0 when the system cannot give it or it does not
// fit. A buffer of kLongestPath characters holds any path.
DWORD RunningProgramPath(wchar_t* buffer, DWORD capacity);

// Where a path of length characters splits into folder and file name. The name begins
// after the last '\', '/' or drive colon ("C:noext" names "noext"). The folder is what
// comes before the last '\' or '/': "E:\Tools\a.exe" gives "E:\Tools"; a drive's root
// keeps its separator, "E:\a.exe" gives "E:\", also as "\\?\E:\" (bare "E:" would mean
// that drive's current directory); no '\' or '/' gives no folder.
struct PathParts {
    size_t folderLength;
    size_t nameStart;
};
PathParts SplitPath(const wchar_t* path, size_t length);
