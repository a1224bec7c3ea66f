#!/usr/bin/env python3
"""The journey's levels from their designs.

    tools/levels/design.py           write data/map/episode1levelN.txt for every
                                     designed level and data/map/mapdata.json
    tools/levels/design.py --check   fail when a written file differs
    tools/levels/design.py --map DIR the level files of DIR (default data/map)

Levels 1 to 10 are drawn by hand (their files are the design), and so is
every level that the level editor has saved (listed in
data/map/hand_drawn.json): this tool leaves their files alone. From 11 on
every level is one line of DESIGNS below: a board shape, the elements laid
on it in named patterns, the moves and colours, the tasks and the mode.
Tasks that name an element ask for all of it that the board holds, so a
change of pattern keeps the task reachable. The order of the table is the
order of play: each element comes alone on its first level, then joins the
ones before; after each gate and boss the next level is a breather.

The score targets written here are the first guess; tools/levels/balance.py
measures the autoplayer on every level and its --stars option rewrites them
from what it scored.
"""
import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
MAP = ROOT / "data" / "map"
HAND_DRAWN = range(1, 11)
# The levels saved from the level editor, drawn by hand from then on.
HAND_DRAWN_LIST = "hand_drawn.json"


def hand_drawn(map_dir=MAP):
    """The numbers of the levels drawn by hand in the folder `map_dir`."""
    listed = []
    try:
        listed = json.loads((pathlib.Path(map_dir) / HAND_DRAWN_LIST).read_text()).get("levels", [])
    except (OSError, ValueError, AttributeError):
        pass
    return set(HAND_DRAWN) | {n for n in listed if isinstance(n, int) and not isinstance(n, bool)}


def hand_drawn_text(map_dir, level):
    """The list of `map_dir` with `level` added, as the file's text."""
    levels = sorted((hand_drawn(map_dir) - set(HAND_DRAWN)) | {level})
    return json.dumps({"levels": levels}) + "\n"

# --- board shapes: nine rows, top first. 'o' a square, '.' absent, 'E' an
# entry point (new pieces fall from it into the square below), 'G' a gap
# that pieces fall through, 'P' and 'p' a portal's entrance and exit. Eleven-row shapes add a top row of entry points
# and a bottom row of key exits.
SHAPES = {
    "full": ["ooooooooo"] * 9,
    "notched": [".ooooooo."] + ["ooooooooo"] * 7 + [".ooooooo."],
    "low": ["........."] + ["ooooooooo"] * 8,
    "lower": ["........."] * 2 + ["ooooooooo"] * 7,
    "diamond": ["..EoooE..", ".EoooooE.", "EoooooooE", "ooooooooo", "ooooooooo", "ooooooooo",
                ".ooooooo.", "..ooooo..", "...ooo..."],
    "hourglass": ["ooooooooo", "ooooooooo", ".ooooooo.", "..ooooo..", "..ooooo..", ".EoooooE.",
                  "EoooooooE", "ooooooooo", "ooooooooo"],
    "twin": ["oooo.oooo"] * 6 + ["ooooEoooo", "ooooooooo", "ooooooooo"],
    "arch": ["ooooooooo"] * 6 + ["ooo...ooo"] * 3,
    "cross": ["...ooo...", "...ooo...", "EEEoooEEE", "ooooooooo", "ooooooooo", "ooooooooo",
              "...ooo...", "...ooo...", "...ooo..."],
    "columns": ["oEoEoEoEo"] + ["ooooooooo"] * 8,
    "steps": ["ooooE....", "oooooE...", "ooooooE..", "oooooooEE"] + ["ooooooooo"] * 5,
    "frame": ["ooooooooo"] * 3 + ["oo.....oo", "oo.....oo", "ooEEEEEoo"] + ["ooooooooo"] * 3,
    "tall": ["........."] + ["ooooooooo"] * 9 + ["LLLLLLLLL"],
    # Pieces fall through the gaps of a reef across the board.
    "reef": ["ooooooooo"] * 3 + ["GGGoooGGG"] + ["ooooooooo"] * 5,
    # A portal pair: what sinks into the left one comes out of the right.
    "portal": ["ooooooooo"] * 4 + ["EEPE.EpEE"] + ["ooooooooo"] * 4,
}
# Key and bomb levels leave through a row of lock squares: the extra bottom
# row of an eleven-row shape, or the bottom row of a nine-row one.

