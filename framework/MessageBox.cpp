// The framework's message box and its built-in texts.
#include "framework/MessageBox.h"
#include "framework/Hook.h"

#include "framework/FrameworkIds.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"

namespace {

int ShowRealBox(HWND owner, const char* text, const char* caption, UINT type)
{
    return ::MessageBoxA(owner, text, caption, type);
}

fw::Hook<AfxMessageBoxHook> g_messageBoxHook(ShowRealBox);

struct FrameworkText {
    UINT id;
    const char* text;
};

const FrameworkText kFrameworkTexts[] = {
    {AFX_IDP_PARSE_INT, "请键入一个整数。"},
};

HWND MessageBoxOwner()
{
    CWinApp* app = AfxGetApp();
    HWND main = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : nullptr;
    if (!main || !::IsWindow(main))
        return nullptr;
    // A dialog that the main window has open on top owns the box instead, so that closing
    // the box does not enable the main window under that dialog.
    HWND popup = ::GetLastActivePopup(main);
    return popup && ::IsWindowEnabled(popup) ? popup : main;
}

}  // namespace

AfxMessageBoxHook AfxSetMessageBoxHook(AfxMessageBoxHook hook) { return g_messageBoxHook.Set(hook); }

int AfxMessageBox(const char* lpszText, UINT nType, UINT)
{
    if ((nType & MB_ICONMASK) == 0)
        nType |= MB_ICONEXCLAMATION;
    CWinApp* app = AfxGetApp();
    return g_messageBoxHook(MessageBoxOwner(), lpszText ? lpszText : "", app ? app->m_pszAppName : "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text = AfxLoadFrameworkString(nIDPrompt);
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

CString AfxLoadFrameworkString(UINT id)
{
    CString text;
    if (text.LoadString(id))
        return text;
    for (const FrameworkText& entry : kFrameworkTexts) {
        if (entry.id == id)
            return CString(entry.text);
    }
    return text;
}
