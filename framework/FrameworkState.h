// The framework's running state: the message being handled (for CWnd::Default), the dialog
// being created, the popup menu being tracked, the depth of nested modal loops and the
// handle maps. The product runs on one thread, so this is one plain object. Internal to
// the framework.
#pragma once

#include <windows.h>

#include "framework/Gdi.h"
#include "framework/HandleMap.h"
#include "framework/Menu.h"
#include "framework/Wnd.h"

class CDialog;

namespace fw::detail {

struct CurrentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

struct FrameworkState {
    CurrentMessage current;             // the message in the innermost WindowProc call
    CDialog* creatingDialog = nullptr;  // DoModal's dialog until its window is attached
    HMENU trackingMenu = nullptr;       // the popup inside CMenu::TrackPopupMenu
    int modalDepth = 0;                 // modal loops of ours running, nested
    HandleMap<HWND, CWnd, &CWnd::m_hWnd> windows;
    HandleMap<HMENU, CMenu, &CMenu::m_hMenu> menus;
    HandleMap<HDC, CDC, &CDC::m_hDC> deviceContexts;
};

FrameworkState& State();

// Deletes every temporary wrapper. Safe only while no handler runs (the outermost modal
// loop calls it when its queue is empty).
void DeleteTemporaryObjects();

// Delivers one message to a window object's WindowProc with the current message set, and
// detaches the object after WM_NCDESTROY.
LRESULT DeliverMessage(CWnd* wnd, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window procedure that every window of ours has.
LRESULT CALLBACK WindowProcThunk(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace fw::detail
