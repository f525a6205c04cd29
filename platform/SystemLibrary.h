// Libraries loaded at run time: one of Windows' own that the programs do not import
// (netapi32, which Windows XP has but the programs need only now and then), by its full
// path in the system folder, never from the program's folder, the current directory or the
// search path; and a loaded library's functions.
#pragma once
#include <windows.h>

// The library of that name in the system folder, or null; FreeLibrary lets it go.
HMODULE LoadSystemLibrary(const wchar_t* name);

// A function a loaded library exports, as the caller's function type (through void*, which
// any function pointer may pass), or null.
template <typename Fn> Fn LibraryFunction(HMODULE library, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}
