# Helpers of the board's end-to-end tests: levels drawn as grids of codes,
# and the board dump, the scene dump and the event log read back.
import json
import os

SIZE = 9


def pattern(x, y):
    """A colour (1..4) for every square such that no line and no move exists."""
    return (x + 2 * y) % 4 + 1


def code(colour):
    """The tile code of a plain piece of this colour."""
    return colour + 2


def pattern_board():
    return {(x, y): code(pattern(x, y)) for x in range(SIZE) for y in range(SIZE)}


def empty_board():
    return {(x, y): 0 for x in range(SIZE) for y in range(SIZE)}


def write_level(board, level=1, extra_top=None, extra_bottom=None, **keys):
    """Writes data/map/episode1level<level>.txt: `board` maps (x, y) to a code,
    y counted from the bottom; the keys are added as they are."""
    rows = [[board[x, y] for x in range(SIZE)] for y in range(SIZE - 1, -1, -1)]
    if extra_top is not None or extra_bottom is not None:
        rows = [extra_top or [0] * SIZE] + rows + [extra_bottom or [0] * SIZE]
    doc = {"moveLimit": 20, "numberOfColours": 6, "scoreTargets": [100, 200, 300], "tileMap": rows}
    doc.update(keys)
    os.makedirs("data/map", exist_ok=True)
    with open("data/map/episode1level%d.txt" % level, "w") as f:
        json.dump(doc, f)


def squares(path):
    """The board dump's squares by (x, y)."""
    dump = json.load(open(path))
    return {(s["x"], s["y"]): s for s in dump["squares"]}


def pieces(path):
    """The pieces of a board dump by (x, y)."""
    return {xy: s["piece"] for xy, s in squares(path).items() if s["piece"]}


def ids(path):
    """Where each piece of a board dump stands, by its id."""
    return {p["id"]: xy for xy, p in pieces(path).items()}


def events(path="events.log"):
    """The event log as (frame, seconds, name, payload) tuples."""
    out = []
    for line in open(path):
        frame, seconds, name, payload = line.rstrip("\n").split(" ", 3)
        out.append((int(frame), float(seconds), name, payload))
    return out


def names(evs):
    return [e[2] for e in evs]


def after(evs, name, payload=None):
    """The events from the first of this name (and payload) on."""
    for i, e in enumerate(evs):
        if e[2] == name and (payload is None or e[3] == payload):
            return evs[i:]
    raise AssertionError("no %s %s in the log" % (name, payload or ""))


def until(evs, name):
    """The events up to and including the first of this name."""
    for i, e in enumerate(evs):
        if e[2] == name:
            return evs[: i + 1]
    raise AssertionError("no %s in the log" % name)


def wiggles(path):
    """The squares whose piece's picture is off its place in a scene dump
    (a hint's wiggle or a shock wave), with the picture's offset."""
    out = {}

    def walk(node):
        if node["type"] == "Cell":
            for child in node["children"]:
                if child["type"] == "Sprite" and (child["x"], child["y"]) != (0, 0):
                    xy = (round((node["x"] - 32) / 52), round((node["y"] - 167) / 52))
                    out[xy] = (child["x"], child["y"])
            return
        for child in node["children"]:
            walk(child)

    walk(json.load(open(path)))
    return out


def top_row_move(board):
    """Three blue pieces in the top row once the purple one between them
    swaps right: one plain group of three whose refills cannot line up."""
    board[0, 8] = board[1, 8] = board[3, 8] = code(5)
    board[2, 8] = code(6)
    return "swipecell 2 8 right"
