// Message maps: every class that handles window messages or commands owns one static table,
// and every table names its base class's table. An entry binds a window message, a command
// number (or a range of numbers) or a menu-update request to a member function. The entry
// builders below accept only a member function of the matching signature, so a handler
// with a wrong signature is a compile error, not a crash.
//
// A class declares, in its protected part,
//     static const fw::MessageMap* GetThisMessageMap();
//     const fw::MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
// and writes its table in its source file, one row per handler:
//     const fw::MessageMap* CMyDlg::GetThisMessageMap() {
//       static const fw::MessageMap map{CDialog::GetThisMessageMap(), {
//           fw::WmTimer(&CMyDlg::OnTimer),
//           fw::WmCtlColor(&CMyDlg::OnCtlColor),
//           fw::WmInitMenuPopup(&CMyDlg::OnInitMenuPopup),
//           fw::Command(ID_FILE_EXIT, &CMyDlg::OnExit),
//           fw::UpdateCommandUI(ID_MEM_DEFAULT, &CMyDlg::OnUpdateMemDefault),
//       }};
//       return &map;
//     }
// The table is built on first use, so no order of static construction matters.
// Lookup goes from the most derived table to the base tables; the first matching row wins.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <type_traits>

#include "framework/FrameworkIds.h"

class CCmdTarget;
class CCmdUI;
class CDC;
class CMenu;
class CWnd;

namespace fw {

// The signature of an entry's handler.
enum class Sig : unsigned char {
    Command,          // void ()                          a command number
    CommandRange,     // void (UINT id)                   a range of command numbers
    UpdateCommandUI,  // void (CCmdUI*)                   a menu item asks for its state
    Void,             // void ()                          WM_PAINT, WM_CLOSE, WM_DESTROY
    Timer,            // void (UINT_PTR id)               WM_TIMER
    QueryDragIcon,    // HCURSOR ()                       WM_QUERYDRAGICON
    CtlColor,         // HBRUSH (CDC*, CWnd*, UINT kind)  every WM_CTLCOLOR* message
    SysCommand,       // void (UINT command, LPARAM)      WM_SYSCOMMAND
    InitMenuPopup,    // void (CMenu*, UINT index, BOOL)  WM_INITMENUPOPUP
    Message,          // LRESULT (WPARAM, LPARAM)         any message by number
};

// Message number under which one entry stands for all seven WM_CTLCOLOR* messages (the
// number of the old 16-bit WM_CTLCOLOR, which Win32 never sends). The handler's third
// argument tells them apart: CTLCOLOR_MSGBOX, _EDIT, _LISTBOX, _BTN, _DLG, _SCROLLBAR, _STATIC.
constexpr UINT kAnyCtlColor = 0x0019;

template <Sig S> struct SigTag {
};

// One handler pointer, read through the member that the entry's Sig names.
union Handler {
    void (CCmdTarget::*command)();
    void (CCmdTarget::*commandRange)(UINT);
    void (CCmdTarget::*updateCommandUI)(CCmdUI*);
    void (CCmdTarget::*plain)();
    void (CCmdTarget::*timer)(UINT_PTR);
    HCURSOR (CCmdTarget::*queryDragIcon)();
    HBRUSH (CCmdTarget::*ctlColor)(CDC*, CWnd*, UINT);
    void (CCmdTarget::*sysCommand)(UINT, LPARAM);
    void (CCmdTarget::*initMenuPopup)(CMenu*, UINT, BOOL);
    LRESULT (CCmdTarget::*message)(WPARAM, LPARAM);

