// The product's two dialog templates as the resource script writes them: header fields and
// every control in template order, with positions and sizes in dialog units and the styles
// as written. The resource tests compare them with the compiled templates; the window tests
// derive from them what the live windows carry.
#pragma once

#include <vector>

#include "tests/support/DialogTemplate.h"

// Template 102, the main dialog.
extern const DialogHeader kMainDialogHeader;
extern const std::vector<TemplateControl> kMainDialogControls;

// Template 100, the About box: an icon and three texts, no button.
extern const DialogHeader kAboutBoxHeader;
extern const std::vector<TemplateControl> kAboutBoxControls;
