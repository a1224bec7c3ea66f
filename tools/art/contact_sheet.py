#!/usr/bin/env python3
"""Composes the game's pictures, as they are packed in data/, into one PNG.

    tools/art/contact_sheet.py [--data DIR] [--out FILE]

Every piece in every colour, kind and crush type, the animation strips, the
effects, and an irregular board whose outline is assembled from the
background tiles exactly as the board does it (each tile looks at its eight
neighbours). Frames are read back from the sprite sheets through their
property lists, so the sheet also proves that packing and offsets are right.
"""
import os
import sys

if __name__ == "__main__":
    try:
        import cairo  # noqa: F401
        import PIL  # noqa: F401
    except ImportError:
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)

import argparse
import json
import math
import plistlib
import re

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

_PAIR = re.compile(r"-?\d+(?:\.\d+)?")


def _nums(s):
    return [float(v) for v in _PAIR.findall(s)]


class Atlas:
    """Frames of every sheet named in respath.json, rebuilt at source size."""

    def __init__(self, data_dir):
        self.data = data_dir
        self.frames = {}
        self.missing = set()
        self.shown = set()
        with open(os.path.join(data_dir, "respath.json"), encoding="utf-8") as f:
            paths = json.load(f)["path"]
        for base in paths:
            with open(os.path.join(data_dir, base + ".plist"), "rb") as f:
                pl = plistlib.load(f)
            tex_path = os.path.join(os.path.dirname(os.path.join(data_dir, base)),
                                    pl["metadata"]["textureFileName"])
            tex = Image.open(tex_path).convert("RGBA")
            for name, fr in pl["frames"].items():
                x, y, w, h = (int(v) for v in _nums(fr["frame"]))
                ox, oy = _nums(fr["offset"])
                sw, sh = (int(v) for v in _nums(fr["sourceSize"]))
                img = Image.new("RGBA", (sw, sh), (0, 0, 0, 0))
                # offset: trimmed centre minus source centre, y up
                px = int(round(sw / 2 + ox - w / 2))
                py = int(round(sh / 2 - oy - h / 2))
                img.paste(tex.crop((x, y, x + w, y + h)), (px, py))
                self.frames[name] = img

    def get(self, name):
        self.shown.add(name)
        if name in self.frames:
            return self.frames[name]
        path = os.path.join(self.data, name)
        if os.path.exists(path):
            return Image.open(path).convert("RGBA")
        # A missing picture shows as a magenta square and is listed at the end.
        self.missing.add(name)
        return Image.new("RGBA", (20, 20), (255, 0, 255, 255))

    def anim(self, stem):
        out = []
        while "%s_%d.png" % (stem, len(out)) in self.frames:
            self.shown.add("%s_%d.png" % (stem, len(out)))
            out.append(self.frames["%s_%d.png" % (stem, len(out))])
        return out


class Page:
    """A picture in design points with the origin at the bottom left, as the
    game places things; `put` centres a picture like a sprite's default
    anchor, turning it clockwise by degrees like the engine."""

    def __init__(self, w, h, bg=(40, 120, 170, 255)):
        self.img = Image.new("RGBA", (w, h), bg)
        self.w, self.h = w, h

    def put(self, pic, x, y, rotate=0, scale=1.0, flip_x=False, flip_y=False, opacity=1.0):
        if flip_x:
            pic = pic.transpose(Image.FLIP_LEFT_RIGHT)
        if flip_y:
            pic = pic.transpose(Image.FLIP_TOP_BOTTOM)
        if scale != 1.0:
            pic = pic.resize((max(1, round(pic.width * scale)), max(1, round(pic.height * scale))),
                             Image.BILINEAR)
        if rotate % 360:
            if rotate % 90 == 0:
                pic = pic.rotate(-rotate, expand=True)
            else:
                pic = pic.rotate(-rotate, expand=True, resample=Image.BICUBIC)
        if opacity < 1.0:
            a = pic.getchannel("A").point(lambda v: int(v * opacity))
            pic = pic.copy()
            pic.putalpha(a)
        left = int(round(x - pic.width / 2))
        top = int(round(self.h - y - pic.height / 2))
        self.img.alpha_composite(pic, (left, top)) if left >= 0 and top >= 0 and \
            left + pic.width <= self.w and top + pic.height <= self.h else self._clip_paste(pic, left, top)

    def _clip_paste(self, pic, left, top):
        layer = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
        layer.paste(pic, (left, top))
        self.img.alpha_composite(layer)

    def paste_top_left(self, pic, left, top):
        self._clip_paste(pic, left, top)


# --- the board's background tiles, assembled as the board does it -------------

