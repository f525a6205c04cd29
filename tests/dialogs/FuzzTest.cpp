// The main dialog under a long stream of the messages it can receive from outside, from a
// fixed seed: commands with any number and notification code, system commands with any
// value, tray callbacks with any mouse message, timers with any number, the popup
// initialisation of each of its menus, and paints. Only the messages that end the program
// are left out (the ending tests cover those). Nothing may crash or fail a debug check,
// and the only port traffic is a refresh cycle for a timer message and the SMBus
// transactions of the voltage command that was sent.
#include <cstdio>
#include <memory>
#include <random>

#include "tests/dialogs/WindowFixture.h"
#include "tests/support/HardwareFixture.h"
#include "tests/support/MixedUse.h"

namespace {

class FuzzTest : public WindowTest { };

constexpr unsigned kSeed = 0x5EED2026;
constexpr int kMessages = 4000;
constexpr unsigned kSmbusFirstPort = 0x1C40;  // the host controller's register block
constexpr unsigned kSmbusLastPort = 0x1C44;

// The SMBus transactions of each voltage command, as register and direction.
using Shape = std::vector<std::string>;
const Shape kCpuDefault = {"w00"};
const Shape kCpuStep = {"w02", "w00", "w00"};
const Shape kFieldStep = {"w1A", "r10", "w10", "r12", "w12"};

const Shape* VoltageShape(UINT id)
{
    if (id == ID_CPU_DEFAULT)
        return &kCpuDefault;
    if (id >= ID_CPU_1340 && id <= ID_CPU_1540)
        return &kCpuStep;
    if ((id >= ID_MEM_DEFAULT && id <= ID_MEM_PLUS_009) || (id >= ID_CHIPSET_DEFAULT && id <= ID_CHIPSET_PLUS_009))
        return &kFieldStep;
    return nullptr;
}

bool EndsTheProgram(UINT message, WPARAM wParam)
{
    if (message == WM_COMMAND) {
        const UINT id = LOWORD(wParam);
        return id == IDOK || id == IDCANCEL || id == ID_FILE_EXIT || id == ID_TRAY_EXIT;
    }
    return message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE;
}

struct Message {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

std::string Describe(const Message& m)
{
    char text[96];
    std::snprintf(text, sizeof text, "message %#x wParam %#llx lParam %#llx", m.message,
        static_cast<unsigned long long>(m.wParam), static_cast<unsigned long long>(m.lParam));
    return text;
}

// Every popup of a menu, its submenus included, with its position in its parent.
void CollectPopups(HMENU menu, std::vector<std::pair<HMENU, UINT>>& popups)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            popups.push_back({sub, static_cast<UINT>(i)});
            CollectPopups(sub, popups);
        }
    }
}

class MessageSource {
public:
    MessageSource(HWND dialog, unsigned seed) : m_dialog(dialog), m_random(seed)
    {
        CollectPopups(::GetMenu(dialog), m_popups);
        m_systemMenu = ::GetSystemMenu(dialog, FALSE);
    }

    Message Next()
    {
        for (;;) {
            const Message m = Any();
            if (!EndsTheProgram(m.message, m.wParam))
                return m;
        }
    }

private:
    UINT Pick(std::initializer_list<UINT> values) { return values.begin()[m_random() % values.size()]; }

    Message Any()
    {
        switch (m_random() % 7) {
        case 0: {  // a command: the program's own numbers, the controls', or any
            const UINT id = m_random() % 3 == 0 ? m_random() & 0xFFFF
                : m_random() % 2                ? 32771 + m_random() % 29
                                                : 1000 + m_random() % 12;
            const UINT code = Pick({0, 1, EN_CHANGE, EN_SETFOCUS, BN_CLICKED, static_cast<UINT>(m_random() & 0xFFFF)});
            HWND control = ::GetDlgItem(m_dialog, static_cast<int>(1000 + m_random() % 12));
            return {WM_COMMAND, MAKEWPARAM(id, code), m_random() % 2 ? reinterpret_cast<LPARAM>(control) : 0};
        }
        case 1: {  // a system command: the system's own, the About range, or any value
            const UINT value = m_random() % 3 == 0 ? static_cast<UINT>(m_random())
                : m_random() % 2                   ? 0xF000 + (m_random() % 0x190)
                                                   : m_random() % 64;
            return {WM_SYSCOMMAND, value, static_cast<LPARAM>(m_random() % 2 ? 0 : m_random() & 0xFF)};
        }
        case 2: {  // the tray callback with any mouse message, or anything at all
            const UINT event = m_random() % 4 == 0 ? static_cast<UINT>(m_random() & 0xFFFF) : 0x200 + m_random() % 15;
            return {WM_TRAY_NOTIFY, m_random() % 2 ? IDR_MAINFRAME : m_random(), static_cast<LPARAM>(event)};
        }
        case 3:  // a timer with any number
            return {WM_TIMER, m_random() % 2 ? 1u : static_cast<WPARAM>(m_random()), 0};
        case 4: {  // the popup initialisation of one of the menus
            if (m_random() % 4 == 0 && m_systemMenu)
                return {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(m_systemMenu), MAKELPARAM(0, TRUE)};
            const auto& popup = m_popups[m_random() % m_popups.size()];
            return {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.first), MAKELPARAM(popup.second, FALSE)};
        }
        case 5:  // a paint
            return {WM_PAINT, 0, 0};
        default:  // a menu command the way a menu sends it
            return {WM_COMMAND, 32771 + m_random() % 29, 0};
        }
    }

    HWND m_dialog;
    std::mt19937 m_random;
    std::vector<std::pair<HMENU, UINT>> m_popups;
    HMENU m_systemMenu = nullptr;
};

