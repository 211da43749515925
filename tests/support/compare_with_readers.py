#!/usr/bin/python3
"""Compares the CSV that `tidvarn-admin dump` wrote for a table with what an independent reader
reads from the same table.

usage: compare_with_readers.py dbfread|dbf TABLE CSV ENCODING

Exit code 0 when every record and value agrees; otherwise the differences are printed, one a line,
and the exit code is 1.
"""
import csv
import datetime
import decimal
import sys


def number_equal(ours, theirs):
    if theirs is None:
        return ours == ""
    if ours == "":
        return False
    try:
        a = decimal.Decimal(ours)
        b = decimal.Decimal(str(theirs))
    except decimal.InvalidOperation:
        return False
    return abs(a - b) <= decimal.Decimal("1e-9") * max(1, abs(b))


def value_equal(ftype, ours, theirs):
    if ftype in "CV":
        return ours == (theirs or "").rstrip(" \0")
    if ftype in "NFIYB":
        return number_equal(ours, theirs)
    if ftype == "D":
        return ours == ("" if theirs is None else theirs.isoformat())
    if ftype == "L":
        return ours == ("" if theirs is None else ("T" if theirs else "F"))
    if ftype == "T":
        if theirs is None:
            return ours == ""
        return ours[:19] == theirs.strftime("%Y-%m-%d %H:%M:%S") or ours[:16] == theirs.strftime("%Y-%m-%d %H:%M")
    if ftype in "MGPW":
        if theirs is None or theirs in (b"", ""):
            return ours == ""
        if ours.startswith("<") and ours.endswith(" bytes>"):
            raw = theirs if isinstance(theirs, (bytes, bytearray)) else theirs.encode(ENCODING)
            return ours == "<%d bytes>" % len(raw)
        return ours == theirs
    return True


def read_with_dbfread(path, encoding):
    """Field types in order, and the live and deleted records as lists of values in field order."""
    import dbfread
    from dbfread import FieldParser

    class Lenient(FieldParser):
        def parseD(self, field, data):
            try:
                return FieldParser.parseD(self, field, data)
            except ValueError:
                return None

        def parseN(self, field, data):
            try:
                return FieldParser.parseN(self, field, data)
            except ValueError:
                return None

        def parseL(self, field, data):
            try:
                return FieldParser.parseL(self, field, data)
            except ValueError:
                return None

    table = dbfread.DBF(path, encoding=encoding, parserclass=Lenient, load=False, recfactory=list,
                        ignore_missing_memofile=True, char_decode_errors="replace")
    keep = [i for i, f in enumerate(table.fields) if f.type != "0"]
    types = [table.fields[i].type for i in keep]

    def values(records):
        return [[r[i][1] for i in keep] for r in records]

    return types, values(table), values(table.deleted)


def read_with_dbf(path, encoding):
    import dbf
    table = dbf.Table(path, codepage=encoding)
    table.open(dbf.READ_ONLY)
    names = [n for n in table.field_names if n.upper() != "_NULLFLAGS"]
    types = []
    for name in names:
        t = table.field_info(name).field_type
        types.append(chr(t) if isinstance(t, int) else str(t)[-1])
    live, deleted = [], []
    for record in table:
        values = []
        for name in names:
            v = record[name]
            values.append(v.rstrip(" \0") if isinstance(v, str) else v)
        (deleted if dbf.is_deleted(record) else live).append(values)
    table.close()
    return types, live, deleted


def normalise(v):
    """python-dbf wraps some values in its own types; bring them to plain Python."""
    name = type(v).__name__
    if name == "Date":
        return None if not v else datetime.date(v.year, v.month, v.day)
    if name == "DateTime":
        return None if not v else datetime.datetime(v.year, v.month, v.day, v.hour, v.minute, v.second)
    if name == "Logical":
        return None if v is None or str(v) == "?" else bool(v)
    return v


ENCODING = "cp1251"


def main():
    global ENCODING
    reader, path, csv_path, encoding = sys.argv[1:5]
    ENCODING = encoding
    if reader == "dbfread":
        types, live, deleted = read_with_dbfread(path, encoding)
    else:
        types, live, deleted = read_with_dbf(path, encoding)
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], rows[1:]
    ours_live = [r for r in rows if r[1] == ""]
    ours_deleted = [r for r in rows if r[1] == "*"]
    faults = []
    names = header[2:]
    if len(names) != len(types):
        faults.append("fields: ours %d, %s %d" % (len(names), reader, len(types)))
    for kind, ours, theirs in (("live", ours_live, live), ("deleted", ours_deleted, deleted)):
        if len(ours) != len(theirs):
            faults.append("%s records: ours %d, %s %d" % (kind, len(ours), reader, len(theirs)))
            continue
        for row, record in zip(ours, theirs):
            for name, ftype, value, theirs_value in zip(names, types, row[2:], record):
                theirs_value = normalise(theirs_value)
                if not value_equal(ftype, value, theirs_value):
                    faults.append("record %s field %s: ours %r, %s %r" % (row[0], name, value[:80], reader,
                                                                         str(theirs_value)[:80]))
    for fault in faults[:20]:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
