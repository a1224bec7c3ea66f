#!/usr/bin/env python3
"""Checks that docs/formats/level.md lists every key the level reader reads,
and nothing it does not.

    tools/levels/format_check.py [ROOT] [--reader FILE] [--doc FILE]

The reader is the source file that defines GameMap::initMapFromJson (found
under ROOT wherever it lives); its keys are the string literals it hands to
member(), readInt() and readDouble() and those of its table of boss attacks.
The document's keys are the first column of its tables, written as `"key"`.
Prints each difference and exits 1 if there is one.
"""
import argparse
import pathlib
import re
import sys

READ_CALL = re.compile(r'\b(?:member|readInt|readDouble)\(\s*[^,()]+,\s*"([^"]+)"')
# {_sharkAttack, {0, 0.0}, "bossSharkNum", "bossSharkProbability"},
ATTACK_ROW = re.compile(r'\{\s*_\w+Attack\s*,\s*\{[^}]*\}\s*,\s*"([^"]+)"\s*,\s*"([^"]+)"\s*\}')
DOC_ROW = re.compile(r'^\|\s*`"([^"]+)"`\s*\|', re.M)
READER_MARK = "GameMap::initMapFromJson("


def find_reader(root):
    for path in sorted(root.rglob("*.cpp")):
        top = path.relative_to(root).parts[0]
        if top.startswith("build") or top in ("tests", "tools"):
            continue
        if READER_MARK in path.read_text(encoding="utf-8", errors="replace"):
            return path
    return None


def reader_keys(text):
    keys = set(READ_CALL.findall(text))
    for count, probability in ATTACK_ROW.findall(text):
        keys.update((count, probability))
    return keys


def doc_keys(text):
    return set(DOC_ROW.findall(text))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("root", nargs="?", default=".")
    parser.add_argument("--reader", type=pathlib.Path)
    parser.add_argument("--doc", type=pathlib.Path)
    args = parser.parse_args()
    root = pathlib.Path(args.root)
    reader = args.reader or find_reader(root)
    doc = args.doc or root / "docs" / "formats" / "level.md"
    if reader is None or not reader.is_file():
        print(f"no level reader ({READER_MARK}...) found under {root}")
        return 1
    if not doc.is_file():
        print(f"{doc}: missing")
        return 1
    read = reader_keys(reader.read_text(encoding="utf-8"))
    documented = doc_keys(doc.read_text(encoding="utf-8"))
    faults = [f'{reader}: reads "{k}", which {doc} does not document' for k in sorted(read - documented)]
    faults += [f'{doc}: documents "{k}", which {reader} does not read' for k in sorted(documented - read)]
    for fault in faults:
        print(fault)
    if not read:
        print(f"{reader}: no keys found: the check no longer understands the reader")
        return 1
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
