#!/usr/bin/env python3
"""Checks that every file under src/ includes only the layers its own layer may include.

Usage: check_layers.py SRC_FOLDER      exits 1 and names each file and include that breaks a rule
       check_layers.py --self-test     checks the checker on a small made-up tree

A file's layer is the longest entry of LAYERS that its path (relative to src/) starts with; any
other top folder of src/ is a subsystem: <sub>/ is its logic and <sub>/screens/ its screens.
Quoted includes with a folder are read from src/ ("storage/context.h"); without one, from the
including file's folder. A file may always include its own layer.
"""
import os
import re
import sys
import tempfile

import source_check

# Fixed layers: path under src/ -> layer name. The longest match wins.
LAYERS = {
    "platform/xbase/": "platform/xbase",
    "platform/document/": "platform/document",
    "platform/report/": "platform/report",
    "util/": "util",
    "storage/": "storage",
    "records/": "records",
    "audit/": "audit",
    "audit/screens/": "audit/screens",
    "app/": "app",
    "app/screens/": "app/screens",
    "app/screens/main.cpp": "program",
    "app/shared/": "app/shared",
    "admin/": "admin",
    "admin/screens/": "<sub>/screens",
}

# layer -> (the layers it may include, whether it may include Qt). "<sub>" is the file's own
# subsystem's logic, "<other>" another subsystem's logic, "*" every layer.
RULES = {
    "platform/xbase":    ([], False),
    "util":              (["platform/xbase"], False),
    "storage":           (["platform/xbase", "util"], False),
    "platform/document": (["platform/xbase", "util"], False),
    # The records several subsystems share, each rule written once: a crew assignment, the
    # wage-table join, the item-type kinds, the rule of exchange.
    "records":           (["platform/xbase", "storage", "util"], False),
    "platform/report":   (["platform/xbase", "util"], True),
    # The audit trail: told of every change by storage, below every writer of records.
    "audit":             (["platform/xbase", "storage", "util"], False),
    # Its History of changes window, a piece of the kit that every subsystem's screens open.
    "audit/screens":     (["audit", "app/shared", "app/screens", "app", "platform/xbase",
                           "storage", "util"], True),
    # The program's logic without Qt: settings, passwords, the run state, the start's steps.
    "app":               (["audit", "platform/xbase", "platform/document", "storage", "util"], False),
    # The desktop shell: the application object, the main window, the menu.
    "app/screens":       (["app", "audit", "platform/xbase", "platform/document", "platform/report",
                           "storage", "util"], True),
    # The screen kit every subsystem's screens are built from.
    "app/shared":        (["app/screens", "app", "audit", "<other>", "records", "platform/xbase", "platform/document",
                           "platform/report", "storage", "util"], True),
    # tidvarn-admin: the command-line twin of the screens' jobs, over the subsystems' logic
    # (Qt only for rendering reports offscreen).
    "admin":             (["app", "audit", "<other>", "records", "platform/xbase", "platform/document",
                           "platform/report", "storage", "util"], True),
    # A subsystem's logic: no Qt (the report writer's print lines are plain structs).
    "<sub>":             (["audit", "records", "platform/xbase", "platform/document", "platform/report",
                           "storage", "util"], False),
    "<sub>/screens":     (["<sub>", "<other>", "audit", "audit/screens", "records", "app/shared", "app/screens", "app",
                           "platform/xbase", "platform/document", "platform/report", "storage",
                           "util"], True),
    "program":           (["*"], True),  # the desktop program's main(): puts everything together
}

# A subsystem's logic that calls another's: the one owner of a table is called, never copied.
# subsystem -> the subsystems whose logic it may include.
OWNERS_CALLED = {
    "salary": ["pays"],  # accepted lists post their entries through the payments ledger's writer
}

