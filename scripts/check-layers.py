#!/usr/bin/env python3
"""Keeps the layers of ARCHITECTURE.md: fails when a file includes what its
folder may not see.

- Widget headers (QtWidgets, QtPrintSupport) only in ui/, app/ and a
  program's main.cpp.
- A program's main.cpp (app/, setup/) ranks with app/: it puts the
  program together from every layer.
- No QtSql header in ui/ (a widget calls a service, never SQL).
- A folder includes only folders of its own rank or below, and a folder of
  the same rank only when it is the same folder.
- No include cycle between files.

Run from anywhere: python3 scripts/check-layers.py [source root]
"""
import glob
import os
import re
import sys

# Lower ranks never include higher ones.
RANKS = {
    "core": 0,
    "calc": 1,
    "store": 2,
    "session": 3,
    "accounts": 4,
    "entries": 5,
    "staff": 6,
    "shell": 7,
    "reports": 8,
    "setup": 9,
    "ui/common": 100,
    "ui/accounts": 104,
    "ui/entries": 105,
    "ui/staff": 106,
    "ui/shell": 107,
    "ui/reports": 108,
    "ui/setup": 109,
    "ui/main": 190,
    "app": 200,
}
CHECKED_ROOTS = ["core", "calc", "store", "session", "accounts", "entries", "staff",
                 "shell", "reports", "setup", "ui", "app"]
MAY_USE_WIDGETS = ("ui/", "app/")


def qt_header_names(module):
    for folder in glob.glob(f"/usr/include/*/qt6/{module}") + glob.glob(f"/usr/include/qt6/{module}"):
        return {name for name in os.listdir(folder) if not name.endswith(".h")} | {module}
    sys.exit(f"check-layers: the Qt headers of {module} were not found (install qt6-base-dev)")


def folder_of(path):
    parts = path.split("/")
    if parts[0] == "ui" and len(parts) > 2:
        return "ui/" + parts[1]
    return parts[0]


def source_files(root):
    for top in CHECKED_ROOTS:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(dirpath, name), root)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    widget_headers = qt_header_names("QtWidgets") | qt_header_names("QtPrintSupport")
    sql_headers = qt_header_names("QtSql")
    faults = []
    graph = {}
    for path in sorted(source_files(root)):
        text = open(os.path.join(root, path), encoding="utf-8").read()
        folder = folder_of(path)
        is_program = path.startswith(MAY_USE_WIDGETS) or os.path.basename(path) == "main.cpp"
        for header in re.findall(r'#include\s*<([^>]+)>', text):
            name = header.split("/")[-1]
            if not is_program and (name in widget_headers or header.startswith(("QtWidgets", "QtPrintSupport"))):
                faults.append(f"{path}: widget header <{header}> below the UI layer")
            if path.startswith("ui/") and (name in sql_headers or header.startswith("QtSql")):
                faults.append(f"{path}: SQL header <{header}> in a widget file")
        unit = path.rsplit(".", 1)[0]
        # A program's main() sits above everything it puts together.
        if os.path.basename(path) == "main.cpp":
            folder = "app"
        for header in re.findall(r'#include\s*"([^"]+)\.h"', text):
            if header.startswith("tests/"):
                faults.append(f"{path}: includes test code {header}.h")
                continue
            target = folder_of(header)
            if folder not in RANKS or target not in RANKS:
                faults.append(f"{path}: folder {folder if folder not in RANKS else target} has no rank in check-layers.py")
                continue
            if RANKS[target] > RANKS[folder] or (RANKS[target] == RANKS[folder] and target != folder):
                faults.append(f"{path}: {folder}/ may not include {header}.h")
            if header != unit:
                graph.setdefault(unit, set()).add(header)
    faults += [f"include cycle: {' -> '.join(cycle)}" for cycle in cycles(graph)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


def cycles(graph):
    """Strongly connected components with more than one file (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for succ in graph.get(node, ()):
            if succ not in index:
                visit(succ)
                low[node] = min(low[node], low[succ])
            elif succ in on_stack:
                low[node] = min(low[node], index[succ])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for node in list(graph):
        if node not in index:
            visit(node)
    return found


if __name__ == "__main__":
    sys.exit(main())
