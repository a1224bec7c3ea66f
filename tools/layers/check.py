#!/usr/bin/env python3
"""Checks the engine's layering: each layer of engine/ includes only itself
and the layers below it, and nothing in engine/ includes the game.

    tools/layers/check.py [ROOT]

Prints every include that breaks the rule and exits 1 if there is one.
"""
import pathlib
import re
import sys

# From the bottom up; a layer may include those before it.
LAYERS = ["core", "store", "physics", "render", "media", "ui", "app", "harness"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    engine = root / "engine"
    faults = []
    for path in sorted(engine.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        rel = path.relative_to(engine)
        if len(rel.parts) < 2 or rel.parts[0] not in LAYERS:
            faults.append(f"engine/{rel}: outside every layer ({', '.join(LAYERS)})")
            continue
        allowed = set(LAYERS[: LAYERS.index(rel.parts[0]) + 1])
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            parts = target.split("/")
            if parts[0] != "engine":
                if (root / target).exists():
                    faults.append(f"engine/{rel}: includes the game's {target}")
                continue
            if len(parts) < 3 or parts[1] not in allowed:
                faults.append(f"engine/{rel}: includes {target}, above its layer")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
