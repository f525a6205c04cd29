/*
 * Defines the application object and puts an observing layer over the real dialog. OnCmdMsg notes
 * each menu update, then hands it to the base dialog, whose routing looks through the map built
 * here: the own items' rows, chained to the real dialog's map. Their shared handler deletes the
 * items a test has listed in removeWhenUpdated.
 */
#include "tests/dialogs/WindowTestApp.h"

#include "tests/support/Recorders.h"

CWindowTestApp theApp;

CWindowTestApp::CWindowTestApp() { InstallStrayGuards(); }

const fw::MessageMap* ObservedVantoroDlg::GetThisMessageMap()
{
    static const fw::MessageMap map {CVantoroDlg::GetThisMessageMap(),
        {
            fw::UpdateCommandUI(kOwnItemFirst + 0, &ObservedVantoroDlg::OnUpdateOwnItem),
            fw::UpdateCommandUI(kOwnItemFirst + 1, &ObservedVantoroDlg::OnUpdateOwnItem),
            fw::UpdateCommandUI(kOwnItemFirst + 2, &ObservedVantoroDlg::OnUpdateOwnItem),
            fw::UpdateCommandUI(kOwnItemFirst + 3, &ObservedVantoroDlg::OnUpdateOwnItem),
            fw::UpdateCommandUI(kOwnItemFirst + 4, &ObservedVantoroDlg::OnUpdateOwnItem),
            fw::UpdateCommandUI(kOwnItemFirst + 5, &ObservedVantoroDlg::OnUpdateOwnItem),
        }};
    static_assert(kOwnItemLast == kOwnItemFirst + 5, "one row per own item");
    return &map;
}

BOOL ObservedVantoroDlg::OnInitDialog()
{
    const BOOL result = CVantoroDlg::OnInitDialog();
    if (afterInit)
        afterInit(*this);
    return result;
}

BOOL ObservedVantoroDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // With pHandlerInfo set the caller only asks who would handle the command, and without pExtra
    // there is no CCmdUI to read.
    if (nCode != CN_UPDATE_COMMAND_UI || pHandlerInfo || !pExtra) {
        return CVantoroDlg::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    const auto* ui = static_cast<CCmdUI*>(pExtra);
    UpdateRecord record {nID, ui->m_nIndex, ui->m_nIndexMax, ui->m_pMenu ? ui->m_pMenu->m_hMenu : nullptr,
        ui->m_pSubMenu ? ui->m_pSubMenu->m_hMenu : nullptr, ui->m_pParentMenu ? ui->m_pParentMenu->m_hMenu : nullptr,
        ui->m_pOther != nullptr, false};
    // The record is stored before the handler runs, which may delete the item. An index stays
    // valid if a nested update grows the vector; a reference might not.
    const size_t at = updates.size();
    updates.push_back(record);
    const BOOL taken = CVantoroDlg::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    updates[at].taken = taken != FALSE;
    return taken;
}

void ObservedVantoroDlg::OnUpdateOwnItem(CCmdUI* pCmdUI)
{
    // Deleting by position moves the later items up: with item 2 gone, the former item 3 is at 2.
    if (removeWhenUpdated.count(pCmdUI->m_nID)) {
        pCmdUI->m_pMenu->DeleteMenu(pCmdUI->m_nIndex, MF_BYPOSITION);
    }
}
