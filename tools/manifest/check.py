#!/usr/bin/env python3
"""Checks that the resources and widgets the game's code names exist in data/.

Every quoted picture, sheet, layout, sound or data file name in the game's
sources must be a file under data/ (or a layout under data/csb/ or data/ui/)
or a frame of one of the sprite sheets that data/respath.json lists; every
widget name that the code looks up through a layer's widget helpers must be
the name of a widget in some layout. Names built at run time (with a printf
pattern) are left to the end-to-end runs, which fail on any
"missing resource" line.

Usage: check.py [REPO]   (exit 1 and one line a fault when something is missing)
"""
import json
import os
import re
import sys
import xml.etree.ElementTree as ET

GAME_DIRS = ["shell", "board", "pieces", "level", "map", "profile", "popups", "tutorial", "ui"]
RESOURCE = re.compile(r'"([A-Za-z0-9_./-]+\.(?:png|jpg|plist|csb|ExportJson|ogg|json|txt|tmx|fsh))"')
WIDGET_CALL = re.compile(
    r'\b(?:widgetButton|widgetTextAtlas|widgetCheckBox|widgetImage|widgetLoadingBar|widgetPageView'
    r'|registerButton|registerCheckBox|findWidget)\(\s*"([^"]+)"')
# Files the game looks for without needing them: the carrier logo is absent
# in the normal case, and without the tutorial script no level teaches.
OPTIONAL = {"rudozed_logo.png", "game/game_guide.txt"}
LINE_COMMENT = re.compile(r'^\s*//.*$|^\s*\*.*$', re.MULTILINE)


def sheet_frames(data):
    frames = set()
    try:
        with open(os.path.join(data, "respath.json"), encoding="utf-8") as f:
            table = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"data/respath.json cannot be read: {e}")
    paths = table if isinstance(table, list) else next(
        (v for v in table.values() if isinstance(v, list)), [])
    for stem in paths:
        if not isinstance(stem, str):
            continue
        plist = os.path.join(data, stem + ".plist")
        try:
            root = ET.parse(plist).getroot()
        except (OSError, ET.ParseError) as e:
            sys.exit(f"{plist}: {e}")
        top = root.find("dict")
        items = list(top) if top is not None else []
        for key, value in zip(items[::2], items[1::2]):
            if key.text == "frames":
                frames.update(k.text for k in value.findall("key"))
    return frames


def layout_widget_names(data):
    names = set()

    def walk(node):
        if isinstance(node, dict):
            if isinstance(node.get("name"), str):
                names.add(node["name"])
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)

    for folder, pattern in (("csb", ".csb"), ("ui", ".ExportJson")):
        base = os.path.join(data, folder)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            if name.endswith(pattern):
                with open(os.path.join(base, name), encoding="utf-8") as f:
                    try:
                        walk(json.load(f).get("root"))
                    except ValueError as e:
                        print(f"{folder}/{name}: not JSON: {e}")
    return names


def source_files(repo):
    for d in GAME_DIRS:
        for top, _, files in os.walk(os.path.join(repo, d)):
            for f in sorted(files):
                if f.endswith((".cpp", ".h")):
                    yield os.path.join(top, f)


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
    data = os.path.join(repo, "data")
    frames = sheet_frames(data)
    widgets = layout_widget_names(data)
    faults = []
    for path in source_files(repo):
        # Comments keep their lines so that faults point at the right one.
        text = LINE_COMMENT.sub("", open(path, encoding="utf-8").read())
        rel = os.path.relpath(path, repo)
        for m in RESOURCE.finditer(text):
            name = m.group(1)
            if name in OPTIONAL or name.startswith(("_", ".")):
                continue  # a suffix of a name built at run time
            candidates = [name, os.path.join("csb", name), os.path.join("ui", name)]
            if name in frames or any(os.path.isfile(os.path.join(data, c)) for c in candidates):
                continue
            line = text.count("\n", 0, m.start()) + 1
            faults.append(f"{rel}:{line}: resource {name} is not in data/")
        for m in WIDGET_CALL.finditer(text):
            if m.group(1) not in widgets:
                line = text.count("\n", 0, m.start()) + 1
                faults.append(f"{rel}:{line}: widget {m.group(1)} is in no layout")
    for f in faults:
        print(f)
    print(f"{len(frames)} frames, {len(widgets)} widget names; {len(faults)} missing")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