NEIGHBOURS = [(-1, 1), (0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0)]
QUARTER_ROTATION = [0, 90, 180, -90]
OUT_LINE = [(0, 3), (3, 0), (0, -3), (-3, 0)]
OUT_DOT = [((-3, 0), (0, 3)), ((0, 3), (3, 0)), ((3, 0), (0, -3)), ((0, -3), (-3, 0))]


def _filled(v, bomb_mode):
    if v == 0 or 1000 <= v <= 10000:
        return False
    return True


def _locked(v, bomb_mode):
    if v > 10000:
        v -= 10000
    return v == 10 and not bomb_mode


def board_tiles(grid, bomb_mode=False):
    """[(x, y, frame, rotation, dx, dy)] for a grid of tile values (grid[y][x],
    y from the bottom), in the order the tiles add their pictures."""
    rows = len(grid)

    def value(x, y):
        if 0 <= x < 9 and 0 <= y < rows:
            return grid[y][x]
        return 0

    out = []
    for x in range(9):
        for y in range(rows):
            v = value(x, y)
            filled = _filled(v, bomb_mode)
            locked = filled and v == 10 and not bomb_mode
            nf, nl = [], []
            for dx, dy in NEIGHBOURS:
                nx, ny = x + dx, y + dy
                if 0 <= nx <= 8 and 0 <= ny <= 8:
                    nv = value(nx, ny)
                    nf.append(_filled(nv, bomb_mode))
                    nl.append(_locked(nv, bomb_mode))
                else:
                    nf.append(False)
                    nl.append(False)
            if filled:
                out.append((x, y, "cell_bg_lock.png" if locked else "cell_bg_center.png", 0, 0, 0))
            for i in range(8):
                q = i // 2
                rot = QUARTER_ROTATION[q]
                p, n, f = nf[(i - 1) % 8], nf[(i + 1) % 8], nf[i]
                pl, nlk, lk = nl[(i - 1) % 8], nl[(i + 1) % 8], nl[i]
                if i % 2 == 1:
                    if filled and not locked:
                        out.append((x, y, "cell_bg_line.png", rot, 0, 0))
                        if not f:
                            dx, dy = OUT_LINE[q]
                            out.append((x, y, "cell_bg_line.png", rot, dx, dy))
                else:
                    s = p + n + f
                    sl = pl + nlk + lk
                    if s + filled - sl - locked > 1:
                        out.append((x, y, "cell_bg_dot.png", rot, 0, 0))
                    if p and n and not filled:
                        out.append((x, y, "cell_bg_corner2.png", rot, 0, 0))
                    if s == sl and filled and not locked:
                        out.append((x, y, "cell_bg_corner.png", rot, 0, 0))
                    if n and not nlk and filled and not locked:
                        edge = (x == 0 and i == 0) or (y == rows - 1 and i == 2) or \
                               (x == 8 and i == 4) or (y == 0 and i == 6)
                        if edge:
                            (ax, ay), (bx, by) = OUT_DOT[q]
                            out.append((x, y, "cell_bg_dot.png", rot, ax, ay))
                            out.append((x, y, "cell_bg_dot.png", rot, ax + bx, ay + by))
            if v == 10 and bomb_mode:
                out.append((x, y, "cell_bomb_lock.png", 0, 0, -11))
    return out


def cell_centre(ox, oy, x, y):
    return ox + 6 + 52 * x + 26, oy + 141 + 52 * y + 26


def draw_board(page, atlas, grid, ox, oy, pieces):
    for (x, y, frame, rot, dx, dy) in board_tiles(grid):
        cx, cy = cell_centre(ox, oy, x, y)
        page.put(atlas.get(frame), cx + dx, cy + dy, rotate=rot)
    for (x, y), names in pieces.items():
        cx, cy = cell_centre(ox, oy, x, y)
        for entry in names:
            name, rot = entry if isinstance(entry, tuple) else (entry, 0)
            page.put(atlas.get(name), cx, cy, rotate=rot)


# --- the sheet ---------------------------------------------------------------

COLOURS = ["yellow", "pink", "red", "green", "blue", "purple"]

# An irregular level: 0 no square, 2 a square, 10 a locked square.
BOARD = [  # row 0 at the bottom
    [0, 2, 2, 2, 0, 2, 2, 2, 0],
    [2, 2, 2, 2, 2, 2, 2, 2, 2],
    [2, 2, 10, 2, 2, 2, 10, 2, 2],
    [2, 2, 2, 2, 0, 2, 2, 2, 2],
    [0, 2, 2, 0, 0, 0, 2, 2, 0],
    [2, 2, 2, 2, 0, 2, 2, 2, 2],
    [2, 2, 2, 2, 2, 2, 2, 2, 2],
    [0, 2, 2, 2, 2, 2, 2, 2, 0],
    [0, 0, 2, 2, 0, 2, 2, 0, 0],
]


