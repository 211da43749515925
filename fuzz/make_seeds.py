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
