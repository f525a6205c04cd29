/*
 * Keeps running totals of the GDI objects, paint contexts and menus that the program creates and
 * releases. ObjectCounter redirects the program's imports to the Counted functions, which call the
 * real function through g_original and then adjust a global total. Now copies these totals and
 * counts the thread's windows afresh, so a test can compare two snapshots taken around the work it
 * checks.
 */
#include "tests/support/ObjectCounter.h"

#include <cstdio>

namespace {

// The real functions, typed from the system's own declarations. The Counted functions call through
// these pointers, so they must be filled in before any patched call is made.
struct Originals {
    decltype(&::CreateRectRgn) createRectRgn = nullptr;
    decltype(&::CreateSolidBrush) createSolidBrush = nullptr;
    decltype(&::DeleteObject) deleteObject = nullptr;
    decltype(&::SetWindowRgn) setWindowRgn = nullptr;
    decltype(&::BeginPaint) beginPaint = nullptr;
    decltype(&::EndPaint) endPaint = nullptr;
    decltype(&::LoadMenuA) loadMenu = nullptr;
    decltype(&::DestroyMenu) destroyMenu = nullptr;
};

Originals g_original;
long g_gdiObjects = 0;
long g_paintContexts = 0;
long g_menus = 0;

HRGN WINAPI CountedCreateRectRgn(int left, int top, int right, int bottom)
{
    HRGN region = g_original.createRectRgn(left, top, right, bottom);
    // A failed creation returns null and leaves nothing to release, so it is not counted.
    if (region)
        ++g_gdiObjects;
    return region;
}

HBRUSH WINAPI CountedCreateSolidBrush(COLORREF colour)
{
    HBRUSH brush = g_original.createSolidBrush(colour);
    if (brush)
        ++g_gdiObjects;
    return brush;
}

BOOL WINAPI CountedDeleteObject(HGDIOBJ object)
{
    const BOOL deleted = g_original.deleteObject(object);
    // Counted only on success: an object that could not be deleted still exists and stays in the
    // total.
    if (deleted)
        --g_gdiObjects;
    return deleted;
}

// A region the window takes belongs to the window from then on.
int WINAPI CountedSetWindowRgn(HWND hwnd, HRGN region, BOOL redraw)
{
    const int taken = g_original.setWindowRgn(hwnd, region, redraw);
    // Passing a null region only clears the window's region and hands nothing over, so the total
    // stays as it is.
    if (taken && region)
        --g_gdiObjects;
    return taken;
}

HDC WINAPI CountedBeginPaint(HWND hwnd, LPPAINTSTRUCT paint)
{
    HDC dc = g_original.beginPaint(hwnd, paint);
    if (dc)
        ++g_paintContexts;
    return dc;
}

BOOL WINAPI CountedEndPaint(HWND hwnd, const PAINTSTRUCT* paint)
{
    // EndPaint always returns nonzero, so there is no result to test first.
    --g_paintContexts;
    return g_original.endPaint(hwnd, paint);
}

HMENU WINAPI CountedLoadMenu(HINSTANCE instance, LPCSTR name)
{
    HMENU menu = g_original.loadMenu(instance, name);
    if (menu)
        ++g_menus;
    return menu;
}

BOOL WINAPI CountedDestroyMenu(HMENU menu)
{
    const BOOL destroyed = g_original.destroyMenu(menu);
    if (destroyed)
        --g_menus;
    return destroyed;
}

BOOL CALLBACK CountChild(HWND, LPARAM count)
{
    // EnumChildWindows already visits children of children, so no recursion is needed here.
    // Returning TRUE keeps the enumeration going.
    ++*reinterpret_cast<long*>(count);
    return TRUE;
}

BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM count)
{
    ++*reinterpret_cast<long*>(count);
    ::EnumChildWindows(hwnd, CountChild, count);
    return TRUE;
}

// Replacement and original share the type Fn, so a Counted function whose signature differs from
// the real one does not compile.
template <class Fn>
void Patch(
    std::vector<std::unique_ptr<ImportPatch>>& patches, const char* dll, const char* name, Fn replacement, Fn& original)
{
    patches.push_back(std::make_unique<ImportPatch>(dll, name, reinterpret_cast<void*>(replacement)));
    original = reinterpret_cast<Fn>(patches.back()->Original());
}

}  // namespace

std::string ObjectCounts::Describe() const
{
    char text[160];
    std::snprintf(text, sizeof text, "GDI objects %ld, paint contexts %ld, menus %ld, windows %ld", gdiObjects,
        paintContexts, menus, windows);
    return text;
}

ObjectCounter::ObjectCounter()
{
    // Totals start at zero whatever already exists. Deleting a brush made before the counter takes
    // the GDI total to -1, so the difference between two snapshots tells more than a single value.
    g_gdiObjects = g_paintContexts = g_menus = 0;
    Patch(m_patches, "gdi32.dll", "CreateRectRgn", &CountedCreateRectRgn, g_original.createRectRgn);
    Patch(m_patches, "gdi32.dll", "CreateSolidBrush", &CountedCreateSolidBrush, g_original.createSolidBrush);
    Patch(m_patches, "gdi32.dll", "DeleteObject", &CountedDeleteObject, g_original.deleteObject);
    Patch(m_patches, "user32.dll", "SetWindowRgn", &CountedSetWindowRgn, g_original.setWindowRgn);
    Patch(m_patches, "user32.dll", "BeginPaint", &CountedBeginPaint, g_original.beginPaint);
    Patch(m_patches, "user32.dll", "EndPaint", &CountedEndPaint, g_original.endPaint);
    Patch(m_patches, "user32.dll", "LoadMenuA", &CountedLoadMenu, g_original.loadMenu);
    Patch(m_patches, "user32.dll", "DestroyMenu", &CountedDestroyMenu, g_original.destroyMenu);
}

ObjectCounter::~ObjectCounter()
{
    // Patches come off in the reverse order they went on.
    while (!m_patches.empty())
        m_patches.pop_back();
    // Cleared only after the last patch is off, because until then a call could still arrive at a
    // Counted function and need its pointer.
    g_original = Originals();
}

bool ObjectCounter::Active() const
{
    // A function that is not among the imports leaves a null original, and its calls would go
    // uncounted.
    for (const auto& patch : m_patches) {
        if (!patch->Original())
            return false;
    }
    return true;
}

ObjectCounts ObjectCounter::Now() const
{
    // The window count starts at 0 here and includes windows that existed before the counter,
    // unlike the other totals.
    ObjectCounts counts;
    counts.gdiObjects = g_gdiObjects;
    counts.paintContexts = g_paintContexts;
    counts.menus = g_menus;
    ::EnumThreadWindows(::GetCurrentThreadId(), CountTopLevel, reinterpret_cast<LPARAM>(&counts.windows));
    return counts;
}
