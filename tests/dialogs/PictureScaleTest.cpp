// The picture on layouts other than 96 DPI's: the scale taken from the dialog's base units
// (identity with 10-point 宋体 at 96 DPI), the picture's box on each layout, and the pixel
// calls of a paint, recorded: exactly the old ones on the live dialog at 96 DPI, and at
// large fonts one block per picture pixel where res/picture.png puts it.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <map>
#include <utility>

#include "framework/Gdi.h"
#include "tests/dialogs/WindowFixture.h"
#include "tests/support/ImportPatch.h"
#include "tests/support/PicturePixels.h"
#include "tests/support/Sequence.h"
#include "ui/PicturePainter.h"

namespace {

// At 96 DPI the picture's top left pixel shows at client 50, 200; it is 306 x 91 pixels.
constexpr int kDesignLeft = 50, kDesignTop = 200;

std::string Text(const RECT& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%ld, %ld)-(%ld, %ld)", static_cast<long>(r.left), static_cast<long>(r.top),
        static_cast<long>(r.right), static_cast<long>(r.bottom));
    return text;
}

struct PixelCall {
    int x, y;
    COLORREF colour;
};

std::string Describe(const PixelCall& call)
{
    char text[48];
    std::snprintf(
        text, sizeof text, "SetPixel(%d, %d, %06lX)", call.x, call.y, static_cast<unsigned long>(call.colour));
    return text;
}

// Every SetPixel call of this executable's code while it lives, recorded and not passed on.
class PixelRecorder {
public:
    PixelRecorder() : m_patch("gdi32.dll", "SetPixel", reinterpret_cast<void*>(&Record)) { s_current = this; }
    ~PixelRecorder() { s_current = nullptr; }
    bool Active() const { return m_patch.Original() != nullptr; }
    std::vector<PixelCall> calls;

private:
    static COLORREF WINAPI Record(HDC, int x, int y, COLORREF colour)
    {
        if (s_current)
            s_current->calls.push_back({x, y, colour});
        return colour;
    }
    static PixelRecorder* s_current;
    ImportPatch m_patch;
};
PixelRecorder* PixelRecorder::s_current = nullptr;

// res/picture.png's pixel (px, py) as the picture draws it, or nothing (false) where the
// PNG is transparent: its colour with green and blue at most 0xFA.
bool PngColour(int px, int py, COLORREF* colour)
{
    const unsigned rgba = kPicturePixels[static_cast<unsigned>(py) * kPicturePixelsWidth + static_cast<unsigned>(px)];
    if ((rgba >> 24) < 128)
        return false;
    const unsigned red = rgba & 0xFF, green = (rgba >> 8) & 0xFF, blue = (rgba >> 16) & 0xFF;
    *colour = RGB(red, green < 0xFA ? green : 0xFA, blue < 0xFA ? blue : 0xFA);
    return true;
}

// The calls of one paint with the scale, into a memory device context.
std::vector<PixelCall> RecordPaint(const picture::LayoutScale& scale)
{
    PixelRecorder recorder;
    EXPECT_TRUE(recorder.Active()) << "SetPixel is not imported from gdi32.dll";
    HDC memory = ::CreateCompatibleDC(nullptr);
    CDC dc;
    dc.Attach(memory);
    picture::PaintPicture(dc, scale);
    dc.Detach();
    ::DeleteDC(memory);
    return std::move(recorder.calls);
}