# --- patterns: squares by (column, row from the top) ----------------------
def _rows(*rows):
    return [(x, y) for y in rows for x in range(9)]


def _cols(*cols, top=1, bottom=8):
    return [(x, y) for x in cols for y in range(top, bottom + 1)]


PATTERNS = {
    "centre": [(x, y) for x in range(3, 6) for y in range(3, 6)],
    "plus": [(4, 2), (4, 3), (2, 4), (3, 4), (4, 4), (5, 4), (6, 4), (4, 5), (4, 6)],
    "ring": [(x, y) for x in range(2, 7) for y in range(2, 7) if x in (2, 6) or y in (2, 6)],
    "bottom": _rows(8),
    "bottom2": _rows(7, 8),
    "bottom3": _rows(6, 7, 8),
    "middle": _rows(4),
    "band": _rows(3, 4, 5),
    "top": _rows(1),
    "sides": _cols(0, 8, top=2, bottom=7),
    "pillars": _cols(2, 6, top=3, bottom=8),
    "corners": [(x, y) for x in (0, 1, 7, 8) for y in (1, 2, 7, 8)],
    "x": [(i, i) for i in range(1, 8)] + [(8 - i, i) for i in range(1, 8) if 8 - i != i],
    "checker": [(x, y) for x in range(2, 7) for y in range(3, 8) if (x + y) % 2 == 0],
    "scatter": [(1, 2), (6, 1), (3, 3), (7, 4), (2, 5), (5, 6), (0, 7), (8, 7), (4, 8)],
    "few": [(2, 3), (6, 3), (4, 5), (2, 7), (6, 7)],
    "pair": [(2, 4), (6, 4)],
    "trio": [(1, 4), (4, 3), (7, 4)],
    "quad": [(1, 2), (7, 2), (1, 6), (7, 6)],
    "one": [(4, 4)],
    "lowcentre": [(x, y) for x in range(3, 6) for y in range(6, 9)],
    "inner": [(x, y) for x in range(1, 8) for y in range(2, 8)],
    "tops": [(2, 1), (4, 1), (6, 1)],
    "keys_low": [(2, 5), (6, 5), (4, 4), (4, 6)],
    # Taps and stones hold no falling piece: on the floor they starve no
    # square below them.
    "floor_pair": [(2, 8), (6, 8)],
    "floor_trio": [(1, 8), (4, 8), (7, 8)],
    "floor_quad": [(0, 8), (3, 8), (5, 8), (8, 8)],
    "floor_one": [(4, 8)],
    "wings": [(x, y) for x in (0, 1, 7, 8) for y in range(3, 7)],
    "diagonal": [(i, i) for i in range(0, 9)],
}

# --- elements: the tile code each lays, from the list of every element
# (tools/levels/elements.json, which the tutorial check reads too) ----------
ELEMENT_LIST = pathlib.Path(__file__).resolve().parent / "elements.json"
ELEMENTS = {name: code for element in json.loads(ELEMENT_LIST.read_text())["elements"]
            for name, code in element.get("lays", {}).items()}
# Bomb pieces (25) and gifts (10013) are coloured by position: 25..28, and
# a gift of the hammer of colour 1..4.
# Gifts by prop (the ten-thousands digit): 1 hammer, 2 refresh, 3 add moves,
# 4 swap, 5 convert; the hundred-thousands digit is how many.
GIFT_PROPS = [1, 2, 3, 4, 5]

TASK_ITEMS = {"ice": 11, "overlay": 12, "key": 9, "special": 23, "tap": 24, "score": 1,
              "yellow": 3, "pink": 4, "red": 5, "green": 6, "blue": 7, "purple": 8}

