// CDialog: how DoModal ends (OK pulls the data, Cancel does not), an OK that stays open
// when an integer does not parse, where the dialog opens (centred in the work area or over
// its owner, kept inside the work area) and what the owner goes through meanwhile.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/Recorders.h"
#include "ScriptedDialog.h"
#include "TestApp.h"
#include "TestResource.h"

namespace {

// Each text differs from the starting values 1, 2 and "a", so the members show afterwards whether
// the controls were copied back.
void TypeNewValues(ScriptedDialog& dlg)
{
    dlg.SetItemText(IDC_FIRST, "12");
    dlg.SetItemText(IDC_SECOND, "-5");
    dlg.SetItemText(IDC_TEXT, "changed");
}

// Posted so that the key passes through the modal loop, where Enter and Esc are turned into dialog
// commands. Sent directly, it would go straight to the edit's procedure.
void PostKeyToFirstEdit(ScriptedDialog& dlg, WPARAM key)
{
    ::PostMessageA(::GetDlgItem(dlg.m_hWnd, IDC_FIRST), WM_KEYDOWN, key, 1);
}

// One way to close the dialog, with the value DoModal must return for it.
struct Ending {
    const char* how;
    void (*act)(ScriptedDialog&);
    INT_PTR result;
    bool pulled;  // controls copied back into the members
};

// Commands and the close request are sent, so they are handled before the step returns, while the
// keys wait in the queue. EndDialog(7) shows that the result is passed through as given and that
// ending this way copies nothing, whatever the controls hold.
const Ending kEndings[] = {
    {"OK command", [](ScriptedDialog& d) { d.SendMessage(WM_COMMAND, IDOK); }, IDOK, true},
    {"Enter key", [](ScriptedDialog& d) { PostKeyToFirstEdit(d, VK_RETURN); }, IDOK, true},
    {"Cancel command", [](ScriptedDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL); }, IDCANCEL, false},
    {"Esc key", [](ScriptedDialog& d) { PostKeyToFirstEdit(d, VK_ESCAPE); }, IDCANCEL, false},
    {"close request", [](ScriptedDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL, false},
    {"EndDialog(7)", [](ScriptedDialog& d) { d.EndDialog(7); }, 7, false},
};

}  // namespace

// Every ending gets a new dialog with the same starting values. The first step checks the push and
// types new texts, the second performs the ending, and the members are compared once DoModal has
// returned and the controls are gone.
TEST(DialogTest, EndsThroughOkWithPullAndThroughCancelWithout)
{
    for (const Ending& ending : kEndings) {
        SCOPED_TRACE(ending.how);
        ScriptedDialog dlg(IDD_TEST_EDITS);
        dlg.exchange = true;
        dlg.steps = {
            [](ScriptedDialog& d) {
                // The base OnInitDialog pushed the values after construction.
                EXPECT_EQ("1", d.ItemText(IDC_FIRST));
                EXPECT_EQ("2", d.ItemText(IDC_SECOND));
                EXPECT_EQ("a", d.ItemText(IDC_TEXT));
                TypeNewValues(d);
            },
            [&](ScriptedDialog& d) { ending.act(d); },
        };

        EXPECT_EQ(ending.result, dlg.DoModal());
        EXPECT_EQ(nullptr, dlg.m_hWnd);
        if (ending.pulled) {
            EXPECT_EQ(12, dlg.first);
            EXPECT_EQ(-5, dlg.second);
            EXPECT_STREQ("changed", dlg.text);
        } else {
            EXPECT_EQ(1, dlg.first);
            EXPECT_EQ(2, dlg.second);
            EXPECT_STREQ("a", dlg.text);
        }
    }
}

// The first step sends OK with "abc" in the first edit. The second step can run only if that OK
// left the dialog open; it inspects the message, corrects the text and sends OK again.
TEST(DialogTest, OkStaysOpenWhenAnIntegerDoesNotParse)
{
    MessageBoxRecorder boxes;
    ScriptedDialog dlg(IDD_TEST_EDITS);
    dlg.exchange = true;
    // Kept outside the steps because the first one looks the handle up and the second compares the
    // focus with it.
    HWND firstEdit = nullptr;
    dlg.steps = {
        [&](ScriptedDialog& d) {
            TypeNewValues(d);
            d.SetItemText(IDC_FIRST, "abc");
            firstEdit = ::GetDlgItem(d.m_hWnd, IDC_FIRST);
            d.SendMessage(WM_COMMAND, IDOK);
        },
        [&](ScriptedDialog& d) {
            ASSERT_NE(nullptr, d.m_hWnd) << "the dialog must still be open";
            ASSERT_EQ(1u, boxes.boxes.size());
            EXPECT_EQ("请键入一个整数。", boxes.boxes[0].text);
            EXPECT_EQ(static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION), boxes.boxes[0].type);
            EXPECT_EQ("framework_tests", boxes.boxes[0].caption);
            EXPECT_EQ(firstEdit, ::GetFocus()) << "the failing control gets the focus";
            EXPECT_EQ(1, d.first) << "a failed pull leaves the members alone";
            // The first edit alone is corrected. The other two still hold the texts typed in the
            // first step, so the second OK pulls 7 and -5.
            d.SetItemText(IDC_FIRST, "7");
            d.SendMessage(WM_COMMAND, IDOK);
        },
    };

    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(7, dlg.first);
    EXPECT_EQ(-5, dlg.second);
    // Still one box in total: the second OK reported nothing.
    EXPECT_EQ(1u, boxes.boxes.size());
}

