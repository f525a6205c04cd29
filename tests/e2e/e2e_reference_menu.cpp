// The end-to-end tests' reference menus: a console program, run in the product's Wine
// prefix, that joins the product's virtual desktop and shows a menu of its own with the
// texts the product's menu should have, drawn by the same Wine code and font as the
// product's menus, so that the tests can compare the two pictures.
//
//   e2e_reference_menu OUTFILE DESKTOP menu X Y HOLD_MS TEXT...
//       shows a popup menu at X, Y with the given item texts ("-" for a separator,
//       ">TEXT" for an entry that opens a submenu), after writing the menu window's
//       rectangle, until OUTFILE.done appears or HOLD_MS milliseconds have passed.
//   e2e_reference_menu OUTFILE DESKTOP bar X Y HOLD_MS WIDTH TEXT...
//       the same with a window WIDTH pixels wide and framed like the main dialog, whose
//       menu bar has the given popup titles; it writes the window's rectangle and the
//       screen position of its client area.
//
// It shows only windows of its own and sends no input to the product.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/InspectOutput.h"
#include "tests/support/Gbk.h"

namespace {

HMENU BuildPopup(const std::vector<std::wstring>& texts)
{
    HMENU popup = CreatePopupMenu();
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == L"-") {
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        } else if (texts[i][0] == L'>') {
            HMENU sub = CreatePopupMenu();
            AppendMenuW(sub, MF_STRING, 1, L"x");
            AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), texts[i].c_str() + 1);
        } else
            AppendMenuW(popup, MF_STRING, 100 + i, texts[i].c_str());
    }
    return popup;
}

// The output file of the reference on display.
const char* g_referenceOut = nullptr;

void EndReference()
{
    EndMenu();
    PostQuitMessage(0);
}

// Ends the reference's display once the hold time has passed.
void CALLBACK EndHold(HWND, UINT, UINT_PTR, DWORD) { EndReference(); }

// ... or as soon as the tests have looked at it: they create OUTFILE.done.
void CALLBACK CheckDone(HWND, UINT, UINT_PTR, DWORD)
{
    if (GetFileAttributesA((std::string(g_referenceOut) + ".done").c_str()) != INVALID_FILE_ATTRIBUTES)
        EndReference();
}

// Reports the reference menu's window once it is on screen.
void CALLBACK ReportMenu(HWND, UINT, UINT_PTR id, DWORD)
{
    HWND menu = FindWindowW(L"#32768", nullptr);
    if (!menu || !IsWindowVisible(menu))
        return;
    KillTimer(nullptr, id);
    RECT r {};
    GetWindowRect(menu, &r);
    WriteOutput(g_referenceOut, "{\"kind\":\"reference\",\"rect\":" + JsonRect(r) + "}\n");
}

LRESULT CALLBACK ReferenceProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(hwnd, msg, wp, lp);
}

int ShowReference(const char* out, bool bar, int x, int y, int hold, int width, const std::vector<std::wstring>& texts)
{
    g_referenceOut = out;
    WNDCLASSW wc {};
    wc.lpfnWndProc = ReferenceProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = L"E2eReference";
    RegisterClassW(&wc);
    SetTimer(nullptr, 0, static_cast<UINT>(hold), EndHold);
    SetTimer(nullptr, 0, 50, CheckDone);
    if (bar) {
        HMENU menu = CreateMenu();
        for (size_t i = 0; i < texts.size(); ++i) {
            HMENU sub = CreatePopupMenu();
            AppendMenuW(sub, MF_STRING, 100 + i, L"x");
            AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), texts[i].c_str());
        }
        HWND window = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CLIENTEDGE, wc.lpszClassName, L"e2e reference",
            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, x, y, width, 70, nullptr, menu,
            wc.hInstance, nullptr);
        UpdateWindow(window);
        POINT origin {0, 0};
        ClientToScreen(window, &origin);
        RECT r {};
        GetWindowRect(window, &r);
        char buf[160];
        std::snprintf(buf, sizeof buf, "{\"kind\":\"reference\",\"rect\":%s,\"client\":[%ld,%ld]}\n",
            JsonRect(r).c_str(), origin.x, origin.y);
        WriteOutput(out, buf);
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        DestroyWindow(window);
        return 0;
    }
    HWND owner = CreateWindowExW(
        WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    SetTimer(nullptr, 0, 50, ReportMenu);
    HMENU popup = BuildPopup(texts);
    TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_NONOTIFY | TPM_RETURNCMD, x, y, 0, owner, nullptr);
    DestroyMenu(popup);
    DestroyWindow(owner);
    return 0;
}

}  // namespace

int main()
{
    std::vector<std::wstring> args;
    std::string out;
    if (int status = StartInDesktop("e2e_reference_menu OUTFILE DESKTOP menu|bar ...", 4, &args, &out))
        return status;
    const int argc = static_cast<int>(args.size());
    const std::wstring& command = args[3];
    if (command == L"menu" && argc >= 8) {
        return ShowReference(out.c_str(), false, _wtoi(args[4].c_str()), _wtoi(args[5].c_str()), _wtoi(args[6].c_str()),
            0, std::vector<std::wstring>(args.begin() + 7, args.end()));
    }
    if (command == L"bar" && argc >= 9) {
        return ShowReference(out.c_str(), true, _wtoi(args[4].c_str()), _wtoi(args[5].c_str()), _wtoi(args[6].c_str()),
            _wtoi(args[7].c_str()), std::vector<std::wstring>(args.begin() + 8, args.end()));
    }
    std::fprintf(stderr, "unknown command\n");
    return 2;
}
