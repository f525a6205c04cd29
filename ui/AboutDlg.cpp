/*
 * Hands the template id to CDialog; data exchange adds no fields.
 */
#include "ui/AboutDlg.h"

CAboutDlg::CAboutDlg() : CDialog(IDD) { }

void CAboutDlg::DoDataExchange(CDataExchange* pDX) { CDialog::DoDataExchange(pDX); }
