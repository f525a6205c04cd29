// The running program's full path, in wide characters so that a folder whose name the
// ANSI code page cannot spell comes back as it is.
#pragma once
#include <string>

// The program file's full path, whatever its length up to the longest the wide file
// functions take; empty if the system cannot give it.
std::wstring RunningProgramPath();
