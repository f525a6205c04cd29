// Texts of the compiled resources as the program sees them: code page 936 (GBK) bytes,
// whatever the ANSI code page of the process; and the same bytes as UTF-8, for failure
// messages that a person reads.
#pragma once

#include <string>

// Wide text as code page 936 bytes; `length` -1 for a zero-terminated text.
std::string ToGbk(const wchar_t* text, int length = -1);

// Wide text as UTF-8.
std::string Utf8(const std::wstring& text);

// Code page 936 bytes as UTF-8.
std::string Utf8FromGbk(const std::string& gbk);

// Code page 936 bytes as quoted UTF-8, "" for an empty text.
std::string Shown(const std::string& gbk);
