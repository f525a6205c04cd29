// Wide text in the bytes of a code page, and back: the program's own (CP_ACP), code page
// 936, or UTF-8. Characters the code page lacks become its default character ('?').
#pragma once
#include <windows.h>
#include <cstddef>
#include <string>

std::string ToCodePage(const wchar_t* text, size_t length, UINT codePage);
inline std::string ToCodePage(const std::wstring& text, UINT codePage = CP_ACP)
{
    return ToCodePage(text.data(), text.size(), codePage);
}

// The inverse: the bytes of a code page as wide text.
std::wstring FromCodePage(const std::string& bytes, UINT codePage = CP_ACP);