    constexpr Handler(SigTag<Sig::Command>, void (CCmdTarget::*p)()) : command(p) { }
    constexpr Handler(SigTag<Sig::CommandRange>, void (CCmdTarget::*p)(UINT)) : commandRange(p) { }
    constexpr Handler(SigTag<Sig::UpdateCommandUI>, void (CCmdTarget::*p)(CCmdUI*)) : updateCommandUI(p) { }
    constexpr Handler(SigTag<Sig::Void>, void (CCmdTarget::*p)()) : plain(p) { }
    constexpr Handler(SigTag<Sig::Timer>, void (CCmdTarget::*p)(UINT_PTR)) : timer(p) { }
    constexpr Handler(SigTag<Sig::QueryDragIcon>, HCURSOR (CCmdTarget::*p)()) : queryDragIcon(p) { }
    constexpr Handler(SigTag<Sig::CtlColor>, HBRUSH (CCmdTarget::*p)(CDC*, CWnd*, UINT)) : ctlColor(p) { }
    constexpr Handler(SigTag<Sig::SysCommand>, void (CCmdTarget::*p)(UINT, LPARAM)) : sysCommand(p) { }
    constexpr Handler(SigTag<Sig::InitMenuPopup>, void (CCmdTarget::*p)(CMenu*, UINT, BOOL)) : initMenuPopup(p) { }
    constexpr Handler(SigTag<Sig::Message>, LRESULT (CCmdTarget::*p)(WPARAM, LPARAM)) : message(p) { }
};

struct MsgMapEntry {
    UINT message;  // WM_xxx; WM_COMMAND for command and update entries; kAnyCtlColor
    int code;      // CN_COMMAND or CN_UPDATE_COMMAND_UI for WM_COMMAND entries, else 0
    UINT firstId;  // command numbers covered, both bounds included
    UINT lastId;
    Sig sig;
    Handler handler;
};

struct MessageMap {
    const MessageMap* base;  // the base class's table; nullptr ends the chain
    std::initializer_list<MsgMapEntry> entries;
};

namespace detail {

// A handler of class T seen as a member of CCmdTarget, which every mapped class derives from.
template <class T, class R, class... A> constexpr auto AsTargetMember(R (T::*pfn)(A...))
{
    static_assert(
        std::is_base_of_v<CCmdTarget, T>, "message-map handlers must be members of a CCmdTarget-derived class");
    return static_cast<R (CCmdTarget::*)(A...)>(pfn);
}

template <Sig S, class P> constexpr MsgMapEntry Entry(UINT message, int code, UINT first, UINT last, P pfn)
{
    return MsgMapEntry {message, code, first, last, S, Handler(SigTag<S> {}, AsTargetMember(pfn))};
}

}  // namespace detail

// Command id (menu item, accelerator, button click) → void OnX().
template <class T> constexpr MsgMapEntry Command(UINT id, void (T::*pfn)())
{
    return detail::Entry<Sig::Command>(WM_COMMAND, CN_COMMAND, id, id, pfn);
}

// Commands first..last → void OnX(UINT id).
template <class T> constexpr MsgMapEntry CommandRange(UINT first, UINT last, void (T::*pfn)(UINT))
{
    return detail::Entry<Sig::CommandRange>(WM_COMMAND, CN_COMMAND, first, last, pfn);
}

// Menu-update request for command id → void OnUpdateX(CCmdUI*).
template <class T> constexpr MsgMapEntry UpdateCommandUI(UINT id, void (T::*pfn)(CCmdUI*))
{
    return detail::Entry<Sig::UpdateCommandUI>(WM_COMMAND, CN_UPDATE_COMMAND_UI, id, id, pfn);
}

template <class T> constexpr MsgMapEntry WmPaint(void (T::*pfn)())
{
    return detail::Entry<Sig::Void>(WM_PAINT, 0, 0, 0, pfn);
}

template <class T> constexpr MsgMapEntry WmClose(void (T::*pfn)())
{
    return detail::Entry<Sig::Void>(WM_CLOSE, 0, 0, 0, pfn);
}

template <class T> constexpr MsgMapEntry WmDestroy(void (T::*pfn)())
{
    return detail::Entry<Sig::Void>(WM_DESTROY, 0, 0, 0, pfn);
}

template <class T> constexpr MsgMapEntry WmTimer(void (T::*pfn)(UINT_PTR))
{
    return detail::Entry<Sig::Timer>(WM_TIMER, 0, 0, 0, pfn);
}

template <class T> constexpr MsgMapEntry WmQueryDragIcon(HCURSOR (T::*pfn)())
{
    return detail::Entry<Sig::QueryDragIcon>(WM_QUERYDRAGICON, 0, 0, 0, pfn);
}

template <class T> constexpr MsgMapEntry WmCtlColor(HBRUSH (T::*pfn)(CDC*, CWnd*, UINT))
{
    return detail::Entry<Sig::CtlColor>(kAnyCtlColor, 0, 0, 0, pfn);
}

template <class T> constexpr MsgMapEntry WmSysCommand(void (T::*pfn)(UINT, LPARAM))
{
    return detail::Entry<Sig::SysCommand>(WM_SYSCOMMAND, 0, 0, 0, pfn);
}

template <class T> constexpr MsgMapEntry WmInitMenuPopup(void (T::*pfn)(CMenu*, UINT, BOOL))
{
    return detail::Entry<Sig::InitMenuPopup>(WM_INITMENUPOPUP, 0, 0, 0, pfn);
}

// Any message by number → LRESULT OnX(WPARAM, LPARAM); the result goes back to the sender.
template <class T> constexpr MsgMapEntry Message(UINT message, LRESULT (T::*pfn)(WPARAM, LPARAM))
{
    return detail::Entry<Sig::Message>(message, 0, 0, 0, pfn);
}

}  // namespace fw
