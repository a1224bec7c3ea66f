"""The props' end-to-end tests: a level drawn as a still pattern with the
squares a test names, and what the scene dump shows of the prop menu's
buttons and the board's pointers."""
import json
import os

from hud_scene import walk

SIZE = 9
# The blue line the purple at (2, 8) makes by moving right, and a colour
# bomb in a corner, so that the board never reshuffles (which would line up
# pieces of its own).
TOP_ROW_MOVE = {(0, 8): 7, (1, 8): 7, (2, 8): 8, (3, 8): 7, (8, 0): 19}
SELECTED_FRAME = "hud/prop_bubble_on.png"


def pattern_code(x, y):
    """The still pattern (tile codes 3..6) in which no swap lines three up."""
    return 3 + (x + 3 * y) % 4


def write_level(squares, **keys):
    """data/map/episode1level1.txt: the pattern with the top row's move and
    `squares` {(x, y): code}, where a code given as "4xx" or "1xx" with
    "xx" = ".." takes the pattern's colour under it."""
    codes = {(x, y): pattern_code(x, y) for x in range(SIZE) for y in range(SIZE)}
    codes.update(TOP_ROW_MOVE)
    for (x, y), code in squares.items():
        if isinstance(code, str):
            code = int(code.replace("..", "%02d" % pattern_code(x, y)))
        codes[x, y] = code
    level = {"moveLimit": 20, "numberOfColours": 6, "scoreTargets": [10 ** 6, 2 * 10 ** 6, 3 * 10 ** 6],
             "task": [{"item": 3, "quantity": 99}],
             "tileMap": [[codes[x, y] for x in range(SIZE)] for y in range(SIZE - 1, -1, -1)]}
    level.update(keys)
    os.makedirs("data/map", exist_ok=True)
    with open("data/map/episode1level1.txt", "w") as f:
        json.dump(level, f)


def load(path):
    with open(path) as f:
        return json.load(f)


def pointer(tree, frame):
    """The board's pointer sprite showing `frame` (not the menu's picture)."""
    board = next(n for n in walk(tree) if n["type"] == "GameLayer")
    return next(n for n in board["children"] if n["type"] == "Sprite" and n["frame"] == frame)


def selected(tree, slot):
    """Whether prop button `slot` (1..5) is selected."""
    box = next(n for n in walk(tree) if n["name"] == "CheckBox_daoju%d" % slot)
    return box["frame"] == SELECTED_FRAME