def board_pieces():
    kinds = ["", "_gift", "_bomb", "_bubble", "_balloon"]
    out = {}
    k = 0
    for y, row in enumerate(BOARD):
        for x, v in enumerate(row):
            if v in (0, 10):
                continue
            colour = COLOURS[(x * 5 + y * 3 + (x * y) % 4) % 6]
            name = "star_%s%s.png" % (colour, kinds[0])
            if (x + 2 * y) % 11 == 0:
                name = "star_%s%s.png" % (colour, kinds[1 + (k % 4)])
                k += 1
            out[(x, y)] = [name]
    out[(4, 1)] = ["star_key.png"]
    out[(1, 6)] = ["star_ice.png"]
    out[(7, 6)] = ["star_stone.png"]
    out[(3, 3)] = ["star_zombie.png"]
    out[(5, 5)] = ["star_shark.png"]
    out[(2, 5)] = ["star_all.png"]
    out[(6, 3)] = ["star_red_happy_row_0.png", "cell_arrow_0.png"]
    out[(1, 2)] = ["star_blue_happy_col_0.png", ("cell_arrow_0.png", 90)]
    out[(5, 7)] = ["star_purple_angry_0.png", "cell_crush_tll_0.png"]
    out[(3, 6)] = ["star_green.png", "star_ice2.png"]
    out[(7, 1)] = ["star_yellow_selected_2.png", "star_select.png"]
    return out


def compose(atlas):
    W, H = 1500, 3000
    page = Page(W, H)
    # level background under the board
    if os.path.exists(os.path.join(atlas.data, "ui/game_bg.jpg")):
        page.paste_top_left(atlas.get("ui/game_bg.jpg"), 0, 0)
    draw_board(page, atlas, BOARD, 0, H - 800, board_pieces())

    x0, y0 = 520, H - 40
    step = 58

    def row(names, y, x=x0):
        for i, n in enumerate(names):
            if n is None:
                continue
            for part in (n if isinstance(n, list) else [n]):
                name, rot = part if isinstance(part, tuple) else (part, 0)
                page.put(atlas.get(name), x + 26 + i * step, y - 26, rotate=rot)

    looks = ["", "_amazed", "_gift", "_bomb", "_bubble", "_balloon"]
    for r, colour in enumerate(COLOURS):
        stem = "star_" + colour
        names = [stem + s + ".png" for s in looks]
        names += [[stem + "_happy_row_0.png", "cell_arrow_0.png"],
                  [stem + "_happy_col_0.png", ("cell_arrow_0.png", 90)],
                  [stem + "_angry_0.png", "cell_crush_tll_0.png"],
                  stem + "_selected_2.png",
                  [stem + ".png", "star_ice2.png"],
                  [stem + ".png", "star_select.png"]]
        row(names, y0 - r * step)
    others = ["star_zombie.png", "star_zombie_amazed.png", "star_shark.png", "star_shark_amazed.png",
              "star_key.png", "star_ice.png", "star_ice_broken.png", "star_ice2_broken.png",
              "star_stone.png", "star_stone_crush.png", "star_all.png", "plusorx.png"]
    row(others, y0 - 6 * step)
    # animation strips
    yy = y0 - 7 * step - 10
    for stem in ["star_yellow_selected", "star_pink_happy_row", "star_red_happy_col",
                 "star_green_angry", "star_zombie_eat", "star_shark_eat", "star_shark_selected",
                 "cell_arrow", "cell_crush_tll", "sanxiao", "line_crush", "lv_map_qipao", "hole",
                 "zac_home_0", "zac_home_1", "boss_laugh", "boss_angry", "lv_map_pangxie"]:
        frames = atlas.anim(stem)
        if not frames:
            continue
        x = x0
        rowh = max(f.height for f in frames)
        rowh = min(rowh, 130)
        for f in frames:
            sc = min(1.0, 120 / max(f.width, f.height))
            page.put(f, x + f.width * sc / 2, yy - rowh / 2, scale=sc)
            x += f.width * sc + 4
            if x > W - 60:
                break
        yy -= rowh + 8
    # everything else, in a flow
    x, rowh = 20, 0
    yy -= 10
    rest = [n for n in sorted(atlas.frames) if n not in atlas.shown]
    for name in rest:
        f = atlas.frames[name]
        sc = min(1.0, 200 / max(f.width, f.height))
        fw, fh = f.width * sc, f.height * sc
        if x + fw > W - 20:
            x = 20
            yy -= rowh + 8
            rowh = 0
        page.put(f, x + fw / 2, yy - fh / 2, scale=sc)
        x += fw + 8
        rowh = max(rowh, fh)
    return page.img


