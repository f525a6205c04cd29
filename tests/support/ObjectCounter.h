// What the program's own code holds of the platform's objects, counted exactly: GDI
// objects it created and neither deleted nor handed to a window, device contexts it
// opened for painting and has not closed, menus it loaded and has not destroyed, and the
// windows of this thread. The platform under test reports no handle, GDI or USER counts
// of its own, so the counts come from import patches on the calls that create and release
// those objects, for the counter's lifetime (one counter at a time), and from walking the
// thread's windows.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ImportPatch.h"

struct ObjectCounts {
    long gdiObjects = 0;
    long paintContexts = 0;
    long menus = 0;
    long windows = 0;

    bool operator==(const ObjectCounts& o) const
    {
        return gdiObjects == o.gdiObjects && paintContexts == o.paintContexts && menus == o.menus
            && windows == o.windows;
    }
    std::string Describe() const;
};

class ObjectCounter {
public:
    ObjectCounter();
    ~ObjectCounter();
    ObjectCounter(const ObjectCounter&) = delete;
    ObjectCounter& operator=(const ObjectCounter&) = delete;

    // Whether every patch found its function among the program's imports.
    bool Active() const;
    ObjectCounts Now() const;

private:
    std::vector<std::unique_ptr<ImportPatch>> m_patches;
};
