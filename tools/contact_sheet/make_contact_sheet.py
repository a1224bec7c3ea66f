#!/usr/bin/python3
"""The contact sheet of the game as the game itself draws it.

Runs build/tidepool headless (drawn) in a few short sessions, each with its
own --data folder of levels written here and its own script, takes
screenshots of every piece in every colour, kind and crush type, the grey
look of a shark's grey phase, the creatures mid-act, a bomb-mode board with
its bombers, the outline of an irregular board and every
popup at rest, and composes them into one labelled PNG.

    tools/contact_sheet/make_contact_sheet.py [OUT.png] [--binary PATH] [--keep DIR]

OUT defaults to build/contact_sheet.png. Every "missing resource: NAME" line
a session reported is printed and written at the foot of the sheet; the exit
status is 1 when a session failed or a resource was missing that the
manifest check does not list as optional. The screens, popups and tutorials are shown in
each language (`--lang en`, `--lang zh`).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "manifest"))
from check import OPTIONAL  # noqa: E402  the files the game may lack

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCREEN_W, SCREEN_H = 480, 800
# A board square as the harness places it: centre (32 + 52 X, 167 + 52 Y)
# with Y counted from the bottom of the screen.
SQUARE = 52
SEED, CLOCK = 3, 1700000000

COLOURS = ["yellow", "pink", "red", "green", "blue", "purple"]


def rotated(codes, shift):
    """The six codes of one kind, one per colour, turned by `shift` so that no
    three rows in a row put one colour in the same column (the board would
    match them at once)."""
    return [codes[(i + shift) % 6] for i in range(6)]


def colour_codes(base):
    """Codes of one kind for colours 1..6: the colour digit 3..8 after `base`."""
    return [base + d for d in range(3, 9)]


# Bomb pieces: codes 25..28 give colours 1..4, 29 and 30 both purple; so no
# blue bomb can be placed by a level.
BOMB_CODES = [25, 26, 27, 28, None, 29]
COLOURED_BUBBLES = list(range(43, 49))

# The rows of the pieces board, top row first: a label, the codes of the six
# colours (None: none exists) and three more squares of single kinds.
PIECE_ROWS = [
    ("normal", colour_codes(0), [(19, "colour bomb"), (9, "key"), (11, "ice")]),
    ("row", colour_codes(100), [(34, "stone"), (36, "balloon"), (12, "frozen square")]),
    ("column", colour_codes(200), [(37, "zombie"), (38, "shark"), (20, "ice on frost")]),
    ("area", colour_codes(300), [(1, "empty square"), (1000, "gap"), (0, "no square")]),
    ("gift", list(range(13, 19)), [(9, None), (34, None), (11, None)]),
    ("bomb piece", BOMB_CODES, [(34, None), (11, None), (9, None)]),
    ("bubble", COLOURED_BUBBLES, [(9, None), (34, None), (11, None)]),
    ("frozen", colour_codes(400), [(12, None), (12, None), (12, None)]),
    ("normal", colour_codes(0), [(11, None), (9, None), (34, None)]),
]


def pieces_level():
    rows = []
    for shift, (_, codes, extra) in enumerate(PIECE_ROWS):
        colour = rotated(codes, shift)
        # A colour with no code of its kind gets a stone, which matches nothing.
        rows.append([34 if c is None else c for c in colour] + [c for c, _ in extra])
    return level(rows, moves=20, colours=6)


def level(rows, moves, colours, task=(3, 10), targets=(1000, 2000, 3000)):
    return {"moveLimit": moves, "numberOfColours": colours, "scoreTargets": list(targets),
            "task": [{"item": task[0], "quantity": task[1]}], "tileMap": rows}


def plain_rows(fill=2):
    return [[fill] * 9 for _ in range(9)]


def shark_level():
    rows = plain_rows()
    # Creatures next to a crush are crushed too, so several, spread out,
    # for some to live through the first moves.
    for x, y in ((1, 1), (7, 1), (4, 3), (1, 5), (7, 5), (4, 7)):
        rows[y][x] = 38
    return level(rows, moves=30, colours=5)


def creatures_level():
    """Every creature with something to act on: zombies, sharks, bomb
    pieces over plain pieces, balloons under them, and bubbles."""
    rows = plain_rows()
    for (x, y), code in {(1, 1): 37, (7, 1): 38, (4, 1): 25, (2, 3): 35, (6, 3): 45,
                         (4, 4): 38, (1, 6): 36, (7, 6): 36, (2, 8): 37, (6, 8): 27}.items():
        rows[y][x] = code
    return level(rows, moves=20, colours=5)


def bomb_level():
    """A bomb-mode board over its lock row, with both bombers out."""
    rows = plain_rows()
    rows[8] = [10] * 9
    doc = level(rows, moves=10, colours=5)
    doc["gameModeName"] = "Classic bomb"
    return doc


def zac_level(code):
    """A Zac home (97 the plus, 98 the 2 x 2 block) on a still pattern of
    four colours, with a blue line to swipe together beside the house."""
    rows = [[3 + (x + 3 * (8 - r)) % 4 for x in range(9)] for r in range(9)]
    rows[8 - 4][4] = code
    for x, y in ((2, 2), (3, 2), (4, 1)):
        rows[8 - y][x] = 7
    quantity = 5 if code == 97 else 4
    return level(rows, moves=25, colours=5, task=(code, quantity), targets=(2000, 4000, 6000))


# An irregular board: a ring with a notch, holes and a gap in the middle.
OUTLINE = [
    "..XXXXX..",
    ".XXXXXXX.",
    "XXXX.XXXX",
    "XXX...XXX",
    "XXXXgXXXX",
    "XXX...XXX",
    "XXXX.XXXX",
    ".XXXXXXX.",
    "..XX.XX..",
]


def outline_level():
    code = {"X": 2, ".": 0, "g": 1000}
    return level([[code[c] for c in row] for row in OUTLINE], moves=20, colours=5)


def marks_level():
    """Every square mark at once: a row of entry points with a portal pair,
    gaps, frozen squares and key exits under the board."""
    rows = [[0] * 9] + plain_rows()[:9] + [[0, 10, 10, 10, 10, 10, 10, 10, 0]]
    rows[3] = [10000, 10000, 1001, 10000, 0, 10000, 1002, 10000, 10000]
    rows[5] = [1000, 1000, 2, 2, 2, 2, 2, 1000, 1000]
    rows[6] = [2, 403, 404, 2, 2, 2, 404, 403, 2]
    return level(rows, moves=20, colours=5, task=(9, 2))


def won_level():
    return level(plain_rows(), moves=12, colours=4, task=(3, 3), targets=(100, 200, 300))


def lost_level():
    return level(plain_rows(), moves=2, colours=4, task=(3, 60), targets=(100000, 200000, 300000))


# Each session: its options, its level 1 (or none), its script and, when
# given, the data files it writes (name: content); without, it writes a
# tutorial script without tutorials, so that its level 1 plays as written.
# A screenshot's file name is the shot's key in SHOTS.
NO_TUTORIALS = {"game/game_guide.txt": "{}"}
SESSIONS = {
    "pieces": (["--level", "1"], pieces_level(), """