# --- the journey ------------------------------------------------------------
# Each design: (level, shape, moves, colours, [(element, pattern), ...],
#               [task, ...], extra) where a task is "ice", "overlay", "tap",
#               "zac" (all the board holds), ("key", n), ("special", n),
#               (colour, n) or ("score",); extra holds mode keys.
TIME = {"gameModeName": "Classic time"}
# The pieces a level's tutorial swipes, as (column, row from the top, code):
# the first boss is hurt by a line of red under it, the first bomb piece
# lined up with two yellows; the pairs of specials, each swapped on the level
# that teaches it: a red row stripe with a blue area, the rainbow pearl with a
# red row stripe, two areas, two rainbow pearls.
TUTORIAL_PIECES = {
    11: [(2, 5, 6), (3, 5, 5), (4, 5, 5), (5, 5, 7), (6, 5, 5), (4, 6, 3)],
    12: [(4, 4, 105), (5, 4, 307)],
    13: [(4, 3, 105)],
    14: [(4, 1, 305), (5, 1, 306)],
    16: [(3, 4, 19), (4, 4, 19)],
    20: [(1, 2, 4), (2, 2, 3), (3, 2, 3), (4, 2, 4), (5, 2, 25)],
}
BOMB = {"gameModeName": "Classic bomb"}


def boss(hp, move, sharks=(0, 0.0), zombies=(0, 0.0), snow=(0, 0.0), steps=(1, 0.0), four=(1, 0.0),
         five=(1, 0.0)):
    return {"gameModeName": "Classic boss", "bossHp": hp, "bossMove": move,
            "bossSharkNum": sharks[0], "bossSharkProbability": float(sharks[1]),
            "bossZombieNum": zombies[0], "bossZombieProbability": float(zombies[1]),
            "bossSnowNum": snow[0], "bossSnowProbability": float(snow[1]),
            "boss5stepsNum": steps[0], "boss5stepsProbability": float(steps[1]),
            "boss4crushNum": four[0], "boss4crushProbability": float(four[1]),
            "boss5curshNum": five[0], "boss5crushProbability": float(five[1])}


def timed(seconds, score):
    return dict(TIME, lasttime=seconds, score=score)


