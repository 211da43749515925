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
