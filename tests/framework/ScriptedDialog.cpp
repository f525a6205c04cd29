// Dialogs driven by test steps, and the control spy.
#include "ScriptedDialog.h"

#include "TestResource.h"

namespace {
// WM_APP starts the range reserved for a program's own messages. WM_USER + 1 would not do here,
// because the dialog manager already uses low WM_USER numbers such as DM_SETDEFID.
constexpr UINT kStepMessage = WM_APP + 1;
// OnTimer keeps this id to itself, so a test's own timers need other ids. Setting a timer with the
// same id would replace the watchdog.
constexpr UINT_PTR kWatchdogTimer = 0x5A5A;
constexpr UINT kWatchdogMs = 20000;
}  // namespace

ScriptedDialog::ScriptedDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) { }

const fw::MessageMap* ScriptedDialog::GetThisMessageMap()
{
    static const fw::MessageMap map {CDialog::GetThisMessageMap(),
        {
            fw::Message(kStepMessage, &ScriptedDialog::OnStep),
            fw::WmTimer(&ScriptedDialog::OnTimer),
            fw::WmDestroy(&ScriptedDialog::OnDestroy),
        }};
    return &map;
}

BOOL ScriptedDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetTimer(kWatchdogTimer, kWatchdogMs, nullptr);
    // Runs before the first step is posted, so every step finds what onInit set up.
    if (onInit)
        onInit(*this);
    PostMessage(kStepMessage);
    return TRUE;
}

void ScriptedDialog::DoDataExchange(CDataExchange* pDX)
{
    // Counted before the early return, so `exchanges` rises even when `exchange` is false.
    ++exchanges;
    CDialog::DoDataExchange(pDX);
    if (!exchange)
        return;
    DDX_Text(pDX, IDC_FIRST, first);
    DDX_Text(pDX, IDC_SECOND, second);
    DDX_Text(pDX, IDC_TEXT, text);
}

LRESULT ScriptedDialog::OnStep(WPARAM, LPARAM)
{
    if (m_nextStep < steps.size()) {
        // The index moves on before the step runs, so the test below asks about the following
        // step. With two steps, it is 1 after the first, which posts again, and 2 after the
        // second, which stops the chain. Nothing resets it, so showing the same object again would
        // not repeat steps already run.
        const size_t step = m_nextStep++;
        steps[step](*this);
        // A step may have destroyed the window, and then there is nothing left to post to.
        if (m_hWnd && m_nextStep < steps.size())
            PostMessage(kStepMessage);
    }
    return 0;
}

void ScriptedDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kWatchdogTimer) {
        log.push_back("watchdog");
        EndDialog(static_cast<int>(kWatchdogResult));
        return;
    }
    if (onTimer)
        onTimer(*this, nIDEvent);
}

void ScriptedDialog::OnDestroy()
{
    // Read before the base handler, while the window still has its owner. The enabled state shows
    // whether the modal loop enabled the owner before destroying the dialog; an ownerless dialog
    // records FALSE.
    ownerAtDestroy = ::GetWindow(m_hWnd, GW_OWNER);
    ownerEnabledAtDestroy = ownerAtDestroy && ::IsWindowEnabled(ownerAtDestroy);
    CDialog::OnDestroy();
}

void ScriptedDialog::SetItemText(int id, const char* value) { ::SetDlgItemTextA(m_hWnd, id, value); }

std::string ScriptedDialog::ItemText(int id) const
{
    // Text beyond 255 characters is cut off. The zeroed buffer yields an empty string when the
    // control does not exist.
    char buffer[256] = {};
    ::GetDlgItemTextA(m_hWnd, id, buffer, sizeof buffer);
    return buffer;
}

RECT ScriptedDialog::Rect() const
{
    RECT rect {};
    GetWindowRect(&rect);
    return rect;
}

const fw::MessageMap* HelpDialog::GetThisMessageMap()
{
    static const fw::MessageMap map {ScriptedDialog::GetThisMessageMap(),
        {
            fw::Command(ID_HELP, &HelpDialog::OnHelpCommand),
        }};
    return &map;
}

void HelpDialog::OnHelpCommand() { log.push_back("ID_HELP"); }

LRESULT ControlSpy::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT) {
        log.push_back(std::string("WM_SETTEXT ") + reinterpret_cast<const char*>(lParam));
    } else if (message == WM_KEYDOWN) {
        log.push_back("WM_KEYDOWN " + std::to_string(wParam));
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Edges 10 and 31 give 41, where halving would lose the .5. Compare the result only with other
// doubled centres.
POINT DoubledCentre(const RECT& rect) { return POINT {rect.left + rect.right, rect.top + rect.bottom}; }
