// The end-to-end tests' eyes: a console program, run in the product's Wine prefix, that
// joins the product's virtual desktop and writes what it finds there to a file, as JSON.
//
//   e2e_inspect OUTFILE DESKTOP dump
//       one line of system metrics, then one line per top-level window of the desktop:
//       handle, process and thread, class, caption, window and client rectangles (screen
//       coordinates), visible/iconic/enabled, styles, owner, and its child controls with
//       their ids, classes, texts and rectangles. Popup menus are the "#32768" windows.
//   e2e_inspect OUTFILE DESKTOP menu X Y HOLD_MS TEXT...
//       shows a popup menu of our own at X, Y with the given item texts ("-" for a
//       separator, ">TEXT" for an entry that opens a submenu), after writing the menu
//       window's rectangle, until OUTFILE.done appears or HOLD_MS milliseconds have
//       passed: a reference drawn by the same Wine code and font as the product's menus.
//   e2e_inspect OUTFILE DESKTOP bar X Y HOLD_MS WIDTH TEXT...
//       the same with a window of our own, WIDTH pixels wide and framed like the main
//       dialog, whose menu bar has the given popup titles.
//
// Texts are read with WM_GETTEXT in wide characters and written as UTF-8. The output file
// is written beside its final name and renamed into place, so a reader never sees half of
// it. Only reads windows; it sends no input and changes nothing of the product.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    int size
        = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &out[0], size, nullptr, nullptr);
    return out;
}

std::string Quoted(const std::wstring& text)
{
    std::string in = Utf8(text), out = "\"";
    for (unsigned char c : in) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Handle(HWND hwnd)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "\"0x%llx\"", static_cast<unsigned long long>(reinterpret_cast<ULONG_PTR>(hwnd)));
    return buf;
}

std::string Rect(const RECT& r)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "[%ld,%ld,%ld,%ld]", r.left, r.top, r.right, r.bottom);
    return buf;
}

std::wstring ClassOf(HWND hwnd)
{
    wchar_t buf[256] = {};
    GetClassNameW(hwnd, buf, 256);
    return buf;
}

// Through the window's own WM_GETTEXT, so edit controls report what they show; bounded,
// because the product blocks for a moment during each voltage command.
std::wstring TextOf(HWND hwnd)
{
    std::vector<wchar_t> buf(4096, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(
            hwnd, WM_GETTEXT, buf.size(), reinterpret_cast<LPARAM>(buf.data()), SMTO_ABORTIFHUNG, 2000, &copied))
        return L"";
    return std::wstring(buf.data());
}

struct Output {
    std::string text;
    void Line(const std::string& line) { text += line + "\n"; }
};

BOOL CALLBACK AddChild(HWND child, LPARAM param)
{
    auto* items = reinterpret_cast<std::vector<std::string>*>(param);
    RECT r {};
    GetWindowRect(child, &r);
    std::string item = "{\"hwnd\":" + Handle(child) + ",\"id\":" + std::to_string(GetDlgCtrlID(child))
        + ",\"class\":" + Quoted(ClassOf(child)) + ",\"text\":" + Quoted(TextOf(child)) + ",\"rect\":" + Rect(r)
        + ",\"visible\":" + (IsWindowVisible(child) ? "1" : "0")
        + ",\"style\":" + std::to_string(GetWindowLongW(child, GWL_STYLE) & 0xFFFFFFFFu)
        + ",\"parent\":" + Handle(GetParent(child)) + "}";
    items->push_back(item);
    return TRUE;
}

