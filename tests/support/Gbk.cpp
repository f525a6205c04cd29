#include "tests/support/Gbk.h"

#include <windows.h>

namespace {

const UINT kGbk = 936;  // code page of every text in the resource script

}  // namespace

std::string ToGbk(const wchar_t* text, int length)
{
    if (length == 0)
        return std::string();
    int n = WideCharToMultiByte(kGbk, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(kGbk, 0, text, length, &out[0], n, nullptr, nullptr);
    if (length < 0 && !out.empty())
        out.pop_back();  // the terminating zero
    return out;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int n = static_cast<int>(text.size());
    int m = WideCharToMultiByte(CP_UTF8, 0, text.data(), n, nullptr, 0, nullptr, nullptr);
    std::string utf8(m, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), n, &utf8[0], m, nullptr, nullptr);
    return utf8;
}

std::string Utf8FromGbk(const std::string& gbk)
{
    if (gbk.empty())
        return std::string();
    int n = MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
    std::wstring wide(n, L'\0');
    MultiByteToWideChar(kGbk, 0, gbk.data(), static_cast<int>(gbk.size()), &wide[0], n);
    return Utf8(wide);
}

std::string Shown(const std::string& gbk) { return "\"" + Utf8FromGbk(gbk) + "\""; }
