// The dialog's painting: the picture in the client area as res/picture.png has it, the
// icon's centring arithmetic, the drag icon, and the answers to colour requests.
#include <cstdio>

#include "tests/dialogs/WindowFixture.h"
#include "tests/support/PicturePixels.h"
#include "ui/PicturePainter.h"

namespace {

using PaintTest = WindowTest;

// The picture's top left pixel shows at this client point; it is 306 x 91 pixels.
constexpr int kPictureLeft = 50, kPictureTop = 200;
constexpr int kPictureWidth = 306, kPictureHeight = 91;
constexpr COLORREF kBackground = CLR_INVALID;  // an expected pixel the picture leaves undrawn

// Parts of res/picture.png read off by hand, in picture coordinates (bounds included):
// what the screen must show there, whatever the table and the decoder say.
struct PictureArea {
    const char* what;
    int left, top, right, bottom;
    COLORREF colour;
};
const PictureArea kHandRead[] = {
    {"row 45, the rounded corner left of the board", 0, 45, 0, 45, kBackground},
    {"row 45, the board's dark left edge", 1, 45, 1, 45, RGB(12, 56, 30)},
    {"row 45, the board inside its edge", 2, 45, 2, 45, RGB(28, 104, 59)},
    {"row 45, right of the board", 304, 45, 305, 45, kBackground},
    {"row 89, left of the board's rounded corner", 0, 89, 10, 89, kBackground},
    {"row 89, right of the board's rounded corner", 298, 89, 305, 89, kBackground},
    {"row 90, the shadow row below the board", 0, 90, 305, 90, kBackground},
    {"the green light", 158, 14, 161, 16, RGB(48, 224, 80)},
    {"the red light", 158, 24, 161, 26, RGB(255, 0, 0)},
    {"the chip's window", 40, 40, 40, 40, RGB(188, 195, 202)},
    // White in the source: green and blue of 0xFB and above mark undrawn pixels, so the
    // picture draws white one step lower in both.
    {"the top of the board's name, white", 112, 56, 121, 56, RGB(255, 250, 250)},
};

// What the screen must show at picture pixel (px, py) as res/picture.png has it: the
// background where the PNG is transparent, else its colour with green and blue at most
// 0xFA.
COLORREF FromPng(int px, int py)
{
    const unsigned rgba = kPicturePixels[static_cast<unsigned>(py) * kPicturePixelsWidth + static_cast<unsigned>(px)];
    if ((rgba >> 24) < 128)
        return kBackground;
    const unsigned red = rgba & 0xFF, green = (rgba >> 8) & 0xFF, blue = (rgba >> 16) & 0xFF;
    return RGB(red, green < 0xFA ? green : 0xFA, blue < 0xFA ? blue : 0xFA);
}

// The rectangles of the dialog's controls, in client coordinates.
std::vector<RECT> ControlRects(HWND dialog)
{
    std::vector<RECT> rects;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT rect {};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        rects.push_back(rect);
    }
    return rects;
}

bool CoveredByAControl(const std::vector<RECT>& rects, int x, int y)
{
    const POINT point {x, y};
    for (const RECT& rect : rects) {
        if (::PtInRect(&rect, point))
            return true;
    }
    return false;
}

std::string Hex(COLORREF colour)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(colour));
    return text;
}

// The client area's pixels under the picture, with the controls and the background.
struct Screen {
    HWND dialog;
    HDC dc;
    std::vector<RECT> controls;
    COLORREF background = CLR_INVALID;

    explicit Screen(HWND window) : dialog(window), dc(::GetDC(window)), controls(ControlRects(window))
    {
        // The background, where neither the picture nor a control is: left of the picture.
        for (int x = 0; x < kPictureLeft && background == CLR_INVALID; ++x) {
            if (!CoveredByAControl(controls, x, kPictureTop + 45))
                background = ::GetPixel(dc, x, kPictureTop + 45);
        }
    }
    ~Screen() { ::ReleaseDC(dialog, dc); }

    bool Covered(int px, int py) const { return CoveredByAControl(controls, kPictureLeft + px, kPictureTop + py); }
    COLORREF At(int px, int py) const { return ::GetPixel(dc, kPictureLeft + px, kPictureTop + py); }
    // "" when picture pixel (px, py) shows `expected`, else what it shows instead.
    std::string Differs(int px, int py, COLORREF expected) const
    {
        const COLORREF want = expected == kBackground ? background : expected;
        const COLORREF actual = At(px, py);
        if (actual == want)
            return std::string();
        return "client (" + std::to_string(kPictureLeft + px) + ", " + std::to_string(kPictureTop + py) + "): expected "
            + Hex(want) + (expected == kBackground ? " (background)" : " (picture)") + ", actual " + Hex(actual);
    }
};

}  // namespace

