// Wide text in the bytes of a code page: the program's own (CP_ACP), code page 936, or
// UTF-8. Characters the code page lacks become its default character ('?').
#pragma once
#include <windows.h>
#include <string>

std::string ToCodePage(const std::wstring& text, UINT codePage = CP_ACP);
