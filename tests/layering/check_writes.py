#!/usr/bin/env python3
"""Refuses a table write whose result is thrown away with (void) anywhere under src/.

Usage: check_writes.py SRC_FOLDER      exits 1 and names each line that discards a write's result
       check_writes.py --self-test     checks the checker on a few made-up lines

Every write returns what went wrong (a Status, or a bool from the shared-use steps); a write
that fails must be reported or undone, never dropped. The few places where dropping it is the
right thing are listed below with the reason, and a listed place that no longer needs it fails
the check too.
"""
import re
import sys

import source_check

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
]



def check(src):
    return source_check.line_faults(
        src, lambda line: ["a write's result is thrown away"] if WRITE_CALL.search(line) else [],
        ALLOWED, "check_writes.py")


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
    return source_check.main(
        argv, __doc__, check, self_test,
        "write(s) with their result thrown away (allowances: tests/layering/check_writes.py)",
        "every write's result is looked at")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
