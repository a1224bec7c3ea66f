"""Reading a level file as the game reads it.

`read_level(path)` gives a `Level`: the values the game takes from the file,
the board's squares by (x, y) with y counted from the bottom, and the
`warnings` of everything the game's reader would ignore, cut, clamp or lift.
The reading follows the game's level reader (model/game_map.cpp) and its
tile-code decoding (model/tile_code.cpp); a change to either is a change
here.
"""
import json
from dataclasses import dataclass, field

COLUMNS = ROWS = 9
MIN_COLOURS, MAX_COLOURS = 3, 6
MAX_SCORE_TARGETS = 4
MAX_TASKS = 6
# The display has four task slots.
TASK_SLOTS = 4
SCORE_STEP = 100

ABSENT, EMPTY, PLAIN, KEY, LOCK, ICE, OVERLAY = 0, 1, 2, 9, 10, 11, 12
COLOR_BOMB, OVERLAY_ICE, TAP, STONE = 19, 20, 24, 34
BOSS_COVER, ZAC_HOME_PLUS, ZAC_HOME_BLOCK, BOSS_ANCHOR = 96, 97, 98, 99
GAP, PORTAL_FIRST, PORTAL_LAST, ENTRY_POINT = 1000, 1001, 9999, 10000
GIFT_BASE = 10000

MODES = {"Classic time": "time", "Classic bomb": "bomb", "Classic boss": "boss"}
KNOWN_KEYS = {
    "tileMap", "scoreTargets", "moveLimit", "numberOfColours", "gameModeName", "lasttime", "score",
    "bossHp", "bossMove", "bossSharkNum", "bossSharkProbability", "bossZombieNum", "bossZombieProbability",
    "bossSnowNum", "bossSnowProbability", "boss5stepsNum", "boss5stepsProbability", "boss4crushNum",
    "boss4crushProbability", "boss5curshNum", "boss5crushProbability", "task", "Rope", "life",
}

# Piece kinds, as the board numbers them.
NORMAL, KIND_KEY, KIND_ICE, GIFT, BOMB, BUBBLE, BALLOON, KIND_STONE, ZOMBIE, SHARK = range(10)
# What a piece does when crushed.
CRUSH_NORMAL, CRUSH_ROW, CRUSH_COLUMN, CRUSH_AREA, CRUSH_ALL = range(1, 6)


class Fault(str):
    """A fault's text, with the squares (x, y) it concerns."""

    def __new__(cls, text, squares=()):
        fault = super().__new__(cls, text)
        fault.squares = tuple(squares)
        return fault


def is_int(v):
    return isinstance(v, int) and not isinstance(v, bool) and -2**31 <= v < 2**31


def is_hole(v):
    return GAP <= v <= ENTRY_POINT


def is_portal(v):
    return PORTAL_FIRST <= v <= PORTAL_LAST


def role_of(v):
    return v - GIFT_BASE if v > GIFT_BASE else v


def has_frozen_overlay(v):
    r = role_of(v)
    return r in (OVERLAY, OVERLAY_ICE) or 400 <= r % 1000 <= 499


def admits_piece(v):
    return v not in (ABSENT, LOCK, TAP, BOSS_COVER, ZAC_HOME_PLUS, ZAC_HOME_BLOCK, BOSS_ANCHOR)


def is_known_code(v):
    return v <= 48 or 96 <= v <= 499 or is_hole(v) or v > GIFT_BASE


@dataclass
class StartPiece:
    kind: int
    color: int  # 0 when drawn at random or colourless
    crush: int = CRUSH_NORMAL
    random_color: bool = False  # the start pattern draws the colour


