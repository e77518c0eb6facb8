#!/usr/bin/env python3
"""Packs a folder into one file the page unpacks into the game's file system (web/page.js).

    pack.py FOLDER OUT

The file is a little-endian 32-bit length, that many bytes of JSON listing [path, size] for each
file (paths relative to FOLDER, '/'-separated, in a fixed order), then the files' bytes one
after another. One file keeps a package whole: it is cached, replaced and counted as one.
"""
import json
import os
import struct
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    root, out = sys.argv[1], sys.argv[2]
    files = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(folder, name)
            files.append((os.path.relpath(path, root).replace(os.sep, "/"), path))
    head = json.dumps([[rel, os.path.getsize(path)] for rel, path in files],
                      separators=(",", ":")).encode()
    part = out + ".part"
    with open(part, "wb") as f:
        f.write(struct.pack("<I", len(head)))
        f.write(head)
        for _, path in files:
            with open(path, "rb") as src:
                f.write(src.read())
    os.replace(part, out)
    print(f"{out}: {len(files)} files, {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