Shape Transactions(SimBoard& board, size_t from)
{
    Shape shape;
    const auto& log = board.Smbus().Log();
    for (size_t i = from; i < log.size(); ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%c%02X", log[i].protocol == 7 ? 'r' : 'w', log[i].command);
        shape.push_back(text);
    }
    return shape;
}

// What one message did to the ports, judged against what it may do.
std::string Judge(const Message& m, const std::vector<PortEvent>& events, const Shape& transactions,
    const std::vector<PortEvent>& refreshCycle)
{
    if (events.empty())
        return std::string();
    if (m.message == WM_TIMER) {
        return SameEvents(refreshCycle, events) ? std::string() : "not a refresh cycle";
    }
    const Shape* allowed = m.message == WM_COMMAND ? VoltageShape(LOWORD(m.wParam)) : nullptr;
    if (allowed == nullptr)
        return "port traffic from a message that makes none";
    for (const PortEvent& e : events) {
        if (e.kind != PortEvent::Wait && (e.port < kSmbusFirstPort || e.port > kSmbusLastPort))
            return "a port outside the SMBus host: " + ::Describe(e);
    }
    if (transactions != *allowed) {
        std::string seen;
        for (const std::string& t : transactions)
            seen += t + " ";
        return "SMBus transactions " + seen + "are not the command's own";
    }
    return std::string();
}

}  // namespace

TEST_F(FuzzTest, AnyStreamOfOutsideMessagesLeavesTheDialogWorkingAndTouchesOnlyWhatItsCommandsTouch)
{
    PinTypicalReadings();
    dlg.afterInit = [](ObservedVantoroDlg& d) { d.KillTimer(1); };  // refreshes come only from the stream
    std::unique_ptr<MessageSource> sourceHolder;
    int sent = 0, refreshes = 0, commandsRun = 0;
    std::vector<std::string> faults;
    auto sendSome = [&](int count) {
        return [&, count] {
            MessageSource& source = *sourceHolder;
            NestedLoopCloser closer(hwnd);
            for (int i = 0; i < count && faults.size() < 5; ++i) {
                const Message m = source.Next();
                const size_t eventsBefore = bus.Events().size();
                board.Smbus().ClearLog();
                ::SendMessageA(hwnd, m.message, m.wParam, m.lParam);
                ++sent;
                const std::vector<PortEvent> events(
                    bus.Events().begin() + static_cast<std::ptrdiff_t>(eventsBefore), bus.Events().end());
                const std::string fault = Judge(m, events, Transactions(board, 0), TypicalCycle());
                if (!fault.empty())
                    faults.push_back(Describe(m) + ": " + fault);
                if (m.message == WM_TIMER && !events.empty())
                    ++refreshes;
                if (m.message == WM_COMMAND && !events.empty())
                    ++commandsRun;
                if (!::IsWindow(hwnd)) {
                    faults.push_back(Describe(m) + ": the dialog is gone");
                    return;
                }
            }
        };
    };
    script.Then([&] { sourceHolder = std::make_unique<MessageSource>(hwnd, kSeed); });
    // In rounds, so that the script's watchdog sees progress.
    for (int round = 0; round < kMessages / 200; ++round)
        script.Then(sendSome(200));
    script.Then([&] {
        // Still itself: visible again when asked, and a refresh still fills the fields.
        ::SendMessageA(hwnd, WM_TRAY_NOTIFY, IDR_MAINFRAME, WM_LBUTTONDBLCLK);
        ::SendMessageA(hwnd, WM_TIMER, 1, 0);
        EXPECT_TRUE(::IsWindowVisible(hwnd));
        // The chipset field shows whichever chipset choice the stream made last.
        std::vector<std::string> texts = ValueTexts(hwnd), expected = kTypicalTexts;
        texts.pop_back();
        expected.pop_back();
        EXPECT_EQ(expected, texts);
        dlg.EndDialog(IDCANCEL);
    });
    Run();

    EXPECT_EQ(kMessages, sent);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
    // The stream did reach the hardware paths it is meant to guard.
    EXPECT_GT(refreshes, 0);
    EXPECT_GT(commandsRun, 0);
}