BOOL CALLBACK AddTopLevel(HWND hwnd, LPARAM param)
{
    auto* out = reinterpret_cast<Output*>(param);
    DWORD pid = 0;
    DWORD tid = GetWindowThreadProcessId(hwnd, &pid);
    RECT r {}, c {};
    GetWindowRect(hwnd, &r);
    GetClientRect(hwnd, &c);
    POINT origin {0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&c, origin.x, origin.y);
    std::vector<std::string> children;
    EnumChildWindows(hwnd, AddChild, reinterpret_cast<LPARAM>(&children));
    std::string line = "{\"kind\":\"window\",\"hwnd\":" + Handle(hwnd) + ",\"pid\":" + std::to_string(pid) + ",\"tid\":"
        + std::to_string(tid) + ",\"class\":" + Quoted(ClassOf(hwnd)) + ",\"text\":" + Quoted(TextOf(hwnd))
        + ",\"rect\":" + Rect(r) + ",\"client\":" + Rect(c) + ",\"visible\":" + (IsWindowVisible(hwnd) ? "1" : "0")
        + ",\"iconic\":" + (IsIconic(hwnd) ? "1" : "0") + ",\"enabled\":" + (IsWindowEnabled(hwnd) ? "1" : "0")
        + ",\"style\":" + std::to_string(GetWindowLongW(hwnd, GWL_STYLE) & 0xFFFFFFFFu)
        + ",\"exstyle\":" + std::to_string(GetWindowLongW(hwnd, GWL_EXSTYLE) & 0xFFFFFFFFu)
        + ",\"owner\":" + Handle(GetWindow(hwnd, GW_OWNER)) + ",\"children\":[";
    for (size_t i = 0; i < children.size(); ++i)
        line += (i ? "," : "") + children[i];
    out->Line(line + "]}");
    return TRUE;
}

void AddMetrics(Output* out)
{
    RECT work {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    char buf[512];
    std::snprintf(buf, sizeof buf,
        "{\"kind\":\"metrics\",\"screen\":[%d,%d],\"work\":%s,\"cxsize\":%d,\"cysize\":%d,"
        "\"cycaption\":%d,\"cymenu\":%d,\"cxdlgframe\":%d,\"cydlgframe\":%d,"
        "\"cxedge\":%d,\"cyedge\":%d,\"cxicon\":%d,\"cyicon\":%d,\"foreground\":%s}",
        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), Rect(work).c_str(), GetSystemMetrics(SM_CXSIZE),
        GetSystemMetrics(SM_CYSIZE), GetSystemMetrics(SM_CYCAPTION), GetSystemMetrics(SM_CYMENU),
        GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME), GetSystemMetrics(SM_CXEDGE),
        GetSystemMetrics(SM_CYEDGE), GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
        Handle(GetForegroundWindow()).c_str());
    out->Line(buf);
}

bool WriteFile(const char* path, const std::string& text)
{
    std::string temp = std::string(path) + ".part";
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING) != 0;
}

// The product's desktop appears some time after its explorer starts: retry for a while.
HDESK JoinDesktop(const wchar_t* name)
{
    for (int attempt = 0; attempt < 200; ++attempt) {
        HDESK desk = OpenDesktopW(name, 0, FALSE, GENERIC_ALL);
        if (desk && SetThreadDesktop(desk))
            return desk;
        if (desk)
            CloseDesktop(desk);
        Sleep(50);
    }
    return nullptr;
}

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
    WriteFile(g_referenceOut, "{\"kind\":\"reference\",\"rect\":" + Rect(r) + "}\n");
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
        std::snprintf(buf, sizeof buf, "{\"kind\":\"reference\",\"rect\":%s,\"client\":[%ld,%ld]}\n", Rect(r).c_str(),
            origin.x, origin.y);
        WriteFile(out, buf);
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

// Arguments in wide characters: the menu texts are Chinese, and the narrow arguments of a
// Wine program arrive in its ANSI code page, not in UTF-8.
int main()
{
    int argc = 0;
    wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &argc);
    std::vector<std::wstring> args(wargv, wargv + argc);
    if (argc < 4) {
        std::fprintf(stderr, "usage: e2e_inspect OUTFILE DESKTOP dump|menu|bar ...\n");
        return 2;
    }
    std::string out = Utf8(args[1]);
    if (!JoinDesktop(args[2].c_str())) {
        WriteFile(out.c_str(), "{\"kind\":\"error\",\"text\":\"no such desktop\"}\n");
        return 1;
    }
    const std::wstring& command = args[3];
    if (command == L"dump") {
        Output text;
        AddMetrics(&text);
        EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), AddTopLevel, reinterpret_cast<LPARAM>(&text));
        return WriteFile(out.c_str(), text.text) ? 0 : 1;
    }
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
