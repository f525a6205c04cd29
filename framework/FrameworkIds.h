// Numbers the framework reserves for itself: its standard commands, the texts of its own
// messages, and the codes that command routing passes along with a command number.
// Plain #defines so that resource scripts can use them too.
#pragma once

// Standard commands.
#define ID_HELP 0xE146  // 57670: Help, raised by F1 (see AfxPreTranslateHelpKey)

// The framework's own message texts (built in; a string of the same number in the
// program's string table takes precedence).
#define AFX_IDP_PARSE_INT 0xF110  // 61712: an integer field holds no integer

// Routing codes for CCmdTarget::OnCmdMsg.
#define CN_COMMAND 0               // carry the command out
#define CN_UPDATE_COMMAND_UI (-1)  // ask for the item's state (pExtra is a CCmdUI*)
