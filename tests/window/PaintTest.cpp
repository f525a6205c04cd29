// The dialog's painting: the picture in the client area as the table decodes it, the
// icon's centring arithmetic, the drag icon, and the answers to colour requests.
#include <cstdio>

#include "ui/PicturePainter.h"
#include "tests/window/WindowFixture.h"

namespace {

using PaintTest = WindowTest;

constexpr int kColumnOffset = 45;  // picture column x shows at client x + 45
// The compared window of the picture: 306 columns by 91 rows, 27846 points before those under
// controls are left out.
constexpr unsigned kFirstColumn = 5, kLastColumn = 310, kFirstRow = 200, kLastRow = 290;

// The rectangles of the dialog's controls, in client coordinates.
std::vector<RECT> ControlRects(HWND dialog)
{
    std::vector<RECT> rects;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // GetWindowRect answers in screen coordinates. The RECT is then passed as two points, so
        // one call moves both corners into the dialog's client area.
        RECT rect {};
        ::GetWindowRect(child, &rect);
        ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
        rects.push_back(rect);
    }
    return rects;
}

bool Covered(const std::vector<RECT>& rects, int x, int y)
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
    // A COLORREF holds blue, green and red from the high byte down, so pure red prints as 0000FF.
    // CLR_INVALID takes eight digits, which still fit.
    std::snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(colour));
    return text;
}

}  // namespace

TEST_F(PaintTest, ClientShowsTheDecodedPictureWhereNoControlCoversIt)
{
    // The step runs inside Run, once the dialog exists, and reads hwnd through the reference at
    // that time. UpdateWindow has a pending paint done at once, so the pixels are there before the
    // first GetPixel.
    script.Then([&] {
        ::UpdateWindow(hwnd);
        const std::vector<RECT> controls = ControlRects(hwnd);
        RECT client {};
        ::GetClientRect(hwnd, &client);
        // GetPixel gives CLR_INVALID outside the client area, so the compared window has to fit:
        // the client must be wider than 355 and higher than 290.
        ASSERT_GT(client.right, static_cast<LONG>(kLastColumn) + kColumnOffset);
        ASSERT_GT(client.bottom, static_cast<LONG>(kLastRow));
        HDC dc = ::GetDC(hwnd);

        // The background, where neither the picture nor a control is: left of the picture.
        COLORREF background = CLR_INVALID;
        for (int x = 0; x < static_cast<int>(kFirstColumn) + kColumnOffset && background == CLR_INVALID; ++x) {
            if (!Covered(controls, x, 245))
                background = ::GetPixel(dc, x, 245);
        }
        ASSERT_NE(CLR_INVALID, background) << "no free background to compare with";

        const unsigned stride = picture::Stride();
        int drawn = 0, skipped = 0, wrong = 0;
        std::string firstWrong;
        for (unsigned x = kFirstColumn; x <= kLastColumn; ++x) {
            for (unsigned y = kFirstRow; y <= kLastRow; ++y) {
                const int cx = static_cast<int>(x) + kColumnOffset, cy = static_cast<int>(y);
                if (Covered(controls, cx, cy))
                    continue;
                const COLORREF colour = picture::Colour(x, y, stride);
                const bool isDrawn = picture::IsDrawn(colour);
                const COLORREF expected = isDrawn ? colour : background;
                const COLORREF actual = ::GetPixel(dc, cx, cy);
                ++(isDrawn ? drawn : skipped);
                // The && counts mismatches only, while the limit applies to the text: 25 wrong
                // pixels give wrong = 25 and ten lines.
                if (actual != expected && wrong++ < 10) {
                    firstWrong += "  client (" + std::to_string(cx) + ", " + std::to_string(cy) + "): expected "
                        + Hex(expected) + (isDrawn ? " (picture)" : " (background)") + ", actual " + Hex(actual) + "\n";
                }
            }
        }
        ::ReleaseDC(hwnd, dc);
        EXPECT_EQ(0, wrong) << wrong << " of " << drawn + skipped << " pixels differ, the first:\n" << firstWrong;
        // Without these two floors the test would pass with nothing compared, for instance if
        // controls covered the whole window.
        EXPECT_GT(drawn, 1000) << "picture pixels compared";
        EXPECT_GT(skipped, 100) << "transparent pixels compared";
    });
    // A failed ASSERT leaves only the lambda it stands in, so the closing has a step of its own.
    script.Then([&] { dlg.EndDialog(IDCANCEL); });
    Run();
}

TEST(IconCentringTest, OffsetRoundsTowardZeroLikeTheMinimisedPaint)
{
    struct Case {
        int client, icon, offset;
    };
    // Each offset is (client - icon + 1) / 2. The rows with an odd negative sum tell truncation
    // from rounding down: {0, 32} gives -31 / 2 = -15, not -16.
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
        // LoadIcon hands out a shared handle for a resource, so loading it again gives an equal
        // handle and comparing handles is enough.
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
        // A function, because the table is filled before Run creates the dialog; the window is
        // looked up when the step runs.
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
            // Equal answers could both be 0, so a brush is asked for as well.
            EXPECT_NE(0, answer) << c.what;
        }
        const LPARAM self = reinterpret_cast<LPARAM>(hwnd);
        // Shows that the 0 expected below is the dialog's own answer and not what the default
        // gives.
        EXPECT_NE(0, ::DefDlgProcA(hwnd, WM_CTLCOLORDLG, wParam, self)) << "the default has a brush";
        EXPECT_EQ(0, ::SendMessageA(hwnd, WM_CTLCOLORDLG, wParam, self)) << "the dialog's own request";
        ::ReleaseDC(hwnd, dc);
        dlg.EndDialog(IDCANCEL);
    });
    Run();
}
