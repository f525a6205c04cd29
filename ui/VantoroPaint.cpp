// Painting: the picture drawn pixel by pixel at every paint, the window region, the
// icon while minimised, the drag icon, and the answer to colour requests.
#include "ui/VantoroDlg.h"
#include "ui/PicturePainter.h"

void CVantoroDlg::OnPaint()
{
    CPaintDC dc(this);

    RECT window {};
    GetWindowRect(&window);
    CRgn region;
    region.CreateRectRgn(0, 0, window.right - window.left, window.bottom - window.top);

    picture::PaintPicture(dc);

    // Once accepted, the region belongs to the window; a refused one is deleted with `region`.
    if (SetWindowRgn(region, TRUE) != 0)
        region.Detach();

    if (IsIconic()) {
        CPaintDC iconDc(this);
        SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(iconDc.GetSafeHdc()), 0);
        int cxIcon = GetSystemMetrics(SM_CXICON);
        int cyIcon = GetSystemMetrics(SM_CYICON);
        RECT client {};
        GetClientRect(&client);
        int x = picture::CentredIconOffset(client.right - client.left, cxIcon);
        int y = picture::CentredIconOffset(client.bottom - client.top, cyIcon);
        iconDc.DrawIcon(x, y, m_hIcon);
    } else {
        CDialog::OnPaint();
    }
}

HCURSOR CVantoroDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

HBRUSH CVantoroDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    // The dialog's own background request gets the brush member, which holds none.
    if (pWnd != nullptr && pWnd->GetSafeHwnd() == m_hWnd)
        return static_cast<HBRUSH>(m_brush.GetSafeHandle());
    return hbr;
}