def crush_of(v):
    if v == COLOR_BOMB:
        return CRUSH_ALL
    if v < 100:
        return CRUSH_NORMAL
    # The hundreds digit of the code without its gift digits.
    return {1: CRUSH_ROW, 2: CRUSH_COLUMN, 3: CRUSH_AREA}.get(v % 1000 // 100, CRUSH_NORMAL)


def decode_start_piece(v):
    """The piece a square starts with, or None."""
    if v in (ABSENT, EMPTY, LOCK, OVERLAY, TAP) or BOSS_COVER <= v <= BOSS_ANCHOR or is_hole(v):
        return None
    d = v if v <= 10 else v % 10
    color = d - 2 if 3 <= d <= 8 else 0
    random_color = d == PLAIN or (v if v <= 10 else v % 100) in (35, 36)
    e = v if v <= 100 else v % 100
    if 43 <= v <= 48:
        color, e = v % 10 - 2, 35
    elif 25 <= e <= 30:
        color = color - 2 if color - 2 >= 1 else 6
    if 13 <= e <= 18:
        kind = GIFT
    elif 25 <= e <= 30:
        kind = BOMB
    else:
        kind = {KEY: KIND_KEY, ICE: KIND_ICE, OVERLAY_ICE: KIND_ICE, STONE: KIND_STONE, 35: BUBBLE,
                36: BALLOON, 37: ZOMBIE, 38: SHARK}.get(e, NORMAL)
    if kind in (KIND_KEY, KIND_ICE, KIND_STONE, ZOMBIE, SHARK) or v == COLOR_BOMB:
        color = 0
    if (v if v <= 10 else v % 100) in (35, 36):
        color = 0
    return StartPiece(kind, color, crush_of(v), random_color and color == 0 and kind not in (
        KIND_KEY, KIND_ICE, KIND_STONE, ZOMBIE, SHARK) and v != COLOR_BOMB)


@dataclass
class Level:
    name: str
    mode: str = "moves"
    move_limit: int = 0
    colours: int = 6
    score_targets: list = field(default_factory=lambda: [0, 0, 0])
    tasks: list = field(default_factory=list)  # (item, quantity)
    has_extra_rows: bool = False
    extra_top: list = field(default_factory=lambda: [0] * COLUMNS)
    extra_bottom: list = field(default_factory=lambda: [0] * COLUMNS)
    grid: dict = field(default_factory=dict)  # (x, y) -> code
    effective_rows: int = ROWS
    warnings: list = field(default_factory=list)
    error: str = ""

    def code(self, x, y):
        """The code at (x, y); y = 9 is the extra bottom row, 10 the extra top."""
        if not 0 <= x < COLUMNS:
            return 0
        if 0 <= y < ROWS:
            return self.grid[x, y]
        if self.has_extra_rows and y == ROWS:
            return self.extra_bottom[x]
        if self.has_extra_rows and y == ROWS + 1:
            return self.extra_top[x]
        return 0

    def squares(self):
        """Every used square (x, y) with its code, bottom row first."""
        for y in range(self.effective_rows):
            for x in range(COLUMNS):
                yield (x, y), self.grid[x, y]

    def start_pieces(self):
        for xy, v in self.squares():
            piece = decode_start_piece(v)
            if piece:
                yield xy, piece

    def is_spawn_square(self, x, y):
        v = self.grid[x, y]
        in_top = y == self.effective_rows - 1
        above = self.grid[x, y + 1] if y + 1 < ROWS else 0
        # An entry point and a portal entrance feed the square below them.
        if not in_top and above != ENTRY_POINT and not (is_portal(above) and above % 2 == 1):
            return False
        return not (v in (ABSENT, LOCK, TAP) or BOSS_COVER <= v <= BOSS_ANCHOR or is_portal(v))

    def key_exits(self):
        """The squares a key leaves the board from."""
        if self.has_extra_rows:
            return [(x, 0) for x in range(COLUMNS) if self.extra_bottom[x] == LOCK]
        return [(x, 1) for x in range(COLUMNS) if self.grid[x, 0] == LOCK]


def _read_row(source, width, what, warn, square_of=lambda i: None):
    row = [0] * width
    if not isinstance(source, list):
        warn(f"{what} is not an array: skipped")
        return None
    if len(source) != width:
        warn(f"{what} has {len(source)} entries, not {width}")
    for i, v in enumerate(source[:width]):
        if is_int(v) and v >= 0:
            row[i] = v
        else:
            square = square_of(i)
            warn(Fault(f"{what} entry {i + 1} ({json.dumps(v)}) is not a tile code: read as 0",
                       [square] if square else ()))
    return row


def read_level_json(document, name="level"):
    level = Level(name)
    warn = level.warnings.append
    for x in range(COLUMNS):
        for y in range(ROWS):
            level.grid[x, y] = 0
    if not isinstance(document, dict):
        level.error = "not a JSON object"
        return level
    for key in document:
        if key not in KNOWN_KEYS:
            warn(f'unknown key "{key}" (the game ignores it)')

    def take_int(obj, key, what=None):
        if key not in obj:
            return None
        if is_int(obj[key]):
            return obj[key]
        warn(f'"{what or key}" is not an int: ignored')
        return None

    tile_map = document.get("tileMap")
    rows = []
    if not isinstance(tile_map, list):
        warn('"tileMap" is missing or not an array')
    else:
        body = tile_map
        if len(tile_map) == ROWS + 2:
            level.has_extra_rows = True
            level.extra_top = _read_row(tile_map[0], COLUMNS, "extra top row", warn,
                                        lambda i: (i, ROWS + 1)) or [0] * COLUMNS
            level.extra_bottom = _read_row(tile_map[-1], COLUMNS, "extra bottom row", warn,
                                           lambda i: (i, ROWS)) or [0] * COLUMNS
            body = tile_map[1:-1]
        elif len(tile_map) != ROWS:
            warn(f'"tileMap" has {len(tile_map)} rows, not {ROWS} or {ROWS + 2}')
        for i, source in enumerate(body):
            y = ROWS - 1 - len(rows)
            row = _read_row(source, COLUMNS, f"tile row {i + 1}", warn, lambda i, y=y: (i, y) if y >= 0 else None)
            if row is not None:
                rows.append(row)
    for file_row, row in enumerate(rows[:ROWS]):
        for x, v in enumerate(row):
            level.grid[x, ROWS - 1 - file_row] = v
    for xy, v in level.grid.items():
        if not is_known_code(v):
            warn(Fault(f"square {xy} has the unknown code {v}", [xy]))

    targets = document.get("scoreTargets")
    if isinstance(targets, list):
        if len(targets) > MAX_SCORE_TARGETS:
            warn(f'"scoreTargets" lists {len(targets)} targets; only {MAX_SCORE_TARGETS} are read')
        read = []
        for t in targets[:MAX_SCORE_TARGETS]:
            if is_int(t):
                read.append(t)
            else:
                warn(f"score target {json.dumps(t)} is not an int: read as 0")
                read.append(0)
        for i in range(1, len(read)):
            if read[i] <= read[i - 1]:
                warn(f"score target {i + 1} ({read[i]}) does not rise: lifted to {read[i - 1] + SCORE_STEP}")
                read[i] = read[i - 1] + SCORE_STEP
        level.score_targets = read + [0] * max(0, 3 - len(read))
    elif targets is not None:
        warn('"scoreTargets" is not an array: ignored')

    moves = take_int(document, "moveLimit")
    if moves is not None:
        level.move_limit = moves

    mode = document.get("gameModeName")
    if isinstance(mode, str):
        level.mode = MODES.get(mode, "moves")
        if mode not in MODES:
            warn(f'"gameModeName" "{mode}" is not a mode the game knows: read as the move mode')
        if level.mode == "time" and ("lasttime" not in document or "score" not in document):
            warn('a time-mode level lacks "lasttime" or "score"')

    colours = take_int(document, "numberOfColours")
    if colours is not None:
        level.colours = colours
    if not MIN_COLOURS <= level.colours <= MAX_COLOURS:
        warn(f"numberOfColours {level.colours} is outside {MIN_COLOURS}..{MAX_COLOURS}: clamped")
        level.colours = min(max(level.colours, MIN_COLOURS), MAX_COLOURS)

    tasks = document.get("task")
    if isinstance(tasks, list):
        if len(tasks) > MAX_TASKS:
            warn(f'"task" lists {len(tasks)} tasks; only {MAX_TASKS} are read')
        for i, task in enumerate(tasks[:MAX_TASKS]):
            if not isinstance(task, dict):
                warn(f"task {i + 1} is not an object: ignored")
                level.tasks.append((-1, -1))
                continue
            item = take_int(task, "item", f"task {i + 1} item")
            quantity = take_int(task, "quantity", f"task {i + 1} quantity")
            level.tasks.append((-1 if item is None else item, -1 if quantity is None else quantity))
    elif tasks is not None:
        warn('"task" is not an array: ignored')

    level.effective_rows = ROWS
    for y in range(ROWS - 1, -1, -1):
        if any(level.grid[x, y] for x in range(COLUMNS)):
            break
        level.effective_rows -= 1
    if level.effective_rows == 0:
        level.error = "the tile map has no board square"
    return level


def read_level(path):
    """The level in the file at `path`; `error` is set when the game would not load it."""
    name = str(path)
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except OSError as e:
        level = Level(name)
        level.error = f"file not readable ({e.strerror})"
        return level
    try:
        document = json.loads(text)
    except json.JSONDecodeError as e:
        level = Level(name)
        level.error = f"not valid JSON ({e})"
        return level
    return read_level_json(document, name)
