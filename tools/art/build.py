#!/usr/bin/env python3
"""Builds every picture, sprite sheet and text file of the game into data/.

    tools/art/build.py            regenerate data/ from the sources here
    tools/art/build.py --out DIR  write into DIR instead
    tools/art/build.py --check    regenerate into a temporary folder and fail
                                  when data/ differs (stale, missing or extra
                                  outputs)

The list of files this tool owns is kept in tools/art/outputs.txt, so that a
picture that is renamed or dropped does not linger in data/ unnoticed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
import system_python  # noqa: E402

# pycairo and Pillow come from Debian's packages.
system_python.require("cairo", "PIL", message="tools/art needs python3-cairo and python3-pil (tools/install-deps.sh)")

import argparse
import filecmp
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import catalog  # noqa: E402

OUTPUTS = os.path.join(HERE, "outputs.txt")


def build(out_dir):
    """Writes every output under out_dir; answers the sorted relative paths."""
    files = catalog.render_all()
    for rel, data in files.items():
        path = os.path.join(out_dir, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        mode = "w" if isinstance(data, str) else "wb"
        kwargs = {"encoding": "utf-8", "newline": "\n"} if mode == "w" else {}
        with open(path, mode, **kwargs) as f:
            f.write(data)
    return sorted(files)


def read_outputs():
    if not os.path.exists(OUTPUTS):
        return []
    with open(OUTPUTS, encoding="utf-8") as f:
        return [line.strip() for line in f if line.strip()]


def check(data_dir):
    with tempfile.TemporaryDirectory() as tmp:
        produced = build(tmp)
        problems = []
        listed = read_outputs()
        if listed != produced:
            problems.append("tools/art/outputs.txt is out of date")
        for rel in produced:
            have = os.path.join(data_dir, rel)
            if not os.path.exists(have):
                problems.append("missing: data/" + rel)
            elif not filecmp.cmp(have, os.path.join(tmp, rel), shallow=False):
                problems.append("differs: data/" + rel)
        for rel in sorted(set(listed) - set(produced)):
            if os.path.exists(os.path.join(data_dir, rel)):
                problems.append("no longer produced: data/" + rel)
    if problems:
        print("\n".join(problems))
        print("data/ is not up to date: run tools/art/build.py")
        return 1
    print("art: %d outputs up to date" % len(produced))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--out", default=os.path.join(ROOT, "data"))
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    if args.check:
        return check(os.path.join(ROOT, "data"))
    old = set(read_outputs())
    produced = build(args.out)
    if os.path.realpath(args.out) == os.path.realpath(os.path.join(ROOT, "data")):
        for rel in sorted(old - set(produced)):
            path = os.path.join(args.out, rel)
            if os.path.exists(path):
                os.remove(path)
        with open(OUTPUTS, "w", encoding="utf-8", newline="\n") as f:
            f.write("".join(p + "\n" for p in produced))
    print("art: wrote %d files to %s" % (len(produced), args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
