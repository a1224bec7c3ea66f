"""The list of everything the art tool makes, and where it goes.

Drawing modules register sprite-sheet frames, frame animations and single
files with a Registry; `render_all` packs the sheets and returns every output
as {path under data/: bytes or text}.
"""
import json

import canvas
import pack
import words

# Sheets in load order; "respath.json" lists them for the game to preload.
SHEETS = ["sheets/pieces", "sheets/board", "sheets/effects", "sheets/ui", "sheets/map", "sheets/hud"]


class Registry:
    def __init__(self):
        self.sheets = {name.rsplit("/", 1)[-1]: pack.Sheet(name) for name in SHEETS}
        self.extra = {}           # sheets loaded by their users, not preloaded
        self.files = {}
        self.frame_owner = {}

    def extra_sheet(self, path):
        self.extra[path] = pack.Sheet(path)

    def frame(self, sheet, name, img):
        if name in self.frame_owner:
            raise ValueError("frame %s registered twice" % name)
        self.frame_owner[name] = sheet
        (self.extra[sheet] if sheet in self.extra else self.sheets[sheet]).add(name, img)

    def animation(self, sheet, stem, imgs):
        """Frames "<stem>_0.png", "<stem>_1.png", ... as the game's frame
        animations look them up: upward from 0 until one is missing."""
        for i, img in enumerate(imgs):
            self.frame(sheet, "%s_%d.png" % (stem, i), img)

    def png(self, path, img):
        self._file(path, canvas.png_bytes(img))

    def jpg(self, path, img):
        self._file(path, canvas.jpg_bytes(img))

    def text(self, path, text):
        self._file(path, text)

    def json(self, path, value):
        self._file(path, json.dumps(value, indent=2, ensure_ascii=False, sort_keys=False) + "\n")

    def _file(self, path, data):
        if path in self.files:
            raise ValueError("file %s registered twice" % path)
        self.files[path] = data


def modules():
    import armatures
    import board
    import board_marks
    import effects
    import end_screens
    import guide
    import hud
    import mapart
    import numbers_fonts
    import objects
    import particles
    import pictures
    import pieces
    import popups
    import ui
    return [pieces, board, board_marks, effects, objects, ui, end_screens, guide, hud, mapart, numbers_fonts, pictures, popups, particles, armatures]


def collect():
    reg = Registry()
    for m in modules():
        m.register(reg)
    return reg


def render_all():
    """Every output: the English set, and under data/<code>/ each other
    language's pictures that differ from the English ones (a sheet holding
    one of them whole, so that the game finds a complete sheet there)."""
    words.set_language(words.ENGLISH)
    english = collect()
    out = _outputs(english)
    for code in words.OTHER_LANGUAGES:
        words.set_language(code)
        try:
            out.update(_language_set(english, collect(), code))
        finally:
            words.set_language(words.ENGLISH)
    return out


def _outputs(reg):
    out = dict(reg.files)
    for sheet in _all_sheets(reg).values():
        if not sheet.frames:
            continue
        out.update(_sheet_files(sheet))
    out["respath.json"] = json.dumps(
        {"path": [s.name for s in reg.sheets.values() if s.frames]}, indent=2) + "\n"
    return out


def _all_sheets(reg):
    return {**{s.name: s for s in reg.sheets.values()}, **{s.name: s for s in reg.extra.values()}}


def _sheet_files(sheet, folder=""):
    tex, plist = sheet.build()
    return {folder + sheet.name + ".png": canvas.png_bytes(tex), folder + sheet.name + ".plist": plist}


def _same_picture(a, b):
    return a.size == b.size and a.mode == b.mode and a.tobytes() == b.tobytes()


def worded(english, other):
    """The files and sheets whose drawing in `other` differs from English:
    ({path: data}, [sheet names])."""
    files = {path: data for path, data in other.files.items() if english.files.get(path) != data}
    base = _all_sheets(english)
    sheets = []
    for name, sheet in _all_sheets(other).items():
        frames = base[name].frames
        if any(f not in frames or not _same_picture(img, frames[f]) for f, img in sheet.frames.items()):
            sheets.append(name)
    return files, sheets


def _language_set(english, other, code):
    files, sheets = worded(english, other)
    out = {code + "/" + path: data for path, data in files.items()}
    for name in sheets:
        out.update(_sheet_files(_all_sheets(other)[name], code + "/"))
    return out
