#!/usr/bin/python3
"""Writes seed inputs for the fuzz targets from the real table files beside the project.

usage: make_seeds.py FIXTURES_DIR OUT_DIR   (creates OUT_DIR/<target>/...)
"""
import os
import pathlib
import sys

fixtures, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
limit = 64 * 1024


def put(target, name, data):
    folder = out / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def minimal_docx():
    """A small document with a bookmark in a paragraph and a table, made here."""
    import io
    import zipfile
    body = ('<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
            '<w:p><w:bookmarkStart w:id="0" w:name="NAME"/><w:bookmarkEnd w:id="0"/><w:r><w:t>x</w:t></w:r></w:p>'
            '<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t></w:r></w:p></w:tc></w:tr></w:tbl></w:body></w:document>')
    types = ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-'
             'officedocument.wordprocessingml.document.main+xml"/></Types>')
    rels = ('<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
            '<Relationship Id="r1" Type="http://schemas.openxmlformats.org/officeDocument/2006/'
            'relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        z.writestr("[Content_Types].xml", types)
        z.writestr("_rels/.rels", rels)
        z.writestr("word/document.xml", body)
    return out.getvalue()


put("docx_fuzz", "minimal.docx", minimal_docx())


def payment_report():
    """A payment report file with one row whose notes are in the memo file, made here."""
    import struct
    fields = [("ACC_NAME", "C", 21, 0), ("AMOUNT_DM", "N", 12, 2), ("P_KOD", "C", 4, 0),
              ("KOD_CRLS", "C", 4, 0), ("KUDA", "C", 1, 0), ("DAT_EXP", "D", 8, 0),
              ("CR_KOD", "C", 3, 0), ("BALANCE", "N", 12, 2), ("REP_KOD", "C", 4, 0),
              ("NOTES", "M", 4, 0)]
    header_length = 32 + 32 * len(fields) + 1 + 263
    record_length = 1 + sum(f[2] for f in fields)
    dbf = bytearray(struct.pack("<B3BIHH16xBB2x", 0x30, 126, 3, 1, 1, header_length,
                                record_length, 0x02, 0))
    offset = 1
    for name, kind, width, decimals in fields:
        dbf += struct.pack("<11scIBBB13x", name.encode(), kind.encode(), offset, width, decimals, 0)
        offset += width
    dbf += b"\r" + bytes(263)
    dbf += (b" " + b"CASH TO MASTER".ljust(21) + b"400.00".rjust(12) + b"\x0f\x0f\x0f\x11" +
            b"    " + b"C" + b"20260315" + b"Cap" + b"-950.00".rjust(12) + b"    " +
            struct.pack("<I", 8))
    dbf += b"\x1a"
    text = b"paid on arrival"
    fpt = bytearray(struct.pack(">IHH504x", 9, 0, 64))
    fpt += struct.pack(">II", 1, len(text)) + text
    fpt += bytes(64 - (8 + len(text)))
    values = [("mVessel", b"NORTHERN STAR"), ("Vessel_r", b""), ("rep_date", b"02.04.2026"),
              ("rep_period", b"01.03.2026-31.03.2026"), ("rep_OFC", b""),
              ("rep_totD", b"0.00".rjust(14)), ("rep_totC", b"400.00".rjust(14)), ("rep_cur", b"USD")]
    names = b"".join(n.encode().ljust(10) + str(len(v)).rjust(4).encode() for n, v in values)
    body = b"".join(v for _, v in values)
    head = b"PAYMENTS" + b"".join(str(n).rjust(8).encode() for n in (len(names), len(body), len(dbf), len(fpt)))
    return head + names + body + bytes(dbf) + bytes(fpt)


put("pays_report_fuzz", "one_row.snd", payment_report())

for path in sorted(fixtures.rglob("*")):
    suffix = path.suffix.lower()
    if suffix == ".dbf":
        dbf = path.read_bytes()[:limit]
        memo = next((p for p in path.parent.iterdir()
                     if p.stem == path.stem and p.suffix.lower() == ".fpt"), None)
        fpt = memo.read_bytes()[:limit] if memo else b""
        size = min(len(dbf), 0xFFFF)
        put("dbf_fuzz", path.stem, bytes([size & 0xFF, size >> 8]) + dbf[:size] + fpt)
    elif suffix == ".fpt":
        put("fpt_fuzz", path.stem, path.read_bytes()[:limit])
    elif suffix == ".cdx":
        put("cdx_fuzz", path.stem, path.read_bytes()[:limit])
