// The framework in one include: our own small dialog-application framework in the MFC
// style over the ANSI Windows API. Application object and entry point (WinApp.h), windows
// and dialogs with a modal loop of our own (Wnd.h, Dialog.h), message maps (MessageMap.h,
// CmdTarget.h), data exchange (DataExchange.h), menus, popup tracking and menu-update
// contexts (Menu.h, CmdUI.h), GDI wrappers (Gdi.h), text (CString.h), the message box
// (MessageBox.h), debug checks (Debug.h), the notification-area seam (ShellNotify.h) and
// the program's module (Module.h). The layers of these files are listed in CMakeLists.txt.
#pragma once

#include <windows.h>

#include "framework/CString.h"
#include "framework/CmdTarget.h"
#include "framework/CmdUI.h"
#include "framework/DataExchange.h"
#include "framework/Debug.h"
#include "framework/Dialog.h"
#include "framework/FrameworkIds.h"
#include "framework/Gdi.h"
#include "framework/Menu.h"
#include "framework/MessageBox.h"
#include "framework/Module.h"
#include "framework/MessageMap.h"
#include "framework/ShellNotify.h"
#include "framework/WinApp.h"
#include "framework/Wnd.h"