# Includes that break a rule today and go with the restructuring of the screens:
# (including file, included file, why). A line no longer needed fails the check too.
EXCEPTIONS = []

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    """(layer, subsystem) of a path relative to src/."""
    best = None
    for prefix, layer in LAYERS.items():
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, layer)
    top = path.split("/", 1)[0]
    if best:
        return best[1], top if best[1].startswith("<sub>") else None
    if path.startswith(top + "/screens/"):
        return "<sub>/screens", top
    return "<sub>", top


def allowed(source, target):
    """Whether a file of `source` (layer, subsystem) may include one of `target`."""
    if source == target:
        return True
    layer, sub = source
    may, _ = RULES[layer]
    target_layer, target_sub = target
    for name in may:
        if name == "*" or name == target_layer:
            return True
        if name == "<sub>" and target_layer == "<sub>" and target_sub == sub:
            return True
        if name == "<other>" and target_layer == "<sub>" and target_sub != sub:
            return True
    if layer == "<sub>" and target_layer == "<sub>" and target_sub in OWNERS_CALLED.get(sub, []):
        return True
    return False


def describe(layer, sub):
    return layer.replace("<sub>", sub) if sub else layer


def check(src):
    faults = []
    used = set()
    for folder, _, names in sorted(os.walk(src)):
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            full = os.path.join(folder, name)
            path = os.path.relpath(full, src).replace(os.sep, "/")
            source = layer_of(path)
            may, qt = RULES[source[0]]
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, included = m.groups()
                    close = ">" if kind == "<" else '"'
                    where = f"src/{path}:{number}: #include {kind}{included}{close}"
                    if kind == "<":
                        if not qt and re.match(r"Q[A-Za-z]", included):
                            faults.append(f"{where}: {describe(*source)} does not use Qt")
                        continue
                    if "/" not in included:
                        included = os.path.dirname(path) + "/" + included if "/" in path else included
                    target = layer_of(included)
                    if allowed(source, target):
                        continue
                    if any(path == e[0] and included == e[1] for e in EXCEPTIONS):
                        used.add((path, included))
                        continue
                    names = ", ".join(describe(n, source[1]) for n in may) or "nothing above std"
                    faults.append(f"{where}: {describe(*source)} may not include "
                                  f"{describe(*target)} (it may include: {names})")
    for path, included, why in EXCEPTIONS:
        if (path, included) not in used:
            faults.append(f"tests/layering/check_layers.py: the exception for src/{path} -> "
                          f"{included} ({why}) is no longer needed: remove it")
    return faults


def self_test():
    files = {
        "platform/xbase/table.h": "#include <string>\n#include \"status.h\"\n",
        "platform/xbase/status.h": "",
        "util/text.h": "#include \"platform/xbase/status.h\"\n",
        "storage/context.h": "#include \"util/text.h\"\n",
        "platform/report/job.cpp": "#include <QString>\n#include \"storage/context.h\"\n",
        "crew/crew.cpp": "#include <QWidget>\n#include \"storage/context.h\"\n",
        "crew/screens/crew_screen.cpp": "#include \"crew/crew.h\"\n#include \"app/x.h\"\n",
    }
    with tempfile.TemporaryDirectory() as src:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
            with open(os.path.join(src, path), "w") as f:
                f.write(text)
        global EXCEPTIONS
        EXCEPTIONS = []
        faults = check(src)
    expected = [
        "src/crew/crew.cpp:1: #include <QWidget>: crew does not use Qt",
        "src/platform/report/job.cpp:2: #include \"storage/context.h\": platform/report may not "
        "include storage (it may include: platform/xbase, util)",
    ]
    if faults != expected:
        print("the layering check found\n  " + "\n  ".join(faults) + "\ninstead of\n  " +
              "\n  ".join(expected))
        return 1
    print("the layering check finds what it should")
    return 0


def main(argv):
    return source_check.main(
        argv, __doc__, check, self_test,
        "include(s) break the layering (rules: tests/layering/check_layers.py)",
        "every include keeps to the layering")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
