/*
 * Decodes a compiled dialog template into plain fields that tests can compare and print.
 * ReadDialogTemplate walks the resource once from front to back through a Reader, whose position
 * is the only state. Since the format has no offsets to jump by, each field must be read in order
 * and at its exact width, or everything after it is misread. The first two words tell the classic
 * layout from the extended one, and that choice steers the rest.
 */
#include "tests/support/DialogTemplate.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "tests/support/Gbk.h"

namespace {

// The number behind RT_DIALOG, so that MAKEINTRESOURCEW gives the wide form FindResourceW takes,
// whether or not UNICODE is defined.
const WORD kRtDialog = 5;

// Classes of the system by their ordinals 0x80 to 0x85.
const char* const kClassOrdinals[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};

// Reads the template's little-endian fields in order.
class Reader {
public:
    explicit Reader(const BYTE* p) : m_base(p), m_p(p) { }

    WORD Word()
    {
        WORD v;
        std::memcpy(&v, m_p, 2);
        m_p += 2;
        return v;
    }
    DWORD Dword()
    {
        DWORD v;
        // Copied rather than read through a DWORD pointer, since a field may lie at an address
        // that is not a multiple of four.
        std::memcpy(&v, m_p, 4);
        m_p += 4;
        return v;
    }
    short Short() { return static_cast<short>(Word()); }
    BYTE Byte() { return *m_p++; }
    void AlignDword()
    {
        // Measured from the template's start, not from the address: at offset 50 it skips two
        // bytes to 52, and at 52 none.
        while ((m_p - m_base) % 4)
            ++m_p;
    }
    std::string WString()
    {
        std::wstring s;
        for (WORD c; (c = Word()) != 0;)
            s += static_cast<wchar_t>(c);
        return ToGbk(s.c_str(), static_cast<int>(s.size()));
    }
    // A name or a number: 0 = none, 0xFFFF + ordinal, or a zero-terminated string.
    std::string NameOrOrdinal(const char* const* ordinalNames = nullptr)
    {
        WORD first;
        // Only looks at the word without moving on, because in the string case it is already the
        // first character and WString has to read it again.
        std::memcpy(&first, m_p, 2);
        if (first == 0) {
            m_p += 2;
            return "";
        }
        if (first == 0xFFFF) {
            m_p += 2;
            WORD ordinal = Word();
            // With the class table, 0x82 becomes entry 2, "Static". Without a table, or outside
            // 0x80 to 0x85, the number stays visible, as in "#129" for a menu.
            if (ordinalNames && ordinal >= 0x80 && ordinal <= 0x85)
                return ordinalNames[ordinal - 0x80];
            return "#" + std::to_string(ordinal);
        }
        return WString();
    }

private:
    const BYTE* m_base;
    const BYTE* m_p;
};

std::string Hex(DWORD v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08lX", static_cast<unsigned long>(v));
    return buf;
}

}  // namespace

bool operator==(const TemplateControl& a, const TemplateControl& b)
{
    return a.id == b.id && lstrcmpiA(a.cls.c_str(), b.cls.c_str()) == 0 && a.text == b.text && a.x == b.x && a.y == b.y
        && a.cx == b.cx && a.cy == b.cy && a.style == b.style && a.exStyle == b.exStyle;
}

std::string Describe(const TemplateControl& c)
{
    std::ostringstream s;
    s << "id " << c.id << ", " << c.cls << " " << Shown(c.text) << " at " << c.x << "," << c.y << " size " << c.cx
      << "x" << c.cy << ", style " << Hex(c.style) << ", exstyle " << Hex(c.exStyle);
    return s.str();
}

DialogTemplate ReadDialogTemplate(HMODULE module, int id)
{
    DialogTemplate t;
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(kRtDialog));
    if (!res)
        return t;
    Reader r(static_cast<const BYTE*>(LockResource(LoadResource(module, res))));
    DialogHeader& d = t.header;
    WORD first = r.Word(), second = r.Word();
    // An extended template opens with version 1 and the signature 0xFFFF. In a classic one these
    // words are already the low and high halves of the style: 0x00C0 and 0x80C8 make 0x80C800C0.
    d.extended = first == 1 && second == 0xFFFF;
    if (d.extended) {
        r.Dword();  // help id
        d.exStyle = r.Dword();
        d.style = r.Dword();
    } else {
        d.style = first | (static_cast<DWORD>(second) << 16);
        d.exStyle = r.Dword();
    }
    WORD count = r.Word();
    d.x = r.Short();
    d.y = r.Short();
    d.cx = r.Short();
    d.cy = r.Short();
    d.menu = r.NameOrOrdinal();
    d.windowClass = r.NameOrOrdinal();
    d.caption = r.WString();
    // The font fields exist only when this style bit is set; reading them without it would consume
    // the start of the first control.
    if (d.style & DS_SETFONT) {
        d.pointSize = r.Word();
        if (d.extended) {
            d.weight = r.Word();
            d.italic = r.Byte();
            d.charset = r.Byte();
        }
        d.face = r.WString();
    }
    for (WORD i = 0; i < count; ++i) {
        // Each control starts on a four-byte boundary, while the strings and data before it can
        // end between two.
        r.AlignDword();
        TemplateControl c {};
        if (d.extended) {
            t.helpIds.push_back(r.Dword());
            c.exStyle = r.Dword();
            c.style = r.Dword();
        } else {
            c.style = r.Dword();
            c.exStyle = r.Dword();
        }
        c.x = r.Short();
        c.y = r.Short();
        c.cx = r.Short();
        c.cy = r.Short();
        // The id is four bytes wide in an extended template and two in a classic one. Both
        // conversions keep the sign, so 0xFFFFFFFF and 0xFFFF each come out as -1.
        c.id = d.extended ? static_cast<int>(r.Dword()) : r.Short();
        c.cls = r.NameOrOrdinal(kClassOrdinals);
        c.text = r.NameOrOrdinal();
        WORD extra = r.Word();
        t.creationDataSizes.push_back(extra);
        for (WORD k = 0; k < extra; ++k)
            r.Byte();
        t.controls.push_back(c);
    }
    return t;
}
