// Dialog data exchange: DoDataExchange binds members to controls with DDX_ calls, and
// UpdateData runs it in one direction. A push (m_bSaveAndValidate FALSE) writes members
// into controls, replacing a control's text only when it differs from what the control
// shows; a pull (TRUE) reads controls back into members. A pull that finds no valid value
// tells the user, puts the focus on the control and fails the whole exchange.
#pragma once

#include <windows.h>

#include "framework/CString.h"

class CWnd;

namespace fw {
// Thrown by CDataExchange::Fail and caught by CWnd::UpdateData, which then returns FALSE.
struct DataExchangeFailure { };
}  // namespace fw

class CDataExchange {
public:
    BOOL m_bSaveAndValidate;  // TRUE: controls to members (pull); FALSE: members to controls
    CWnd* m_pDlgWnd;          // the dialog whose controls are exchanged

    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control nIDC of the dialog, remembered as the one to focus on failure.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);

    // Ends the exchange as failed: focus (and, in an edit, selection) to the last prepared
    // control, then unwinds to UpdateData.
    [[noreturn]] void Fail();

private:
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

// An int as signed decimal text ("%d"). The pull reads at most 31 characters: optional
// blanks, an optional sign, digits, optional blanks, within the range of int; anything else
// shows the framework's message AFX_IDP_PARSE_INT ("请键入一个整数。") and fails.
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);

// A text, unchanged either way.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);

// Sets a window's text only when it differs from the current one, so that unchanged values
// do not flicker and cause no WM_SETTEXT.
void AfxSetWindowText(HWND hWndCtrl, const char* lpszNew);

namespace fw {
// The integer rule of DDX_Text on a NUL-terminated text; false when it holds no int.
bool ParseDecimalInt(const char* text, int* value);
}  // namespace fw
