"""Reading a run's event log and board dumps in the board's end-to-end tests."""
import json


def events(path="events.log"):
    """Every logged event: frame, seconds, name and payload words."""
    found = []
    with open(path) as log:
        for line in log:
            words = line.split()
            found.append({"frame": int(words[0]), "t": float(words[1]), "name": words[2], "payload": words[3:]})
    return found


def named(log, name):
    return [e for e in log if e["name"] == name]


def pieces(log, name):
    """The pieces an event carried ("cell X Y COLOR TYPE CRUSH ID"), with the time."""
    found = []
    for e in named(log, name):
        p = e["payload"]
        assert p[0] == "cell", e
        found.append({"x": int(p[1]), "y": int(p[2]), "color": int(p[3]), "type": int(p[4]),
                      "crush": int(p[5]), "id": int(p[6]), "t": e["t"]})
    return found


def ints(log, name):
    return [int(e["payload"][1]) for e in named(log, name)]


def board(path):
    """A board dump as {(x, y): square}."""
    with open(path) as f:
        dump = json.load(f)
    return {(s["x"], s["y"]): s for s in dump["squares"]}, dump


def piece(squares, x, y):
    return squares[x, y]["piece"]


def ids(squares):
    """{id: (x, y)} of every piece in the cell map."""
    return {s["piece"]["id"]: xy for xy, s in squares.items() if s["piece"]}
