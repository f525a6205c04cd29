// Dialog data exchange for texts and integers.
#include "framework/DataExchange.h"

#include <climits>
#include <cstring>
#include <vector>

#include "framework/Debug.h"
#include "framework/FrameworkIds.h"
#include "framework/MessageBox.h"
#include "framework/Wnd.h"

// Moves values between dialog controls and members. UpdateData builds a CDataExchange and runs
// DoDataExchange, whose DDX_Text calls first prepare their control and then copy in the direction
// of m_bSaveAndValidate. A bad integer ends the run through Fail, whose exception UpdateData turns
// into FALSE.
static const char kThisModule[] = "DataExchange";

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) :
    m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND control = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    // The check only reports; a missing control still comes back as nullptr, which the callers
    // handle.
    FW_ASSERT(control != nullptr);
    m_hWndLastControl = control;
    m_bEditLastControl = FALSE;
    return control;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND control = PrepareCtrl(nIDC);
    // Must follow PrepareCtrl, which clears this flag.
    m_bEditLastControl = TRUE;
    return control;
}

// The throw skips the remaining DDX_ calls, but members pulled before it keep their new values.
void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw fw::DataExchangeFailure {};
}

void AfxSetWindowText(HWND hWndCtrl, const char* lpszNew)
{
    if (!hWndCtrl)
        return;
    if (!lpszNew)
        lpszNew = "";
    const int length = ::GetWindowTextLengthA(hWndCtrl);
    std::vector<char> current(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowTextA(hWndCtrl, current.data(), length + 1);
    if (std::strcmp(current.data(), lpszNew) != 0)
        ::SetWindowTextA(hWndCtrl, lpszNew);
}

namespace fw {

// Writes *value only on success, so a rejected text leaves the caller's number alone.
bool ParseDecimalInt(const char* text, int* value)
{
    if (!text)
        return false;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    long long magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        // Checked at each digit, so long digit strings cannot overflow magnitude. The limit is
        // 2147483648, one above INT_MAX, because "-2147483648" is a valid int; without the minus
        // sign the range check below rejects it.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            return false;
    }
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p != '\0')
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN)
        return false;
    *value = static_cast<int>(signedValue);
    return true;
}

}  // namespace fw

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        // Zeroed, so a missing control leaves an empty text, which fails to parse.
        char text[32] = {};  // at most 31 characters are looked at
        if (control)
            ::GetWindowTextA(control, text, sizeof text);
        int parsed = 0;
        if (!fw::ParseDecimalInt(text, &parsed)) {
            // Shown before Fail, which does not return and sets the focus once the box is closed.
            AfxMessageBox(AFX_IDP_PARSE_INT);
            pDX->Fail();
        }
        value = parsed;
    } else {
        CString text;
        text.Format("%d", value);
        AfxSetWindowText(control, text);
    }
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND control = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        if (!control) {
            value.Empty();
            return;
        }
        const int length = ::GetWindowTextLengthA(control);
        std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
        ::GetWindowTextA(control, text.data(), length + 1);
        // Copies up to the first NUL, so spare bytes are dropped when the reported length exceeds
        // the real text.
        value = text.data();
    } else {
        AfxSetWindowText(control, value);
    }
}

// CWnd's side of the exchange: it runs the window's DoDataExchange in one direction.
BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd)
        return TRUE;  // nothing to exchange with yet
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const fw::DataExchangeFailure&) {
        return FALSE;
    }
    return TRUE;
}

// A window that binds nothing exchanges nothing, and its UpdateData returns TRUE.
void CWnd::DoDataExchange(CDataExchange*) { }
