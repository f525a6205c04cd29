// The About box: product name, version, rights notice and maker, from template 100.
#pragma once
#include "framework/Framework.h"
#include "res/resource.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
    enum { IDD = IDD_ABOUTBOX };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