wait 1.6
screenshot task_popup.png
until event_task_done 8
wait 0.6
screenshot pieces.png
press Button_zanting
wait 0.8
screenshot pause_popup.png
"""),
    # A shark turns the board grey after its third meal, one meal a move.
    "grey": (["--level", "1"], shark_level(), """
until event_task_done 8
autoplay 5
wait 1.5
screenshot grey.png
"""),
    # The first creature turn, caught mid-act: bites, meals, a bomb piece
    # swelling as it sinks, balloons rising.
    "creatures": (["--level", "1"], creatures_level(), """
until event_task_done 8
autoplay 1
until event_all_cell_act_done 20
wait 0.22
screenshot creatures.png
"""),
    "bomb": (["--level", "1"], bomb_level(), """
until event_task_done 8
autoplay 3
wait 1.5
screenshot bomb_mode.png
"""),
    # The plus house at rest, its zacs mid-leap and out on the edges.
    "zac_plus": (["--level", "1"], zac_level(97), """
until event_task_done 8
wait 0.5
screenshot zac_home.png
swipecell 4 1 up
wait 0.75
screenshot zac_leap.png
until event_combo 20
wait 3
screenshot zac_scattered.png
"""),
    # The 2 x 2 house a few moves into the chase.
    "zac_block": (["--level", "1"], zac_level(98), """
