"""What the checks of src/ share: walking its source files line by line, the allowances that must
still be needed, and the command line (SRC_FOLDER, or --self-test)."""
import os

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def source_lines(src, in_folder=lambda parts: True):
    """(path relative to src/ with "/", line number, line) of every source file, in order, of
    the folders whose parts `in_folder` takes."""
    for folder, _, names in sorted(os.walk(src)):
        if not in_folder(os.path.relpath(folder, src).replace(os.sep, "/").split("/")):
            continue
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            full = os.path.join(folder, name)
            path = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    yield path, number, line


def line_faults(src, whys_of, allowed, script, in_folder=lambda parts: True):
    """The faults of every line (of the folders `in_folder` takes) for which `whys_of(line)`
    gives reasons, unless an allowance (file, text in the line, why) covers it; an allowance no
    line needs is a fault too."""
    faults, used = [], set()
    for path, number, line in source_lines(src, in_folder):
        whys = whys_of(line)
        if not whys:
            continue
        covering = [a for a in allowed if a[0] == path and a[1] in line]
        if covering:
            used.update((a[0], a[1]) for a in covering)
            continue
        for why in whys:
            faults.append(f"src/{path}:{number}: {why}: {line.strip()}")
    for path, text, why in allowed:
        if (path, text) not in used:
            faults.append(f"tests/layering/{script}: the allowance for src/{path} "
                          f"({text}: {why}) is no longer needed: remove it")
    return faults


def main(argv, doc, check, self_test, faults_said, sound_said):
    """The command line of a check: 0 when sound, 1 naming each fault, 2 for a wrong call."""
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(doc)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} {faults_said}")
        return 1
    print(sound_said)
    return 0
