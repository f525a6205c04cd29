// Numbers of the framework tests' own resources (FrameworkTest.rc).
#pragma once

#define IDD_TEST_EDITS 200   // at 0, 0, visible, with a font, a menu and three edits
#define IDD_TEST_HIDDEN 201  // at 0, 0, not visible, no font, smaller: shown by DoModal
#define IDD_TEST_PLACED 202  // at 10, 10: left where the template puts it

#define IDR_TEST_MENU 300
#define IDI_TEST 310
#define IDS_TEST_TEXT 400
#define IDS_MISSING 401  // not in the string table

#define IDC_FIRST 1000   // integer
#define IDC_SECOND 1001  // integer
#define IDC_TEXT 1002    // text

// Commands of the test menu and the test tables.
#define ID_PLAIN 41001         // update handler that changes nothing; command handler
#define ID_DISABLE 41002       // update handler disables; command handler
#define ID_CHECK 41003         // update handler checks; no command handler
#define ID_RENAME 41004        // update handler renames; no command handler
#define ID_UNHANDLED 41005     // no entry anywhere
#define ID_COMMAND_ONLY 41006  // command handler only
#define ID_PASSED_ON 41007     // update handler passes on to the application's
#define ID_APP_COMMAND 40900   // only in the application's table
#define ID_RANGE_FIRST 40100   // a command range of the window
#define ID_RANGE_LAST 40109
#define ID_DERIVED_COMMAND 40002  // only in the derived window's table
#define ID_BASE_COMMAND 40001     // in the base window's table, overridden nowhere
