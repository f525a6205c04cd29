// Painting: the picture drawn pixel by pixel at every paint, the window region, the
// icon while minimised, the drag icon, and the answer to colour requests.
#include "ui/VantoroDlg.h"
#include "ui/PicturePainter.h"

namespace {

// The dialog's layout against the one the picture was drawn for, from the dialog's own
// base units: they follow its font at the display's DPI (7 x 13 at 96 DPI, larger with
// large fonts), as the controls' places do.
picture::LayoutScale LayoutScaleOf(const CDialog& dialog)
{
    RECT reference = picture::kBaseUnitsReference;
    if (!dialog.MapDialogRect(&reference))
        return picture::LayoutScale();
    return picture::ScaleFromReference(reference);
}

}  // namespace

// The region and the minimised icon's place come from the live window and client
// rectangles, which the dialog manager sized by the same base units: they follow the
// layout's scale with no arithmetic of their own.
void CVantoroDlg::OnPaint()
{
    CPaintDC dc(this);

    RECT window {};
    GetWindowRect(&window);
    CRgn region;
    region.CreateRectRgn(0, 0, window.right - window.left, window.bottom - window.top);

    picture::PaintPicture(dc, LayoutScaleOf(*this));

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
