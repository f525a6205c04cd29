// CString: narrow text, formatting and string-table loading.
#include "framework/CString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/Module.h"

// A null pointer becomes the empty string, as in assignment; std::string must not be built from
// null.
CString::CString(const char* text) : m_text(text ? text : "") { }

CString& CString::operator=(const char* text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(const char* text)
{
    // Appending null leaves the text as it is.
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

// Formats into a separate buffer and assigns only at the end, so an argument may point into this
// string's own text. A null format empties it.
void CString::Format(const char* format, ...)
{
    if (!format) {
        m_text.clear();
        return;
    }
    std::vector<char> buffer(128);
    for (;;) {
        va_list args;
        // Restarted on each pass, because vsnprintf uses up the argument list.
        va_start(args, format);
        int written = std::vsnprintf(buffer.data(), buffer.size(), format, args);
        va_end(args);
        // The length returned excludes the terminator, so it must be strictly smaller: 127
        // characters fit in 128 bytes, while 128 lead to a second pass with 129.
        if (written >= 0 && static_cast<size_t>(written) < buffer.size()) {
            m_text.assign(buffer.data(), static_cast<size_t>(written));
            return;
        }
        // A runtime without the C99 answer reports truncation as -1: just grow.
        buffer.resize(written >= 0 ? static_cast<size_t>(written) + 1 : buffer.size() * 2);
    }
}

// Returns FALSE and empties the text when nothing is loaded, so the previous content never
// survives a failure.
BOOL CString::LoadString(UINT id)
{
    // LoadStringA truncates silently; a string table entry holds at most 4095 characters.
    std::vector<char> buffer(256);
    for (;;) {
        int length = ::LoadStringA(AfxGetResourceHandle(), id, buffer.data(), static_cast<int>(buffer.size()));
        if (length <= 0) {
            m_text.clear();
            return FALSE;
        }
        // A completely filled buffer may mean a cut string: 255 characters in 256 bytes cause a
        // retry with 1024. Above 4096 bytes any entry fits, which ends the loop.
        if (static_cast<size_t>(length) < buffer.size() - 1 || buffer.size() > 4096) {
            m_text.assign(buffer.data(), static_cast<size_t>(length));
            return TRUE;
        }
        buffer.resize(buffer.size() * 4);
    }
}

// Orders by byte value, case-sensitively and without regard to locale; null compares as the empty
// string.
int CString::Compare(const char* text) const { return std::strcmp(m_text.c_str(), text ? text : ""); }

CString operator+(const CString& left, const CString& right)
{
    CString result(left);
    result += right;
    return result;
}

CString operator+(const CString& left, const char* right)
{
    CString result(left);
    result += right;
    return result;
}

CString operator+(const char* left, const CString& right)
{
    CString result(left);
    result += right;
    return result;
}

bool operator==(const CString& left, const CString& right) { return left.Compare(right) == 0; }
// Through Compare, a null pointer equals an empty CString.
bool operator==(const CString& left, const char* right) { return left.Compare(right) == 0; }
bool operator==(const char* left, const CString& right) { return right.Compare(left) == 0; }
bool operator!=(const CString& left, const CString& right) { return !(left == right); }
bool operator!=(const CString& left, const char* right) { return !(left == right); }
bool operator!=(const char* left, const CString& right) { return !(left == right); }
