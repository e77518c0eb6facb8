#!/usr/bin/env python3
"""Gives plain C++ names to the game's classes and members whose given names mislead.

    python3 tools/names/rename.py [ROOT] [--dry-run] [--no-format] [--comments]

ROOT is the repository root (default: the one this script lives in). The script reads every
C++ file under app/ bench/ engine/ fuzz/ game/ tests/ tools/, renames C++ identifiers only
(never the text of string literals, character literals or comments, so every name registered
with the type registry, stored in a file, a key or a log line stays as it is), moves the
renamed classes' files with `git mv` (wherever under game/ they are) and rewrites the
#include lines that name them, then runs clang-format on the files it changed. It prints
each change; a second run finds nothing to do and says so. docs/names.md lists the names and
the boundary rule.

A name with more than one meaning (`CurrentLevel`, `ItemDrag`) is told apart by where it
appears; the meanings have different types, so a wrong guess fails to compile rather than
passing silently. Anything the script could not place is printed as a warning.
"""

from __future__ import annotations

import argparse
import os
import re
import shutil
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path

SOURCE_DIRS = ("app", "bench", "engine", "fuzz", "game", "tests", "tools")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")

# Given name -> plain name, wherever the identifier appears.
PLAIN = {
    # The cross-promotion tile; "AdsManager" stays its registered type name.
    "AdsManager": "CrossPromoTile",
    # Reserved identifiers (leading underscore and a capital); registered under the given names.
    "_LevelScaleAnim": "levelScaleAnim",
    "_ButtonAnim": "buttonAnim",
    "_FadeEffect": "fadeEffect",
    # Game behaviours named as if they were tests; registered as "Testingtrigger", "RotateTest".
    "Testingtrigger": "SideZoneItem",
    "RotateTest": "DragRotatePiece",
    # Misspelt members; the registered field names keep their spelling.
    "isTrancsperancy": "hitsOnlyOpaque",
    "isrotaion": "resetsRotation",
    "settingPanal": "settingPanel",
    "exitPanal": "exitPanel",
}

# Reserved identifiers (a leading underscore and a capital) that belong to the system.
RESERVED = re.compile(r"_[A-Z]")
SYSTEM_RESERVED = {"_WIN32", "_WIN64", "_MSC_VER", "_Exit", "_SC_PAGESIZE", "_SC_CLK_TCK",
                   "_POSIX_C_SOURCE", "_GNU_SOURCE", "_FILE_OFFSET_BITS", "_O_BINARY"}

# The level's node (LevelPlay, RotatorGameController) and the catalogue position
# (TransitionEffect), both given as `CurrentLevel`.
LEVEL_NODE = "levelNode"
CATALOGUE_POSITION = "levelPosition"
TRANSITION_FILES = ("game/play/TransitionEffect.h", "game/play/TransitionEffect.cpp")

# The three `ItemDrag` classes, by folder and by the namespace that qualifies them.
ITEM_DRAG = {
    "ContainerFilling": "JarSweetDrag",  # game::ItemDrag, a sweet dragged into a jar
    "FootPrintCleaning": "LooseObjectDrag",  # pushed about a cleaning level, counts nothing
    "SameItemSort": "ShelfSweetDrag",  # a sweet moved between shelves
}
ITEM_DRAG_DEFAULT = "ContainerFilling"  # the one in namespace game itself

# Files follow their class, wherever under game/ they are now: the given class names whose
# files are renamed, by stem.
FILE_CLASSES = ("AdsManager", "Testingtrigger", "RotateTest")


def plain_path(rel: str) -> str:
    """The path a file under game/ has once its class is renamed (unchanged if it is not one)."""
    if not rel.startswith("game/"):
        return rel
    folder, _, name = rel.rpartition("/")
    stem, dot, suffix = name.partition(".")
    if stem in FILE_CLASSES:
        stem = PLAIN[stem]
    elif stem == "ItemDrag":
        kind = next((f for f in ITEM_DRAG if f in folder.split("/")), None)
        if kind is None:
            return rel
        stem = ITEM_DRAG[kind]
    else:
        return rel
    return f"{folder}/{stem}{dot}{suffix}"


# Comments that mean the C++ name (not the registered one): exact texts, changed where found.
COMMENT_FIXES = {
    "engine/core/registry.h": [("&DragManager::isrotaion)", "&DragManager::resetsRotation)")],
    "game/play/GameController.h": [("(CurrentLevel, LevelReference", "(levelNode, LevelReference")],
    "game/mechanics/ContainerFilling/ContainerDrop.h": [("pull-out (ItemDrag)", "pull-out (JarSweetDrag)")],
    "game/mechanics/ContainerFilling/ContainerLevels.h": [("(ItemDrag items", "(JarSweetDrag items")],
    "game/mechanics/TriggerPlacing/TriggerLevels.h": [("(Testingtrigger items", "(SideZoneItem items")],
    "game/rotation/RotationCheck.h": [("each needs a RotateTest,", "each needs a DragRotatePiece,")],
}