struct ScaleCase {
    const char* what;
    RECT mapped;  // MapDialogRect of the reference rectangle {0, 0, 4, 8}
    int baseX, baseY;
    RECT box;  // the picture's client rectangle, worked out by hand
};
const ScaleCase kScales[] = {
    {"96 DPI, 10-point 宋体", {0, 0, 7, 13}, 7, 13, {50, 200, 356, 291}},
    // 50 * 9 / 7 = 64.3; 356 * 9 / 7 = 457.7; 200 * 17 / 13 = 261.5; 291 * 17 / 13 = 380.5
    {"120 DPI, as Wine's Song face gives it", {0, 0, 9, 17}, 9, 17, {64, 262, 458, 381}},
    // 200 * 16 / 13 = 246.2; 291 * 16 / 13 = 358.2
    {"120 DPI, 16-pixel rows", {0, 0, 9, 16}, 9, 16, {64, 246, 458, 358}},
    // 50 * 10 / 7 = 71.4; 356 * 10 / 7 = 508.6; 200 * 20 / 13 = 307.7; 291 * 20 / 13 = 447.7
    {"144 DPI", {0, 0, 10, 20}, 10, 20, {71, 308, 509, 448}},
    // 50 * 8 / 7 = 57.1; 356 * 8 / 7 = 406.9; 200 * 15 / 13 = 230.8; 291 * 15 / 13 = 335.8
    {"odd base units 8 x 15", {0, 0, 8, 15}, 8, 15, {57, 231, 407, 336}},
    // 50 * 6 / 7 = 42.9; 356 * 6 / 7 = 305.1; 200 * 12 / 13 = 184.6; 291 * 12 / 13 = 268.6
    {"a smaller font, 6 x 12", {0, 0, 6, 12}, 6, 12, {43, 185, 305, 269}},
    {"a failed mapping: the picture as drawn", {0, 0, 0, 0}, 7, 13, {50, 200, 356, 291}},
    {"nonsense base units: the picture as drawn", {0, 0, -9, 17}, 7, 13, {50, 200, 356, 291}},
};

}  // namespace

TEST(PictureScaleTest, ScaleAndBoxFollowTheBaseUnits)
{
    for (const ScaleCase& c : kScales) {
        const picture::LayoutScale scale = picture::ScaleFromReference(c.mapped);
        EXPECT_EQ(c.baseX, scale.baseX) << c.what;
        EXPECT_EQ(c.baseY, scale.baseY) << c.what;
        const RECT box = picture::PictureBox(scale);
        EXPECT_TRUE(::EqualRect(&c.box, &box)) << c.what << ": expected " << Text(c.box) << ", actual " << Text(box);
    }
}

// A 96-DPI coordinate goes where MapDialogRect puts the same dialog units: value * base / 7
// (or / 13) rounded as MulDiv rounds; with 7 x 13 every coordinate stays.
TEST(PictureScaleTest, CoordinatesRoundAsTheDialogManagerRounds)
{
    for (const ScaleCase& c : kScales) {
        const picture::LayoutScale scale = picture::ScaleFromReference(c.mapped);
        std::string wrong;
        for (int v = -20; v <= 800; ++v) {
            const int x = ::MulDiv(v, c.baseX, picture::kDesignBaseX);
            const int y = ::MulDiv(v, c.baseY, picture::kDesignBaseY);
            if (x != scale.X(v) || y != scale.Y(v)) {
                wrong += "\n  " + std::to_string(v) + ": expected " + std::to_string(x) + ", " + std::to_string(y)
                    + ", actual " + std::to_string(scale.X(v)) + ", " + std::to_string(scale.Y(v));
            }
        }
        EXPECT_TRUE(wrong.empty()) << c.what << ", coordinate: expected column, row beside actual" << wrong;
    }
}

