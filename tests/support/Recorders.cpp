// Test doubles behind the framework's seams.
#include "tests/support/Recorders.h"

#include <gtest/gtest.h>

#include "framework/Debug.h"
#include "framework/MessageBox.h"
#include "framework/ShellNotify.h"
#include "framework/WinApp.h"

namespace {

// The hooks are plain functions without a context argument, so they find the live recorder through
// these pointers. Each kind has one pointer, so only one recorder of a kind can be live at a time.
MessageBoxRecorder* g_boxes = nullptr;
HelpRecorder* g_help = nullptr;
AssertRecorder* g_asserts = nullptr;
ShellNotifyRecorder* g_shell = nullptr;

int RecordBox(HWND owner, const char* text, const char* caption, UINT type)
{
    g_boxes->boxes.push_back(BoxRecord {owner, text, caption, type});
    return g_boxes->answer;
}

// Marks the test as failed but lets it run on, answering OK so that the caller does not wait for a
// person.
int StrayBox(HWND, const char* text, const char*, UINT)
{
    ADD_FAILURE() << "unexpected message box: " << text;
    return IDOK;
}

void RecordHelp(CWinApp*) { ++g_help->calls; }

void RecordAssert(const char* module, int line) { g_asserts->reports.push_back(AssertRecord {module, line}); }

void StrayAssert(const char* module, int line)
{
    ADD_FAILURE() << "unexpected assertion report: " << module << ", line " << line;
}

BOOL RecordShell(DWORD message, NOTIFYICONDATAA* data)
{
    // One entry goes into each list per call, so index i means the same call in all three. The
    // copy keeps the data as it was at the call, even if the caller changes it later; a null
    // pointer gets a zeroed entry.
    g_shell->messages.push_back(message);
    g_shell->records.push_back(data);
    g_shell->contents.push_back(data ? *data : NOTIFYICONDATAA {});
    return TRUE;
}

}  // namespace

MessageBoxRecorder::MessageBoxRecorder(int answerWith) : answer(answerWith)
{
    // The pointer is set before the hook, which uses it without a null check; the destructor
    // undoes them in the opposite order.
    g_boxes = this;
    AfxSetMessageBoxHook(RecordBox);
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    // Goes back to the failing guard, not to no hook, so a later unexpected box is still reported.
    AfxSetMessageBoxHook(StrayBox);
    g_boxes = nullptr;
}

HelpRecorder::HelpRecorder()
{
    g_help = this;
    AfxSetHelpHook(RecordHelp);
}

HelpRecorder::~HelpRecorder()
{
    // Help has no guard, so the hook is simply removed.
    AfxSetHelpHook(nullptr);
    g_help = nullptr;
}

AssertRecorder::AssertRecorder()
{
    g_asserts = this;
    AfxSetAssertHook(RecordAssert);
}

AssertRecorder::~AssertRecorder()
{
    AfxSetAssertHook(StrayAssert);
    g_asserts = nullptr;
}

ShellNotifyRecorder::ShellNotifyRecorder()
{
    g_shell = this;
    AfxSetShellNotifyIconHook(RecordShell);
}

ShellNotifyRecorder::~ShellNotifyRecorder()
{
    AfxSetShellNotifyIconHook(nullptr);
    g_shell = nullptr;
}

// Needed at the start of a run, since otherwise the guards come in only when a first recorder is
// destroyed.
void InstallStrayGuards()
{
    AfxSetMessageBoxHook(StrayBox);
    AfxSetAssertHook(StrayAssert);
}

HeldKeys::HeldKeys(const std::vector<BYTE>& keys)
{
    ::GetKeyboardState(m_saved);
    // Keys not listed count as up and untoggled; the high bit, 0x80, marks a key as down.
    BYTE state[256] = {};
    for (BYTE key : keys)
        state[key] = 0x80;
    ::SetKeyboardState(state);
}

// Keyboard state belongs to the calling thread, so this must run on the thread that built the
// object.
HeldKeys::~HeldKeys() { ::SetKeyboardState(m_saved); }