def intro_screen(atlas):
    """The intro as the intro scene lays it out."""
    page = Page(480, 800, (255, 255, 255, 255))
    page.put(atlas.get("ui/loading_bg.jpg"), 240, 400)
    page.put(atlas.get("ui/enter_title.png"), 297, 506)
    for name, x, y, sc in (("ui/loading_green.png", 99, 592, 1), ("ui/loading_purple.png", 391, 492, 1),
                           ("ui/loading_bubble.png", 120, 450, 1), ("ui/loading_bubble.png", 300, 313, 0.7)):
        page.put(atlas.get(name), x, y, scale=sc)
    page.put(atlas.get("information/orbitfox.png"), 240, 200)
    return page.img


def map_screen(atlas):
    """The bottom of the world map as the map lays it out."""
    page = Page(480, 800, (35, 246, 255, 255))
    sea = atlas.get("ui/map_sea.png")
    page.put(sea, 240, sea.height / 2)
    ship = atlas.get("lv_map_ship.png")
    page.put(ship, ship.width / 2, -75 + ship.height / 2)
    crab = atlas.get("lv_map_pangxie_0.png")
    page.put(crab, 228, -75 + 113 + crab.height / 2)
    sb = atlas.get("lv_map_seabottom.png")
    page.put(sb, sb.width / 2, 107 - sb.height / 2)
    for i, (name, right) in enumerate((("lv_map_decoration_0.png", False), ("lv_map_decoration_4.png", True),
                                       ("lv_map_decoration_1.png", True), ("lv_map_decoration_2.png", False))):
        d = atlas.get(name)
        x = 480 - d.width / 2 if right else d.width / 2
        page.put(d, x, 200 + 240 * (i // 2) + (i % 2) * 90 + d.height / 2)
    nodes = [(200, 200, 3), (120, 300, 2), (230, 390, 4), (320, 480, 1), (210, 580, 0), (110, 680, 0)]
    font = atlas.get("number/lv_jelly_num.png")
    for k, (x, y, g) in enumerate(nodes):
        node = atlas.get("lv_map_jellyfish_1.png" if k == 4 else "lv_map_jellyfish_0.png")
        if g:
            page.put(atlas.get("lv_map_star_%d.png" % g), x + 35, y + 35)
        page.put(node, x + node.width / 2, y + node.height / 2)
        label = str(k + 1)
        for j, ch in enumerate(label):
            i = ord(ch) - ord("0")
            glyph = font.crop((i * 22, 0, i * 22 + 22, 31))
            page.put(glyph, x + node.width / 2 - (len(label) - 1) * 11 + j * 22, y + node.height / 2 + 4)
        if g:
            page.put(atlas.get("lv_map_pjstar_bg.png"), x + 35, y - 5)
            for i in range(1, g + 1):
                sx = 80 * i / (g + 1)
                d = abs(40 - sx)
                page.put(atlas.get("lv_map_pjstar_%d.png" % min(g, 3)), x + sx - 4, y + d / 3 - 6,
                         scale=1 - 0.75 * d / 80)
    fish = atlas.get("lv_map_fish_2_0.png")
    page.put(fish, 380, 620)
    page.put(atlas.get("newui/ui_common_kg.png"), 210 + 44, 580 + 60 + 50)
    page.put(atlas.get("star_yellow.png"), 210 + 44, 580 + 60 + 66)
    return page.img


def screens(atlas):
    out = Image.new("RGBA", (1500, 820), (20, 40, 70, 255))
    for k, img in enumerate((intro_screen(atlas), map_screen(atlas), atlas.get("ui/game_end.jpg"))):
        out.paste(img, (10 + k * 495, 10))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--data", default=os.path.join(ROOT, "data"))
    ap.add_argument("--out", default="contact_sheet.png")
    args = ap.parse_args()
    atlas = Atlas(args.data)
    sheet = compose(atlas)
    top = screens(atlas)
    img = Image.new("RGBA", (sheet.width, sheet.height + top.height))
    img.paste(top, (0, 0))
    img.paste(sheet, (0, top.height))
    if atlas.missing:
        print("missing: " + " ".join(sorted(atlas.missing)))
    img.save(args.out)
    print("contact sheet: " + args.out)
    atlas = None
    return 0


if __name__ == "__main__":
    main()
