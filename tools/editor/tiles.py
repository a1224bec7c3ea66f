"""What the level editor paints: the palette of tile codes, grouped as the
level format groups them, and the pictures the game shows for a code.

A code is read by the tools' level reader (`tools/levels/level.py`), so the
pictures follow the game's own reading of the code.
"""
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "levels"))
import check  # noqa: E402
import level as lv  # noqa: E402

COLOUR_STEMS = {1: "star_yellow", 2: "star_pink", 3: "star_red", 4: "star_green", 5: "star_blue", 6: "star_purple"}
COLOUR_NAMES = {1: "yellow", 2: "pink", 3: "red", 4: "green", 5: "blue", 6: "purple"}
# A piece of no colour that is not colourless by kind is drawn as purple.
FALLBACK_COLOUR = 6
# A random colour is shown with one picture, marked as drawn at random.
RANDOM_SHOWN_AS = 1

BOARD_FRAME = "cell_bg.png"
LOCK_FRAME = "cell_bg_lock.png"
OVERLAY_FRAME = "star_ice2.png"
KEY_EXIT_FRAME = "key_exit.png"
PLACED_FRAMES = {lv.TAP: "tap_on.png", lv.ZAC_HOME_PLUS: "zac_home_1_0.png", lv.ZAC_HOME_BLOCK: "zac_home_0_0.png",
                 lv.BOSS_ANCHOR: "boss_laugh_0.png"}
KIND_FRAMES = {lv.KIND_KEY: "star_key.png", lv.KIND_ICE: "star_ice.png", lv.KIND_STONE: "star_stone.png",
               lv.ZOMBIE: "star_zombie.png", lv.SHARK: "star_shark.png"}
KIND_SUFFIXES = {lv.GIFT: "_gift", lv.BOMB: "_bomb", lv.BUBBLE: "_bubble", lv.BALLOON: "_balloon"}
CRUSH_SUFFIXES = {lv.CRUSH_ROW: "_happy_row_0", lv.CRUSH_COLUMN: "_happy_col_0", lv.CRUSH_AREA: "_angry_0"}
COLOUR_BOMB_FRAME = "star_all.png"
# What a gift piece pays out: a prop kind (level/prop_menu_rules.cpp) and a count.
PROPS = {1: ("hammer", "ICON_chuizi.png"), 2: ("refresh", "ICON_mofabang.png"), 3: ("swap", "ICON_huhuan.png"),
         4: ("add moves", "ICON_jiabu.png"), 5: ("convert", "ICON_xiyin.png")}
PROP_KIND_DIGIT, PROP_COUNT_DIGIT = 10000, 100000


def hole_frame(v):
    if v == lv.GAP:
        return "hole_gap.png"
    if v == lv.ENTRY_POINT:
        return "hole_entry.png"
    return "hole_portal_in.png" if v % 2 == 1 else "hole_portal_out.png"


def piece_frame(piece):
    if piece.kind in KIND_FRAMES:
        return KIND_FRAMES[piece.kind]
    if piece.crush == lv.CRUSH_ALL:
        return COLOUR_BOMB_FRAME
    colour = RANDOM_SHOWN_AS if piece.random_color else piece.color or FALLBACK_COLOUR
    stem = COLOUR_STEMS[colour]
    if piece.kind in KIND_SUFFIXES:
        return stem + KIND_SUFFIXES[piece.kind] + ".png"
    return stem + CRUSH_SUFFIXES.get(piece.crush, "") + ".png"