until event_task_done 8
swipecell 4 1 up
until event_combo 20
wait 3
autoplay 3
wait 1.2
screenshot zac_chase.png
"""),
    "outline": (["--level", "1"], outline_level(), """
until event_task_done 8
wait 0.6
screenshot outline.png
"""),
    "marks": (["--level", "1"], marks_level(), """
until event_task_done 8
wait 0.6
screenshot marks.png
"""),
    "won": (["--level", "1"], won_level(), """
set level_lock_2 i 1
until event_task_done 8
autoplay 12
until event_game_victory 60
wait 3
screenshot victory.png
press Button_xiyiguananniu
wait 9
screenshot unlock_popup.png
"""),
    "lost": (["--level", "1"], lost_level(), """
until event_task_done 8
autoplay 2
until event_game_defeat 30
wait 1.5
screenshot defeat.png
"""),
    "intro": ([], None, """
wait 2
screenshot intro.png
tap 240 200
wait 3
screenshot world_map.png
press Button_qipao8
wait 1.2
screenshot map_menu.png
"""),
    "entry": (["--map"], None, """
wait 1.2
tap 232 260
wait 1.5
screenshot entry_popup.png
"""),
    "story": (["--level", "9"], None, """
wait 1.6
screenshot story_popup.png
tap 240 60
until event_task_done 8
wait 1
screenshot story_goals.png
"""),
    "daily": (["--map"], None, """
wait 1.5
press Button_meiri
wait 1.5
screenshot daily_entry.png
press Button_kaishi
wait 9
tap 240 60
autoplay 400 60
until event_daily_result 60
wait 2.5
screenshot daily_result.png
"""),
    "shop": (["--map"], None, """
wait 1.2
tap 166 760
wait 1.5
screenshot shop.png
"""),
    "help": (["--map"], None, """
wait 1.2
press Button_qipao8
wait 1.0
press set_item_3
wait 1.2
screenshot help_page.png
"""),
    # Coins short: a prop of the level out of stock, then the entry popup's hammer.
    "messages": (["--level", "1"], level(plain_rows(), 20, 5), """
wait 1.6
tap 240 60
until event_task_done 8
set coin i 100
press CheckBox_daoju3
wait 0.6
screenshot prop_short.png
press MessageBoxOK
wait 0.3
press Button_zanting
wait 0.5
press Button_chongkaianniu
wait 1.2
press Button_1_1
wait 0.6
screenshot coins_short.png
"""),
}


# The tutorials, step by step: the shipped ones on their shipped levels
# (each with the swipe that moves it on), and the kinds the shipped levels
# do not use yet on levels written here.
def guide_session(level, swipe=None, blast=False):
    """A shipped in-level tutorial: its first step and, after its swipe, the
    next; a pair of specials also while its blast is on."""
    script = "wait 1.6\ntap 240 60\nuntil event_task_done 8\nwait 3.2\nscreenshot guide_%d.png\n" % level
    if swipe:
        script += "swipecell %s\n" % swipe
        blast_wait = BLAST_WAITS.get(level, BLAST_WAIT) if blast else 0
        if blast:
            script += "wait %s\nscreenshot guide_%d_blast.png\n" % (blast_wait, level)
        script += "wait %s\nscreenshot guide_%d_next.png\n" % (NEXT_WAIT - blast_wait, level)
    return (["--level", str(level)], None, script, {})


with open(os.path.join(ROOT, "data", "game", "game_guide.txt")) as f:
    SHIPPED_GUIDES = json.load(f)
TIMED_GUIDE = json.dumps({"guide_lv": [1], "lv_1": {"mode": "time", "desc": "Crush all you can before the clock runs out!"}})
PROP_GUIDE = json.dumps({"guide_lv": [1], "lv_1": {"mode": "prop", "prop": 1, "desc": "prop_hammer.csb",
                                                   "cells": [[[4, 4, 0]]]}})
BOSS_MAP = json.dumps({"max_lv": 10, "bosslvs": [2], "boshiBosslvs": [2], "bosslvs_coin": [1000]})
BOSS_GUIDE = json.dumps({"guide_lv": [2], "lv_2": {"mode": "0", "modes": ["target"],
                                                   "1": {"id": 0, "number": 1,
                                                         "descs": ["Every_line_beside_me_hurts._Tap_to_fight!"]}}})
GUIDE_SWIPES = {1: "3 2 down", 4: "5 3 left", 8: "2 6 right", 9: "6 2 up", 10: "5 6 down", 11: "6 3 left",
                12: "4 4 right", 13: "4 4 up", 14: "4 7 right", 16: "3 4 right"}
# The seconds from a swipe to the shot of its next step, and to the shot of
# a pair's blast (the pearl's bubbles reach the pieces they turn later).
NEXT_WAIT, BLAST_WAIT = 3.2, 0.4
BLAST_WAITS = {13: 1.6}
# The levels that teach a pair of specials, from the list of every element.
with open(os.path.join(ROOT, "tools", "levels", "elements.json")) as f:
    PAIR_LEVELS = {e["level"] for e in json.load(f)["elements"] if "pair" in e}
for number in SHIPPED_GUIDES["guide_lv"]:
    SESSIONS["guide_%d" % number] = guide_session(number, GUIDE_SWIPES.get(number), number in PAIR_LEVELS)
SESSIONS.update({
    # A swipe the tutorial does not teach is answered.
    "guide_refused": (["--level", "4"], None, """
