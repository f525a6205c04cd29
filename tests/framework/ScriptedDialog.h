// Dialogs that a test drives from inside their own modal loop, and a spy for controls.
//
// ScriptedDialog runs the test's steps one by one as posted messages: OnInitDialog posts
// the first, and each step runs after everything posted before it and then posts the next.
// A step ends the dialog with EndDialog; a watchdog ends it with kWatchdogResult if no
// step does, so a broken test fails instead of hanging. With `exchange` set it binds
// `first` and `second` (integers) and `text` to the three edits of IDD_TEST_EDITS.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Framework.h"
#include "tests/support/ScreenGeometry.h"  // WorkArea, for the placement tests

class ScriptedDialog : public CDialog {
public:
    using Step = std::function<void(ScriptedDialog&)>;
    static constexpr INT_PTR kWatchdogResult = 0x7A7A;

    explicit ScriptedDialog(UINT templateId, CWnd* parent = nullptr);

    std::vector<Step> steps;
    Step onInit;                                             // inside OnInitDialog, after the base
    std::function<void(ScriptedDialog&, UINT_PTR)> onTimer;  // the test's own timers

    bool exchange = false;
    int first = 1;
    int second = 2;
    CString text = "a";
    int exchanges = 0;  // DoDataExchange runs

    std::vector<std::string> log;
    BOOL ownerEnabledAtDestroy = FALSE;
    HWND ownerAtDestroy = nullptr;

    void SetItemText(int id, const char* value);
    std::string ItemText(int id) const;
    RECT Rect() const;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT OnStep(WPARAM, LPARAM);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();

    static const fw::MessageMap* GetThisMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    size_t m_nextStep = 0;
};

// A ScriptedDialog whose own table handles the Help command, logging "ID_HELP".
class HelpDialog : public ScriptedDialog {
public:
    using ScriptedDialog::ScriptedDialog;

protected:
    void OnHelpCommand();

    static const fw::MessageMap* GetThisMessageMap();
    const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

// Attached to a control, logs the WM_SETTEXT and WM_KEYDOWN messages it receives (with
// their text or key) and passes every message on.
class ControlSpy : public CWnd {
public:
    std::vector<std::string> log;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Centre of a rectangle, doubled to stay in whole numbers.
POINT DoubledCentre(const RECT& rect);
