#!/usr/bin/env python3
"""Shows the include layers of one source folder, or the circle that prevents them.

    include_layers.py [FOLDER]        (default: framework)

A component is a header together with the source file of the same name (Wnd.h and
Wnd.cpp); a source file without a header of its name is a component of its own. A
component depends on every component whose header one of its files includes with
"FOLDER/Name.h". Components at layer 0 include nothing of the folder; every other one
sits one layer above the highest component it depends on.

Prints the layers, lowest first, and exits with status 0. When the components form a
circle, prints one circle (A -> B -> ... -> A) and exits with status 1. The house-style
check (tools/check_includes.py) refuses a circle in any product folder.
Standard library only.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/([^"/]+)\.h"', re.MULTILINE)


def components(folder):
    """Maps each component name to the set of component names it depends on."""
    depends = {}
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext not in (".h", ".cpp"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as source:
            text = source.read()
        found = depends.setdefault(stem, set())
        for included_folder, included in INCLUDE.findall(text):
            if included_folder == os.path.basename(folder) and included != stem:
                found.add(included)
    return depends


def find_circle(depends):
    """One circle as a list of names (first == last), or None when there is none."""
    state = {}  # name -> "open" while on the path, "done" once finished
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for target in sorted(depends.get(name, ())):
            if state.get(target) == "open":
                return path[path.index(target) :] + [target]
            if target not in state:
                circle = visit(target)
                if circle:
                    return circle
        path.pop()
        state[name] = "done"
        return None

    for name in sorted(depends):
        if name not in state:
            circle = visit(name)
            if circle:
                return circle
    return None


def layers(depends):
    """Layer number of each component (the graph has no circle)."""
    level = {}

    def layer(name):
        if name not in level:
            below = [layer(t) for t in depends.get(name, ()) if t in depends]
            level[name] = 1 + max(below) if below else 0
        return level[name]

    for name in depends:
        layer(name)
    return level


def main(argv):
    folder = argv[1] if len(argv) > 1 else "framework"
    depends = components(folder.rstrip("/"))
    circle = find_circle(depends)
    if circle:
        print("include circle: " + " -> ".join(circle))
        return 1
    level = layers(depends)
    for number in range(max(level.values()) + 1):
        names = sorted(n for n in level if level[n] == number)
        print("layer %d: %s" % (number, " ".join(names)))
    print("no include circle among %d components" % len(depends))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
