#!/usr/bin/env python3
"""Refuses a table write whose result is thrown away with (void) anywhere under src/.

Usage: check_writes.py SRC_FOLDER      exits 1 and names each line that discards a write's result
       check_writes.py --self-test     checks the checker on a few made-up lines

Every write returns what went wrong (a Status, or a bool from the shared-use steps); a write
that fails must be reported or undone, never dropped. The few places where dropping it is the
right thing are listed below with the reason, and a listed place that no longer needs it fails
the check too.
"""
import os
import re
import sys

# A call that writes a table, a record, a lock's change or an index.
WRITE_CALL = re.compile(
    r"\(void\)\s*[^;]*?(\.|->|\b)(put|append_blank|append|add_rec|mark_deleted|recall|unlock|"
    r"unlock_record|unlock_all|rec_unlock|flush|release_index|end_appends|pack|write|write_at|"
    r"write_rows|store_[a-z_]*|save_[a-z_]*|set_codepage_mark|create_index)\s*\(")

# (file under src/, a text of the line, why dropping the result is right there)
ALLOWED = [
    ("platform/xbase/cdx_file.h", "store_.unlock()",
     "a scope guard on an error path: the error it guards is the one returned"),
    ("platform/xbase/cdx_file.cpp", "(void)flush();",
     "the destructor's last flush: close flushes first and reports, a destructor cannot"),
    ("platform/xbase/table.cpp", "file_->write_at(record_offset(pending_first_)",
     "the end-of-file mark put back after a failed write, whose error is returned"),
    ("platform/xbase/table.cpp", "file_->write_at(record_offset(n)",
     "the end-of-file mark put back after a failed append, whose error is returned"),
    ("crew/crew_list.cpp", "(void)t.mark_deleted()",
     "the screen's own scratch grid, rebuilt on the next refresh"),
    ("crew/overview.cpp", "(void)t->put(\"nnnn\"",
     "the screen's own scratch grid, rebuilt on the next refresh"),
    ("refs/screens/ref_list.cpp", "(void)table_->put(",
     "the references list's scratch grid of this screen only"),
    ("refs/screens/ref_list.cpp", "(void)reflist.write(",
     "the references list's scratch grid of this screen only"),
    ("storage/locking.cpp", "(void)run_with_err_lock([&](bool) { return table->append_blank(); }",
     "add_rec: its caller sees the append by the record count and position, as the spec says"),
    ("storage/locking.cpp", "(void)del.put(",
     "D_REC's note is a hint for the next pack: a failure only leaves a pack unasked"),
    ("pays/ledger.cpp", "(void)storage::rec_unlock(ledger.alias())",
     "the lock of an entry refused before anything was changed"),
]

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def check(src):
    faults, used = [], set()
    for folder, _, names in sorted(os.walk(src)):
        for name in sorted(names):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            full = os.path.join(folder, name)
            path = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    if not WRITE_CALL.search(line):
                        continue
                    allowed = [a for a in ALLOWED if a[0] == path and a[1] in line]
                    if allowed:
                        used.update((a[0], a[1]) for a in allowed)
                        continue
                    faults.append(f"src/{path}:{number}: a write's result is thrown away: "
                                  f"{line.strip()}")
    for path, text, why in ALLOWED:
        if (path, text) not in used:
            faults.append(f"tests/layering/check_writes.py: the allowance for src/{path} "
                          f"({text}: {why}) is no longer needed: remove it")
    return faults


def self_test():
    cases = {
        "(void)t.put(\"kod\", v);": True,
        "(void)lines.release_index();": True,
        "(void)storage::rec_unlock(alias);": True,
        "(void)t.skip();": False,
        "(void)ws.close(area);": False,
        "if (!t.put(\"kod\", v).ok()) return;": False,
    }
    wrong = [line for line, refused in cases.items() if bool(WRITE_CALL.search(line)) != refused]
    if wrong:
        print("the write check judges wrongly:\n  " + "\n  ".join(wrong))
        return 1
    print("the write check finds what it should")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} write(s) with their result thrown away "
              "(allowances: tests/layering/check_writes.py)")
        return 1
    print("every write's result is looked at")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
