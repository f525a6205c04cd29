// Dialog data exchange: the integer pull's rule and its message, the push that writes a
// control only when its text changes, and UpdateData before any window exists.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/support/Recorders.h"
#include "ScriptedDialog.h"
#include "tests/support/Sequence.h"
#include "TestApp.h"
#include "TestResource.h"

namespace {

struct IntegerCase {
    std::string text;  // what the control shows
    bool parses;
    int value;
};

const IntegerCase kIntegerCases[] = {
    {"42", true, 42},
    {"-7", true, -7},
    {"+3", true, 3},
    {"  12  ", true, 12},
    {"0", true, 0},
    {"2147483647", true, INT_MAX},
    {"-2147483648", true, INT_MIN},
    {"2147483648", false, 0},
    {"", false, 0},
    {"-", false, 0},
    {"abc", false, 0},
    {"12a", false, 0},
    {"1 2", false, 0},
    {"3.5", false, 0},
    // Only the first 31 characters are read: the trailing "x" is never seen.
    {std::string(30, '0') + "7x", true, 7},
};

}  // namespace

TEST(DataExchangeTest, IntegerPullAcceptsSignedDecimalsAndReportsAnythingElse)
{
    MessageBoxRecorder boxes;
    ScriptedDialog dlg(IDD_TEST_EDITS);
    dlg.exchange = true;
    dlg.steps = {[&](ScriptedDialog& d) {
        for (const IntegerCase& c : kIntegerCases) {
            SCOPED_TRACE("control text \"" + c.text + "\"");
            boxes.boxes.clear();
            d.first = -99;
            d.SetItemText(IDC_FIRST, c.text.c_str());
            EXPECT_EQ(c.parses ? TRUE : FALSE, d.UpdateData(TRUE));
            if (c.parses) {
                EXPECT_EQ(c.value, d.first);
                EXPECT_TRUE(boxes.boxes.empty());
            } else {
                EXPECT_EQ(-99, d.first);
                ASSERT_EQ(1u, boxes.boxes.size());
                EXPECT_EQ("请键入一个整数。", boxes.boxes[0].text);
            }
        }
        d.EndDialog(IDCANCEL);
    }};
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
}

// Each push below is the action; the table is the WM_SETTEXT messages the edits receive.
TEST(DataExchangeTest, PushWritesOnlyControlsWhoseTextChanges)
{
    ScriptedDialog dlg(IDD_TEST_EDITS);
    dlg.exchange = true;
    ControlSpy firstSpy;
    ControlSpy textSpy;
    dlg.onInit = [&](ScriptedDialog& d) {
        firstSpy.SubclassWindow(::GetDlgItem(d.m_hWnd, IDC_FIRST));
        textSpy.SubclassWindow(::GetDlgItem(d.m_hWnd, IDC_TEXT));
    };
    std::vector<std::string> unchangedPush;
    dlg.steps = {
        [&](ScriptedDialog& d) {
            EXPECT_TRUE(d.UpdateData(FALSE));  // same values as the push of OnInitDialog
            unchangedPush = firstSpy.log;
            unchangedPush.insert(unchangedPush.end(), textSpy.log.begin(), textSpy.log.end());
            d.text = "new";
            EXPECT_TRUE(d.UpdateData(FALSE));
            d.first = 5;
            EXPECT_TRUE(d.UpdateData(FALSE));
            EXPECT_TRUE(d.UpdateData(FALSE));
            d.EndDialog(IDCANCEL);
        },
    };

    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    ExpectSequence("push with unchanged values", {}, unchangedPush);
    ExpectSequence("pushes into edit 1002", {"WM_SETTEXT new"}, textSpy.log);
    ExpectSequence("pushes into edit 1000", {"WM_SETTEXT 5"}, firstSpy.log);
    EXPECT_EQ(nullptr, firstSpy.m_hWnd) << "the spy lets go when the control is destroyed";
}

TEST(DataExchangeTest, UpdateDataWithoutWindowDoesNothingAndSucceeds)
{
    ScriptedDialog dlg(IDD_TEST_EDITS);
    dlg.exchange = true;
    EXPECT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(0, dlg.exchanges);
    EXPECT_EQ(1, dlg.first);
}
