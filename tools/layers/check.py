#!/usr/bin/env python3
"""Checks the layering of the engine and of the game: each layer includes
only itself and the layers below it, and nothing in engine/ includes the game.

    tools/layers/check.py [ROOT]

Prints every include that breaks the rule and exits 1 if there is one.
"""
import pathlib
import re
import sys

# From the bottom up; a layer may include those before it.
ENGINE_LAYERS = ["core", "store", "physics", "render", "media", "ui", "app", "harness"]
# The game's folders from the bottom up, all above the whole engine; the
# README's Layout says what each holds.
GAME_LAYERS = ["profile", "shell", "model", "ui", "pieces", "tutorial", "board", "popups", "level", "map", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCES = (".h", ".cpp")


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def check_engine(root):
    engine = root / "engine"
    faults = []
    for path in sorted(engine.rglob("*")):
        if path.suffix not in SOURCES:
            continue
        rel = path.relative_to(engine)
        if len(rel.parts) < 2 or rel.parts[0] not in ENGINE_LAYERS:
            faults.append(f"engine/{rel}: outside every layer ({', '.join(ENGINE_LAYERS)})")
            continue
        allowed = set(ENGINE_LAYERS[: ENGINE_LAYERS.index(rel.parts[0]) + 1])
        for target in includes(path):
            parts = target.split("/")
            if parts[0] != "engine":
                if (root / target).exists():
                    faults.append(f"engine/{rel}: includes the game's {target}")
                continue
            if len(parts) < 3 or parts[1] not in allowed:
                faults.append(f"engine/{rel}: includes {target}, above its layer")
    return faults


def check_game(root):
    faults = []
    for layer in GAME_LAYERS:
        allowed = set(GAME_LAYERS[: GAME_LAYERS.index(layer) + 1]) | {"engine"}
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in SOURCES:
                continue
            rel = path.relative_to(root)
            for target in includes(path):
                folder = target.split("/")[0]
                if folder in allowed:
                    continue
                if folder in GAME_LAYERS:
                    faults.append(f"{rel}: includes {target}, above its layer")
                elif (root / target).exists():
                    faults.append(f"{rel}: includes {target}, outside the game's layers")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    faults = check_engine(root) + check_game(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
