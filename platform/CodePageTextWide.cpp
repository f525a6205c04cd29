// Wide text from the bytes of a code page (platform/CodePageText.h). Apart from
// CodePageText.cpp so that a program that only narrows text, as the dialog programs do,
// links no wide string from the standard library (about 35 KB).
#include "platform/CodePageText.h"

std::wstring FromCodePage(const std::string& bytes, UINT codePage)
{
    if (bytes.empty())
        return std::wstring();
    const int length = static_cast<int>(bytes.size());
    const int characters = MultiByteToWideChar(codePage, 0, bytes.data(), length, nullptr, 0);
    if (characters <= 0)
        return std::wstring();
    std::wstring out(static_cast<size_t>(characters), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), length, &out[0], characters);
    return out;
}