TEST_F(PaintTest, ClientShowsThePngWhereNoControlCoversIt)
{
    script.Then([&] {
        ::UpdateWindow(hwnd);
        ASSERT_EQ(static_cast<unsigned>(kPictureWidth), kPicturePixelsWidth);
        ASSERT_EQ(static_cast<unsigned>(kPictureHeight), kPicturePixelsHeight);
        RECT client {};
        ::GetClientRect(hwnd, &client);
        ASSERT_GE(client.right, kPictureLeft + kPictureWidth);
        ASSERT_GE(client.bottom, kPictureTop + kPictureHeight);
        const Screen screen(hwnd);
        ASSERT_NE(CLR_INVALID, screen.background) << "no free background to compare with";

        int drawn = 0, skipped = 0, wrong = 0;
        std::string firstWrong;
        for (int px = 0; px < kPictureWidth; ++px) {
            for (int py = 0; py < kPictureHeight; ++py) {
                if (screen.Covered(px, py))
                    continue;
                const COLORREF expected = FromPng(px, py);
                ++(expected == kBackground ? skipped : drawn);
                const std::string differs = screen.Differs(px, py, expected);
                if (!differs.empty() && wrong++ < 10)
                    firstWrong += "  " + differs + "\n";
            }
        }
        EXPECT_EQ(0, wrong) << wrong << " of " << drawn + skipped << " pixels differ, the first:\n" << firstWrong;
        EXPECT_GT(drawn, 1000) << "picture pixels compared";
        EXPECT_GT(skipped, 100) << "transparent pixels compared";
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST_F(PaintTest, ClientShowsThePartsOfThePictureReadOffByHand)
{
    script.Then([&] {
        ::UpdateWindow(hwnd);
        const Screen screen(hwnd);
        ASSERT_NE(CLR_INVALID, screen.background) << "no free background to compare with";
        for (const PictureArea& area : kHandRead) {
            int wrong = 0;
            std::string first;
            for (int py = area.top; py <= area.bottom; ++py) {
                for (int px = area.left; px <= area.right; ++px) {
                    ASSERT_FALSE(screen.Covered(px, py))
                        << area.what << ": a control covers picture pixel " << px << ", " << py;
                    const std::string differs = screen.Differs(px, py, area.colour);
                    if (!differs.empty() && wrong++ == 0)
                        first = differs;
                }
            }
            EXPECT_EQ(0, wrong) << area.what << ": " << wrong << " pixels differ, the first at " << first;
        }
    });
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST(IconCentringTest, OffsetRoundsTowardZeroLikeTheMinimisedPaint)
{
    struct Case {
        int client, icon, offset;
    };
    const Case cases[] = {
        {20, 32, -5},  // (20 - 32 + 1) / 2 = -11 / 2, truncated toward zero: not -6
        {19, 32, -6},
        {31, 32, 0},
        {32, 32, 0},
        {33, 32, 1},
        {100, 32, 34},
        {0, 32, -15},
        {48, 16, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.offset, picture::CentredIconOffset(c.client, c.icon))
            << "client " << c.client << ", icon " << c.icon;
    }
}

TEST_F(PaintTest, DragIconIsTheApplicationIcon)
{
    script.Then([&] {
        const HICON dragged = reinterpret_cast<HICON>(::SendMessageA(hwnd, WM_QUERYDRAGICON, 0, 0));
        EXPECT_EQ(dlg.m_hIcon, dragged);
        EXPECT_EQ(theApp.LoadIcon(IDR_MAINFRAME), dragged);
        EXPECT_NE(nullptr, dragged);
        dlg.EndDialog(IDCANCEL);
    });
    Run();
}

TEST_F(PaintTest, ColourRequestsGetTheDefaultBrushExceptTheDialogsOwn)
{
    struct Case {
        const char* what;
        UINT message;
        std::function<HWND(HWND)> window;
    };
    const Case cases[] = {
        {"edit control", WM_CTLCOLOREDIT, [](HWND d) { return ::GetDlgItem(d, IDC_CPU_TEMP); }},
        {"read-only edit as static", WM_CTLCOLORSTATIC, [](HWND d) { return ::GetDlgItem(d, IDC_CPU_VOLT); }},
        {"label", WM_CTLCOLORSTATIC, [](HWND d) { return ::GetWindow(d, GW_CHILD); }},
    };
    script.Then([&] {
        HDC dc = ::GetDC(hwnd);
        const WPARAM wParam = reinterpret_cast<WPARAM>(dc);
        for (const Case& c : cases) {
            const LPARAM control = reinterpret_cast<LPARAM>(c.window(hwnd));
            const LRESULT answer = ::SendMessageA(hwnd, c.message, wParam, control);
            EXPECT_EQ(::DefDlgProcA(hwnd, c.message, wParam, control), answer) << c.what;
            EXPECT_NE(0, answer) << c.what;
        }
        const LPARAM self = reinterpret_cast<LPARAM>(hwnd);
        EXPECT_NE(0, ::DefDlgProcA(hwnd, WM_CTLCOLORDLG, wParam, self)) << "the default has a brush";
        EXPECT_EQ(0, ::SendMessageA(hwnd, WM_CTLCOLORDLG, wParam, self)) << "the dialog's own request";
        ::ReleaseDC(hwnd, dc);
        dlg.EndDialog(IDCANCEL);
    });
    Run();
}