// At large fonts each picture pixel is a block: from where its own 96-DPI edges map to
// where the next pixel's do, each client pixel of it called once, in the PNG's colour.
TEST(PictureScaleTest, LargeFontsPaintEachPicturePixelAsItsBlock)
{
    for (const ScaleCase& c : kScales) {
        if (c.baseX == 7 && c.baseY == 13)
            continue;
        const picture::LayoutScale scale = picture::ScaleFromReference(c.mapped);
        // Expected: client pixel -> colour, from the PNG, blocks by the kernel's MulDiv.
        std::map<std::pair<int, int>, COLORREF> expected;
        for (int px = 0; px < static_cast<int>(kPicturePixelsWidth); ++px) {
            const int left = ::MulDiv(kDesignLeft + px, c.baseX, 7), right = ::MulDiv(kDesignLeft + px + 1, c.baseX, 7);
            for (int py = 0; py < static_cast<int>(kPicturePixelsHeight); ++py) {
                COLORREF colour = 0;
                if (!PngColour(px, py, &colour))
                    continue;
                const int top = ::MulDiv(kDesignTop + py, c.baseY, 13);
                const int bottom = ::MulDiv(kDesignTop + py + 1, c.baseY, 13);
                for (int x = left; x < right; ++x) {
                    for (int y = top; y < bottom; ++y)
                        expected[{x, y}] = colour;
                }
            }
        }

        const std::vector<PixelCall> calls = RecordPaint(scale);
        std::map<std::pair<int, int>, COLORREF> painted;
        std::vector<std::string> wrong;
        for (const PixelCall& call : calls) {
            const auto want = expected.find({call.x, call.y});
            if (!painted.emplace(std::make_pair(call.x, call.y), call.colour).second)
                wrong.push_back(Describe(call) + ": the same pixel again");
            else if (want == expected.end())
                wrong.push_back(Describe(call) + ": expected no call there");
            else if (want->second != call.colour)
                wrong.push_back(Describe(call) + ": expected colour " + Describe({call.x, call.y, want->second}));
        }
        for (const auto& [at, colour] : expected) {
            if (painted.count(at) == 0)
                wrong.push_back("missing " + Describe({at.first, at.second, colour}));
        }
        std::string first;
        for (size_t i = 0; i < wrong.size() && i < 10; ++i)
            first += "\n  " + wrong[i];
        EXPECT_TRUE(wrong.empty()) << c.what << ": " << wrong.size() << " of " << calls.size()
                                   << " calls wrong (expected " << expected.size() << "), the first:" << first;
    }
}

using PictureScaleWindowTest = WindowTest;

// The live dialog at 96 DPI: base units 7 x 13, and every pixel call of its paint exactly as
// it always was, one per drawn picture pixel at column + 50 and row + 200, columns outer.
TEST_F(PictureScaleWindowTest, NinetySixDpiPaintMakesTheSameCallsAsEver)
{
    script.Then([&] {
        RECT reference = picture::kBaseUnitsReference;
        ASSERT_TRUE(dlg.MapDialogRect(&reference));
        EXPECT_EQ(7, reference.right - reference.left) << "the dialog's horizontal base unit";
        EXPECT_EQ(13, reference.bottom - reference.top) << "the dialog's vertical base unit";

        std::vector<std::string> expected;
        for (int px = 0; px < static_cast<int>(kPicturePixelsWidth); ++px) {
            for (int py = 0; py < static_cast<int>(kPicturePixelsHeight); ++py) {
                COLORREF colour = 0;
                if (PngColour(px, py, &colour))
                    expected.push_back(Describe({kDesignLeft + px, kDesignTop + py, colour}));
            }
        }
        PixelRecorder recorder;
        ASSERT_TRUE(recorder.Active()) << "SetPixel is not imported from gdi32.dll";
        ::InvalidateRect(hwnd, nullptr, TRUE);
        ::UpdateWindow(hwnd);
        std::vector<std::string> actual;
        for (const PixelCall& call : recorder.calls)
            actual.push_back(Describe(call));

        // Around the first difference only: the whole lists run to some 28,000 calls.
        size_t first = 0;
        while (first < expected.size() && first < actual.size() && expected[first] == actual[first])
            ++first;
        const size_t from = first > 5 ? first - 5 : 0;
        auto slice = [&](const std::vector<std::string>& all) {
            return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())),
                all.begin() + static_cast<std::ptrdiff_t>(std::min(from + 12, all.size())));
        };
        EXPECT_EQ(expected.size(), actual.size()) << "pixel calls of one paint";
        ExpectSequence("one paint, calls " + std::to_string(from) + " on", slice(expected), slice(actual));
        dlg.EndDialog(IDCANCEL);
    });
    Run();
}