# --- a C++ lexer just good enough to tell code from literals and comments ------------------

TOKEN = re.compile(
    r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<raw>(?:u8|[uUL])?R"(?P<delim>[^()\\\s]{0,16})\(.*?\)(?P=delim)")
  | (?P<string>(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
  | (?P<char>(?:u8|[uUL])?'(?:\\.|[^'\\\n])+')
  | (?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)
  | (?P<ident>[A-Za-z_]\w*)
  | (?P<include>^[ \t]*\#[ \t]*include[ \t]*(?P<path>"[^"\n]*"|<[^>\n]*>))
  | (?P<other>.)
    """,
    re.VERBOSE | re.DOTALL | re.MULTILINE,
)


@dataclass
class Token:
    kind: str
    text: str
    start: int


def tokens(source: str) -> list[Token]:
    out = []
    for m in TOKEN.finditer(source):
        kind = m.lastgroup
        if kind in ("delim", "path"):
            kind = "raw" if m.group("raw") else "include"
        if kind == "other" and m.group().isspace():
            continue
        out.append(Token(kind, m.group(), m.start()))
    return out


# --- where a name with two meanings stands --------------------------------------------------

TRANSITION_DECL = re.compile(
    r"(?:TransitionEffect\s*[*&]+\s*|Handle<\s*(?:game::)?TransitionEffect\s*>\s*&?\s*)"
    r"(?:[A-Za-z_]\w*::)?([A-Za-z_]\w*)"
)
TRANSITION_AUTO = re.compile(
    r"auto\s*[*&]?\s*([A-Za-z_]\w*)\s*=[^;]*?<\s*(?:game::)?TransitionEffect\s*>"
)


def transition_names(source: str) -> set[str]:
    """Variables, members and functions of a file that hold or give a TransitionEffect."""
    names = set(TRANSITION_DECL.findall(source)) | set(TRANSITION_AUTO.findall(source))
    return names - {"const", "operator"}


def receiver(toks: list[Token], i: int) -> str | None:
    """The identifier `a` of `a->NAME`, `a.NAME`, `a()->NAME`, `x.a->NAME`; None unqualified."""
    if i == 0 or toks[i - 1].text not in ("->", ".", "-", ">"):
        return None
    j = i - 1
    if toks[j].text == ">" and j > 0 and toks[j - 1].text == "-":
        j -= 1  # "->" lexes as two characters
    elif toks[j].text != ".":
        return None
    j -= 1
    depth = 0
    while j >= 0:  # step back over a call's parentheses: te()->NAME
        t = toks[j].text
        if t == ")":
            depth += 1
        elif t == "(":
            depth -= 1
        elif depth == 0:
            break
        j -= 1
    return toks[j].text if j >= 0 and toks[j].kind == "ident" else "?"


@dataclass
class FileChange:
    path: str
    renames: dict[tuple[str, str], int] = field(default_factory=dict)
    includes: list[tuple[str, str]] = field(default_factory=list)


def rename_source(rel: str, source: str, shared_transition: set[str], warn) -> tuple[str, FileChange]:
    change = FileChange(rel)
    toks = tokens(source)
    local_transition = shared_transition | transition_names(source)
    folder = next((f for f in ITEM_DRAG if f"/mechanics/{f}/" in "/" + rel), None)
    edits: list[tuple[int, int, str]] = []

    def rename(tok: Token, new: str) -> None:
        if new != tok.text:
            edits.append((tok.start, tok.start + len(tok.text), new))
            key = (tok.text, new)
            change.renames[key] = change.renames.get(key, 0) + 1

    for i, tok in enumerate(toks):
        if tok.kind == "include":
            path = re.search(r'"([^"]*)"', tok.text)
            if path and plain_path(path.group(1)) != path.group(1):
                new_path = plain_path(path.group(1))
                edits.append((tok.start, tok.start + len(tok.text), tok.text.replace(path.group(1), new_path)))
                change.includes.append((path.group(1), new_path))
            continue
        if tok.kind != "ident":
            continue
        name = tok.text
        if RESERVED.match(name) and name not in PLAIN and name not in SYSTEM_RESERVED:
            warn(f"{rel}: `{name}` is a reserved identifier with no plain name here yet")
        if name in PLAIN:
            rename(tok, PLAIN[name])
        elif name == "CurrentLevel":
            who = receiver(toks, i)
            if who is None:
                position = rel in TRANSITION_FILES
            else:
                position = who in local_transition
                if who == "?":
                    warn(f"{rel}: `?.CurrentLevel` at offset {tok.start}: taken as the level node")
            rename(tok, CATALOGUE_POSITION if position else LEVEL_NODE)
        elif name == "ItemDrag":
            qualifier = toks[i - 2].text if i >= 2 and toks[i - 1].text == ":" else None
            if i >= 3 and toks[i - 1].text == ":" and toks[i - 2].text == ":":
                qualifier = toks[i - 3].text
            if qualifier in ITEM_DRAG:
                kind = qualifier
            elif folder:
                kind = folder
            else:
                kind = ITEM_DRAG_DEFAULT
                if qualifier != "game":
                    warn(f"{rel}: unqualified `ItemDrag` outside its folder: taken as game::ItemDrag")
            rename(tok, ITEM_DRAG[kind])

    for start, end, new in sorted(edits, reverse=True):
        source = source[:start] + new + source[end:]
    for old, new in COMMENT_FIXES.get(rel, []):
        if old in source:
            source = source.replace(old, new)
            change.renames[(f"comment {old}", new)] = 1
    return source, change


GIVEN = set(PLAIN) | {"CurrentLevel", "ItemDrag"}
QUOTED = re.compile(r'"[^"\n]*"')


def comment_mentions(rel: str, source: str) -> list[str]:
    """Comments that still name a given C++ name outside quotes: left for a person to read,
    since a comment may mean the registered name as well as the C++ one."""
    out = []
    for tok in tokens(source):
        if tok.kind != "comment":
            continue
        words = set(re.findall(r"[A-Za-z_]\w*", QUOTED.sub("", tok.text))) & GIVEN
        if words:
            line = source.count("\n", 0, tok.start) + 1
            out.append(f"{rel}:{line}: {', '.join(sorted(words))}")
    return out


def sources(root: Path):
    for top in SOURCE_DIRS:
        base = root / top
        if not base.is_dir():
            continue
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith(("build", ".")))
            for name in sorted(filenames):
                if name.endswith(SOURCE_SUFFIXES):
                    yield Path(dirpath) / name


def move_files(root: Path, dry_run: bool) -> list[tuple[str, str]]:
    moved = []
    for path in list(sources(root)):  # listed before anything moves
        old = path.relative_to(root).as_posix()
        new = plain_path(old)
        if new == old:
            continue
        if (root / new).exists():
            sys.exit(f"rename.py: both {old} and {new} exist; merge them by hand first")
        moved.append((old, new))
        if dry_run:
            continue
        done = subprocess.run(["git", "mv", old, new], cwd=root, capture_output=True, text=True)
        if done.returncode != 0:  # not tracked (or no git): move it plainly
            path.rename(root / new)
    return moved


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root", nargs="?", default=Path(__file__).resolve().parents[2], type=Path)
    parser.add_argument("--dry-run", action="store_true", help="print the changes, write nothing")
    parser.add_argument("--no-format", action="store_true", help="do not run clang-format")
    parser.add_argument("--comments", action="store_true",
                        help="list comments that still use a given name")
    args = parser.parse_args()
    root = args.root.resolve()
    if not (root / "game").is_dir():
        print(f"rename.py: {root} is not the repository root (no game/)", file=sys.stderr)
        return 2

    warnings: list[str] = []
    moved = move_files(root, args.dry_run)
    for old, new in moved:
        print(f"moved   {old} -> {new}")

    all_files = list(sources(root))
    shared_transition: set[str] = set()
    for path in all_files:
        if path.suffix in (".h", ".hpp"):  # members and accessors declared in headers
            shared_transition |= transition_names(path.read_text(encoding="utf-8"))

    changed: list[Path] = []
    mentions: list[str] = []
    for path in all_files:
        rel = path.relative_to(root).as_posix()
        if rel.startswith("tools/names/"):
            continue
        text = path.read_text(encoding="utf-8")
        new_text, change = rename_source(rel, text, shared_transition, warnings.append)
        mentions.extend(comment_mentions(rel, new_text))
        if new_text == text:
            continue
        changed.append(path)
        parts = [f"{old} -> {new} ({n})" for (old, new), n in sorted(change.renames.items())]
        parts += [f'#include "{old}" -> "{new}"' for old, new in change.includes]
        print(f"renamed {rel}: " + "; ".join(parts))
        if not args.dry_run:
            path.write_text(new_text, encoding="utf-8")

    for w in warnings:
        print(f"warning: {w}", file=sys.stderr)
    if mentions and args.comments:
        print("comments that still use a given name (check whether they mean the C++ name):")
        for m in mentions:
            print(f"  {m}")
    if not changed and not moved:
        print("nothing to rename: every name is plain already")
        return 0
    clang_format = shutil.which("clang-format")
    if changed and not args.dry_run and not args.no_format:
        if clang_format:
            subprocess.run([clang_format, "-i", *map(str, changed)], cwd=root, check=True)
            print(f"clang-format ran on {len(changed)} files")
        else:
            print("warning: clang-format not found; format the files above", file=sys.stderr)
    print(f"{len(changed)} files changed, {len(moved)} moved" + (" (dry run)" if args.dry_run else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