// --- where the dialog opens -------------------------------------------------------------

namespace {

// A difference of exactly 2 on either axis still passes and 3 fails, measured in the units of
// DoubledCentre, so a small rounding difference in the centring is accepted.
bool CentredIn(const RECT& inner, const RECT& outer)
{
    const POINT a = DoubledCentre(inner);
    const POINT b = DoubledCentre(outer);
    return std::abs(a.x - b.x) <= 2 && std::abs(a.y - b.y) <= 2;
}

std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + ","
        + std::to_string(r.bottom) + ")";
}

// One way of opening a dialog and the position expected from it. A null init means nothing is done
// during initialisation.
struct Placement {
    const char* what;
    UINT templateId;
    void (*init)(ScriptedDialog&);  // runs inside OnInitDialog
    bool centred;
    // The test looks at x alone to decide whether to compare, then compares both coordinates, so a
    // known position needs an x of 0 or more.
    POINT at;  // where it must sit, when not centred and known (-1: not checked)
};

// The hidden template appears twice: left alone it is centred, but shown during initialisation it
// is not. The visible template is paired the same way, centred when left alone and kept at 37,41
// when moved there.
const Placement kPlacements[] = {
    {"visible template at 0,0", IDD_TEST_EDITS, nullptr, true, {-1, -1}},
    {"hidden template at 0,0, shown by DoModal", IDD_TEST_HIDDEN, nullptr, true, {-1, -1}},
    {"template at 10,10", IDD_TEST_PLACED, nullptr, false, {-1, -1}},
    {"moved during initialisation", IDD_TEST_EDITS,
        [](ScriptedDialog& d) { ::SetWindowPos(d.m_hWnd, nullptr, 37, 41, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }, false,
        {37, 41}},
    {"shown during initialisation", IDD_TEST_HIDDEN, [](ScriptedDialog& d) { d.ShowWindow(SW_SHOW); }, false, {-1, -1}},
};

}  // namespace

TEST(DialogTest, OpensCentredInTheWorkAreaOnlyWhenTheTemplateLeavesItAtTheOrigin)
{
    for (const Placement& placement : kPlacements) {
        SCOPED_TRACE(placement.what);
        ScriptedDialog dlg(placement.templateId);
        if (placement.init)
            dlg.onInit = placement.init;
        RECT rect {};
        BOOL visible = FALSE;
        // Position and visibility have to be read while the dialog runs, since the window no
        // longer exists when DoModal returns.
        dlg.steps = {[&](ScriptedDialog& d) {
            rect = d.Rect();
            visible = d.IsWindowVisible();
            d.EndDialog(IDOK);
        }};

        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_TRUE(visible);
        const RECT work = WorkArea();
        // Compared for equality, so a dialog that ought to stay where it is fails the test if it
        // turns up centred.
        EXPECT_EQ(placement.centred, CentredIn(rect, work))
            << "dialog " << Describe(rect) << " work area " << Describe(work);
        if (placement.at.x >= 0) {
            EXPECT_EQ(placement.at.x, rect.left);
            EXPECT_EQ(placement.at.y, rect.top);
        }
    }
}

