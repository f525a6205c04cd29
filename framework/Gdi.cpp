// GDI wrappers and the device contexts' handle map.
#include "framework/Gdi.h"

#include "framework/HandleMap.h"
#include "framework/Wnd.h"

namespace {

using DeviceContextMap = fw::detail::HandleMap<HDC, CDC, &CDC::m_hDC>;

// The map is a function-local static, built on the first call, so code that runs during static
// construction can already use it.
DeviceContextMap& DeviceContexts()
{
    static DeviceContextMap map;
    return map;
}

// A wrapper takes a handle only while it holds none, and gives it up on Detach.
template <class Handle> BOOL AttachHandle(Handle& held, Handle handle)
{
    if (held || !handle)
        return FALSE;
    held = handle;
    return TRUE;
}

template <class Handle> Handle DetachHandle(Handle& held)
{
    Handle handle = held;
    held = nullptr;
    return handle;
}

}  // namespace

CDC* CDC::FromHandle(HDC hDC) { return DeviceContexts().FromHandle(hDC); }

void CDC::DeleteTempMap() { DeviceContexts().DeleteTemporaries(); }

// Unlike CMenu::Attach, this does not register the object in the handle map: FromHandle on the
// same HDC returns a separate temporary wrapper, not this CDC.
BOOL CDC::Attach(HDC hDC) { return AttachHandle(m_hDC, hDC); }

HDC CDC::Detach() { return DetachHandle(m_hDC); }

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    if (m_hWnd)
        m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    // When the window was null or BeginPaint failed, m_hDC is still null and there is no
    // BeginPaint to pair with.
    if (m_hWnd && m_hDC)
        ::EndPaint(m_hWnd, &m_ps);
    m_hDC = nullptr;
}

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject) { return AttachHandle(m_hObject, hObject); }

HGDIOBJ CGdiObject::Detach() { return DetachHandle(m_hObject); }

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach clears m_hObject before the GDI call, so a second DeleteObject, or the destructor
    // after an explicit one, finds nothing to delete and returns FALSE.
    return ::DeleteObject(Detach());
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
