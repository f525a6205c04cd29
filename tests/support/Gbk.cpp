#include "tests/support/Gbk.h"

#include <windows.h>
#include "platform/CodePageText.h"

namespace {

const UINT kGbk = 936;  // code page of every text in the resource script

}  // namespace

std::string ToGbk(const wchar_t* text, int length)
{
    if (text == nullptr)
        return std::string();
    if (length < 0)
        return ToCodePage(text, kGbk);  // up to the terminating zero
    return ToCodePage(text, static_cast<size_t>(length), kGbk);
}

std::string Utf8(const std::wstring& text) { return ToCodePage(text, CP_UTF8); }

std::string Utf8FromGbk(const std::string& gbk) { return Utf8(FromCodePage(gbk, kGbk)); }

std::string Shown(const std::string& gbk) { return "\"" + Utf8FromGbk(gbk) + "\""; }
