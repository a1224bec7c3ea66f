"""Packs frames into sprite sheets: a PNG texture and an XML property list.

Frames are trimmed to their visible pixels (the trim keeps the offset whole by
growing the rectangle by one transparent pixel when the margins are uneven),
sorted by height and name, and placed on shelves; a sheet is as wide as a
power of two and as tall as its shelves. Every frame gets PAD pixels
of its own edge copied around it so that filtering never bleeds a neighbour
in. Frames are never rotated.
"""
from PIL import Image

PAD = 2
MAX_SIDE = 2048
ROW_STEP = 8


def trim(img):
    """(trimmed image, (x, y) of the trim in the source)."""
    w, h = img.size
    box = img.getchannel("A").getbbox()
    if box is None:
        box = (w // 2, h // 2, w // 2 + 1, h // 2 + 1)
    x0, y0, x1, y1 = box
    # Keep the trimmed centre on the half-pixel grid of the source centre so
    # the offset is a whole number.
    if (w - (x1 - x0)) % 2:
        if x1 < w:
            x1 += 1
        else:
            x0 -= 1
    if (h - (y1 - y0)) % 2:
        if y1 < h:
            y1 += 1
        else:
            y0 -= 1
    return img.crop((x0, y0, x1, y1)), (x0, y0)


def _shelves(sizes, width):
    """Positions for sizes (already in packing order) on shelves of a given
    width; None when one does not fit."""
    x = y = shelf_h = 0
    out = []
    for w, h in sizes:
        cw, ch = w + 2 * PAD, h + 2 * PAD
        if cw > width:
            return None, 0
        if x + cw > width:
            y += shelf_h
            x = shelf_h = 0
        out.append((x + PAD, y + PAD))
        x += cw
        shelf_h = max(shelf_h, ch)
    return out, y + shelf_h


def _pow2(n):
    p = 64
    while p < n:
        p *= 2
    return p


class Sheet:
    def __init__(self, name):
        self.name = name          # base path under data/, e.g. "sheets/pieces"
        self.frames = {}          # frame name -> source image

    def add(self, frame, img):
        if frame in self.frames:
            raise ValueError("frame %s added twice to %s" % (frame, self.name))
        self.frames[frame] = img

    def build(self):
        """(texture image, plist text)."""
        items = []
        for name in sorted(self.frames):
            src = self.frames[name]
            t, (tx, ty) = trim(src)
            items.append((name, src.size, t, tx, ty))
        order = sorted(items, key=lambda it: (-it[2].size[1], -it[2].size[0], it[0]))
        sizes = [it[2].size for it in order]
        best = None
        for width in (256, 512, 1024, 2048):
            pos, height = _shelves(sizes, width)
            if pos is None:
                continue
            h = _pow2(height)
            if h > MAX_SIDE:
                continue
            area = width * h
            if best is None or area < best[0]:
                best = (area, width, h, pos)
        if best is None:
            raise ValueError("sheet %s does not fit in %d px" % (self.name, MAX_SIDE))
        _, width, height, pos = best
        # The shelves are laid out as on a sheet of power-of-two height, but
        # the sheet ends below its last shelf: the rows under it would be
        # empty texels the GPU holds for nothing.
        height = min(height, _rows_used(order, pos))
        tex = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        rects = {}
        for (name, ssize, t, tx, ty), (x, y) in zip(order, pos):
            _paste_extruded(tex, t, x, y)
            w, h = t.size
            sw, sh = ssize
            ox = (tx + w / 2) - sw / 2
            oy = sh / 2 - (ty + h / 2)
            rects[name] = (x, y, w, h, int(ox), int(oy), sw, sh)
        return tex, plist(rects, self.name.rsplit("/", 1)[-1] + ".png", (width, height))


def _rows_used(order, pos):
    """The rows the placed frames reach, their extruded edge included,
    rounded up to a multiple of ROW_STEP."""
    bottom = max(y + it[2].size[1] + PAD for it, (_, y) in zip(order, pos))
    return -(-bottom // ROW_STEP) * ROW_STEP


def _paste_extruded(tex, img, x, y):
    w, h = img.size
    tex.paste(img, (x, y))
    for i in range(1, PAD + 1):
        tex.paste(img.crop((0, 0, w, 1)), (x, y - i))
        tex.paste(img.crop((0, h - 1, w, h)), (x, y + h - 1 + i))
    col_l = tex.crop((x, y - PAD, x + 1, y + h + PAD))
    col_r = tex.crop((x + w - 1, y - PAD, x + w, y + h + PAD))
    for i in range(1, PAD + 1):
        tex.paste(col_l, (x - i, y - PAD))
        tex.paste(col_r, (x + w - 1 + i, y - PAD))


def _esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def plist(rects, texture_name, size):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
           '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '    <key>frames</key>', '    <dict>']
    for name in sorted(rects):
        x, y, w, h, ox, oy, sw, sh = rects[name]
        out += ['        <key>%s</key>' % _esc(name), '        <dict>',
                '            <key>frame</key>',
                '            <string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '            <key>offset</key>',
                '            <string>{%d,%d}</string>' % (ox, oy),
                '            <key>rotated</key>', '            <false/>',
                '            <key>sourceSize</key>',
                '            <string>{%d,%d}</string>' % (sw, sh),
                '        </dict>']
    out += ['    </dict>', '    <key>metadata</key>', '    <dict>',
            '        <key>format</key>', '        <integer>2</integer>',
            '        <key>size</key>', '        <string>{%d,%d}</string>' % size,
            '        <key>textureFileName</key>',
            '        <string>%s</string>' % _esc(texture_name),
            '    </dict>', '</dict>', '</plist>', '']
    return "\n".join(out)
