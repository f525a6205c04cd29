// A dialog template read back from a module's RT_DIALOG resource, classic or extended: the
// header fields and every control in template order, with texts as code page 936 bytes.
// Controls of the system classes carry the class by name ("Static"), as its ordinal gives it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TemplateControl {
    int id;
    std::string cls;   // system classes by name ("Static"), as their ordinals give them
    std::string text;  // "#128" for a resource number
    short x, y, cx, cy;
    DWORD style, exStyle;
};

// Class names compared without regard to case, everything else exactly.
bool operator==(const TemplateControl& a, const TemplateControl& b);

// "id 1000, Edit "" at 146,14 size 25x12, style 0x50810881, exstyle 0x00000000", the text
// shown as UTF-8.
std::string Describe(const TemplateControl& c);

struct DialogHeader {
    bool extended = false;
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string menu, windowClass, caption, face;  // menu "#129" for a resource number
    WORD pointSize = 0, weight = 0;                // weight, italic, charset: extended only
    BYTE italic = 0, charset = 0;
};

struct DialogTemplate {
    DialogHeader header;
    std::vector<TemplateControl> controls;
    std::vector<WORD> creationDataSizes;  // one per control
    std::vector<DWORD> helpIds;           // one per control of an extended template
};

// The template `id` of `module`; an empty template (no controls) when there is none.
DialogTemplate ReadDialogTemplate(HMODULE module, int id);
