// The few GDI wrappers the product paints with: a device context (CDC), the paint context
// of WM_PAINT (CPaintDC), and owned GDI objects (CBrush, CRgn) that are deleted with their
// C++ object unless detached.
#pragma once

#include <windows.h>

class CWnd;

class CDC {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    virtual ~CDC() = default;  // a CDC only wraps; the owner of the DC releases it

    // A temporary wrapper for a device context (nullptr for NULL).
    static CDC* FromHandle(HDC hDC);
    // Deletes every temporary wrapper (see CWnd::DeleteTempMap).
    static void DeleteTempMap();
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC hDC);
    HDC Detach();

    COLORREF SetPixel(int x, int y, COLORREF crColor);
    BOOL DrawIcon(int x, int y, HICON hIcon);
};

// BeginPaint on construction, EndPaint on destruction.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps {};

private:
    HWND m_hWnd;
};

class CGdiObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();  // deletes the object it still holds

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
};

// Empty until created; its handle is then NULL.
class CBrush : public CGdiObject {
public:
    BOOL CreateSolidBrush(COLORREF crColor);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};
