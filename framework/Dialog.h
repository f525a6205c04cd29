// CDialog: a dialog built from a template in the program's resources and run modally by a
// message loop of our own. DoModal disables the owner, creates the dialog, lets
// OnInitDialog push the data into the controls, centres a dialog whose template sits at
// 0, 0 without a placement style, shows it, and loops (F1 help key, dialog keys, dispatch
// of everything else, timers of every window included) until EndDialog. The owner is
// enabled again before the dialog window is destroyed.
//
// The dialog manager's OK and Cancel commands (Enter, Esc, the close request) reach the
// virtual OnOK and OnCancel through this class's own table.
#pragma once

#include <windows.h>

#include "framework/Wnd.h"

namespace fw::detail {
INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}

class CDialog : public CWnd {
public:
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog until EndDialog and returns its result; -1 when the template is
    // missing or the window could not be created.
    virtual INT_PTR DoModal();
    // Ends the modal loop with nResult as DoModal's result.
    void EndDialog(int nResult);

    // Called once the controls exist, before the dialog is shown. The base pushes the data
    // into the controls (UpdateData(FALSE)) and returns TRUE (focus to the first control).
    virtual BOOL OnInitDialog();

    // Dialog units to this dialog's pixels, by the base units of its font.
    BOOL MapDialogRect(LPRECT lpRect) const;

protected:
    // Pulls the data (UpdateData(TRUE)) and ends with IDOK only when that succeeded.
    virtual void OnOK();
    // Ends with IDCANCEL, without pulling.
    virtual void OnCancel();

    static const fw::MessageMap* GetThisMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

private:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    HWND ModalOwner() const;
    void RunModalLoop();

    INT_PTR m_nModalResult = -1;
    bool m_bEndModal = false;
    bool m_bCentreAfterInit = false;  // the template asks for our centring

    friend INT_PTR CALLBACK fw::detail::DialogProc(HWND, UINT, WPARAM, LPARAM);
};
