// The end-to-end tests' eyes: a console program, run in the product's Wine prefix, that
// joins the product's virtual desktop and writes what it finds there to a file, as JSON.
//
//   e2e_inspect OUTFILE DESKTOP
//       one line of system metrics, then one line per top-level window of the desktop:
//       handle, process and thread, class, caption, window and client rectangles (screen
//       coordinates), visible/iconic/enabled, styles, owner, the bounding box of its window
//       region (window coordinates; null without one), and its child controls with their
//       ids, classes, texts and rectangles. Popup menus are the "#32768" windows. The
//       metrics include the screen's DPI.
//
// Texts are read with WM_GETTEXT in wide characters and written as UTF-8. Only reads
// windows; it creates none, sends no input and changes nothing of the product. The
// reference menus the tests compare pictures against are another program's
// (e2e_reference_menu.cpp).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/InspectOutput.h"
#include "tests/support/Gbk.h"

namespace {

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

// The bounding box of the window's region, relative to its window rectangle, or null when
// the window has none.
std::string RegionBox(HWND hwnd)
{
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    RECT box {};
    const int kind = GetWindowRgn(hwnd, region) != ERROR ? GetRgnBox(region, &box) : ERROR;
    DeleteObject(region);
    return kind == ERROR ? "null" : JsonRect(box);
}

// The screen's logical pixels per inch (96 unless the prefix sets LogPixels).
int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi;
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
        + ",\"class\":" + Quoted(ClassOf(child)) + ",\"text\":" + Quoted(TextOf(child)) + ",\"rect\":" + JsonRect(r)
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
    std::string line = "{\"kind\":\"window\",\"hwnd\":" + Handle(hwnd) + ",\"pid\":" + std::to_string(pid)
        + ",\"tid\":" + std::to_string(tid) + ",\"class\":" + Quoted(ClassOf(hwnd))
        + ",\"text\":" + Quoted(TextOf(hwnd)) + ",\"rect\":" + JsonRect(r) + ",\"client\":" + JsonRect(c)
        + ",\"visible\":" + (IsWindowVisible(hwnd) ? "1" : "0") + ",\"iconic\":" + (IsIconic(hwnd) ? "1" : "0")
        + ",\"enabled\":" + (IsWindowEnabled(hwnd) ? "1" : "0")
        + ",\"style\":" + std::to_string(GetWindowLongW(hwnd, GWL_STYLE) & 0xFFFFFFFFu)
        + ",\"exstyle\":" + std::to_string(GetWindowLongW(hwnd, GWL_EXSTYLE) & 0xFFFFFFFFu)
        + ",\"owner\":" + Handle(GetWindow(hwnd, GW_OWNER)) + ",\"region\":" + RegionBox(hwnd) + ",\"children\":[";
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
        "\"cxedge\":%d,\"cyedge\":%d,\"cxicon\":%d,\"cyicon\":%d,\"dpi\":%d,\"foreground\":%s}",
        GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), JsonRect(work).c_str(),
        GetSystemMetrics(SM_CXSIZE), GetSystemMetrics(SM_CYSIZE), GetSystemMetrics(SM_CYCAPTION),
        GetSystemMetrics(SM_CYMENU), GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME),
        GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE), GetSystemMetrics(SM_CXICON),
        GetSystemMetrics(SM_CYICON), ScreenDpi(), Handle(GetForegroundWindow()).c_str());
    out->Line(buf);
}

}  // namespace

int main()
{
    std::vector<std::wstring> args;
    std::string out;
    if (int status = StartInDesktop("e2e_inspect OUTFILE DESKTOP", 3, &args, &out))
        return status;
    Output text;
    AddMetrics(&text);
    EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), AddTopLevel, reinterpret_cast<LPARAM>(&text));
    return WriteOutput(out.c_str(), text.text) ? 0 : 1;
}