wait 1.6
tap 240 60
until event_task_done 8
wait 3.2
swipecell 4 3 up
wait 0.6
screenshot guide_refused.png
""", {}),
    # The first zombie bite of a profile says so.
    "notice_bite": (["--level", "21"], None, """
wait 1.6
tap 240 60
until event_task_done 8
wait 3.2
tap 240 400
wait 1
autoplay 1
until event_notice_bite 20
wait 0.6
screenshot notice_bite.png
""", {}),
    # An armed prop says what it wants.
    "prop_hint": (["--level", "1"], level(plain_rows(), 20, 5), """
set prop_swap i 1
until event_task_done 8
wait 0.5
press CheckBox_daoju4
wait 0.4
screenshot prop_hint_swap.png
"""),
})
SESSIONS.update({
    # Level 7 as written here has no tutorial of its own, so its pause
    # button opens the entry popup with the shipped prop tutorial.
    "guide_entry": (["--level", "7"], None, """
until event_task_done 8
wait 0.5
press Button_zanting
wait 0.6
press Button_chongkaianniu
wait 1.5
screenshot guide_1007.png
""", {"game/game_guide.txt": json.dumps({"guide_pop_lv": [1007], "lv_1007": SHIPPED_GUIDES["lv_1007"]}),
      "map/episode1level7.txt": json.dumps(level(plain_rows(), 20, 5))}),
    "guide_time": (["--level", "1"], dict(level(plain_rows(), 20, 5), gameModeName="Classic time", lasttime=60,
                                          score=4500), """
wait 1.6
tap 240 60
until event_task_done 8
wait 3
screenshot guide_time.png
""", {"game/game_guide.txt": TIMED_GUIDE}),
    "guide_prop": (["--level", "1"], level(plain_rows(), 20, 5), """
until event_task_done 8
wait 1.2
screenshot guide_prop_popup.png
press Button_queding
wait 1.6
screenshot guide_prop_button.png
""", {"game/game_guide.txt": PROP_GUIDE}),
    "guide_boss": (["--level", "2"], None, """