DESIGNS = [
    # 11: the first boss: no attacks, rewards of extra moves.
    (11, "notched", 17, 5, [("boss", "boss_mid")], [], dict(boss(400, 5, zombies=(1, 0.15), snow=(2, 0.25),
                                                              steps=(1, 0.3), four=(1, 0.3), five=(1, 0.2)),
                                                                   fixed=TUTORIAL_PIECES[11])),
    (12, "full", 25, 5, [("tap", "floor_pair")], ["tap"], dict(fixed=TUTORIAL_PIECES[12])),
    (13, "notched", 13, 5, [("colour_bomb", "one"), ("overlay_piece", "centre"), ("overlay_piece", "quad")],
     ["overlay"],
     dict(fixed=TUTORIAL_PIECES[13])),
    (14, "hourglass", 25, 5, [("ice", "band")], ["ice"], dict(fixed=TUTORIAL_PIECES[14])),
    (15, "full", 0, 5, [], [], timed(60, 4000)),
    (16, "low", 22, 4, [], [("red", 30), ("green", 30)], dict(fixed=TUTORIAL_PIECES[16])),  # gate: a breather
    (17, "full", 25, 5, [("bubble", "few")], [("green", 25)], {}),
    (18, "notched", 13, 5, [("balloon", "bottom")], [("pink", 25)], {}),
    (19, "full", 19, 5, [("bomb", "trio")], [("yellow", 25)], {}),
    (20, "full", 6, 5, [], [], dict(BOMB, fixed=TUTORIAL_PIECES[20])),
    (21, "full", 17, 5, [("zombie", "pair")], [("red", 25)], {}),
    (22, "full", 12, 5, [("shark", "pair")], [("blue", 25)], {}),
    (23, "tall", 43, 5, [("key", "keys_low"), ("overlay", "bottom")], [("key", 2), "overlay"], {}),  # story
    (24, "full", 28, 5, [("zac_block", "zac_mid")], ["zac"], {}),
    (25, "full", 39, 5, [("zac_plus", "zac_mid")], ["zac"], {}),
    (26, "tall", 24, 5, [("key", "keys_low")], [("key", 3)], {}),
    (27, "full", 0, 5, [("overlay", "centre")], ["overlay"], timed(75, 5000)),
    (28, "lower", 22, 4, [], [("green", 20), ("yellow", 20)], {}),  # gate
    (29, "full", 59, 5, [("tap", "floor_quad"), ("ice", "centre")], ["tap", "ice"], {}),
    (30, "notched", 16, 5, [("boss", "boss_mid")], [], boss(700, 5, sharks=(1, 0.2), snow=(2, 0.25),
                                                              steps=(1, 0.3), four=(1, 0.3), five=(1, 0.2))),
    (31, "notched", 25, 4, [("overlay", "band")], ["overlay"], {}),  # story: a breather after the boss
    (32, "diamond", 24, 5, [("stone", "floor_trio"), ("ice", "lowcentre")], ["ice"], {}),
    (33, "reef", 24, 5, [("overlay", "pillars")], ["overlay"], {}),
    (34, "full", 17, 5, [("frozen_ice", "centre")], ["ice", "overlay"], {}),
    (35, "arch", 16, 5, [("coloured_bubble", "scatter"), ("row", "pair")], [("blue", 18), ("special", 3)], {}),
    (36, "full", 0, 5, [("stone", "floor_quad")], [], timed(60, 5000)),
    (37, "tall", 26, 5, [("key", "keys_low"), ("overlay", "middle")], [("key", 2), "overlay"], {}),
    (38, "full", 28, 5, [("balloon", "pair"), ("ice", "top")], ["ice"], {}),
    (39, "full", 27, 5, [("zombie", "trio"), ("overlay", "bottom")], ["overlay"], {}),  # story
    (40, "full", 6, 5, [("ice", "pair")], [], BOMB),
    (41, "cross", 11, 5, [("ice", "plus")], ["ice"], {}),
    (42, "full", 33, 5, [("shark", "pair"), ("ice", "bottom2")], ["ice"], {}),
    (43, "low", 22, 4, [("ice", "one")], ["ice", ("red", 18)], {}),  # gate
    (44, "full", 44, 5, [("tap", "floor_trio"), ("overlay", "ring")], ["tap", "overlay"], {}),
    (45, "notched", 24, 5, [("boss", "boss_mid")], [], boss(900, 4, zombies=(2, 0.25), snow=(2, 0.3),
                                                              steps=(1, 0.3), four=(1, 0.3), five=(1, 0.2))),
    (46, "low", 24, 4, [("overlay", "middle")], ["overlay"], {}),  # after the boss
    (47, "portal", 35, 5, [("ice", "bottom2")], ["ice"], {}),
    (48, "full", 27, 5, [("zac_block", "zac_mid"), ("ice", "top")], ["zac", "ice"], {}),  # story
    (49, "frame", 26, 5, [("overlay", "ring")], ["overlay"], {}),
    (50, "full", 0, 5, [("bubble", "few")], [], timed(70, 6000)),
    (51, "columns", 23, 5, [("gift", "trio"), ("ice", "bottom")], ["ice"], {}),
    (52, "lower", 14, 4, [], [("pink", 20), ("yellow", 20)], {}),  # gate
    (53, "full", 30, 5, [("balloon", "pair"), ("zombie", "quad")], [("green", 30)], {}),
    (54, "tall", 16, 5, [("key", "keys_low"), ("overlay", "pair")], [("key", 2), "overlay"], {}),
    (55, "hourglass", 20, 5, [("frozen_ice", "band")], ["ice"], {}),
    (56, "full", 11, 5, [("shark", "trio"), ("overlay", "centre")], ["overlay"], {}),
    (57, "full", 6, 5, [("ice", "top")], [], BOMB),
    (58, "full", 29, 5, [("zac_plus", "zac_mid"), ("overlay", "quad")], ["zac", "overlay"], {}),
    (59, "diamond", 12, 5, [("bubble", "scatter"), ("column", "pair"), ("ice", "lowcentre")], ["ice"], {}),
    (60, "notched", 12, 5, [("boss", "boss_mid")], [], boss(1000, 4, sharks=(1, 0.25), zombies=(1, 0.2),
                                                               snow=(3, 0.3), steps=(1, 0.3), four=(1, 0.3),
                                                               five=(1, 0.2))),
    (61, "low", 12, 4, [("ice", "middle")], ["ice"], {}),  # story, after the boss
    (62, "full", 49, 5, [("tap", "floor_quad"), ("stone", "floor_trio")], ["tap"], {}),
    (63, "twin", 34, 5, [("overlay", "band")], ["overlay", ("special", 2)], {}),
    (64, "lower", 10, 4, [("overlay", "one")], ["overlay", ("yellow", 18)], {}),  # gate
    (65, "full", 0, 5, [("ice", "band")], ["ice"], timed(80, 6000)),
    (66, "full", 30, 5, [("zombie", "trio"), ("balloon", "pair")], [("blue", 30)], {}),
    (67, "tall", 25, 5, [("key", "keys_low"), ("overlay", "middle")], [("key", 2), "overlay"], {}),
    (68, "cross", 11, 5, [("overlay", "plus"), ("stone", "floor_trio")], ["overlay"], {}),
    (69, "full", 46, 5, [("shark", "pair"), ("tap", "floor_quad")], ["tap"], {}),  # story
    (70, "full", 6, 5, [("bubble", "few")], [], BOMB),
    (71, "arch", 31, 5, [("ice", "band"), ("gift", "quad")], ["ice"], {}),
    (72, "full", 20, 6, [("area", "one")], [("red", 22), ("green", 22)], {}),
    (73, "frame", 34, 5, [("frozen_ice", "ring")], ["ice", "overlay"], {}),
    (74, "full", 17, 5, [("zac_block", "zac_mid"), ("shark", "pair")], ["zac"], {}),
    (75, "notched", 12, 5, [("boss", "boss_mid")], [], boss(1100, 4, sharks=(2, 0.25), zombies=(1, 0.2),
                                                               snow=(3, 0.3), steps=(1, 0.3), four=(1, 0.3),
                                                               five=(1, 0.2))),
    (76, "low", 10, 4, [("overlay", "band")], ["overlay"], {}),  # after the boss
    (77, "steps", 26, 5, [("tap", "floor_trio"), ("ice", "bottom")], ["tap", "ice"], {}),
    (78, "reef", 26, 5, [("bubble", "scatter"), ("overlay", "band")], ["overlay"], {}),
    (79, "lower", 15, 4, [], [("yellow", 22), ("red", 22)], {}),  # gate
    (80, "full", 0, 5, [("overlay", "ring")], ["overlay"], timed(80, 7000)),
    (81, "tall", 15, 5, [("key", "keys_low"), ("zombie", "pair")], [("key", 2)], {}),
    (82, "full", 11, 5, [("balloon", "pair"), ("frozen_ice", "centre")], ["ice"], {}),
    (83, "twin", 13, 5, [("shark", "pair"), ("overlay", "pillars")], ["overlay"], {}),
    (84, "full", 6, 5, [("ice", "middle"), ("ice", "quad")], [], BOMB),
    (85, "full", 35, 5, [("zac_plus", "zac_mid"), ("tap", "floor_quad")], ["zac", "tap"], {}),
    (86, "diamond", 24, 5, [("frozen_ice", "lowcentre"), ("bubble", "few")], ["ice", "overlay"], {}),
    (87, "cross", 8, 5, [("ice", "plus"), ("zombie", "few")], ["ice"], {}),
    (88, "full", 21, 5, [("overlay", "inner")], ["overlay"], {}),
    (89, "full", 20, 5, [("shark", "trio"), ("ice", "band")], ["ice"], {}),  # story
    (90, "notched", 11, 5, [("boss", "boss_mid")], [], boss(1200, 3, sharks=(2, 0.3), zombies=(2, 0.25),
                                                               snow=(3, 0.3), steps=(1, 0.3), four=(1, 0.3),
                                                               five=(1, 0.2))),
    (91, "low", 9, 4, [("ice", "middle")], ["ice"], {}),  # gate, after the boss
    (92, "frame", 55, 5, [("tap", "floor_quad"), ("overlay", "ring")], ["tap", "overlay"], {}),
    (93, "full", 0, 5, [("frozen_ice", "centre"), ("stone", "floor_quad")], ["ice"], timed(90, 7000)),
    (94, "tall", 20, 5, [("key", "keys_low"), ("overlay", "band")], [("key", 2), "overlay"], {}),
    (95, "arch", 28, 5, [("balloon", "pair"), ("bubble", "scatter")], [("yellow", 12), ("special", 2)], {}),
    (96, "full", 23, 5, [("zac_block", "zac_low"), ("frozen_ice", "top")], ["zac", "ice"], {}),
    (97, "full", 6, 5, [("overlay", "band"), ("zombie", "quad")], [], BOMB),
    (98, "steps", 20, 5, [("ice", "bottom2"), ("shark", "pair")], ["ice"], {}),
    (99, "hourglass", 22, 6, [("overlay", "band")], ["overlay"], {}),
    (100, "full", 50, 5, [("tap", "floor_quad"), ("frozen_ice", "centre")], ["tap", "ice"], {}),  # story
    (101, "portal", 10, 5, [("ice", "pillars"), ("bubble", "scatter")], ["ice"], {}),
    (102, "cross", 9, 5, [("overlay", "plus"), ("shark", "few")], ["overlay"], {}),
    (103, "lower", 15, 4, [], [("green", 22), ("pink", 22)], {}),  # gate
    (104, "full", 0, 5, [("ice", "bottom2"), ("bubble", "few")], ["ice"], timed(90, 8000)),
    (105, "notched", 13, 5, [("boss", "boss_mid")], [], boss(1300, 3, sharks=(2, 0.3), zombies=(2, 0.3),
                                                                snow=(4, 0.3), steps=(1, 0.35), four=(1, 0.3),
                                                                five=(1, 0.25))),
    (106, "low", 9, 4, [("overlay", "middle")], ["overlay"], {}),  # after the boss
    (107, "tall", 19, 5, [("key", "keys_low"), ("overlay", "bottom2"), ("overlay", "pair")], [("key", 2), "overlay"], {}),
    (108, "frame", 27, 5, [("frozen_ice", "ring"), ("zombie", "quad")], ["ice", "overlay"], {}),
    (109, "full", 23, 5, [("zac_plus", "zac_mid"), ("shark", "pair"), ("overlay", "corners")],
     ["zac", "overlay"], {}),
    (110, "full", 5, 5, [("frozen_ice", "middle")], [], BOMB),
    (111, "diamond", 10, 5, [("tap", "floor_one"), ("ice", "lowcentre")], ["tap", "ice"], {}),
    (112, "full", 28, 6, [("stone", "floor_trio"), ("overlay", "inner")], ["overlay"], {}),
    (113, "arch", 30, 5, [("frozen_ice", "band"), ("bubble", "scatter")], ["ice", "overlay"], {}),
    (114, "full", 0, 5, [("overlay", "ring"), ("zombie", "quad")], ["overlay"], timed(90, 9000)),
    (115, "lower", 8, 4, [("ice", "one")], ["ice", ("green", 20)], {}),  # gate
    (116, "twin", 49, 5, [("tap", "floor_quad"), ("overlay", "pillars")], ["tap", "overlay"], {}),
    (117, "tall", 14, 5, [("key", "keys_low"), ("overlay", "band"), ("shark", "quad")], [("key", 2), "overlay"], {}),
    (118, "hourglass", 14, 5, [("ice", "band"), ("balloon", "few"), ("zombie", "quad")], ["ice"], {}),
    (119, "full", 25, 6, [("zac_block", "zac_mid"), ("frozen_ice", "top"), ("tap", "floor_pair")],
     ["zac", "ice", "tap"], {}),
    (120, "notched", 12, 5, [("boss", "boss_mid")], [], boss(1500, 3, sharks=(2, 0.3), zombies=(2, 0.3),
                                                                snow=(4, 0.35), steps=(1, 0.35), four=(1, 0.35),
                                                                five=(1, 0.3))),
]
# Square sets a Zac home or a boss stands on (their one coded square).
ANCHORS = {"zac_mid": [(3, 5)], "zac_low": [(3, 7)], "boss_mid": [(5, 3)]}
STORY_LEVELS = [9, 16, 23, 31, 39, 48, 61, 69, 89, 100]
GATES = [16, 28, 43, 52, 64, 79, 91, 103, 115]
BOSSES = {11: "boshi", 30: "shuiguan", 45: "wuya", 60: "boshi", 75: "shuiguan", 90: "wuya", 105: "boshi",
          120: "shuiguan"}
