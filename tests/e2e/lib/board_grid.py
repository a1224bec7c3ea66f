"""Levels drawn as grids of tile codes for the end-to-end tests of the fall,
the move loop and the hints, built in code around a still pattern in which
no line and no move exists, so that the pieces a test places are the only
ones that can move. Reading the logs and dumps is board_log's."""
import json
import os

SIZE = 9


def pattern(x, y):
    """The still pattern's colour (1..4) on square (x, y): colours repeat
    every four squares along a row and every other square up a column."""
    return (x + 2 * y) % 4 + 1


def code(colour):
    """The tile code of a plain piece of this colour."""
    return colour + 2


def pattern_board():
    """{(x, y): code} of the whole board in the still pattern."""
    return {(x, y): code(pattern(x, y)) for x in range(SIZE) for y in range(SIZE)}


def empty_board():
    return {(x, y): 0 for x in range(SIZE) for y in range(SIZE)}


def write_level(board, extra_bottom=None, **keys):
    """Writes data/map/episode1level1.txt from {(x, y): code}, y counted from
    the bottom; an extra bottom row brings an extra top row of zeros; the
    keys are merged into the level as they are. The score targets are out of
    reach, so that the display never orders the end of a level a test plays."""
    rows = [[board[x, y] for x in range(SIZE)] for y in range(SIZE - 1, -1, -1)]
    if extra_bottom is not None:
        rows = [[0] * SIZE] + rows + [extra_bottom]
    level = {"moveLimit": 20, "numberOfColours": 6, "scoreTargets": [10 ** 6, 2 * 10 ** 6, 3 * 10 ** 6],
             "tileMap": rows}
    level.update(keys)
    os.makedirs("data/map", exist_ok=True)
    with open("data/map/episode1level1.txt", "w") as f:
        json.dump(level, f)


def top_row_move(board):
    """Three blue pieces in the top row once the purple one between them
    swaps right: one plain group of three whose refills cannot line up.
    Returns the script line of the swap."""
    board[0, 8] = board[1, 8] = board[3, 8] = code(5)
    board[2, 8] = code(6)
    return "swipecell 2 8 right"


def wiggles(path):
    """{(x, y): (dx, dy)} of the pieces whose picture is off its place in a
    scene dump (a hint's wiggle)."""
    found = {}

    def walk(node):
        if node.get("type") == "Cell":
            for child in node["children"]:
                if child.get("type") == "Sprite" and (child["x"], child["y"]) != (0, 0):
                    found[round((node["x"] - 32) / 52), round((node["y"] - 167) / 52)] = (child["x"], child["y"])
            return
        for child in node.get("children", []):
            walk(child)

    with open(path) as f:
        walk(json.load(f))
    return found
