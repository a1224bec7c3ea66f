#!/usr/bin/env python3
"""Writes a level file for the board's end-to-end tests from a picture.

The picture comes on standard input: 9 lines (11 with the extra rows) of 9
tokens, the top row first, as the level file stores them. A token is a tile
code, or "." for a plain piece of a still pattern in which no two
neighbours in a row or a column share a colour and no swap of two pattern
pieces lines three up, so that only the pieces a test draws can move.
Options: --moves N, --colours N, and --json '{...}' merged into the level.
"""
import argparse
import json
import sys

# Tile codes 3..6: plain pieces of colours 1..4.
PATTERN_CODES = 4


def pattern_code(x, y):
    return 3 + (x + 3 * y) % PATTERN_CODES


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--moves", type=int, default=20)
    parser.add_argument("--colours", type=int, default=5)
    parser.add_argument("--json", default="{}")
    args = parser.parse_args()
    lines = [line.split() for line in sys.stdin.read().splitlines() if line.strip()]
    if len(lines) not in (9, 11) or any(len(tokens) != 9 for tokens in lines):
        sys.exit("board_level.py: the picture needs 9 or 11 lines of 9 tokens")
    board_top = 1 if len(lines) == 11 else 0
    tiles = []
    for i, tokens in enumerate(lines):
        y = 8 - (i - board_top)
        tiles.append([pattern_code(x, y) if t == "." else int(t) for x, t in enumerate(tokens)])
    level = {"moveLimit": args.moves, "numberOfColours": args.colours,
             "scoreTargets": [100, 200, 300], "tileMap": tiles}
    level.update(json.loads(args.json))
    json.dump(level, sys.stdout)


if __name__ == "__main__":
    main()