# Boss coins are the economy's one lever: with them a player who wins most
# levels affords a prop every four or five levels (tools/levels/economy.py).
# The coins of play (map/level_map_data.h): what a combo banner of 2, 3, and
# 4 or more pays, and what a coin bubble on the map holds. Set with the boss
# coins so that a player who wins each level once can buy a 2000-coin prop
# by level 5 and another every 3 levels (tools/levels/economy.py).
COMBO_COINS = [30, 90, 150]
BUBBLE_COINS = 100
BOSS_COINS = {11: 4000, 30: 7500, 45: 6000, 60: 6000, 75: 6000, 90: 6000, 105: 6000, 120: 6000}
LAST_LEVEL = 120


def shape_rows(name):
    rows = SHAPES[name]
    if len(rows) not in (9, 11) or any(len(r) != 9 for r in rows):
        sys.exit(f"shape {name}: nine or eleven rows of nine squares")
    return rows


def base_codes(shape):
    """The shape's codes, file rows top first."""
    table = {"o": 2, ".": 0, "E": 10000, "G": 1000, "L": 10, "P": 1003, "p": 1004}
    return [[table[c] for c in row] for row in shape_rows(shape)]


def board_offset(shape):
    """File row of board row 0 from the top: an eleven-row shape's board
    starts one row down."""
    return 1 if len(SHAPES[shape]) == 11 else 0