// A nested dialog opens centred over the main window, which is its owner and stays
// disabled until it ends; the owner's timer keeps ticking through the nested modal loop,
// and the owner is enabled again before the nested dialog's window is destroyed.
TEST(DialogTest, NestedDialogIsCentredOverItsDisabledOwner)
{
    constexpr UINT_PTR kOwnerTimer = 42;
    constexpr UINT_PTR kPollTimer = 43;
    ScriptedDialog main(IDD_TEST_EDITS);
    MainWindowScope scope(&main);
    ScriptedDialog nested(IDD_TEST_HIDDEN);
    int ownerTicks = 0;
    RECT mainRect {};
    RECT nestedRect {};
    HWND nestedOwner = nullptr;
    // Starts as TRUE, so the FALSE expected at the end can come only from the step that reads it
    // inside the nested dialog.
    BOOL ownerEnabledMeanwhile = TRUE;

    main.onTimer = [&](ScriptedDialog&, UINT_PTR id) {
        if (id == kOwnerTimer)
            ++ownerTicks;
    };
    // The nested dialog polls and ends itself once the owner has counted a tick. Its normal end is
    // therefore already evidence that the owner's timer was served by the nested loop.
    nested.onTimer = [&](ScriptedDialog& d, UINT_PTR id) {
        if (id == kPollTimer && ownerTicks > 0)
            d.EndDialog(IDOK);
    };
    nested.steps = {[&](ScriptedDialog& d) {
        nestedRect = d.Rect();
        nestedOwner = ::GetWindow(d.m_hWnd, GW_OWNER);
        ownerEnabledMeanwhile = main.IsWindowEnabled();
        // Drops ticks counted before the nested dialog opened; those would prove nothing about its
        // loop.
        ownerTicks = 0;
        d.SetTimer(kPollTimer, 10, nullptr);
    }};
    // The owner is first moved to 200,150, so that being centred over it differs from being
    // centred in the work area. Its timer is started before the nested dialog opens and stopped
    // after it ends.
    main.steps = {
        [&](ScriptedDialog& d) {
            ::SetWindowPos(d.m_hWnd, nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            mainRect = d.Rect();
            d.SetTimer(kOwnerTimer, 10, nullptr);
        },
        [&](ScriptedDialog& d) {
            EXPECT_EQ(IDOK, nested.DoModal());
            EXPECT_TRUE(d.IsWindowEnabled());
            d.KillTimer(kOwnerTimer);
            d.EndDialog(IDOK);
        },
    };

    EXPECT_EQ(IDOK, main.DoModal());
    EXPECT_EQ(main.m_hWnd, nullptr);
    EXPECT_NE(nullptr, nestedOwner);
    // main.m_hWnd is null by now, so the owner recorded while the nested dialog ran is compared
    // with the one recorded at its destruction.
    EXPECT_EQ(nestedOwner, nested.ownerAtDestroy);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(nested.ownerEnabledAtDestroy);
    EXPECT_GT(ownerTicks, 0);
    EXPECT_TRUE(CentredIn(nestedRect, mainRect))
        << "nested " << Describe(nestedRect) << " owner " << Describe(mainRect);
}

// An owner in a corner of the work area: the nested dialog, wider and taller than the owner,
// would stick out when centred over it, and is moved inside the work area instead.
TEST(DialogTest, NestedDialogIsKeptInsideTheWorkArea)
{
    enum Corner { kTopLeft, kBottomRight };
    // Both corners are needed because each one tests two edges: left and top in the first pass,
    // right and bottom in the second.
    for (Corner corner : {kTopLeft, kBottomRight}) {
        SCOPED_TRACE(corner == kTopLeft ? "owner top left" : "owner bottom right");
        const RECT work = WorkArea();
        ScriptedDialog owner(IDD_TEST_HIDDEN);
        MainWindowScope scope(&owner);
        ScriptedDialog nested(IDD_TEST_EDITS);
        RECT nestedRect {};
        nested.steps = {[&](ScriptedDialog& d) {
            nestedRect = d.Rect();
            d.EndDialog(IDOK);
        }};
        owner.steps = {[&](ScriptedDialog& d) {
            const RECT r = d.Rect();
            // For the right edge the owner's width is subtracted. With a work area ending at 1920
            // and an owner 200 wide, x is 1720; a nested dialog 300 wide, centred over it, would
            // span 1670 to 1970 and has to move 50 to the left.
            const int x = corner == kTopLeft ? work.left : work.right - (r.right - r.left);
            const int y = corner == kTopLeft ? work.top : work.bottom - (r.bottom - r.top);
            ::SetWindowPos(d.m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            nested.DoModal();
            d.EndDialog(IDOK);
        }};

        EXPECT_EQ(IDOK, owner.DoModal());
        // Exact equality: the dialog must touch the edge it would have crossed, not merely lie
        // somewhere inside.
        if (corner == kTopLeft) {
            EXPECT_EQ(work.left, nestedRect.left) << Describe(nestedRect);
            EXPECT_EQ(work.top, nestedRect.top) << Describe(nestedRect);
        } else {
            EXPECT_EQ(work.right, nestedRect.right) << Describe(nestedRect);
            EXPECT_EQ(work.bottom, nestedRect.bottom) << Describe(nestedRect);
        }
    }
}

// No steps are set, as no window is expected to appear; the failure shows in the return value
// alone.
TEST(DialogTest, MissingTemplateGivesMinusOne)
{
    ScriptedDialog dlg(9999);
    EXPECT_EQ(-1, dlg.DoModal());
}