def pictures(v):
    """The code's pictures, bottom first, and whether its colour is drawn at
    random: {"frames": [...], "random": bool}."""
    if v == lv.ABSENT or v < 0:
        return {"frames": [], "random": False}
    if lv.is_hole(v):
        return {"frames": [hole_frame(v)], "random": False}
    frames = [LOCK_FRAME if v == lv.LOCK else BOARD_FRAME]
    if lv.has_frozen_overlay(v):
        frames.append(OVERLAY_FRAME)
    if lv.role_of(v) in PLACED_FRAMES:
        frames.append(PLACED_FRAMES[lv.role_of(v)])
    piece = lv.decode_start_piece(v)
    if piece:
        frames.append(piece_frame(piece))
    out = {"frames": frames, "random": bool(piece and piece.random_color), "gift": bool(piece and piece.kind == lv.GIFT)}
    kind, count = v // PROP_KIND_DIGIT % 10, v // PROP_COUNT_DIGIT
    if out["gift"] and v > lv.GIFT_BASE and kind in PROPS:
        out["prop"] = {"kind": kind, "count": count, "name": PROPS[kind][0], "frame": PROPS[kind][1]}
    return out


def props():
    return [{"kind": kind, "name": name, "frame": frame} for kind, (name, frame) in PROPS.items()]


def _colours(base, what):
    return [(base + c, f"{COLOUR_NAMES[c]} {what}") for c in range(1, 7)]


# The groups of the level format's table of tile codes.
PALETTE = [
    ("Squares", [(lv.ABSENT, "absent"), (lv.EMPTY, "board, filled from above"), (lv.LOCK, "lock / key exit"),
                 (lv.OVERLAY, "frozen square"), (lv.TAP, "tap")]),
    ("Pieces", [(lv.PLAIN, "random colour")] + _colours(2, "piece") + [
        (lv.KEY, "key"), (lv.ICE, "ice block"), (lv.OVERLAY_ICE, "ice on a frozen square"),
        (lv.COLOR_BOMB, "colour bomb"), (lv.STONE, "stone"), (35, "bubble, random colour"),
        (36, "balloon, random colour"), (37, "zombie"), (38, "shark")]),
    ("Gifts", _colours(12, "gift")),
    ("Bombs", [(24 + c, f"{COLOUR_NAMES[c]} bomb") for c in range(1, 5)] + [(29, "purple bomb")]),
    ("Bubbles", _colours(42, "bubble")),
    ("Row specials", [(102, "row special, random colour")] + _colours(102, "row special")),
    ("Column specials", [(202, "column special, random colour")] + _colours(202, "column special")),
    ("Area specials", [(302, "area special, random colour")] + _colours(302, "area special")),
    ("Frozen pieces", [(402, "random colour, frozen")] + _colours(402, "piece, frozen")),
    ("Boss and Zac home", [(lv.BOSS_ANCHOR, "boss anchor (top right of its block)"), (lv.BOSS_COVER, "under the boss"),
                           (lv.ZAC_HOME_PLUS, "Zac home, middle of a plus"),
                           (lv.ZAC_HOME_BLOCK, "Zac home, lower left of a 2 x 2")]),
    ("Holes", [(lv.GAP, "gap"), (lv.PORTAL_FIRST, "portal entrance"), (lv.PORTAL_FIRST + 1, "portal exit"),
               (lv.ENTRY_POINT, "entry point")]),
]


def palette():
    return [{"group": group, "codes": [{"code": v, "name": name, **pictures(v)} for v, name in codes]}
            for group, codes in PALETTE]


# The task items the display counts, as the level check knows them.
TASK_ITEMS = ([(check.SCORE_ITEM, "score (third star)")] +
              [(item, f"{COLOUR_NAMES[item - 2]} pieces") for item in check.COLOUR_ITEMS] +
              [(check.KEY_ITEM, "keys"), (check.ICE_ITEM, "ice blocks"), (check.OVERLAY_ITEM, "frozen squares")] +
              [(item, f"{COLOUR_NAMES[item - 12]} gifts") for item in check.GIFT_ITEMS] +
              [(check.SPECIAL_ITEM, "specials"), (check.TAP_ITEM, "taps closed")] +
              [(item, "zacs brought home") for item in check.ZAC_ITEMS])


def task_items():
    return [{"item": item, "name": name} for item, name in TASK_ITEMS]
