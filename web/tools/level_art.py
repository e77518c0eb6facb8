#!/usr/bin/env python3
"""Takes the pictures only later levels show out of the first package, one package per level.

    level_art.py DATA STAGE KEEP

DATA is the page's data as the installed game lays it out (assets/, generated/). A picture
(generated/sprites/GROUP/NAME.png) moves to STAGE/MODEL/generated/sprites/... when the first
level of the catalogue (assets/Resources/Catalogue.json) that names it is at position KEEP or
later, with its copies for smaller screens (NAME@WxH.png beside it), and nothing the first
frame or the first levels show names it: no scene, no resource file
outside the level folders, no level before position KEEP, no rotation level, and not the groups
the menus draw from by name (ui, ads, rotation). A level names a picture with any string of its
file that is a picture's name, or through a template it names. Pictures no catalogue level names
(the level maker's own) stay. Prints the packages as JSON, in the catalogue's order:
[[MODEL, [PATH, ...]], ...] with each PATH relative to DATA.
"""
import glob
import json
import os
import shutil
import sys

KEPT_GROUPS = ("ui/", "ads/", "rotation/")


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.strip().splitlines()[2].strip())
    data, stage, keep = sys.argv[1], sys.argv[2], int(sys.argv[3])
    sprite_root = os.path.join(data, "generated", "sprites")
    resources = os.path.join(data, "assets", "Resources")
    pictures = [os.path.relpath(f, sprite_root)[:-4].replace(os.sep, "/")
                for f in glob.glob(os.path.join(sprite_root, "**", "*.png"), recursive=True)]
    sprites = {p for p in pictures if "@" not in p}
    copies = {}  # a picture's copies for smaller screens
    for p in pictures:
        if "@" in p:
            copies.setdefault(p.split("@")[0], []).append(p)
    templates = {os.path.relpath(f, resources)[:-5].replace(os.sep, "/"): f
                 for f in glob.glob(os.path.join(resources, "**", "*.json"), recursive=True)}

    def named(path, seen=None):
        seen = seen if seen is not None else set()
        if path in seen:
            return set()
        seen.add(path)
        with open(path, encoding="utf-8") as f:
            found = set()
            for s in strings(json.load(f)):
                if s in sprites:
                    found.add(s)
                elif s in templates:
                    found |= named(templates[s], seen)
        return found

    with open(os.path.join(resources, "Catalogue.json"), encoding="utf-8") as f:
        order = json.load(f)["TotalModels"]
    level_files = {m: templates.get(f"Diveri Zevo/{m}") for m in order}
    level_paths = {f for f in level_files.values() if f}
    first = {s for s in sprites if s.startswith(KEPT_GROUPS)}
    for f in glob.glob(os.path.join(data, "assets", "scenes", "*.json")):
        first |= named(f)
    for name, f in templates.items():
        if f not in level_paths and not name.startswith("Places/"):
            first |= named(f)
    for m in order[:keep]:
        if level_files[m]:
            first |= named(level_files[m])

    packages = []
    for m in order[keep:]:
        if not level_files[m]:
            continue
        moved = []
        for s in sorted(named(level_files[m]) - first):
            for picture in [s] + sorted(copies.get(s, [])):
                rel = f"generated/sprites/{picture}.png"
                dest = os.path.join(stage, str(m), rel)
                os.makedirs(os.path.dirname(dest), exist_ok=True)
                shutil.move(os.path.join(data, rel), dest)
                moved.append(rel)
        first |= named(level_files[m])
        if moved:
            packages.append([m, moved])
    json.dump(packages, sys.stdout, separators=(",", ":"))


if __name__ == "__main__":
    main()
