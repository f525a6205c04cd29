/*
 * Narrows wide text with two conversion calls, the first only measuring the bytes needed; a failed
 * measurement gives an empty string.
 */
#include "platform/CodePageText.h"

std::string ToCodePage(const wchar_t* text, size_t length, UINT codePage)
{
    // WideCharToMultiByte treats a zero length as an error, so empty text returns early.
    if (length == 0)
        return std::string();
    const int wide = static_cast<int>(length);
    const int bytes = WideCharToMultiByte(codePage, 0, text, wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return std::string();
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(codePage, 0, text, wide, &out[0], bytes, nullptr, nullptr);
    return out;
}
