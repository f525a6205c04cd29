// CDialog: creation from the template, the modal loop, initialisation and centring.
#include "framework/Dialog.h"

#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/Module.h"
#include "framework/WinApp.h"
#include "framework/WndThunk.h"

namespace {

CDialog* g_creatingDialog = nullptr;  // DoModal's dialog until its window is attached
int g_modalDepth = 0;                 // modal loops of ours running, nested

// Deletes every temporary wrapper of windows, menus and device contexts.
void DeleteTemporaryObjects()
{
    CWnd::DeleteTempMap();
    CMenu::DeleteTempMap();
    CDC::DeleteTempMap();
}

// Where the template puts the dialog and how: style and position, for the classic and
// the extended template.
struct TemplatePlacement {
    DWORD style = 0;
    short x = 0;
    short y = 0;
};

TemplatePlacement ReadPlacement(const void* data)
{
    const auto* words = static_cast<const WORD*>(data);
    TemplatePlacement placement;
    if (words[0] == 1 && words[1] == 0xFFFF) {
        // DLGTEMPLATEEX: dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y, ...
        const auto* bytes = static_cast<const BYTE*>(data);
        CopyMemory(&placement.style, bytes + 12, sizeof(DWORD));
        CopyMemory(&placement.x, bytes + 18, sizeof(short));
        CopyMemory(&placement.y, bytes + 20, sizeof(short));
    } else {
        const auto* tmpl = static_cast<const DLGTEMPLATE*>(data);
        placement.style = tmpl->style;
        placement.x = tmpl->x;
        placement.y = tmpl->y;
    }
    return placement;
}

}  // namespace

namespace fw::detail {

// The dialog procedure of every dialog of ours. The dialog manager calls it first with
// WM_SETFONT (or, for a template without a font, WM_INITDIALOG); at that point the window
// is attached to the dialog being created and from then on its messages come through
// WindowProcThunk, so this procedure only answers "not handled".
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* creating = g_creatingDialog;
    if (creating && !CWnd::FromHandlePermanent(hwnd)) {
        g_creatingDialog = nullptr;
        if (creating->SubclassWindow(hwnd) && message == WM_INITDIALOG) {
            // This WM_INITDIALOG went past the window procedure we just installed.
            return static_cast<INT_PTR>(DeliverMessage(creating, hwnd, message, wParam, lParam));
        }
    }
    return FALSE;
}

}  // namespace fw::detail

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) { }

CDialog::~CDialog() = default;

const fw::MessageMap* CDialog::GetThisMessageMap()
{
    static const fw::MessageMap map {CWnd::GetThisMessageMap(),
        {
            fw::Message(WM_INITDIALOG, &CDialog::HandleInitDialog),
            fw::Command(IDOK, &CDialog::OnOK),
            fw::Command(IDCANCEL, &CDialog::OnCancel),
        }};
    return &map;
}

HWND CDialog::ModalOwner() const
{
    CWnd* parent = m_pParentWnd;
    if (!parent) {
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd != this)
            parent = app->m_pMainWnd;
    }
    HWND owner = parent ? parent->m_hWnd : nullptr;
    if (!owner || !::IsWindow(owner))
        return nullptr;
    return ::GetAncestor(owner, GA_ROOT);  // a dialog is owned by a top-level window
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1;  // already running
    HINSTANCE instance = AfxGetResourceHandle();
    HRSRC resource = ::FindResourceA(instance, MAKEINTRESOURCEA(m_nIDTemplate), reinterpret_cast<LPCSTR>(RT_DIALOG));
    HGLOBAL loaded = resource ? ::LoadResource(instance, resource) : nullptr;
    const void* tmpl = loaded ? ::LockResource(loaded) : nullptr;
    if (!tmpl)
        return -1;

    const TemplatePlacement placement = ReadPlacement(tmpl);
    m_bCentreAfterInit
        = placement.x == 0 && placement.y == 0 && !(placement.style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN));
    m_nModalResult = -1;
    m_bEndModal = false;

    HWND owner = ModalOwner();
    const bool disabledOwner = owner && ::IsWindowEnabled(owner);
    if (disabledOwner)
        ::EnableWindow(owner, FALSE);

    g_creatingDialog = this;
    HWND hwnd
        = ::CreateDialogIndirectParamA(instance, static_cast<LPCDLGTEMPLATEA>(tmpl), owner, fw::detail::DialogProc, 0);
    if (g_creatingDialog == this)
        g_creatingDialog = nullptr;

    if (hwnd && m_hWnd == hwnd) {
        if (!m_bEndModal && !(GetStyle() & WS_VISIBLE))
            ShowWindow(SW_SHOWNORMAL);
        RunModalLoop();
    } else if (hwnd && ::IsWindow(hwnd)) {
        ::DestroyWindow(hwnd);
    }

    // The owner comes back first, so that activation returns to it, not to another program.
    if (disabledOwner)
        ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        if (owner && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(owner);
        ::SetWindowPos(
            m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        DestroyWindow();
    }
    return m_nModalResult;
}

void CDialog::RunModalLoop()
{
    ++g_modalDepth;
    MSG msg {};
    while (!m_bEndModal && m_hWnd) {
        if (g_modalDepth == 1 && !::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            DeleteTemporaryObjects();
        }
        const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1)
            break;
        if (got == 0) {  // WM_QUIT: end here and leave it for the loop outside
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (AfxPreTranslateHelpKey(&msg))
            continue;
        if (m_hWnd && ::IsDialogMessageA(m_hWnd, &msg))
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    --g_modalDepth;
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEndModal = true;
    if (m_hWnd)
        ::PostMessageA(m_hWnd, WM_NULL, 0, 0);  // wake the loop
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    RECT before {};
    ::GetWindowRect(m_hWnd, &before);
    const BOOL visibleBefore = ::IsWindowVisible(m_hWnd);

    const BOOL result = OnInitDialog();

    if (m_hWnd && m_bCentreAfterInit) {
        RECT after {};
        ::GetWindowRect(m_hWnd, &after);
        const bool moved = after.left != before.left || after.top != before.top;
        const bool shown = !visibleBefore && ::IsWindowVisible(m_hWnd);
        if (!moved && !shown)
            CenterWindow();
    }
    return result;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::MapDialogRect(LPRECT lpRect) const { return ::MapDialogRect(m_hWnd, lpRect); }

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }
