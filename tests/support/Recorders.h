// Test doubles behind the framework's seams: message boxes, help, assertion reports and
// the notification area are recorded instead of shown. Each recorder installs its hook for
// its own lifetime; outside a recorder, a message box or an assertion report fails the test
// that caused it (the test program's application object installs those guards).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <vector>

struct BoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
};

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = IDOK);
    ~MessageBoxRecorder();
    std::vector<BoxRecord> boxes;
    int answer;
};

class HelpRecorder {
public:
    HelpRecorder();
    ~HelpRecorder();
    int calls = 0;
};

struct AssertRecord {
    std::string module;
    int line;
};

class AssertRecorder {
public:
    AssertRecorder();
    ~AssertRecorder();
    std::vector<AssertRecord> reports;
};

class ShellNotifyRecorder {
public:
    ShellNotifyRecorder();
    ~ShellNotifyRecorder();
    std::vector<DWORD> messages;
    std::vector<NOTIFYICONDATAA*> records;
    std::vector<NOTIFYICONDATAA> contents;  // each record as it was at the time of its call
};

// Installs the guards that fail a test on an unexpected message box or assertion report.
void InstallStrayGuards();

// Sets the keys of the thread's keyboard state for its lifetime (Shift, Ctrl, Alt...).
class HeldKeys {
public:
    explicit HeldKeys(const std::vector<BYTE>& keys);
    ~HeldKeys();

private:
    BYTE m_saved[256];
};