until event_task_done 8
wait 2
screenshot guide_boss.png
""", {"game/game_guide.txt": BOSS_GUIDE, "map/mapdata.json": BOSS_MAP,
      "map/episode1level2.txt": json.dumps(level(plain_rows(), 20, 5))}),
})

# The sea map from its start to its end: the map centres on the furthest
# level reached, so each shot is a profile that has come that far, every
# level before it won (grades varied); the last has won every level.
def journey_session(reached):
    grades = "".join("set assessment_lv_%d i %d\n" % (n, 1 + n % 4) for n in range(1, reached))
    script = grades + "set curLevel i %d\nwait 2\ntap 240 200\nwait 3\nscreenshot map_%d.png\n" % (reached, reached)
    return ([], None, script)


with open(os.path.join(ROOT, "data", "map", "mapdata.json")) as f:
    LAST_LEVEL = json.load(f)["max_lv"]
MAP_STOPS = [12, 30, 52, 75, 97, LAST_LEVEL, LAST_LEVEL + 1]
for reached in MAP_STOPS:
    SESSIONS["map_%d" % reached] = journey_session(reached)
MAP_SCREENS = [("map_%d.png" % r, "journey complete" if r > LAST_LEVEL else "reached level %d" % r)
               for r in MAP_STOPS]

# A shipped level of each mode and element, as the player first sees it.
SHIPPED_LEVELS = [(15, "time mode"), (20, "bomb mode"), (11, "boss"), (24, "Zac home, 2 x 2"),
                  (25, "Zac home, plus"), (12, "taps"), (26, "keys, 11 rows"), (17, "bubbles"),
                  (18, "balloons"), (21, "zombies"), (22, "sharks"), (23, "11 rows, overlays"),
                  (51, "gifts"), (34, "ice on frost")]
for number, _ in SHIPPED_LEVELS:
    SESSIONS["level_%d" % number] = (["--level", str(number)], None,
                                     "wait 1.6\ntap 240 60\nuntil event_task_done 8\nwait 0.8\nscreenshot level_%d.png\n" % number)
LEVEL_SCREENS = [("level_%d.png" % n, "level %d: %s" % (n, label)) for n, label in SHIPPED_LEVELS]

GUIDE_SCREENS = [
    ("guide_1.png", "level 1: a swap"),
    ("guide_1_next.png", "level 1: the goal, tap to play"),
    ("guide_2.png", "level 2: a line of four"),
    ("guide_3.png", "level 3: a line of five"),
    ("guide_4.png", "level 4: a crossing"),
    ("guide_4_next.png", "level 4: the ice blocks"),
    ("guide_5.png", "level 5: frozen squares"),
    ("guide_6.png", "level 6: a stone"),
    ("guide_7.png", "level 7: a key down its way"),
    ("guide_8.png", "level 8: two stripes"),
    ("guide_8_blast.png", "level 8: a row and a column"),
    ("guide_8_next.png", "level 8: the gaps"),
    ("guide_9.png", "level 9: portals"),
    ("guide_9_next.png", "level 9: the goals"),
    ("guide_10.png", "level 10: a gift piece"),
    ("guide_10_next.png", "level 10: the taller board's exits"),
    ("guide_11.png", "level 11: the boss"),
    ("guide_11_next.png", "level 11: the goal"),
    ("guide_12.png", "level 12: stripe and area"),
    ("guide_12_blast.png", "level 12: their three rows"),
    ("guide_12_next.png", "level 12: taps"),
    ("guide_13.png", "level 13: pearl and stripe"),
    ("guide_13_blast.png", "level 13: reds turn striped"),
    ("guide_14.png", "level 14: two areas"),
    ("guide_14_blast.png", "level 14: a 5 x 5 blast"),
    ("guide_15.png", "level 15: the clock"),
    ("guide_16.png", "level 16: two pearls"),
    ("guide_16_blast.png", "level 16: the board cleared"),
    ("guide_17.png", "level 17: bubbles"),
    ("guide_18.png", "level 18: balloons"),
    ("guide_19.png", "level 19: bomb pieces"),
    ("guide_20.png", "level 20: bomb mode"),
    ("guide_21.png", "level 21: zombies"),
    ("guide_22.png", "level 22: sharks and grey"),
    ("guide_24.png", "level 24: a Zac home of four"),
    ("guide_25.png", "level 25: a Zac home of five"),
    ("guide_refused.png", "a refused swap answered"),
    ("notice_bite.png", "the first bite's notice"),
    ("prop_hint_swap.png", "the armed swap's hint"),
    ("guide_1007.png", "entry popup: the free extra moves"),
    ("guide_time.png", "a timed level's tutorial"),
    ("guide_prop_popup.png", "a prop tutorial's lesson"),
    ("guide_prop_button.png", "a prop tutorial: its button"),
    ("guide_boss.png", "a boss level's goal step"),
]

GREY_LABEL = "grey look (a shark's grey phase)"
GREY_EVENT = "event_cell_to_grey"

SCREENS = [
    ("intro.png", "intro"),
    ("world_map.png", "world map"),
    ("map_menu.png", "map menu, settings open"),
    ("entry_popup.png", "level entry popup"),
    ("shop.png", "shop (lives page)"),
    ("task_popup.png", "task popup at level start"),
    ("story_popup.png", "story level 9: tap to start"),
    ("story_goals.png", "story level 9: its goals in the display"),
    ("daily_entry.png", "daily challenge: entry popup"),
    ("daily_result.png", "daily challenge: its result"),
    ("pause_popup.png", "pause popup"),
    ("help_page.png", "help page"),
    ("prop_short.png", "a prop out of stock, coins short"),
    ("coins_short.png", "entry popup, coins short"),
    ("victory.png", "victory screen"),
    ("defeat.png", "defeat screen"),
    ("unlock_popup.png", "unlock popup after a win"),
    ("outline.png", "irregular board outline"),
    ("marks.png", "entry points, portals, gaps, frost, key exits"),
    ("grey.png", GREY_LABEL),
    ("creatures.png", "creatures mid-act"),
    ("bomb_mode.png", "bomb mode, two bombers"),
    ("zac_home.png", "Zac home (plus) at rest"),
    ("zac_leap.png", "zacs startled, mid-leap"),
    ("zac_scattered.png", "zacs out on the edges"),
    ("zac_chase.png", "2 x 2 home, the chase"),
]


# The languages the sheet shows the screens in; the first one's sessions
# give the pieces, the map and the levels.
LANGUAGES = [("en", "English"), ("zh", "Chinese")]


def run_sessions(binary, work, language="en"):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy", TZ="UTC")
    running = {}
    for name, session in SESSIONS.items():
        options, level_doc, script = session[:3]
        folder = os.path.join(work, name)
        os.makedirs(os.path.join(folder, "data", "map"))
        if level_doc is not None:
            with open(os.path.join(folder, "data", "map", "episode1level1.txt"), "w") as f:
                json.dump(level_doc, f)
        for file, content in (session[3] if len(session) > 3 else NO_TUTORIALS).items():
            os.makedirs(os.path.dirname(os.path.join(folder, "data", file)), exist_ok=True)
            with open(os.path.join(folder, "data", file), "w") as f:
                f.write(content)
        with open(os.path.join(folder, "script.txt"), "w") as f:
            f.write(script.lstrip())
        command = [binary, "--headless", "--seed", str(SEED), "--clock", str(CLOCK),
                   "--profile", "profile.db", "--data", "data", "--script", "script.txt",
                   "--events", "events.log", "--lang", language] + options
        err = open(os.path.join(folder, "stderr"), "w")
        running[name] = (subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                          stderr=err), err)
    failed, missing = [], set()
    for name, (process, err) in running.items():
        status = process.wait()
        err.close()
        lines = open(os.path.join(work, name, "stderr"), errors="replace").read().splitlines()
        missing.update(l[len("missing resource: "):] for l in lines if l.startswith("missing resource: "))
        if status != 0:
            failed.append("%s (exit %d): %s" % (name, status, " / ".join(lines[-3:])))
    return failed, sorted(missing)


def grey_phase_seen(work):
    try:
        log = open(os.path.join(work, "grey", "events.log")).read().split()
    except OSError:
        return False
    return GREY_EVENT in log


def font(size):
    for name in ("DejaVuSans-Bold.ttf", "DejaVuSans.ttf"):
        try:
            return ImageFont.truetype(name, size)
        except OSError:
            pass
    return ImageFont.load_default()


def shot(work, file):
    for name in SESSIONS:
        path = os.path.join(work, name, file)
        if os.path.exists(path):
            return Image.open(path).convert("RGB")
    return None


def square_box(x, y_from_top):
    """The screenshot box of board square (x, y) with y counted from the top row."""
    y = 8 - y_from_top
    left = 32 + SQUARE * x - SQUARE // 2
    top = SCREEN_H - (167 + SQUARE * y) - SQUARE // 2
    return (left, top, left + SQUARE, top + SQUARE)


def placeholder(size, text):
    pic = Image.new("RGB", size, (90, 30, 30))
    ImageDraw.Draw(pic).text((8, size[1] // 2 - 8), text, font=font(14), fill=(255, 220, 220))
    return pic


TILE = 72          # a piece tile on the sheet
LABEL_W = 110      # the kind names left of the piece table
MARGIN = 24
BG, INK, DIM = (28, 34, 44), (235, 238, 242), (150, 160, 175)


def draw_pieces(sheet, draw, board, top):
    """The piece table: one row per kind, one column per colour, then the
    single kinds; each tile cropped from the pieces board and labelled."""
    small = font(12)
    draw.text((MARGIN, top), "Pieces: kinds x colours (cropped from the board the game drew)",
              font=font(20), fill=INK)
    top += 34
    for i, colour in enumerate(COLOURS):
        draw.text((MARGIN + LABEL_W + i * TILE + 4, top), colour, font=small, fill=DIM)
    top += 18
    singles = []
    for row, (kind, codes, extra) in enumerate(PIECE_ROWS[:-1]):
        y = top + row * (TILE + 4)
        draw.text((MARGIN, y + TILE // 2 - 8), kind, font=font(14), fill=INK)
        colour_at = {}
        for x, code in enumerate(rotated(codes, row)):
            if code is not None:
                colour_at[codes.index(code)] = x
        for c in range(6):
            left = MARGIN + LABEL_W + c * TILE
            if c in colour_at:
                tile = board.crop(square_box(colour_at[c], row)).resize((TILE - 4, TILE - 4), Image.LANCZOS)
                sheet.paste(tile, (left, y))
            else:
                draw.rectangle((left, y, left + TILE - 5, y + TILE - 5), outline=(70, 78, 90))
                draw.text((left + 6, y + TILE // 2 - 8), "no code", font=small, fill=DIM)
        for k, (code, name) in enumerate(extra):
            if name:
                singles.append((name, code, board.crop(square_box(6 + k, row))))
    # The single kinds in a column of their own to the right.
    left = MARGIN + LABEL_W + 6 * TILE + 40
    draw.text((left, top - 18), "single kinds", font=small, fill=DIM)
    for k, (name, code, pic) in enumerate(singles):
        x = left + (k % 2) * (TILE + 120)
        y = top + (k // 2) * (TILE + 4)
        sheet.paste(pic.resize((TILE - 4, TILE - 4), Image.LANCZOS), (x, y))
        draw.text((x + TILE + 2, y + TILE // 2 - 16), name, font=font(13), fill=INK)
        draw.text((x + TILE + 2, y + TILE // 2 + 2), "code %d" % code, font=small, fill=DIM)
    return top + (len(PIECE_ROWS) - 1) * (TILE + 4)


def screen_rows(width, screens):
    w = int(SCREEN_W * 0.5)
    per_row = max(1, (width - MARGIN) // (w + MARGIN))
    return (len(screens) + per_row - 1) // per_row


def draw_screens(sheet, draw, work, top, width, title="Screens and popups at rest", screens=SCREENS):
    scale = 0.5
    w, h = int(SCREEN_W * scale), int(SCREEN_H * scale)
    per_row = max(1, (width - MARGIN) // (w + MARGIN))
    draw.text((MARGIN, top), title, font=font(20), fill=INK)
    top += 34
    for k, (file, label) in enumerate(screens):
        x = MARGIN + (k % per_row) * (w + MARGIN)
        y = top + (k // per_row) * (h + 30)
        pic = shot(work, file)
        if label == GREY_LABEL and not grey_phase_seen(work):
            label = "NOT GREY: no shark ate thrice"
        pic = placeholder((w, h), "not taken") if pic is None else pic.resize((w, h), Image.LANCZOS)
        sheet.paste(pic, (x, y + 20))
        draw.text((x, y), label, font=font(13), fill=INK)
    return top + screen_rows(width, screens) * (h + 30)


def compose(work, out, failed, missing):
    width = MARGIN + 6 * (SCREEN_W // 2 + MARGIN)
    board = (shot(os.path.join(work, LANGUAGES[0][0]), "pieces.png") or
             placeholder((SCREEN_W, SCREEN_H), "pieces board not taken"))
    screen_h = SCREEN_H // 2 + 30
    in_each_language = (screen_rows(width, SCREENS) * screen_h + 44 +
                        screen_rows(width, GUIDE_SCREENS) * screen_h + 44) * len(LANGUAGES)
    height = (40 + 52 + len(PIECE_ROWS) * (TILE + 4) + 60 + screen_h + in_each_language +
              sum(screen_rows(width, screens) * screen_h + 44 for screens in (MAP_SCREENS, LEVEL_SCREENS)) +
              60 + 20 * (len(missing) + len(failed) + 2))
    sheet = Image.new("RGB", (width, height), BG)
    draw = ImageDraw.Draw(sheet)
    draw.text((MARGIN, 10), "Tidepool contact sheet, drawn by the game (seed %d)" % SEED, font=font(24), fill=INK)
    y = draw_pieces(sheet, draw, board, 52) + 30
    # The whole pieces board beside the table, at half size.
    sheet.paste(board.resize((240, 400), Image.LANCZOS), (width - 240 - MARGIN, 52 + 34))
    draw.text((width - 240 - MARGIN, 52 + 14), "the pieces board", font=font(13), fill=INK)
    y = max(y, 52 + 34 + 400 + 20)
    for code, name in LANGUAGES:
        folder = os.path.join(work, code)
        y = draw_screens(sheet, draw, folder, y, width, "Screens and popups at rest, in %s" % name) + 10
        y = draw_screens(sheet, draw, folder, y, width, "Tutorials, step by step, in %s" % name, GUIDE_SCREENS) + 10
    work = os.path.join(work, LANGUAGES[0][0])
    y = draw_screens(sheet, draw, work, y, width, "The sea map, start to end", MAP_SCREENS) + 10
    y = draw_screens(sheet, draw, work, y, width, "Shipped levels: each mode and element", LEVEL_SCREENS) + 10
    needed = [m for m in missing if m not in OPTIONAL]
    optional = [m for m in missing if m in OPTIONAL]
    notes = [("missing resources: " + (", ".join(needed) if needed else "none"), bool(needed))]
    if optional:
        notes.append(("absent optional files: " + ", ".join(optional), False))
    notes += [("session failed: " + f, True) for f in failed]
    for note, bad in notes:
        draw.text((MARGIN, y), note, font=font(14), fill=(255, 190, 120) if bad else DIM)
        y += 20
    sheet.crop((0, 0, width, y + 10)).save(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out", nargs="?", default=os.path.join(ROOT, "build", "contact_sheet.png"))
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "tidepool"))
    parser.add_argument("--keep", help="keep the sessions' folders (screenshots, logs) here")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit("no game binary at %s (build it first, or pass --binary)" % args.binary)
    work = args.keep or tempfile.mkdtemp(prefix="tidepool-sheet.")
    if args.keep:
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
    try:
        failed, missing = [], set()
        for code, _ in LANGUAGES:
            some_failed, some_missing = run_sessions(os.path.abspath(args.binary), os.path.join(work, code), code)
            failed += ["%s: %s" % (code, f) for f in some_failed]
            missing.update(some_missing)
        missing = sorted(missing)
        os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
        compose(work, args.out, failed, missing)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    for name in missing:
        print("missing resource: %s%s" % (name, " (optional)" if name in OPTIONAL else ""))
    for f in failed:
        print("session failed: %s" % f)
    print("wrote %s" % args.out)
    return 1 if failed or any(m not in OPTIONAL for m in missing) else 0


if __name__ == "__main__":
    sys.exit(main())