def colour_code(code, x, y, colours):
    """Bomb pieces and gifts take a colour from their square so that a
    pattern mixes them."""
    colour = (x + 2 * y) % min(colours, 4) + 1
    if code == 25:
        return 24 + colour
    if code == 43:
        return 42 + colour
    if code == 10013:
        prop = GIFT_PROPS[(x + y) % len(GIFT_PROPS)]
        return 100000 + prop * 10000 + 12 + colour
    return code


def lay(level, tiles, shape, element, pattern, colours):
    code = ELEMENTS[element]
    offset = board_offset(shape)
    squares = ANCHORS[pattern] if pattern in ANCHORS else PATTERNS[pattern]
    laid = 0
    for x, y in squares:
        row = y + offset
        if not (0 <= row < len(tiles)) or tiles[row][x] != 2:
            continue  # only on plain squares of the shape
        if element == "key" and not any(tiles[r][x] == 10 for r in range(row + 1, len(tiles))):
            continue  # a key needs its column's way out below it
        tiles[row][x] = colour_code(code, x, y, colours)
        if element == "boss":
            for dx, dy in ((-1, 0), (-1, 1), (0, 1)):
                tiles[row + dy][x + dx] = 96
        laid += 1
    if laid == 0:
        sys.exit(f"level {level}: {element} in {pattern} lands on no square of {shape}")
    return laid


