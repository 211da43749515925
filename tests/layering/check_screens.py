#!/usr/bin/env python3
"""Refuses, in the screens (every */screens/ folder under src/), what belongs to the logic or the kit.

Usage: check_screens.py SRC_FOLDER      exits 1 and names each line that breaks a rule
       check_screens.py --self-test     checks the checker on a few made-up lines

A screen shows the state its subsystem's logic gives and calls that logic; it reads no table
itself (TableHandle), takes its boxes from the kit instead of hand-made validators, reaches the
other screens through the application object's signals instead of calls by method name, and
shows table bytes through the kit's text boundary, in the code page of the one setting. The few
places where a screen must do otherwise are listed below with the reason, and a listed place that
no longer needs it fails the check too.
"""
import re
import sys

import source_check

RULES = [
    (re.compile(r"\bTableHandle\b"), "reads a table itself: give it a function of the logic"),
    (re.compile(r"\bnew\s+QRegularExpressionValidator\b"),
     "a hand-made validator: use the kit's amount or date box (app/shared)"),
    (re.compile(r"\binvokeMethod\s*\("),
     "a call by method name: connect to a signal of the application object"),
    (re.compile(r"\bwindows1251\s*\("),
     "a fixed code page: show bytes through the kit's text boundary (app::shown)"),
]

# (file under src/, a text of the line, why the rule does not hold there)
ALLOWED = []



def faults_in_line(line):
    code = line.split("//", 1)[0]
    return [why for rule, why in RULES if rule.search(code)]


def check(src):
    return source_check.line_faults(src, faults_in_line, ALLOWED, "check_screens.py",
                                    in_folder=lambda parts: "screens" in parts)


def self_test():
    cases = {
        "storage::TableHandle lists(\"CREWLS\", \"kod_crls\");": True,
        "box->setValidator(new QRegularExpressionValidator(rule, box));": True,
        "QMetaObject::invokeMethod(pays, \"refresh_exp\");": True,
        "return util::windows1251().to_utf8(bytes);": True,
        "app::make_amount_box(box, {.whole = 9});": False,
        "emit velmo_.payments_changed();": False,
        "// no invokeMethod( here, a comment": False,
    }
    wrong = [line for line, refused in cases.items() if bool(faults_in_line(line)) != refused]
    if wrong:
        print("the screens check judges wrongly:\n  " + "\n  ".join(wrong))
        return 1
    print("the screens check finds what it should")
    return 0


def main(argv):
    return source_check.main(
        argv, __doc__, check, self_test,
        "line(s) of the screens that belong to the logic or the kit "
        "(allowances: tests/layering/check_screens.py)",
        "the screens show the logic and use the kit")


if __name__ == "__main__":
    sys.exit(main(sys.argv))
