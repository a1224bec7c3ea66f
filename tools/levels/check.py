#!/usr/bin/env python3
"""Checks that levels can be won and read cleanly.

    tools/levels/check.py [PATH...]

Each PATH is a level file or a folder of "episode*level*.txt" files (default:
the shipped data/map). A level fails when the game's reader would warn about
its file, or when one of its tasks cannot be reached on its board: more ice
blocks, frozen overlays or gifts asked for than the board holds, keys without
a way out, colours outside the level's colours, taps or Zac homes that are
not there, counts that its moves cannot bring in, or a board that no
arrangement of its pieces gives a move (the game reshuffles it a few times
and ends it as a loss; the summary counts these). Prints one line per fault
and exits 1 if there is one.

`check_level(level)` gives the faults of one `level.Level`, so that other
level tools share these rules.
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import level as lv  # noqa: E402

SCORE_ITEM = 1
COLOUR_ITEMS = range(3, 9)
KEY_ITEM = 9
ICE_ITEM = 11
OVERLAY_ITEM = 12
GIFT_ITEMS = range(13, 19)
# The display never counts this item: a task on it can never be done.
UNCOUNTED_ITEM = 19
SPECIAL_ITEM = 23
TAP_ITEM = 24
ZAC_ITEMS = range(96, 99)

COLOUR_NAMES = {1: "yellow", 2: "pink", 3: "red", 4: "green", 5: "blue", 6: "purple"}
# Every move crushes a line of at least three of one colour; a level whose
# colour counts need more than that per move relies on luck.
PIECES_PER_MOVE = 3
# A key that enters at the top needs a few moves to sink to its exit.
MOVES_PER_KEY = 2

LEVEL_FILE = re.compile(r"episode\d+level(\d+)\.txt$")

# The shapes of a possible move, as the board's hint search knows them
# (model/hint_rules.cpp): B, C and the gap G as offsets from A.
MOVE_SHAPES = [
    ((0, 1), (0, 3), (0, 2)), ((0, 2), (0, 3), (0, 1)), ((0, 1), (-1, 2), (0, 2)), ((0, 1), (1, 2), (0, 2)),
    ((-1, 1), (-1, 2), (-1, 0)), ((1, 1), (1, 2), (1, 0)), ((-1, 1), (0, 2), (0, 1)), ((1, 1), (0, 2), (0, 1)),
    ((1, 0), (3, 0), (2, 0)), ((2, 0), (3, 0), (1, 0)), ((1, 0), (2, 1), (2, 0)), ((1, 0), (2, -1), (2, 0)),
    ((1, 1), (2, 1), (0, 1)), ((1, -1), (2, -1), (0, -1)), ((1, 1), (2, 0), (1, 0)), ((1, -1), (2, 0), (1, 0)),
]
# Squares the hint search never uses.
NO_MOVE_CODES = {lv.ABSENT, lv.ICE, lv.OVERLAY_ICE, lv.TAP, lv.BOSS_COVER, lv.ZAC_HOME_PLUS, lv.ZAC_HOME_BLOCK}
# Pieces that stay where they are through every reshuffle and never line up.
FIXED_KINDS = {lv.KIND_KEY, lv.KIND_ICE, lv.KIND_STONE}


def landing_square(level, x, y):
    """Where a piece entering (x, y) comes to rest on an empty board, falling
    straight down through gaps and portals (a piece under an open column
    never slides aside)."""
    seen = set()
    while (x, y) not in seen:
        seen.add((x, y))
        if y == 0:
            return x, y
        below = level.code(x, y - 1)
        if below == lv.GAP and y >= 2 and lv.admits_piece(level.code(x, y - 2)):
            y -= 2
        elif lv.is_portal(below) and below % 2 == 1:
            exit_xy = next((xy for xy, v in level.squares() if v == below + 1), None)
            if exit_xy is None or exit_xy[1] == 0 or not lv.admits_piece(level.code(exit_xy[0], exit_xy[1] - 1)):
                return x, y
            x, y = exit_xy[0], exit_xy[1] - 1
        elif lv.admits_piece(below) and not lv.is_hole(below):
            y -= 1
        else:
            return x, y
    return x, y


def stuck_keys(level):
    """Squares where a key enters or starts and then rests on no exit."""
    exits = set(level.key_exits())
    starts = [xy for xy, piece in level.start_pieces() if piece.kind == lv.KIND_KEY]
    starts += [(x, y) for (x, y), _ in level.squares() if level.is_spawn_square(x, y)]
    return sorted({xy for xy in starts if landing_square(level, *xy) not in exits})


def count_start(level, test):
    return sum(1 for _, piece in level.start_pieces() if test(piece))


def task_faults(level):
    faults = []
    moves = level.move_limit
    overlays = sum(1 for _, v in level.squares() if lv.has_frozen_overlay(v))
    ice = count_start(level, lambda p: p.kind == lv.KIND_ICE)
    keys_at_start = count_start(level, lambda p: p.kind == lv.KIND_KEY)
    spawns = [(x, y) for (x, y), _ in level.squares() if level.is_spawn_square(x, y)]
    taps = sum(1 for _, v in level.squares() if v == lv.TAP)
    zac_homes = sum(1 for _, v in level.squares() if v in (lv.ZAC_HOME_PLUS, lv.ZAC_HOME_BLOCK))
    colour_total = 0
    timed = level.mode == "time"
    for item, quantity in level.tasks:
        what = f"task {item} x {quantity}"
        if quantity <= 0 and item != SCORE_ITEM:
            faults.append(f"{what}: a task needs a quantity above 0")
        elif item == SCORE_ITEM:
            pass
        elif item in COLOUR_ITEMS:
            colour = item - 2
            colour_total += quantity
            fixed = count_start(level, lambda p, c=colour: p.kind == lv.NORMAL and p.color == c)
            if colour > level.colours and fixed < quantity:
                faults.append(f"{what}: asks for {quantity} {COLOUR_NAMES[colour]} pieces, but only colours 1 to "
                              f"{level.colours} are in play and the board starts with {fixed}")
        elif item == KEY_ITEM:
            if not level.key_exits():
                faults.append(f"{what}: keys are asked for, but the board has no key exit")
            elif stuck_keys(level):
                stuck = stuck_keys(level)
                squares = ", ".join(f"({x}, {y})" for x, y in stuck)
                faults.append(lv.Fault(f"{what}: a key entering or starting at {squares} comes to rest on no key exit",
                                       stuck))
            elif not spawns and keys_at_start < quantity:
                faults.append(f"{what}: asks for {quantity} keys; no new piece enters and the board starts "
                              f"with {keys_at_start}")
            elif not timed and quantity * MOVES_PER_KEY > moves:
                faults.append(f"{what}: {quantity} keys need about {quantity * MOVES_PER_KEY} moves; "
                              f"the level has {moves}")
        elif item == ICE_ITEM:
            if ice < quantity:
                faults.append(f"{what}: asks for {quantity} ice blocks; the board holds {ice}")
        elif item == OVERLAY_ITEM:
            if overlays < quantity:
                faults.append(f"{what}: asks for {quantity} frozen overlays; the board has {overlays}")
        elif item in GIFT_ITEMS:
            colour = item - 12
            gifts = count_start(level, lambda p, c=colour: p.kind == lv.GIFT and p.color == c)
            if gifts < quantity:
                faults.append(f"{what}: asks for {quantity} {COLOUR_NAMES[colour]} gifts; the board holds {gifts}")
        elif item == SPECIAL_ITEM:
            if not timed and quantity > moves:
                faults.append(f"{what}: asks for {quantity} specials in {moves} moves")
        elif item == TAP_ITEM:
            if taps == 0:
                faults.append(f"{what}: a tap task on a board without taps")
        elif item in ZAC_ITEMS:
            if zac_homes == 0:
                faults.append(f"{what}: a Zac home task on a board without Zac homes")
        elif item == UNCOUNTED_ITEM:
            faults.append(f"{what}: the display never counts item {item}")
        else:
            faults.append(f"{what}: item {item} is not a task the display knows")
    if not timed and colour_total > moves * PIECES_PER_MOVE:
        faults.append(f"the colour tasks ask for {colour_total} pieces; {moves} moves bring in about "
                      f"{moves * PIECES_PER_MOVE} for certain")
    return faults


def board_faults(level):
    faults = []
    for (x, y), v in level.squares():
        if lv.is_portal(v) and v % 2 == 1:
            if not any(w == v + 1 for _, w in level.squares()):
                faults.append(lv.Fault(f"portal {v} at ({x}, {y}) has no exit {v + 1}", [(x, y)]))
    if not any(level.is_spawn_square(x, y) for (x, y), _ in level.squares()):
        faults.append("no square receives new pieces")
    return faults


def can_never_move(level):
    """Whether no arrangement of the level's pieces gives a move: no shape of
    a possible move fits on squares that can hold a piece the reshuffle moves.
    The game reshuffles such a board a few times and then ends the level."""
    fixed = {xy for xy, piece in level.start_pieces() if piece.kind in FIXED_KINDS}
    usable = {(x, y) for (x, y), v in level.squares()
              if v not in NO_MOVE_CODES and v < lv.GAP and (x, y) not in fixed}
    for (x, y) in usable:
        for shape in MOVE_SHAPES:
            if all((x + dx, y + dy) in usable for dx, dy in shape):
                return False
    return True


def boss_faults(level):
    """A boss level needs its boss: one anchor (99) whose block, the squares
    to its left, below and below-left, is covered (96) on the board. Other
    modes place no boss, and their boss squares would only stay empty."""
    anchors = [(x, y) for (x, y), v in level.squares() if v == lv.BOSS_ANCHOR]
    if level.mode != "boss":
        return [lv.Fault(f"a boss square at ({x}, {y}) in a level without a boss", [(x, y)])
                for (x, y), v in level.squares() if v in (lv.BOSS_ANCHOR, lv.BOSS_COVER)]
    if len(anchors) != 1:
        return [lv.Fault(f"a boss level needs one boss anchor (code {lv.BOSS_ANCHOR}); it has {len(anchors)}",
                         anchors)]
    x, y = anchors[0]
    block = [(x - 1, y), (x, y - 1), (x - 1, y - 1)]
    if x < 1 or y < 1 or any(level.code(*xy) != lv.BOSS_COVER for xy in block):
        return [lv.Fault(f"the boss anchor at ({x}, {y}) needs code {lv.BOSS_COVER} to its left, below and below-left",
                         [(x, y)] + [xy for xy in block if level.code(*xy) != lv.BOSS_COVER])]
    return []


def check_level(level):
    """Every fault of `level`: the reader's warnings, then what cannot be reached."""
    if level.error:
        return [f"does not load: {level.error}"]
    faults = list(level.warnings)
    if level.mode == "moves" and level.move_limit <= 0:
        faults.append("a move level without moves")
    if not level.tasks and level.mode == "moves":
        faults.append("a move level needs at least one task to be won")
    if len(level.tasks) > lv.TASK_SLOTS:
        faults.append(f"{len(level.tasks)} tasks; the display shows {lv.TASK_SLOTS}")
    if can_never_move(level):
        faults.append("no arrangement of its pieces gives a move: the game reshuffles it and ends it as a loss")
    return faults + board_faults(level) + boss_faults(level) + task_faults(level)


def level_files(paths):
    for path in paths:
        path = pathlib.Path(path)
        if path.is_dir():
            found = [p for p in path.iterdir() if LEVEL_FILE.search(p.name)]
            yield from sorted(found, key=lambda p: int(LEVEL_FILE.search(p.name).group(1)))
        else:
            yield path


def main(argv):
    root = pathlib.Path(__file__).resolve().parents[2]
    paths = argv or [root / "data" / "map"]
    failed = checked = stuck = 0
    for path in level_files(paths):
        checked += 1
        level = lv.read_level(path)
        faults = check_level(level)
        for fault in faults:
            print(f"{path}: {fault}")
        failed += bool(faults)
        stuck += not level.error and can_never_move(level)
    if checked == 0:
        print("no level file found in " + ", ".join(map(str, paths)))
        return 1
    print(f"{checked} levels checked, {failed} failing, {stuck} that can never give a move")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