def count(tiles, test):
    return sum(1 for row in tiles for v in row if test(v))


def task_list(level, tiles, tasks, moves):
    out = []
    for task in tasks:
        name = task if isinstance(task, str) else task[0]
        if name == "ice":
            out.append((11, count(tiles, lambda v: v in (11, 20))))
        elif name == "overlay":
            out.append((12, count(tiles, lambda v: v in (12, 20) or 400 <= v % 1000 <= 499)))
        elif name == "tap":
            out.append((24, count(tiles, lambda v: v == 24)))
        elif name == "zac":
            homes = [v for row in tiles for v in row if v in (97, 98)]
            out.append((homes[0], 4 if homes[0] == 98 else 5))
        elif name == "score":
            out.append((1, 1))
        else:
            out.append((TASK_ITEMS[name], task[1]))
    return [{"item": item, "quantity": quantity} for item, quantity in out]


def design_level(level, shape, moves, colours, elements, tasks, extra):
    tiles = base_codes(shape)
    leaves = any(t[0] == "key" for t in elements) or extra.get("gameModeName") == "Classic bomb"
    if leaves and len(tiles) == 9:
        tiles[-1] = [10] * 9
    for element, pattern in elements:
        lay(level, tiles, shape, element, pattern, colours)
    data = dict(extra)
    # A tutorial's swipe needs its pieces where the script shows them.
    for x, y, code in data.pop("fixed", []):
        tiles[y + board_offset(shape)][x] = code
    if moves:
        data["moveLimit"] = moves
    data["numberOfColours"] = colours
    data["scoreTargets"] = first_targets(level, moves, extra)
    task = task_list(level, tiles, tasks, moves)
    if task:
        data["task"] = task
    data["tileMap"] = tiles
    return data


