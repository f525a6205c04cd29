// CString: the framework's narrow text type. It holds bytes as they are, so the product's
// texts stay in code page 936 (GBK) from the literal to the window. Only what the product
// and the framework use: building, appending, comparing, printf-style formatting and
// loading from the program's string table.
#pragma once

#include <windows.h>

#include <string>

class CString {
public:
    CString() = default;
    CString(const char* text);  // nullptr gives the empty string
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(const char* text);

    CString& operator+=(const CString& text);
    CString& operator+=(const char* text);
    CString& operator+=(char ch);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    const char* GetString() const { return m_text.c_str(); }
    operator const char*() const { return m_text.c_str(); }

    // Replaces the text with the printf-style formatting of the arguments.
    void Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));

    // Replaces the text with string id of the program's string table. A missing string
    // gives the empty text and FALSE.
    BOOL LoadString(UINT id);

    int Compare(const char* text) const;

private:
    std::string m_text;
};

CString operator+(const CString& left, const CString& right);
CString operator+(const CString& left, const char* right);
CString operator+(const char* left, const CString& right);

bool operator==(const CString& left, const CString& right);
bool operator==(const CString& left, const char* right);
bool operator==(const char* left, const CString& right);
bool operator!=(const CString& left, const CString& right);
bool operator!=(const CString& left, const char* right);
bool operator!=(const char* left, const CString& right);