TARGETS = pathlib.Path(__file__).resolve().parent / "targets.json"


def measured_targets():
    """Score targets measured by tools/levels/balance.py --stars, by level."""
    if not TARGETS.exists():
        return {}
    return {int(k): v for k, v in json.loads(TARGETS.read_text()).items()}


def first_targets(level, moves, extra):
    measured = measured_targets().get(level)
    if extra.get("gameModeName") == "Classic time":
        # The clock's target is the first star.
        target = extra["score"]
        return [target] + measured[1:] if measured else [target, target * 2, target * 3]
    if measured:
        return measured
    base = 1000 + 60 * level
    return [base * 3, base * 6, base * 9]


def render(data):
    """The file as the hand-drawn levels are written: keys in order, one
    tile row a line."""
    lines = ["{"]
    items = [(k, v) for k, v in data.items() if k != "tileMap"]
    for k, v in items:
        lines.append(f"  {json.dumps(k)}: {json.dumps(v)},")
    rows = ",\n".join("    " + json.dumps(r).replace(",", ", ") for r in data["tileMap"])
    lines.append('  "tileMap": [\n' + rows + "\n  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"


def map_data():
    bosses = sorted(BOSSES)
    return {
        "max_lv": LAST_LEVEL,
        "bosslvs": bosses,
        "boshiBosslvs": [b for b in bosses if BOSSES[b] == "boshi"],
        "shuiguanBosslvs": [b for b in bosses if BOSSES[b] == "shuiguan"],
        "wuyaBosslvs": [b for b in bosses if BOSSES[b] == "wuya"],
        "locklvs": GATES,
        "bosslvs_coin": [BOSS_COINS[b] for b in bosses],
        "combo_coins": COMBO_COINS,
        "bubble_coins": BUBBLE_COINS,
    }


def outputs(map_dir=MAP):
    files = {}
    numbers = [d[0] for d in DESIGNS]
    if sorted(numbers) != list(range(HAND_DRAWN.stop, LAST_LEVEL + 1)):
        sys.exit("the designs must cover levels 11 to 120 once each")
    drawn = hand_drawn(map_dir)
    for design in DESIGNS:
        if design[0] in drawn:
            continue
        files[map_dir / f"episode1level{design[0]}.txt"] = render(design_level(*design))
    files[map_dir / "mapdata.json"] = json.dumps(map_data(), indent=2) + "\n"
    return files


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail when a written file differs")
    parser.add_argument("--map", type=pathlib.Path, default=MAP, help="the folder of the level files")
    args = parser.parse_args(argv)
    stale = []
    for path, text in outputs(args.map).items():
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(path)
        else:
            path.write_text(text)
    for path in stale:
        shown = path.relative_to(ROOT) if path.is_relative_to(ROOT) else path
        print(f"{shown} is not what tools/levels/design.py makes")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
